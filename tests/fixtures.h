#pragma once

#include "server/stationwriter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A station folder in a temporary directory, written the way NODARIA writes it.
class StationFixture {
  public:
    QString folder() const { return dir_.path(); }

    // Text file and record; returns the number used.
    qint32 append(const OutgoingMessage& message);
    qint32 append(const QString& destination, const QString& sender = QStringLiteral("IW1QXY"));
    // The record only: NODARIA has not written the text file yet.
    void appendRecordOnly(qint32 number, const QString& destination);
    // Bytes at the end of the directory, e.g. half a record still being written.
    void appendToDirectory(const QByteArray& bytes);
    void truncateDirectory(qint64 records);
    // A file below the folder by its host path ("mail/00000001.MES").
    void writeFile(const QString& relativePath, const QByteArray& bytes);

  private:
    QTemporaryDir dir_;
};
