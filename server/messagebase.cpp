/*
 * Reads the message directory, a file of fixed-length records, and turns record fields and numbers
 * into the texts and paths used for messages. MessageDirectory opens the file and notes its length
 * once; record() then seeks to one entry and passes its bytes to decodeRecord. Decoded text fields
 * keep their NUL padding, which cleanField and upToFirstNul remove in different ways.
 */
#include "messagebase.h"

#include "stationfiles.h"
#include "text1252.h"

#include <QFileInfo>

namespace {

const QString directoryName = QStringLiteral("system\\nodaria.dms");

QString field(const QByteArray& record, int offset, int width) {
    return decode1252(record.mid(offset, width));
}

} // namespace

DirectoryRecord decodeRecord(const QByteArray& record) {
    // The step through uchar matters where char is signed: a byte of 0xFF would otherwise widen to
    // 0xFFFFFFFF and spoil the bits of the others.
    const auto byte = [&](int offset) { return static_cast<quint32>(static_cast<uchar>(record.at(offset))); };
    DirectoryRecord decoded;
    // The number is stored lowest byte first: the bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    decoded.number = static_cast<qint32>(byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24);
    decoded.destination = field(record, 14, 7);
    decoded.route = field(record, 21, 7);
    decoded.sender = field(record, 28, 7);
    decoded.title = field(record, 35, 61);
    return decoded;
}

QString cleanField(const QString& field) {
    QString cleaned = field;
    // Only NULs at the end go, and one character always stays: "AB" with two NULs gives "AB",
    // while a field of nothing but NULs keeps one.
    while (cleaned.size() > 1 && cleaned.back() == QChar(0))
        cleaned.chop(1);
    return cleaned;
}

QString upToFirstNul(const QString& field) {
    const qsizetype nul = field.indexOf(QChar(0));
    return nul < 0 ? field : field.left(nul);
}

QString eightDigits(qint32 number) {
    // Widened first because the smallest qint32 has no positive counterpart in 32 bits.
    const QString digits = QString::number(qAbs(static_cast<qint64>(number)));
    // 123 gives 00000123; a number of more than eight digits keeps its last eight.
    return (QStringLiteral("00000000") + digits).right(8);
}

QString messageTextPath(qint32 number) {
    return QStringLiteral("mail\\") + eightDigits(number) + QStringLiteral(".MES");
}

QString recordCountText(qint64 directoryLength) {
    // A length of 320 bytes is two records of 128 and 64 bytes over; 64 / 128 is 0.5, so the text
    // is "2.5".
    const qint64 whole = directoryLength / recordLength;
    const qint64 rest = directoryLength % recordLength;
    if (rest == 0)
        return QString::number(whole);
    // rest / 128 has at most seven decimals and is exact in a double.
    QString fraction = QString::number(static_cast<double>(rest) / recordLength, 'f', 7).mid(1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return QString::number(whole) + fraction;
}

MessageDirectory::MessageDirectory(const QString& stationFolder)
    : file_(stationFilePath(stationFolder, directoryName)) {
    // A missing directory file is not recorded as a failure in opened_, unlike one that exists but
    // cannot be opened; record() fails in both cases.
    if (!QFileInfo::exists(file_.fileName()))
        return;
    if (!file_.open(QIODevice::ReadOnly)) {
        opened_ =
            Failure{QStringLiteral("La directory dei messaggi %1 non si può leggere").arg(directoryName)};
        return;
    }
    length_ = file_.size();
}

Status MessageDirectory::readFailure() const {
    return Failure{QStringLiteral("Errore di lettura nella directory dei messaggi %1").arg(directoryName)};
}

Result<DirectoryRecord> MessageDirectory::record(qint64 k) {
    // Records count from 1, so record 1 starts at offset 0, and an incomplete one at the end of
    // the file cannot be asked for.
    if (!file_.isOpen() || k < 1 || k > wholeRecords() || !file_.seek((k - 1) * recordLength))
        return readFailure().failure();
    const QByteArray bytes = file_.read(recordLength);
    // The file may have become shorter since its length was taken, so a short read fails instead
    // of being decoded.
    if (bytes.size() != recordLength)
        return readFailure().failure();
    return decodeRecord(bytes);
}
