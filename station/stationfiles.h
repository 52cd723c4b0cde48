#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

namespace tablino {

// NODARIA names its files Windows-style ("system\\nodaria.dms", "mail\\00000123.MES"). This maps such
// a name to the host file below the station folder, matching each component regardless of letter
// case; when nothing matches, the name as spelled, with host separators.
QString stationFilePath(const QString& stationFolder, const QString& nodariaPath);

bool messageTextExists(const QString& stationFolder, const QString& textPath);

// The lines of a message text: a line ends at CR LF or at a lone CR (a lone LF is part of the line),
// a last line without line end counts; reading stops after maxLines lines when maxLines >= 0.
Result<QStringList> readMessageLines(const QString& stationFolder, const QString& textPath,
                                     int maxLines = -1);
// The same for a message text given by its host path (a file handed to the page renderer).
Result<QStringList> readTextFileLines(const QString& hostPath, int maxLines = -1);

// What a sheet reports when its message text ends before the lines it reads.
QString shortTextWarning(const QString& name, qsizetype lines, int linesNeeded);

} // namespace tablino
