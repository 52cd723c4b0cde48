#pragma once

#include "currentmessage.h"
#include "result.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace tablino {

// NODARIA names its files Windows-style ("system\\nodaria.dms", "mail\\00000123.MES"). This maps such
// a name to the host file below the station folder, matching each component regardless of letter
// case; when nothing matches, the name as spelled, with host separators.
QString stationFilePath(const QString& stationFolder, const QString& nodariaPath);

// Sets the text of message `number`: its name and the host file found for it now.
void setMessageText(CurrentMessage& message, const QString& stationFolder, qint32 number);

// The host file of message `number`'s text, when it is there as a regular file.
std::optional<QString> messageTextFile(const QString& stationFolder, qint32 number);

// A NODARIA name as the operator reads it on this machine ("mail/00000011.MES" on Linux).
QString shownPath(const QString& nodariaPath);
// A text for the operator with every message text name in it ("mail\\00000011.MES") shown that way.
QString withShownTextPaths(const QString& text);

// A text comes from the radio network, so every read is bounded: a line keeps its first 64 KiB, a
// read stops after 20 MB, a plain listing after 10,000 lines.
constexpr qsizetype longestTextLine = 64 * 1024;
constexpr qint64 textByteLimit = 20 * 1024 * 1024;
constexpr int listingLineLimit = 10000;

// The lines read and what the bounds left out (empty when nothing).
struct TextLines {
    QStringList lines;
    QStringList warnings;
};

// The lines of a message text: a line ends at CR LF or at a lone CR (a lone LF is part of the line),
// a last line without line end counts. With maxLines >= 0 reading stops after that many lines, as a
// sheet needs; otherwise after listingLineLimit lines, with a warning when there is more. Only a
// regular file inside the station folder (links within it followed), with no other name, is read.
Result<TextLines> readMessageLines(const QString& stationFolder, const QString& textPath, int maxLines = -1);
// The same for the Current message's text, from the host file found when the message was filled.
Result<TextLines> readMessageText(const QString& stationFolder, const CurrentMessage& message,
                                  int maxLines = -1);
// Whether the Current message's text at `hostFile` can be read as a file of the station; a failure
// that is `lasting` (not a regular file, outside the station, a file with other names) will not heal.
Status checkMessageText(const QString& stationFolder, const QString& hostFile, const QString& textPath);
// The same for a regular file the user names by its host path (a file handed to the page renderer),
// wherever it lies.
Result<TextLines> readTextFileLines(const QString& hostPath, int maxLines = -1);

// What a sheet reports when its message text ends before the lines it reads.
QString shortTextWarning(const QString& name, qsizetype lines, int linesNeeded);

} // namespace tablino
