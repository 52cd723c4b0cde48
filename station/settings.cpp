#include "settings.h"

#include "stationfiles.h"
#include "text1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tablino {

namespace {

constexpr int valueCount = 6;
constexpr qint16 fallbackFontSize = 10;
constexpr qint64 settingsByteLimit = 64 * 1024;
const QString fileName = QStringLiteral("tablino.ini");

QStringList fileLines(const QString& text) {
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // what follows the last line end is no line
    return lines;
}

// One line's values: leading spaces skipped; a value runs to a comma (the rest of the line is the
// next value) or to the line end; one that begins with a double quote runs to the next one, and
// what follows it up to a comma is dropped.
void appendValues(const QString& line, QStringList& values) {
    qsizetype at = 0;
    while (true) {
        while (at < line.size() && line[at] == QLatin1Char(' '))
            ++at;
        qsizetype comma;
        if (at < line.size() && line[at] == QLatin1Char('"')) {
            // A doubled quote inside stands for one, so the writer can quote any value.
            QString value;
            qsizetype close = at + 1;
            for (; close < line.size(); ++close) {
                if (line[close] == QLatin1Char('"')) {
                    if (close + 1 >= line.size() || line[close + 1] != QLatin1Char('"'))
                        break;
                    ++close;
                }
                value += line[close];
            }
            values.append(value);
            comma = line.indexOf(QLatin1Char(','), close);
        } else {
            comma = line.indexOf(QLatin1Char(','), at);
            values.append(line.mid(at, comma < 0 ? -1 : comma - at));
        }
        if (comma < 0)
            return;
        at = comma + 1;
    }
}

qint16 fontSizeFrom(QString text) {
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const int size = text.toInt(&ok);
    return ok && size > 0 && size <= 32767 ? static_cast<qint16>(size) : fallbackFontSize;
}

// One value, one line: a line break pasted into a field would shift every later value, so it is
// written as a space; a comma, a leading quote or, in a text value, a leading space (which reading
// skips) is protected by quotes. The size keeps the place of its sign unquoted: it reads as a number.
QString asFileValue(QString value, bool text) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (value.contains(QLatin1Char(',')) || value.startsWith(QLatin1Char('"')) ||
        (text && value.startsWith(QLatin1Char(' '))))
        return QLatin1Char('"') + value.replace(QLatin1String("\""), QLatin1String("\"\"")) +
               QLatin1Char('"');
    return value;
}

QString settingsPath(const QString& stationFolder) {
    return stationFilePath(stationFolder, fileName);
}

} // namespace

Settings defaultSettings(Edition edition) {
    Settings settings;
    settings.destinations = defaultDestinations(edition);
    return settings;
}

std::optional<Settings> parseSettings(const QByteArray& fileBytes) {
    QStringList values;
    const QStringList lines = fileLines(decode1252(fileBytes));
    for (const QString& line : lines) {
        appendValues(line, values);
        if (values.size() >= valueCount)
            break;
    }
    if (values.size() < valueCount)
        return std::nullopt;
    Settings settings;
    settings.callsign = values[0];
    settings.destinations = values[1];
    settings.headerLines = values[2];
    settings.leftMargin = values[3];
    settings.fontName = values[4];
    settings.fontSize = fontSizeFrom(values[5]);
    return settings;
}

QByteArray formatSettings(const QStringList& sixLines) {
    QByteArray bytes;
    for (qsizetype i = 0; i < sixLines.size(); ++i)
        bytes += encode1252(asFileValue(sixLines[i], i < valueCount - 1)) + "\r\n";
    return bytes;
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
