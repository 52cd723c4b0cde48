#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tablino {

// NODARIA's message directory, as NODARIA names it below its working folder.
inline const QString directoryPath = QStringLiteral("system\\nodaria.dms");
// The last eight digits of the number, zero-padded.
QString eightDigits(qint32 number);
// A message's text, as NODARIA names it: "mail\\" + eight digits + ".MES".
QString messageTextPath(qint32 number);

constexpr qint64 recordLength = 128;
// Bytes (Windows-1252) the record holds of destination, route and sender; and of the title.
constexpr int callFieldWidth = 7;
constexpr int titleFieldWidth = 61;

// One record of the message directory; text fields whole, NUL fill included.
struct DirectoryRecord {
    qint32 number = 0;
    QString destination;
    QString route;
    QString sender;
    QString title;
};

// The number sits little-endian at byte 2 of a record; `record` holds at least recordLength bytes.
qint32 recordNumber(const char* record);

// Trailing NULs go, down to the last other character; a field of NULs keeps one.
QString cleanField(const QString& field);
// What a label shows of a raw field.
QString upToFirstNul(const QString& field);

DirectoryRecord decodeRecord(const QByteArray& record);
// 128 bytes: number and the four fields, NUL-padded and cut to their widths; other bytes zero.
QByteArray encodeRecord(const DirectoryRecord& record);

} // namespace tablino
