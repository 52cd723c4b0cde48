#pragma once

// What every fuzz target shares: a station folder of its own for the run, and a Qt application
// for the targets that draw.

#include <QByteArray>
#include <QString>

namespace tablino::fuzzing {

// A station folder that lives as long as the process.
const QString& stationFolder();
// Replaces a file below the station folder by its host path ("system/nodaria.dms").
void writeStationFile(const QString& relativePath, const QByteArray& bytes);
// A headless QGuiApplication, made once.
void startGuiApplication();

} // namespace tablino::fuzzing
