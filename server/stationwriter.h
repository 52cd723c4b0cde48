#pragma once

#include "messagebase.h"
#include "result.h"

#include <QByteArray>
#include <QString>

// Writes into a station folder as NODARIA does: the message text file, then one directory record.
// Used by tablino-feed and by the tests' fixtures.

struct OutgoingMessage {
    qint32 number = 0; // 0: one more than the highest number in the directory
    QString destination;
    QString route;
    QString sender;
    QString title;
    QString text; // lines separated by '\n', written with CR LF
};

// 128 bytes: number and the four fields, NUL-padded and cut to their widths; other bytes zero.
QByteArray encodeRecord(const DirectoryRecord& record);
Result<qint32> nextMessageNumber(const QString& stationFolder);
Status writeMessageText(const QString& stationFolder, qint32 number, const QString& text);
Status appendRecord(const QString& stationFolder, const DirectoryRecord& record);
// Text first, then the record, as NODARIA does; returns the number used.
Result<qint32> sendMessage(const QString& stationFolder, const OutgoingMessage& message);

enum class SampleKind { Prociv, Rally, Plain, OwnStation };
constexpr SampleKind sampleKinds[] = {SampleKind::Prociv, SampleKind::Rally, SampleKind::Plain,
                                      SampleKind::OwnStation};
constexpr auto demoCallsign = "QX0ABC";
OutgoingMessage sampleMessage(SampleKind kind);

// A new station folder with one sample of each kind and a tablino.ini that prints messages to ALL;
// fails on a folder that already holds a message directory.
Status createDemoStation(const QString& stationFolder);
