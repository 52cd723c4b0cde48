#pragma once

#include "nodaria/directoryrecord.h"
#include "result.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace tablino {

// The record count with its fraction while NODARIA is appending ("10.5"; whole counts as "10").
QString recordCountText(qint64 directoryLength);

// What to tell an operator who started TABLINO in a folder without NODARIA's message directory;
// empty when the directory is there.
QString wrongFolderProblem(const QString& stationFolder);

// The directory, open for one operation only (closed when this goes out of scope). A directory that
// does not exist is an empty one.
class MessageDirectory {
  public:
    explicit MessageDirectory(const QString& stationFolder);

    // Fails when the directory exists but cannot be read.
    const Status& opened() const { return opened_; }
    qint64 length() const { return length_; }
    qint64 wholeRecords() const { return length_ / recordLength; }
    // Record k counted from 1; only whole records.
    Result<DirectoryRecord> record(qint64 k);
    // Reads the whole records from first to last, a block at a time, and hands each one's bytes
    // (recordLength of them, valid during the call) to `visit`, undecoded: a scan compares numbers
    // in place and decodes only the record it keeps.
    template <typename Visit> Status forEachRecord(Visit visit);

  private:
    Status readFailure() const;

    QFile file_;
    qint64 length_ = 0;
    Status opened_ = success();
};

template <typename Visit> Status MessageDirectory::forEachRecord(Visit visit) {
    if (!file_.isOpen())
        return success();
    const qint64 whole = wholeRecords();
    if (!file_.seek(0))
        return readFailure();
    constexpr qint64 recordsPerBlock = 1024;
    QByteArray block(recordsPerBlock * recordLength, Qt::Uninitialized);
    for (qint64 first = 0; first < whole; first += recordsPerBlock) {
        const qint64 count = qMin(recordsPerBlock, whole - first);
        if (file_.read(block.data(), count * recordLength) != count * recordLength)
            return readFailure();
        for (qint64 i = 0; i < count; ++i)
            visit(block.constData() + i * recordLength);
    }
    return success();
}

} // namespace tablino
