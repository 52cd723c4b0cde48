#include "stationwriter.h"

#include "stationfiles.h"
#include "text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// NODARIA's directory is appended to in place: only a plain file with no other name is, so an append
// can never reach a file outside the station.
int openDirectoryForAppend(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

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
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray bytes;
    if (!lines.isEmpty()) {
        if (!lines.endsWith(QLatin1Char('\n')))
            lines += QLatin1Char('\n');
        bytes = encode1252(lines).replace("\n", "\r\n");
    }
    const QString textPath = messageTextPath(number);
    QSaveFile file(stationFilePath(stationFolder, textPath));
    if (!makeParentFolder(file.fileName()) || !freeTheName(file.fileName()) ||
        !file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        return Failure{QStringLiteral("Il testo del messaggio %1 non si può scrivere").arg(textPath)};
    return success();
}

Status appendRecord(const QString& stationFolder, const DirectoryRecord& record) {
    const QString path = stationFilePath(stationFolder, directoryPath);
    const int fd = makeParentFolder(path) ? openDirectoryForAppend(path) : -1;
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return Failure{QStringLiteral("La directory dei messaggi %1 non si può scrivere (dev'essere un file "
                                      "normale della stazione, non un collegamento)")
                           .arg(directoryPath),
                       FailureKind::NotStationFile};
    }
    if (file.write(encodeRecord(record)) != recordLength || !file.flush())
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
    if (const Status appended = appendRecord(
            stationFolder, {number, message.destination, message.route, message.sender, message.title});
        !appended)
        return appended.failure();
    return number;
}

} // namespace tablino
