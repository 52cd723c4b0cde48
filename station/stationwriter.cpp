/*
 * Adds messages to a station folder: a text file for each, and a record at the end of the
 * directory file. sendMessage ties the steps together by choosing a number, writing the text and
 * then appending the record, and it stops at the first failure.
 */
#include "stationwriter.h"

#include "stationfiles.h"
#include "text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tablino {

namespace {

bool makeParentFolder(const QString& filePath) {
    return QDir().mkpath(QFileInfo(filePath).absolutePath());
}

} // namespace

Result<qint32> nextMessageNumber(const QString& stationFolder) {
    MessageDirectory directory(stationFolder);
    if (!directory.opened())
        return directory.opened().failure();
    // Starting from 0 makes the first number 1 in a directory without records. The whole directory
    // is scanned, so the records may be in any order.
    qint32 highest = 0;
    const Status scanned =
        directory.forEachRecord([&](const char* record) { highest = qMax(highest, recordNumber(record)); });
    if (!scanned)
        return scanned.failure();
    return highest + 1;
}

Status writeMessageText(const QString& stationFolder, qint32 number, const QString& text) {
    QString lines = text;
    // Every line end is first reduced to LF, CR LF before lone CR so that a pair does not become
    // two lines. "a\r\nb" turns into "a\nb\n" and is written as "a\r\nb\r\n"; an empty text gives
    // an empty file.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray bytes;
    if (!lines.isEmpty()) {
        if (!lines.endsWith(QLatin1Char('\n')))
            lines += QLatin1Char('\n');
        bytes = encode1252(lines).replace("\n", "\r\n");
    }
    const QString textPath = messageTextPath(number);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a reader does not
    // meet a half-written text.
    QSaveFile file(stationFilePath(stationFolder, textPath));
    if (!makeParentFolder(file.fileName()) || !file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 ||
        !file.commit())
        return Failure{QStringLiteral("Il testo del messaggio %1 non si può scrivere").arg(textPath)};
    return success();
}

Status appendRecord(const QString& stationFolder, const DirectoryRecord& record) {
    QFile file(stationFilePath(stationFolder, directoryPath));
    if (!makeParentFolder(file.fileName()) || !file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(encodeRecord(record)) != recordLength)
        return Failure{QStringLiteral("La directory dei messaggi %1 non si può scrivere").arg(directoryPath)};
    return success();
}

Result<qint32> sendMessage(const QString& stationFolder, const OutgoingMessage& message) {
    qint32 number = message.number;
    if (number == 0) {
        const Result<qint32> next = nextMessageNumber(stationFolder);
        if (!next)
            return next;
        number = next.value();
    }
    if (const Status written = writeMessageText(stationFolder, number, message.text); !written)
        return written.failure();
    // If this step fails, the text file written above stays in the folder.
    if (const Status appended = appendRecord(
            stationFolder, {number, message.destination, message.route, message.sender, message.title});
        !appended)
        return appended.failure();
    return number;
}

} // namespace tablino
