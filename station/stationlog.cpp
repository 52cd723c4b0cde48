/*
 * Turns a log entry into one CSV line and adds it at the end of the station's log. appendToLog
 * puts before that line whatever the file's present end calls for. It only flushes to the system;
 * reaching the disk is left to syncLogToDisk.
 */
#include "stationlog.h"

#include "hostfiles.h"
#include "messagedirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tablino {

// C0 codes map by offset, so CR (0x0D) becomes U+240D; DEL (0x7F) lies outside that run and needs
// its own case.
QString withControlPictures(const QString& text) {
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20)
            visible += QChar(char16_t(0x2400 + code));
        else if (code == 0x7f)
            visible += QChar(char16_t(0x2421));
        else if (code >= 0x80 && code < 0xa0)
            visible += QChar(QChar::ReplacementCharacter);
        else
            visible += c;
    }
    return visible;
}

namespace {

// Pictures come first, so no raw CR or LF is left between the quotes; a"b becomes "a""b".
QString quoted(const QString& field) {
    QString text = withControlPictures(field);
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

Failure notWritten(const QString& why) {
    return Failure{
        QStringLiteral("Registro %1 non scritto: %2").arg(QDir::toNativeSeparators(stationLogPath), why),
        FailureKind::NotWritten};
}

} // namespace

QByteArray logHeader() {
    return "data e ora,evento,numero,mittente,destinazione,titolo,percorso,stampato su,esito\r\n";
}

QByteArray formatLogLine(const LogEntry& entry) {
    // The number goes unquoted, or empty when there is none. The record fields are cut at their
    // NUL before quoting, or the fill would show as pictures.
    const QStringList fields{
        quoted(entry.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
        quoted(entry.event),
        entry.number ? QString::number(*entry.number) : QString(),
        quoted(upToFirstNul(entry.sender)),
        quoted(upToFirstNul(entry.destination)),
        quoted(upToFirstNul(entry.title)),
        quoted(entry.route),
        quoted(entry.where),
        quoted(entry.outcome),
    };
    return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

Status appendToLog(const QString& stationFolder, const LogEntry& entry) {
    const QString path = QDir(stationFolder).filePath(stationLogPath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return notWritten(QStringLiteral("la cartella non si può creare"));
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notWritten(QStringLiteral("non è un file"));
    QFile file(path);
    QByteArray bytes;
    // A file of zero bytes counts as new, which also keeps the seek to the last byte from going to
    // -1.
    if (!info.exists() || info.size() == 0) {
        bytes = "\xEF\xBB\xBF" + logHeader();
    } else if (file.open(QIODevice::ReadOnly) && file.seek(file.size() - 1) && file.read(1) != "\n") {
        bytes = "\r\n";
    }
    // The check of the last byte may have left the file open for reading, and QFile refuses to
    // open twice.
    file.close();
    bytes += formatLogLine(entry);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush())
        return notWritten(file.errorString());
    return success();
}

bool syncLogToDisk(const QString& stationFolder) {
    QFile file(QDir(stationFolder).filePath(stationLogPath));
    if (!file.exists())
        return true;
    return file.open(QIODevice::ReadOnly) && syncToDisk(file);
}

} // namespace tablino
