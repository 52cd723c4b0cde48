/*
 * Converts between the directory's 128-byte records and DirectoryRecord, and derives file names
 * and display text from the values. Decoding and encoding walk the same offset table, so both
 * directions agree on the layout. Text keeps its NUL fill when decoded; cleanField and
 * upToFirstNul are two separate ways of cutting it afterwards.
 */
#include "directoryrecord.h"

#include "text1252.h"

namespace tablino {

namespace {

constexpr int numberOffset = 2;

// The text fields in the record, in byte order.
struct RecordField {
    int offset;
    int width;
    QString DirectoryRecord::*value;
};
// The fields touch without gaps: 14 + 7 = 21, 21 + 7 = 28, 28 + 7 = 35, and the title ends at byte
// 95.
constexpr RecordField recordFields[] = {
    {14, callFieldWidth, &DirectoryRecord::destination},
    {21, callFieldWidth, &DirectoryRecord::route},
    {28, callFieldWidth, &DirectoryRecord::sender},
    {35, titleFieldWidth, &DirectoryRecord::title},
};

} // namespace

QString cleanField(const QString& field) {
    QString cleaned = field;
    while (cleaned.size() > 1 && cleaned.back() == QChar(0))
        cleaned.chop(1);
    return cleaned;
}

QString upToFirstNul(const QString& field) {
    const qsizetype nul = field.indexOf(QChar(0));
    return nul < 0 ? field : field.left(nul);
}

QString eightDigits(qint32 number) {
    // Widened before qAbs because the smallest qint32 has no positive counterpart in 32 bits;
    // 123456789 gives "23456789".
    const QString digits = QString::number(qAbs(static_cast<qint64>(number)));
    return (QStringLiteral("00000000") + digits).right(8);
}

QString messageTextPath(qint32 number) {
    return QStringLiteral("mail\\") + eightDigits(number) + QStringLiteral(".MES");
}

qint32 recordNumber(const char* record) {
    const auto byte = [&](int i) {
        // Through uchar first: a signed char of 0x80 or more would sign-extend and spoil the
        // higher bytes.
        return static_cast<quint32>(static_cast<uchar>(record[numberOffset + i]));
    };
    return static_cast<qint32>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
}

DirectoryRecord decodeRecord(const QByteArray& record) {
    DirectoryRecord decoded;
    decoded.number = recordNumber(record.constData());
    for (const RecordField& field : recordFields)
        decoded.*field.value = decode1252(record.mid(field.offset, field.width));
    return decoded;
}

QByteArray encodeRecord(const DirectoryRecord& record) {
    QByteArray bytes(recordLength, '\0');
    const auto number = static_cast<quint32>(record.number);
    for (int i = 0; i < 4; ++i)
        bytes[numberOffset + i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    for (const RecordField& field : recordFields) {
        // Cut before replace, so equally many bytes are swapped and the record stays 128 long.
        const QByteArray text = encode1252(record.*field.value).left(field.width);
        bytes.replace(field.offset, text.size(), text);
    }
    return bytes;
}

} // namespace tablino
