#pragma once

#include "edition.h"
#include "nodaria/settingsformat.h"
#include "result.h"

#include <QString>
#include <QStringList>

namespace tablino {

// tablino.ini as TABLINO keeps it: the defaults, what each writer puts in it, and the file itself in
// the station folder. How its bytes read and are written is the format's (nodaria/settingsformat.h).
Settings defaultSettings(Edition edition);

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
