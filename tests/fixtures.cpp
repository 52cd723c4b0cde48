/*
 * Sets up what station tests start from and reads back what a run left. Messages go in through the
 * station's own writer, while damaged or unfinished states are made by writing or cutting bytes
 * directly. Two guard objects make writes fail for as long as they live, and the decoys are made
 * on demand in one temporary folder shared by the whole process. Log questions build on one
 * another: the text is split into lines, the lines are filtered into outcomes, and the outcomes
 * are counted. When a station file or a decoy cannot be prepared, qFatal() ends the process, so no
 * test runs on half a fixture.
 */
#include "fixtures.h"

#include "station/stationlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablino {

qint32 StationFixture::append(const OutgoingMessage& message) {
    const Result<qint32> sent = sendMessage(folder(), message);
    if (!sent)
        qFatal("%s", qPrintable(sent.errorMessage()));
    return sent.value();
}

// The number 0 leaves the choice to the writer, so callers should use the returned number.
qint32 StationFixture::append(const QString& destination, const QString& sender) {
    return append(
        {0, destination, QStringLiteral("ITA"), sender, QStringLiteral("Titolo"), QStringLiteral("Riga 1")});
}

void StationFixture::appendRecordOnly(qint32 number, const QString& destination) {
    if (!appendRecord(folder(), {number, destination, QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                                 QStringLiteral("Titolo")}))
        qFatal("cannot append a record");
}

// Append mode creates the file when it is missing, so this also works on a station that has no
// record yet. The bytes need not add up to whole records.
void StationFixture::appendToDirectory(const QByteArray& bytes) {
    QDir(folder()).mkpath(QStringLiteral("system"));
    QFile file(QDir(folder()).filePath(QStringLiteral("system/nodaria.dms")));
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("cannot append to the directory");
}

// The cut falls on a record boundary: 2 keeps the first two records, 0 empties the file.
void StationFixture::truncateDirectory(qint64 records) {
    if (!QFile::resize(QDir(folder()).filePath(QStringLiteral("system/nodaria.dms")), records * recordLength))
        qFatal("cannot truncate the directory");
}

// Missing parent folders are created first, and an existing file is replaced, not extended.
void StationFixture::writeFile(const QString& relativePath, const QByteArray& bytes) {
    QFile file(QDir(folder()).filePath(relativePath));
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(relativePath));
}

// The signal has to be ignored before the limit drops: by default SIGXFSZ ends the process,
// whereas ignored it lets the write fail with an error. Only the soft limit is lowered, because an
// unprivileged process can raise that again up to the hard one.
FileSizeLimit::FileSizeLimit(qint64 bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // An unlimited value may turn negative in this type, but the cast back in the destructor
    // restores the same bits.
    savedSoftLimit_ = static_cast<qint64>(limit.rlim_cur);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("cannot limit the file size");
}

// Puts back the limit this object found, so nested limits must end in reverse order. The current
// values are read again first to leave the hard limit as it is.
FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(savedSoftLimit_);
    setrlimit(RLIMIT_FSIZE, &limit);
}

namespace {

// True only for a program that started, ended by itself within ten seconds and returned 0. One
// that cannot be started also takes the failure branch.
bool runs(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

SmallDisk::SmallDisk(const QString& folder, State state)
    : folder_(folder) {
    // Without root or the mount program the object stays unmounted and the folder is untouched;
    // callers ask mounted() before relying on it.
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("mount")).isEmpty())
        return;
    mounted_ = runs(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     state == State::Full ? QStringLiteral("size=64k") : QStringLiteral("size=64k,ro"),
                     QStringLiteral("tmpfs"), folder});
    if (!mounted_ || state == State::ReadOnly)
        return;
    // Unbuffered, so each write reaches the disk and reports what really fitted; a buffer would
    // accept bytes the disk has no room for. The loop stops at the first short or failed write: 64
    // KiB holds at most 16 blocks of 4096 bytes. The file closes with the constructor, so it does
    // not keep the mount busy.
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot fill the small disk");
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
}

// A file still open below the folder makes the unmount fail, so objects using the folder must be
// gone first. A failure only warns.
SmallDisk::~SmallDisk() {
    if (mounted_ && !runs(QStringLiteral("umount"), {folder_}))
        qWarning("cannot unmount %s", qPrintable(folder_));
}

namespace {

const QByteArray decoyBytes = "Esca fuori dalla stazione: non va mai scritta\n";

// Created on first use and kept until the process exits, so decoy paths stay the same from one
// test to the next.
const QTemporaryDir& outsideTheStation() {
    static const QTemporaryDir outside;
    return outside;
}

} // namespace

// Only an absent file is written. Bytes changed through a link therefore stay changed, for
// decoyIntact() to find.
QString decoyFileOutside() {
    const QString path = outsideTheStation().filePath(QStringLiteral("esca.txt"));
    if (!QFileInfo::exists(path)) {
        QFile decoy(path);
        if (!decoy.open(QIODevice::WriteOnly) || decoy.write(decoyBytes) != decoyBytes.size())
            qFatal("cannot write the decoy %s", qPrintable(path));
    }
    return path;
}

QString decoyFolderOutside() {
    const QString path = outsideTheStation().filePath(QStringLiteral("cartella"));
    if (!QDir().mkpath(path))
        qFatal("cannot make the decoy folder %s", qPrintable(path));
    return path;
}

QString decoyFifoOutside() {
    const QString path = outsideTheStation().filePath(QStringLiteral("fifo"));
    // mkfifo() fails on a path that exists, so later calls just return the FIFO made by the first.
    if (!QFileInfo::exists(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        qFatal("cannot make the decoy FIFO %s", qPrintable(path));
    return path;
}

// Asking for the path creates the decoy if nobody has yet, so the answer is also true when no test
// used it.
bool decoyIntact() {
    QFile decoy(decoyFileOutside());
    return decoy.open(QIODevice::ReadOnly) && decoy.readAll() == decoyBytes;
}

QStringList pdfFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The first eight characters of a name are taken as the number: two files starting with "00000007"
// give 7 a count of 2. A name that does not start with a number is counted under 0.
QMap<qint32, int> printedCounts(const QString& pdfFolder) {
    QMap<qint32, int> counts;
    for (const QString& name : pdfFiles(pdfFolder))
        ++counts[name.left(8).toInt()];
    return counts;
}

bool canReadPdfText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The "-" sends the text to standard output. If the program is missing or fails before writing,
// the result is an empty string, which is why tests check canReadPdfText() first.
QString pdfText(const QString& path, const QStringList& options) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A log that does not exist reads as empty, so a run that logged nothing yields no lines and no
// outcomes.
QByteArray logText(const QString& stationFolder) {
    QFile log(QDir(stationFolder).filePath(stationLogPath));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}
// The station log's lines, each split into its fields (RFC 4180 quoting).
QList<QStringList> logLines(const QString& stationFolder) {
    QList<QStringList> lines;
    const QString text = QString::fromUtf8(logText(stationFolder));
    // There is always one field to append to, so fields.last() is valid from the first character
    // on, and a blank line comes out as a single empty field.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text.at(index);
        // Must come before the lone-quote case, which would take the pair as closing and reopening
        // the field and lose the quote. For example, "b ""c"", d" in quotes becomes the one field
        // b "c", d.
        if (quoted && c == QLatin1Char('"') && text.mid(index + 1, 1) == QLatin1String("\"")) {
            fields.last() += c;
            ++index;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(',')) {
            fields << QString();
        } else if (!quoted && c == QLatin1Char('\n')) {
            // Only a line break outside quotes ends a line; one inside quotes belongs to the
            // field. Text after the last line break is not returned.
            lines << fields;
            fields = QStringList{QString()};
        } else if (quoted || c != QLatin1Char('\r')) {
            fields.last() += c;
        }
    }
    return lines;
}
// The outcomes the log gives message `number`, oldest first.
QStringList logOutcomes(const QString& stationFolder, qint32 number) {
    QStringList outcomes;
    for (const QStringList& fields : logLines(stationFolder)) {
        // Lines with another number of fields are passed over. The number is compared as text, so
        // 7 matches "7" but not "07".
        if (fields.size() == 9 && fields.at(2) == QString::number(number))
            outcomes << fields.at(8);
    }
    return outcomes;
}
// Counts by the start of the outcome, so whatever follows that word makes no difference.
int printedLines(const QString& stationFolder, qint32 number) {
    return int(
        logOutcomes(stationFolder, number).filter(QRegularExpression(QStringLiteral("^stampato"))).size());
}
} // namespace tablino
