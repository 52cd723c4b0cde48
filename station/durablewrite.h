#pragma once

#include <QString>

class QFileDevice;

namespace tablino {

// A power cut keeps only what reached the disk, in no particular order: a file that takes its name
// by a rename must have its data synced first, and its folder after, or the name may survive without
// the data, or the data without the name.

// Syncs an open file's data to the disk; false when the disk says it could not keep it.
bool syncToDisk(QFileDevice& file);
// Syncs the folder holding `filePath`, so a rename or a new name in it is kept.
bool syncFolderOf(const QString& filePath);

} // namespace tablino
