#include "settings.h"

#include "stationfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tablino {

namespace {

constexpr qint64 settingsByteLimit = 64 * 1024;
const QString fileName = QStringLiteral("tablino.ini");

QString settingsPath(const QString& stationFolder) {
    return stationFilePath(stationFolder, fileName);
}

} // namespace

Settings defaultSettings(Edition edition) {
    Settings settings;
    settings.destinations = defaultDestinations(edition);
    return settings;
}

QStringList defaultLines(Edition edition) {
    const Settings settings = defaultSettings(edition);
    return {settings.callsign,   settings.destinations, settings.headerLines,
            settings.leftMargin, settings.fontName,     QStringLiteral("10")};
}

QStringList linesFromMainWindow(const Settings& inUse, const QString& destinations,
                                const QString& headerLines, const QString& leftMargin) {
    // A number is written with the place of its sign (a space when positive) and a space after it.
    const QString sign = inUse.fontSize < 0 ? QString() : QStringLiteral(" ");
    return {inUse.callsign, destinations,   headerLines,
            leftMargin,     inUse.fontName, sign + QString::number(inUse.fontSize) + QLatin1Char(' ')};
}

QStringList linesFromDialog(const Settings& justLoaded, const QString& callsign, const QString& fontName,
                            const QString& sizeText) {
    return {callsign, justLoaded.destinations, justLoaded.headerLines, justLoaded.leftMargin, fontName,
            sizeText};
}

Result<Settings> loadSettings(const QString& stationFolder) {
    QFile file(settingsPath(stationFolder));
    if (!QFileInfo(file.fileName()).isFile())
        return Failure{QStringLiteral("Il file delle impostazioni %1 non esiste").arg(fileName),
                       FailureKind::Missing};
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("Il file delle impostazioni %1 non si può leggere").arg(fileName)};
    // Six short values: whatever lies beyond the first few KiB is no part of them.
    const QByteArray bytes = file.read(settingsByteLimit);
    if (file.error() != QFileDevice::NoError)
        return Failure{QStringLiteral("Il file delle impostazioni %1 non si può leggere").arg(fileName)};
    file.close();
    const std::optional<Settings> settings = parseSettings(bytes);
    if (!settings)
        return Failure{QStringLiteral("Il file delle impostazioni %1 ha meno di sei valori").arg(fileName),
                       FailureKind::Damaged};
    return *settings;
}

namespace {

const QString keptBesideName = QStringLiteral("tablino.ini.nuovo");

// A tablino.ini that is there but could not be read whole (too long to hold its six values in the
// part read, or not readable) may still hold the operator's callsign and destinations: it is never
// overwritten, and what TABLINO would write goes beside it.
bool keptAsItIs(const QString& stationFolder) {
    const QFileInfo info(settingsPath(stationFolder));
    if (!info.isFile())
        return false;
    QFile file(info.filePath());
    return !file.open(QIODevice::ReadOnly) ||
           (info.size() > settingsByteLimit && !loadSettings(stationFolder));
}

} // namespace

Status writeSettings(const QString& stationFolder, const QStringList& sixLines) {
    QSaveFile file(keptAsItIs(stationFolder) ? stationFilePath(stationFolder, keptBesideName)
                                             : settingsPath(stationFolder));
    if (!file.open(QIODevice::WriteOnly) || file.write(formatSettings(sixLines)) < 0 || !file.commit())
        return Failure{QStringLiteral("Il file delle impostazioni %1 non si può scrivere").arg(fileName)};
    return success();
}

Result<Settings> loadAtStartup(const QString& stationFolder, Edition edition) {
    Result<Settings> loaded = loadSettings(stationFolder);
    if (loaded)
        return loaded;
    if (keptAsItIs(stationFolder))
        return Failure{
            QStringLiteral("Il file delle impostazioni %1 non si legge per intero: lo lascio com'è "
                           "e salvo le impostazioni in %2")
                .arg(fileName, keptBesideName)};
    const Status written = writeSettings(stationFolder, defaultLines(edition));
    if (!written)
        return written.failure();
    return loadSettings(stationFolder);
}

} // namespace tablino
