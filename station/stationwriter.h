#pragma once

#include "messagedirectory.h"
#include "result.h"

#include <QByteArray>
#include <QString>

namespace tablino {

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

Result<qint32> nextMessageNumber(const QString& stationFolder);
Status writeMessageText(const QString& stationFolder, qint32 number, const QString& text);
Status appendRecord(const QString& stationFolder, const DirectoryRecord& record);
// Text first, then the record, as NODARIA does; returns the number used.
Result<qint32> sendMessage(const QString& stationFolder, const OutgoingMessage& message);

} // namespace tablino
