#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

qint32 StationFixture::append(const OutgoingMessage& message) {
    const Result<qint32> sent = sendMessage(folder(), message);
    if (!sent)
        qFatal("%s", qPrintable(sent.errorMessage()));
    return sent.value();
}

qint32 StationFixture::append(const QString& destination, const QString& sender) {
    return append(
        {0, destination, QStringLiteral("ITA"), sender, QStringLiteral("Titolo"), QStringLiteral("Riga 1")});
}

void StationFixture::appendRecordOnly(qint32 number, const QString& destination) {
    if (!appendRecord(folder(), {number, destination, QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                                 QStringLiteral("Titolo")}))
        qFatal("cannot append a record");
}

void StationFixture::appendToDirectory(const QByteArray& bytes) {
    QDir(folder()).mkpath(QStringLiteral("system"));
    QFile file(QDir(folder()).filePath(QStringLiteral("system/nodaria.dms")));
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("cannot append to the directory");
}

void StationFixture::truncateDirectory(qint64 records) {
    if (!QFile::resize(QDir(folder()).filePath(QStringLiteral("system/nodaria.dms")), records * recordLength))
        qFatal("cannot truncate the directory");
}

void StationFixture::writeFile(const QString& relativePath, const QByteArray& bytes) {
    QFile file(QDir(folder()).filePath(relativePath));
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(relativePath));
}
