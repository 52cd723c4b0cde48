/*
 * Numbers a message, writes its text through encode1252 and adds its record at the end of the
 * station's directory. sendMessage drives the other functions: it settles the number, has the text
 * written, then the record appended, and stops at the first failure. Nothing is remembered between
 * calls, so a next number is worked out from the directory each time.
 */
#include "stationwriter.h"

#include "hostfiles.h"
#include "nodaria/text1252.h"
#include "stationfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tablino {

namespace {

bool makeParentFolder(const QString& filePath) {
    return QDir().mkpath(QFileInfo(filePath).absolutePath());
}

// A message text is written as a new file under its name: a link found there is removed, never
// written through (QSaveFile would write the file it points at), and a hard-linked file is replaced
// by the rename, so its other names keep what they held.
bool freeTheName(const QString& path) {
    return !QFileInfo(path).isSymLink() || QFile::remove(path);
}

} // namespace

// Scans the directory for the highest number: records 7, 12 and 9 give 13. With no records highest
// stays 0 and the first number is 1.
Result<qint32> nextMessageNumber(const QString& stationFolder) {
    MessageDirectory directory(stationFolder);
    if (!directory.opened())
        return directory.opened().failure();
    qint32 highest = 0;
    const Status scanned =
        directory.forEachRecord([&](const char* record) { highest = qMax(highest, recordNumber(record)); });
    if (!scanned)
        return scanned.failure();
    return highest + 1;
}

Status writeMessageText(const QString& stationFolder, qint32 number, const QString& text) {
    QString lines = text;
    // CR LF has to go first, or its CR would turn into a second line end. With the last line
    // closed below, "a\r\nb\rc" ends up as three lines, each with CR LF; an empty text stays an
    // empty file.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray bytes;
    if (!lines.isEmpty()) {
        if (!lines.endsWith(QLatin1Char('\n')))
            lines += QLatin1Char('\n');
        bytes = encode1252(lines).replace("\n", "\r\n");
    }
    const QString textPath = messageTextPath(number);
    QSaveFile file(stationFilePath(stationFolder, textPath));
    // The text takes its name only at commit(), so a write that fails before that leaves an
    // earlier regular file as it was.
    if (!makeParentFolder(file.fileName()) || !freeTheName(file.fileName()) ||
        !file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        return Failure{QStringLiteral("Il testo del messaggio %1 non si può scrivere").arg(textPath)};
    return success();
}

Status appendRecord(const QString& stationFolder, const DirectoryRecord& record) {
    // NODARIA's directory is appended to in place, never through a link.
    const QString path = stationFilePath(stationFolder, directoryPath);
    QFile file;
    if (!makeParentFolder(path) || !openForAppend(file, path))
        return Failure{QStringLiteral("La directory dei messaggi %1 non si può scrivere (dev'essere un file "
                                      "normale della stazione, non un collegamento)")
                           .arg(directoryPath),
                       FailureKind::NotStationFile};
    // QFile buffers the write; flush() brings a disk error out here, while it can still be
    // returned.
    if (file.write(encodeRecord(record)) != recordLength || !file.flush())
        return Failure{QStringLiteral("La directory dei messaggi %1 non si può scrivere").arg(directoryPath)};
    return success();
}

// A number other than 0 is used as given, without looking at the directory. If the append fails,
// the text file stays behind with no record naming it.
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
    if (const Status appended = appendRecord(
            stationFolder, {number, message.destination, message.route, message.sender, message.title});
        !appended)
        return appended.failure();
    return number;
}

} // namespace tablino
