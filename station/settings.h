#pragma once

#include "edition.h"
#include "result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace tablino {

// The six values of tablino.ini in use, in file order.
struct Settings {
    QString callsign = QStringLiteral("QX0ABC");
    QString destinations = QStringLiteral("-");
    QString headerLines = QStringLiteral("3");
    QString leftMargin = QStringLiteral("0");
    QString fontName = QStringLiteral("Courier New");
    qint16 fontSize = 10;
};

Settings defaultSettings(Edition edition);

// The six values by the file's reading rules; nullopt when the text holds fewer than six.
std::optional<Settings> parseSettings(const QByteArray& fileBytes);
// Six lines, CR LF ended, Windows-1252; a value that would not read back unchanged is quoted.
QByteArray formatSettings(const QStringList& sixLines);

// The lines each writer puts in the file.
QStringList defaultLines(Edition edition);
QStringList linesFromMainWindow(const Settings& inUse, const QString& destinations,
                                const QString& headerLines, const QString& leftMargin);
QStringList linesFromDialog(const Settings& justLoaded, const QString& callsign, const QString& fontName,
                            const QString& sizeText);

// tablino.ini in the station folder (found regardless of letter case).
Result<Settings> loadSettings(const QString& stationFolder);
// Into tablino.ini, or beside it into tablino.ini.nuovo where the one there could not be read whole.
Status writeSettings(const QString& stationFolder, const QStringList& sixLines);
// Start-up rule: a missing or short file is first written with the defaults; one that could not be
// read whole is left as it is, and the start-up goes on with the defaults.
Result<Settings> loadAtStartup(const QString& stationFolder, Edition edition);

} // namespace tablino
