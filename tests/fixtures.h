#pragma once

// What the suites on a station folder share: the folder written as NODARIA writes it, limits on
// the files a test writes, and what a run leaves behind (PDF files, their text, the log). Qt Core only.

#include "station/messagedirectory.h"
#include "station/stationwriter.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace tablino {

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

// While it lives, every file this process writes stops growing at `bytes` (writes beyond fail as on a
// full disk, SIGXFSZ ignored).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    qint64 savedSoftLimit_ = 0;
};

// While it lives, a small tmpfs is mounted on `folder`, filled to the last byte or read-only; only
// root can mount one, so mounted() says whether there is one.
class SmallDisk {
  public:
    enum class State { Full, ReadOnly };
    SmallDisk(const QString& folder, State state);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

  private:
    QString folder_;
    bool mounted_ = false;
};

// The PDF files a folder holds, by name.
QStringList pdfFiles(const QString& folder);
// How often each message number was printed, by the PDF files' names.
QMap<qint32, int> printedCounts(const QString& pdfFolder);

// Where a fixture's link "out of the station" points: a file, a folder and a FIFO in this test's own
// temporary folder, never a real system file, so that a fault that writes through a link can only
// spoil the decoy. decoyIntact() says whether the decoy file still holds its bytes.
QString decoyFileOutside();
QString decoyFolderOutside();
QString decoyFifoOutside();
bool decoyIntact();

bool canReadPdfText();
// Skips the rest of a test that reads a PDF's text back, on a machine without pdftotext.
#define REQUIRE_PDF_TEXT()                                                                                   \
    do {                                                                                                     \
        if (!tablino::canReadPdfText())                                                                      \
            QSKIP("pdftotext is not installed (poppler-utils): the page's text cannot be read back");        \
    } while (false)
// The text of a PDF as pdftotext reads it back, with pdftotext's `options` ("-layout", "-bbox").
QString pdfText(const QString& path, const QStringList& options = {});

// The station log as written, its lines split into their fields (RFC 4180 quoting), and the outcomes
// it gives message `number`, oldest first.
QByteArray logText(const QString& stationFolder);
QList<QStringList> logLines(const QString& stationFolder);
QStringList logOutcomes(const QString& stationFolder, qint32 number);
// The log's lines saying message `number` is on paper.
int printedLines(const QString& stationFolder, qint32 number);

} // namespace tablino
