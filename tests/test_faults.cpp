// The fault matrix: the real main window's server cycle, ticks fired directly, against one fault a row.
// Every row checks that the program goes on, that the status line says what happened, that nothing is
// printed twice and, once the fault heals, that the messages still print.

#include "fixtures.h"
#include "printingfixture.h"
#include "station/messagedirectory.h"
#include "station/retrylist.h"
#include "station/stationlock.h"
#include "uitesting.h"
#include "windows/mainwindow.h"
#include "windows/runedition.h"
#include "engine/station.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tablino;

namespace {

// One row's station, window and the message the fault hits.
struct FaultRun {
    // Members are destroyed from the bottom up: size limit and disk go first, then the window,
    // then the Station the window was built on, and the fixture last. Keep this order when adding
    // a member that others use.
    PrintingFixture station;
    std::unique_ptr<Station> shared;
    std::unique_ptr<MainWindow> window;
    qint32 number = 0; // the message the fault hits
    QByteArray kept;   // what a fault took away, for its healing
    std::optional<SmallDisk> disk;
    std::optional<FileSizeLimit> sizeLimit;
    // Set by a fault instead of failing; the row looks at it right after the fault is made and
    // skips before checking anything.
    QString skipReason; // the fault cannot be made on this machine

    QString path(const QString& relative) const { return QDir(station.folder()).filePath(relative); }
    // The name follows the message number in eight digits, so message 2 has its text in
    // mail/00000002.MES. It is only meaningful once number is set.
    QString textFile() const { return path(QStringLiteral("mail/%1.MES").arg(eightDigits(number))); }
    QString directoryFile() const { return path(QStringLiteral("system/nodaria.dms")); }
};

using Step = void (*)(FaultRun&);

bool isRoot() {
    return geteuid() == 0;
}

// A file that cannot be opened gives the same empty result as an empty file; a caller that must
// tell them apart has to check for itself.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failure ends the whole program. QVERIFY in a helper would merely return from the helper, and
// the row would go on against a fault that was not really made.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void moveAway(const QString& path) {
    if (!QFile::rename(path, path + QStringLiteral(".away")))
        qFatal("cannot move %s away", qPrintable(path));
}

// QFile::rename refuses a target that exists, so this also stops the run if something has made a
// new folder under the old name while the real one was away.
void moveBack(const QString& path) {
    if (!QFile::rename(path + QStringLiteral(".away"), path))
        qFatal("cannot move %s back", qPrintable(path));
}

// The text in its place again, after whatever stood there.
void restoreText(FaultRun& run) {
    // What stands there is removed before the text is written. Opening a FIFO for writing would
    // block until a reader came, and a folder cannot be opened for writing at all. When nothing is
    // there, the removal fails without harm.
    QFileInfo info(run.textFile());
    if (info.isDir())
        QDir().rmdir(run.textFile());
    else
        QFile::remove(run.textFile());
    writeAll(run.textFile(), run.kept);
}

// The bytes are kept before the removal because restoreText writes them back; a fault healed by
// restoreText has to go through here first.
void takeTextAway(FaultRun& run) {
    run.kept = readAll(run.textFile());
    QFile::remove(run.textFile());
}

// Root reads and writes whatever the permissions say.
void withoutPermission(FaultRun& run, const QString& path, QFile::Permissions permissions) {
    if (isRoot())
        run.skipReason = QStringLiteral("root ignores file permissions");
    else
        QFile::setPermissions(path, permissions);
}

const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
// A folder needs the execute bit as well, since without it the files inside cannot be reached.
const QFile::Permissions folderAccess = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The faults; the names say what each does.
void systemFolderGone(FaultRun& run) {
    moveAway(run.path(QStringLiteral("system")));
}
void systemFolderBack(FaultRun& run) {
    moveBack(run.path(QStringLiteral("system")));
}
// The file has to go before mkpath, which cannot make a folder where a file stands. Its bytes stay
// in kept for the healing.
void directoryAFolder(FaultRun& run) {
    run.kept = readAll(run.directoryFile());
    QFile::remove(run.directoryFile());
    QDir().mkpath(run.directoryFile());
}
void directoryAFileAgain(FaultRun& run) {
    QDir().rmdir(run.directoryFile());
    writeAll(run.directoryFile(), run.kept);
}
void directoryUnreadable(FaultRun& run) {
    withoutPermission(run, run.directoryFile(), {});
}
void directoryReadable(FaultRun& run) {
    QFile::setPermissions(run.directoryFile(), readWrite);
}
// Cuts the last half record off the directory and keeps exactly those bytes. With the two records
// a row has by then, one and a half remain, which is the "1.5" the window is expected to show.
// Appending the kept half makes the file whole again.
void recordHalfWritten(FaultRun& run) {
    const QByteArray whole = readAll(run.directoryFile());
    run.kept = whole.right(recordLength / 2);
    writeAll(run.directoryFile(), whole.left(whole.size() - recordLength / 2));
}
void recordCompleted(FaultRun& run) {
    run.station.appendToDirectory(run.kept);
}
void mailFolderGone(FaultRun& run) {
    moveAway(run.path(QStringLiteral("mail")));
}
void mailFolderBack(FaultRun& run) {
    moveBack(run.path(QStringLiteral("mail")));
}
void textAFolder(FaultRun& run) {
    takeTextAway(run);
    QDir().mkpath(run.textFile());
}
// Opening a FIFO for reading blocks until somebody writes to it, so a cycle that simply opened the
// text would hang here. The row expects the message to be treated as still waiting for its text.
void textAFifo(FaultRun& run) {
    takeTextAway(run);
    if (::mkfifo(QFile::encodeName(run.textFile()).constData(), 0600) != 0)
        qFatal("cannot make a FIFO");
}
void textUnreadable(FaultRun& run) {
    withoutPermission(run, run.textFile(), {});
}
void textReadable(FaultRun& run) {
    QFile::setPermissions(run.textFile(), readWrite);
}
// Unlike takeTextAway this keeps nothing, so a row using it cannot be healed with restoreText. The
// rows that link the text leave the fault in place to the end.
void textLinkedTo(FaultRun& run, const QString& target) {
    QFile::remove(run.textFile());
    if (!QFile::link(target, run.textFile()))
        qFatal("cannot link the text");
}
void textLinkToFileOutside(FaultRun& run) {
    textLinkedTo(run, decoyFileOutside());
}
// A hard link is an ordinary file to every check of its type; only its link count shows that it
// has another name. Both names must be on one file system, otherwise link fails and the run stops.
void textHardLinkToFileOutside(FaultRun& run) {
    QFile::remove(run.textFile());
    if (::link(QFile::encodeName(decoyFileOutside()).constData(),
               QFile::encodeName(run.textFile()).constData()) != 0)
        qFatal("cannot link the text");
}
void textEmpty(FaultRun& run) {
    writeAll(run.textFile(), {});
}
void textBinary(FaultRun& run) {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated. The upper
    // bound is exclusive: values run from 0 to 255.
    QByteArray bytes(4096, '\0');
    QRandomGenerator generator(8);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    writeAll(run.textFile(), bytes);
}
// NULs without a single line end: made sparse, so the row stays fast.
void text200MB(FaultRun& run) {
    // This is ten times the 20 MB that the status line names as the part that is read.
    if (!QFile::resize(run.textFile(), qint64(200) * 1024 * 1024))
        qFatal("cannot grow the text");
}
void textOneLongLine(FaultRun& run) {
    // One line of 2,097,152 characters, 32 times the 65,536 the status line gives as the limit. It
    // is a single line, hence the "(1)" in the expected text.
    writeAll(run.textFile(), QByteArray(2 * 1024 * 1024, 'x') + "\r\n");
}
void settingsGone(FaultRun& run) {
    QFile::remove(run.path(QStringLiteral("tablino.ini")));
}
void settingsRandom(FaultRun& run) {
    QByteArray bytes(300, '\0');
    QRandomGenerator generator(9);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    writeAll(run.path(QStringLiteral("tablino.ini")), bytes);
}
void settingsShort(FaultRun& run) {
    // Two values where six are needed, so the cycle has to go on with the settings already in use.
    writeAll(run.path(QStringLiteral("tablino.ini")), "IK1ABC\r\nALL\r\n");
}
void settingsHuge(FaultRun& run) {
    if (!QFile::resize(run.path(QStringLiteral("tablino.ini")), qint64(100) * 1024 * 1024))
        qFatal("cannot grow tablino.ini");
}
// A folder under the settings' name makes the saving at Fine fail. The answer to the message box
// is set up before the click, because the click does not return while the modal box is open. If no
// box came, the row would be testing nothing, so the run stops.
void settingsAFolderAtFinish(FaultRun& run) {
    QFile::remove(run.path(QStringLiteral("tablino.ini")));
    QDir().mkpath(run.path(QStringLiteral("tablino.ini")));
    const WhenModal<QMessageBox> answer([](QMessageBox* box) { box->accept(); });
    control<QPushButton>(*run.window, "finishButton")->click();
    if (!answer.answered())
        qFatal("no message box at Fine");
}
void settingsAFileAgain(FaultRun& run) {
    QDir().rmdir(run.path(QStringLiteral("tablino.ini")));
}
// An ordinary user just loses the write permission. Permissions do not hold root back, so there a
// read-only disk is mounted over the folder, and the row is skipped when that cannot be done.
void pdfFolderUnwritable(FaultRun& run) {
    if (!isRoot()) {
        QFile::setPermissions(run.station.pdfFolder(), QFile::ReadOwner | QFile::ExeOwner);
        return;
    }
    run.disk.emplace(run.station.pdfFolder(), SmallDisk::State::ReadOnly);
    if (!run.disk->mounted())
        run.skipReason = QStringLiteral("root ignores permissions and mount(8) is not available");
}
void pdfFolderWritable(FaultRun& run) {
    // Both ways of making the fault share this healing: resetting an empty optional does nothing.
    // The disk goes first, so that the permissions are set on the folder itself and not on what
    // was mounted over it.
    run.disk.reset();
    QFile::setPermissions(run.station.pdfFolder(), folderAccess);
}
void pdfFolderAFile(FaultRun& run) {
    run.shared->printTarget.useFolder(run.path(QStringLiteral("stampe-file")));
    writeAll(run.path(QStringLiteral("stampe-file")), "not a folder");
}
void pdfFolderAFolderAgain(FaultRun& run) {
    QFile::remove(run.path(QStringLiteral("stampe-file")));
    run.shared->printTarget.useFolder(run.station.pdfFolder());
}
// A small tmpfs filled up where the test may mount one; elsewhere file writes fail just the same
// past a size limit.
void pdfFolderFull(FaultRun& run) {
    // When the disk cannot be mounted its object is dropped and the size limit takes over, so this
    // row has no need to skip. The limit lasts as long as its object, until the healing resets it.
    run.disk.emplace(run.station.pdfFolder(), SmallDisk::State::Full);
    if (!run.disk->mounted()) {
        run.disk.reset();
        run.sizeLimit.emplace(2000);
    }
}
void pdfFolderRoomAgain(FaultRun& run) {
    run.disk.reset();
    run.sizeLimit.reset();
}

// What becomes of the message the fault hits, once the fault has healed (or at the end of the row).
enum class Afterwards {
    PrintedOnce, // it prints, once
    NotPrinted,  // it never prints
    Refused,     // it never prints and is not retried: its text will never be a file of the station
    Retried,     // a failed job: printed once when the retry list tries it again after its interval
    NotYet,      // it is still waiting when the row ends (its text never came)
};

// When the status line is read: after the ticks through the fault, or as soon as the fault is made
// (a fault the operator meets, not the cycle).
enum class Seen { AfterTicks, AtOnce };

// One row of the table. Texts are plain character pointers and the steps plain function pointers,
// which lets the whole table be constexpr. A step therefore cannot carry data of its own; whatever
// it needs or leaves behind goes in FaultRun.
struct FaultCase {
    const char* name;
    const char* destination;
    Step inflict;
    Step heal; // nullptr: the fault stays
    // What the status line says during the fault (%1 the message number, %2 its eight digits, %3 the
    // PDF folder), and the record count the window shows (nullptr: not looked at).
    const char* status;
    // Compared as text and not as a number, so a fraction of a record can be expected too.
    const char* recordCount;
    Seen seen;
    // True where the fault changes or spoils something but does not stop the job: the message must
    // then be on paper once before anything is healed.
    bool printedDuringFault;
    Afterwards afterwards;
};

// A row without a healing step keeps its fault to the end, so the message sent after it must print
// in spite of it. To add a fault, write its step, add a row and choose the outcome; faultRows
// reads everything else from here.
constexpr FaultCase faultCases[] = {
    {"system folder missing", "ALL", systemFolderGone, systemFolderBack, "", "0", Seen::AfterTicks, false,
     Afterwards::PrintedOnce},
    {"directory a folder", "ALL", directoryAFolder, directoryAFileAgain,
     "La directory dei messaggi system\\nodaria.dms non si può leggere", nullptr, Seen::AfterTicks, false,
     Afterwards::PrintedOnce},
    {"directory unreadable", "ALL", directoryUnreadable, directoryReadable,
     "La directory dei messaggi system\\nodaria.dms non si può leggere", nullptr, Seen::AfterTicks, false,
     Afterwards::PrintedOnce},
    {"directory ending in a partial record", "PROCIV", recordHalfWritten, recordCompleted, "", "1.5",
     Seen::AfterTicks, false, Afterwards::PrintedOnce},
    {"mail folder missing", "ALL", mailFolderGone, mailFolderBack, "In attesa del testo del messaggio %1",
     nullptr, Seen::AfterTicks, false, Afterwards::PrintedOnce},
    {"text missing", "PROCIV", takeTextAway, nullptr, "In attesa del testo del messaggio %1", nullptr,
     Seen::AfterTicks, false, Afterwards::NotYet},
    {"text late", "RALLY", takeTextAway, restoreText, "In attesa del testo del messaggio %1", nullptr,
     Seen::AfterTicks, false, Afterwards::PrintedOnce},
    {"text a folder", "PROCIV", textAFolder, restoreText, "In attesa del testo del messaggio %1", nullptr,
     Seen::AfterTicks, false, Afterwards::PrintedOnce},
    {"text a FIFO", "ALL", textAFifo, restoreText, "In attesa del testo del messaggio %1", nullptr,
     Seen::AfterTicks, false, Afterwards::PrintedOnce},
    {"text unreadable, PROCIV", "PROCIV", textUnreadable, textReadable,
     "Messaggio %1 non stampato: Il testo del messaggio mail/%2.MES non si può leggere", nullptr,
     Seen::AfterTicks, false, Afterwards::Retried},
    {"text unreadable, plain", "ALL", textUnreadable, textReadable,
     "Messaggio %1 non stampato: Il testo del messaggio mail/%2.MES non si può leggere", nullptr,
     Seen::AfterTicks, false, Afterwards::Retried},
    {"text a link out of the station, PROCIV", "PROCIV", textLinkToFileOutside, nullptr,
     "Messaggio %1 non stampato: Il testo del messaggio mail/%2.MES non è un file della stazione", nullptr,
     Seen::AfterTicks, false, Afterwards::Refused},
    {"text a link out of the station, RALLY", "RALLY", textLinkToFileOutside, nullptr,
     "Messaggio %1 non stampato: Il testo del messaggio mail/%2.MES non è un file della stazione", nullptr,
     Seen::AfterTicks, false, Afterwards::Refused},
    {"text a link out of the station, plain", "ALL", textLinkToFileOutside, nullptr,
     "Messaggio %1 non stampato: Il testo del messaggio mail/%2.MES non è un file della stazione", nullptr,
     Seen::AfterTicks, false, Afterwards::Refused},
    {"text another name of a file outside", "ALL", textHardLinkToFileOutside, nullptr,
     "Messaggio %1 non stampato: Il testo del messaggio mail/%2.MES ha anche un altro nome", nullptr,
     Seen::AfterTicks, false, Afterwards::Refused},
    {"text empty, PROCIV", "PROCIV", textEmpty, nullptr,
     "(attenzione: Il testo del messaggio mail/%2.MES ha solo 0 righe su 36)", nullptr, Seen::AfterTicks,
     true, Afterwards::PrintedOnce},
    {"text empty, plain", "ALL", textEmpty, nullptr, "Messaggio %1 stampato nel file", nullptr,
     Seen::AfterTicks, true, Afterwards::PrintedOnce},
    {"text binary, RALLY", "RALLY", textBinary, nullptr, "Messaggio %1 stampato nel file", nullptr,
     Seen::AfterTicks, true, Afterwards::PrintedOnce},
    {"text binary, plain", "ALL", textBinary, nullptr, "Messaggio %1 stampato nel file", nullptr,
     Seen::AfterTicks, true, Afterwards::PrintedOnce},
    {"text 200 MB, PROCIV", "PROCIV", text200MB, nullptr, "supera 20 MB: letti solo i primi 20 MB", nullptr,
     Seen::AfterTicks, true, Afterwards::PrintedOnce},
    {"text 200 MB, plain", "ALL", text200MB, nullptr, "supera 20 MB: letti solo i primi 20 MB", nullptr,
     Seen::AfterTicks, true, Afterwards::PrintedOnce},
    {"text one 2 MB line, RALLY", "RALLY", textOneLongLine, nullptr,
     "ha righe oltre 65536 caratteri (1): tagliate", nullptr, Seen::AfterTicks, true,
     Afterwards::PrintedOnce},
    {"text one 2 MB line, plain", "ALL", textOneLongLine, nullptr,
     "ha righe oltre 65536 caratteri (1): tagliate", nullptr, Seen::AfterTicks, true,
     Afterwards::PrintedOnce},
    {"tablino.ini missing", "ALL", settingsGone, nullptr,
     "Il file delle impostazioni tablino.ini non esiste: stampato con le impostazioni in uso", nullptr,
     Seen::AfterTicks, true, Afterwards::PrintedOnce},
    // Random bytes may well hold six values: they are read as the settings, and the message prints.
    {"tablino.ini random bytes", "ALL", settingsRandom, nullptr, "Messaggio %1 stampato nel file", nullptr,
     Seen::AfterTicks, true, Afterwards::PrintedOnce},
    {"tablino.ini short", "ALL", settingsShort, nullptr,
     "Il file delle impostazioni tablino.ini ha meno di sei valori: stampato con le impostazioni in uso",
     nullptr, Seen::AfterTicks, true, Afterwards::PrintedOnce},
    {"tablino.ini huge", "ALL", settingsHuge, nullptr, "Messaggio %1 stampato nel file", nullptr,
     Seen::AfterTicks, true, Afterwards::PrintedOnce},
    {"tablino.ini unwritable at Fine", "ALL", settingsAFolderAtFinish, settingsAFileAgain,
     "Il file delle impostazioni tablino.ini non si può scrivere", nullptr, Seen::AtOnce, true,
     Afterwards::PrintedOnce},
    {"PDF folder unwritable", "PROCIV", pdfFolderUnwritable, pdfFolderWritable,
     "Messaggio %1 non stampato: Non si può creare il file di stampa", nullptr, Seen::AfterTicks, false,
     Afterwards::Retried},
    {"PDF folder a file", "PROCIV", pdfFolderAFile, pdfFolderAFolderAgain,
     "Messaggio %1 non stampato: Non si può creare la cartella delle stampe", nullptr, Seen::AfterTicks,
     false, Afterwards::Retried},
    {"PDF folder full", "RALLY", pdfFolderFull, pdfFolderRoomAgain,
     "Messaggio %1 non stampato: Il file %3/%2-RALLY.pdf non è stato scritto per intero", nullptr,
     Seen::AfterTicks, false, Afterwards::Retried},
};

// Every file below `folder` by its relative path, with its bytes.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    // The map is ordered by path, so two snapshots compare equal exactly when the same names hold
    // the same bytes. Folders are not recorded, and a file that cannot be read counts as empty.
    QMap<QString, QByteArray> contents;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        contents.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return contents;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls this after each test function and each data row, also after a failed or skipped
    // one, so no window is carried into the next row.
    void cleanup() { closeAllWindows(); }
    // No row wrote through a link out of the station.
    void cleanupTestCase() { QVERIFY(decoyIntact()); }

    void faultRows_data() {
        QTest::addColumn<int>("row");
        // The data column carries just the index into the table, so FaultCase need not be made
        // known to Qt's meta-type system.
        for (int row = 0; row < int(std::size(faultCases)); ++row)
            QTest::newRow(faultCases[row].name) << row;
    }
    void faultRows() {
        QFETCH(int, row);
        const FaultCase& fault = faultCases[row];
        FaultRun run;
        // This message is in the directory before the window opens, so the fault meets a station
        // that already has a record, and the message under test is the second.
        run.station.append(QStringLiteral("ALL"));
        run.shared = std::make_unique<Station>(run.station.printingStation(Edition::Main));
        run.window = std::make_unique<MainWindow>(*run.shared);
        // The window reads its time from this variable, so the retry interval and the retry window
        // pass by adding to it instead of waiting. It is captured by reference for later additions
        // to be seen.
        qint64 now = 0;
        run.window->useClock([&now] { return now; });
        control<QLineEdit>(*run.window, "destinationsEdit")->setText(QStringLiteral("ALL"));
        const auto status = [&] { return statusLineText(*run.window); };

        // No cycle runs between the sending and the fault, otherwise the message could print
        // before the fault is there.
        run.number = run.station.append(QString::fromLatin1(fault.destination));
        fault.inflict(run);
        if (!run.skipReason.isEmpty())
            QSKIP(qPrintable(run.skipReason));
        // Plain replacement is used because QString::arg fills the lowest marker present: on
        // "%3/%2-RALLY.pdf" the first arg would put the message number at %2. For message 2 the
        // result here ends in 00000002-RALLY.pdf. The folder goes in last, so a marker-like part
        // of its path is not replaced in turn.
        const QString expected = QString::fromUtf8(fault.status)
                                     .replace(QStringLiteral("%1"), QString::number(run.number))
                                     .replace(QStringLiteral("%2"), eightDigits(run.number))
                                     .replace(QStringLiteral("%3"), run.station.pdfFolder());
        if (fault.seen == Seen::AtOnce)
            QVERIFY2(status().contains(expected), qPrintable(status()));
        // The program goes on through the fault: two ticks, and the status line says why.
        for (int tick = 0; tick < 2; ++tick) {
            // The clock stands still during both ticks, so no retry falls due. The second tick
            // shows that the status stays and that the job is not repeated.
            run.window->runCycle();
            if (fault.seen == Seen::AfterTicks)
                QVERIFY2(status().contains(expected), qPrintable(status()));
            if (fault.recordCount)
                QCOMPARE(control<QLabel>(*run.window, "recordCountLabel")->text(),
                         QLatin1String(fault.recordCount));
        }
        // A message without a PDF is absent from the map, and value() then gives 0.
        QCOMPARE(printedCounts(run.station.pdfFolder()).value(run.number), fault.printedDuringFault ? 1 : 0);
        if (fault.afterwards == Afterwards::Retried)
            QVERIFY2(status().contains(QStringLiteral("(nuovo tentativo fra 30 s, per 10 minuti)")),
                     qPrintable(status()));
        // A refused message must leave nothing to retry, and after two ticks its log must hold one
        // outcome and not two, which shows that the second tick did not take it up again.
        if (fault.afterwards == Afterwards::Refused) {
            QVERIFY(run.window->cycle().retries().entries().isEmpty());
            const QStringList logged = logOutcomes(run.station.folder(), run.number);
            QVERIFY2(logged.size() == 1 && logged.first().contains(expected), qPrintable(logged.join('|')));
        }
        // A job that failed must not leave its half-made output in the PDF folder.
        QCOMPARE(QDir(run.station.pdfFolder()).entryList({QStringLiteral("*.part")}), QStringList());

        // Healed: a failed job prints again once its retry interval has passed, the next message
        // prints, and nothing is printed twice.
        if (fault.heal)
            fault.heal(run);
        // Sent after the healing, to show that the message hit by the fault does not hold up the
        // ones behind it.
        const qint32 next = run.station.append(QStringLiteral("PROCIV"));
        if (fault.afterwards == Afterwards::Retried)
            now += RetryList::retryIntervalMs;
        QStringList statuses;
        // Each status is kept because the next message's line replaces the retry's; looking only
        // at the last one would miss that the retry was reported.
        for (int tick = 0; tick < 4; ++tick) {
            run.window->runCycle();
            statuses << status();
        }
        // The clock has not moved in this case, so the wait for the text is not over and the
        // status must still name the first message. The message behind it is not required to have
        // printed.
        if (fault.afterwards == Afterwards::NotYet) {
            QVERIFY2(status().contains(expected), qPrintable(status()));
        } else {
            QVERIFY2(status().contains(QStringLiteral("Messaggio %1 stampato").arg(next)),
                     qPrintable(status()));
            // Whatever is still listed has had its chance by the end of the retry window.
            now += RetryList::retryWindowMs;
            // Two further ticks with every retry due give a second copy the chance to appear
            // before the PDFs are counted.
            for (int tick = 0; tick < 2; ++tick)
                run.window->runCycle();
        }
        if (fault.afterwards == Afterwards::Retried) {
            const QString retried = QStringLiteral("Nuovo tentativo: Messaggio %1 stampato").arg(run.number);
            QVERIFY2(!statuses.filter(retried).isEmpty(), qPrintable(statuses.join(QLatin1Char('\n'))));
        }
        const QMap<qint32, int> counts = printedCounts(run.station.pdfFolder());
        for (auto printed = counts.begin(); printed != counts.end(); ++printed)
            QVERIFY2(
                printed.value() == 1,
                qPrintable(
                    QStringLiteral("message %1 printed %2 times").arg(printed.key()).arg(printed.value())));
        // The expected count is 0 for the three outcomes without a print and 1 for the others,
        // whether the print came during the fault, after the healing or from a retry.
        QCOMPARE(counts.value(run.number), fault.afterwards == Afterwards::NotPrinted ||
                                                   fault.afterwards == Afterwards::Refused ||
                                                   fault.afterwards == Afterwards::NotYet
                                               ? 0
                                               : 1);
        if (fault.afterwards != Afterwards::NotYet)
            QCOMPARE(counts.value(next), 1);
    }

    // A text that comes after the cycle's wait is printed when it comes within the retry window,
    // while the cycle goes on with the next messages; one that never comes is given up with a word.
    void textLaterThanTheWait_data() {
        QTest::addColumn<qint64>("comesAfterMs"); // negative: never
        QTest::newRow("45 s late") << qint64(45000);
        QTest::newRow("9 minutes late") << qint64(9 * 60000);
        QTest::newRow("never") << qint64(-1);
    }
    void textLaterThanTheWait() {
        QFETCH(qint64, comesAfterMs);
        PrintingFixture station;
        station.append(QStringLiteral("ALL"));
        Station shared = station.printingStation(Edition::Main);
        MainWindow window(shared);
        qint64 now = 0;
        window.useClock([&now] { return now; });
        const auto status = [&] { return statusLineText(window); };

        const qint32 late = station.append(QStringLiteral("PROCIV"));
        const QString textFile =
            QDir(station.folder()).filePath(QStringLiteral("mail/%1.MES").arg(eightDigits(late)));
        const QByteArray text = readAll(textFile);
        QVERIFY(QFile::remove(textFile));
        qint32 next = 0;
        QStringList statuses;
        // Simulated time moves in steps of 5 s and ends 30 s past the retry window, late enough
        // for the giving up to be reported. The events inside are matched by equality, so their
        // times must be multiples of 5000: 35000, 45000, 60000 and 540000 are, while -1 is never
        // reached.
        for (; now <= RetryList::retryWindowMs + 30000; now += 5000) {
            // The text is written before the cycle of the same step, so that cycle can already
            // find it.
            if (now == comesAfterMs)
                writeAll(textFile, text);
            // At 60 s the late text is still missing in the 9-minute row and in the row where it
            // never comes, so this message prints only if the cycle has stopped waiting.
            if (now == 60000)
                next = station.append(QStringLiteral("RALLY"));
            window.runCycle();
            statuses << status();
            // By 35 s the cycle's own wait must be over; the earliest late text comes at 45 s, so
            // the notice is due in every row.
            if (now == 35000)
                QVERIFY2(status().contains(
                             QStringLiteral("Testo del messaggio %1 non trovato: messaggio non stampato")
                                 .arg(late)),
                         qPrintable(status()));
        }
        const QString joined = statuses.join(QLatin1Char('\n'));
        const QMap<qint32, int> counts = printedCounts(station.pdfFolder());
        QCOMPARE(counts.value(next), 1);
        QVERIFY2(!statuses.filter(QStringLiteral("Messaggio %1 stampato").arg(next)).isEmpty(),
                 qPrintable(joined));
        const QString printedLate =
            QStringLiteral("Testo arrivato in ritardo: Messaggio %1 stampato").arg(late);
        const QString givenUp =
            QStringLiteral("Testo del messaggio %1 non arrivato entro 10 minuti: messaggio non stampato")
                .arg(late);
        // The two reports exclude each other: a text that came must not also be given up, and one
        // that never came must not be counted as printed.
        if (comesAfterMs >= 0) {
            QCOMPARE(counts.value(late), 1);
            QVERIFY2(!statuses.filter(printedLate).isEmpty(), qPrintable(joined));
            QVERIFY2(statuses.filter(givenUp).isEmpty(), qPrintable(joined));
        } else {
            QCOMPARE(counts.value(late), 0);
            QVERIFY2(!statuses.filter(givenUp).isEmpty(), qPrintable(joined));
        }
        // The total also shows that the message already there when the window opened was not
        // printed.
        QCOMPARE(counts.size(), comesAfterMs >= 0 ? 2 : 1);
    }

    // The lock keeps a second TABLINO out of a folder where one prints: the second leaves every file as
    // it was, and the first prints on, each message once. (That the second says so is checked with the
    // start-up itself.)
    void secondInstanceLeavesTheFirstPrinting() {
        PrintingFixture station;
        station.append(QStringLiteral("ALL"));
        // The window below is made directly, so the test takes the lock itself. The result is held
        // until the function ends, because letting go of it earlier could let the second instance
        // in.
        const Result<std::shared_ptr<StationLock>> held = lockStation(station.folder());
        QVERIFY(held.ok());
        Station shared = station.printingStation(Edition::Main);
        MainWindow first(shared);
        const qint32 number = station.append(QStringLiteral("PROCIV"));
        first.runCycle();
        // The first window's own state must be on disk before the snapshot; written later, it
        // would look like a change made by the second instance.
        QTRY_VERIFY(first.stateWritten());
        const QMap<QString, QByteArray> before = folderContents(station.folder());
        const QStringList printedBefore = pdfFiles(station.pdfFolder());

        // The box is modal and runStation does not return while it is open, so its answer is
        // prepared beforehand. The deadline ends the event loop after 10 s, so a second instance
        // that did start would fail the test and not hang it.
        const WhenModal<QMessageBox> box([](QMessageBox* shown) { shown->accept(); });
        const auto deadline = quitEventLoopAfter(10000);
        QCOMPARE(runStation(Edition::Main, station.folder(), StartOptions{true, true}), 1);
        QVERIFY(box.answered());
        QCOMPARE(folderContents(station.folder()), before);
        QCOMPARE(pdfFiles(station.pdfFolder()), printedBefore);

        const qint32 next = station.append(QStringLiteral("RALLY"));
        for (int tick = 0; tick < 3; ++tick)
            first.runCycle();
        const auto status = [&] { return statusLineText(first); };
        QVERIFY2(status().contains(QStringLiteral("Messaggio %1 stampato").arg(next)),
                 qPrintable(status()));
        const QMap<qint32, int> counts = printedCounts(station.pdfFolder());
        QCOMPARE(counts.value(number), 1);
        QCOMPARE(counts.value(next), 1);
        QCOMPARE(counts.size(), 2);
    }

    // A job killed half-way leaves only its .part file, never a PDF under the final name; the main
    // window's job for that message then prints it whole, under its own name.
    void killDuringAJob() {
        REQUIRE_PDF_TEXT();
        PrintingFixture station;
        station.append(QStringLiteral("ALL"));
        Station shared = station.printingStation(Edition::Main);
        MainWindow window(shared);
        control<QLineEdit>(window, "destinationsEdit")->setText(QStringLiteral("ALL"));
        const qint32 number = station.append(QStringLiteral("ALL"));
        // The length keeps the job busy long enough to be caught in the middle, and the numbered
        // lines let the end of the test look for the first and the last one in the PDF.
        QByteArray text;
        for (int line = 1; line <= 9000; ++line)
            text += "Riga " + QByteArray::number(line) + " del lungo bollettino\r\n";
        const QString textFile =
            QDir(station.folder()).filePath(QStringLiteral("mail/%1.MES").arg(eightDigits(number)));
        writeAll(textFile, text);
        const QString pdfFile = station.pdfPath(QStringLiteral("%1-TESTO.pdf").arg(eightDigits(number)));
        const QString partFile = pdfFile + QStringLiteral(".part");

        // The job runs in a process of its own, so that it can be killed without ending the test.
        QProcess render;
        render.start(QStringLiteral(RENDER_PATH), {QStringLiteral("testo"), textFile, pdfFile});
        QVERIFY2(render.waitForStarted(10000), qPrintable(render.errorString()));
        QElapsedTimer waited;
        waited.start();
        // Waits until the .part file holds some bytes; a file that does not exist yet has size 0.
        // The 5 ms waitForFinished serves as the pause and also keeps the process state up to
        // date.
        while (QFileInfo(partFile).size() == 0 && render.state() == QProcess::Running &&
               waited.elapsed() < 20000)
            render.waitForFinished(5);
        // A job that finished early would make the test meaningless. One that wrote nothing in 20
        // s passes here but is caught by the check that the leftover is larger than 0.
        QVERIFY2(render.state() == QProcess::Running, "the job ended before it could be killed half-way");
        render.kill();
        QVERIFY(render.waitForFinished(10000));
        QVERIFY(!QFile::exists(pdfFile));
        const qint64 leftover = QFileInfo(partFile).size();
        QVERIFY(leftover > 0);

        for (int tick = 0; tick < 2; ++tick)
            window.runCycle();
        const auto status = [&] { return statusLineText(window); };
        QVERIFY2(status().contains(QStringLiteral("Messaggio %1 stampato").arg(number)),
                 qPrintable(status()));
        // The leftover still holds its name: the job takes the next free one.
        const QStringList printedFiles = pdfFiles(station.pdfFolder());
        QCOMPARE(printedFiles.size(), 1);
        // Accepts the plain name or one with a numeric suffix, so for message 2 both
        // 00000002-TESTO.pdf and 00000002-TESTO-3.pdf would match.
        const QRegularExpression properName(
            QStringLiteral("^%1-TESTO(-[0-9]+)?\\.pdf$").arg(eightDigits(number)));
        QVERIFY2(properName.match(printedFiles.constFirst()).hasMatch(),
                 qPrintable(printedFiles.constFirst()));
        // An unchanged size shows that the new job did not write into the killed job's file.
        QCOMPARE(QFileInfo(partFile).size(), leftover);
        const QString printed = pdfText(station.pdfPath(printedFiles.constFirst()));
        QVERIFY(printed.contains(QStringLiteral("Riga 1 del lungo bollettino")));
        QVERIFY(printed.contains(QStringLiteral("Riga 9000 del lungo bollettino")));
    }

    // A directory of a million records costs the start and each tick no more than a few.
    void millionRecords() {
        PrintingFixture station;
        station.append(QStringLiteral("ALL"));
        // Growing the file keeps the one real record in front and fills the rest with zeros, so
        // the million records need not be written one by one.
        QVERIFY(QFile::resize(station.folder() + QStringLiteral("/system/nodaria.dms"),
                              qint64(1000000) * recordLength));
        Station shared = station.printingStation(Edition::Main);
        MainWindow window(shared);
        // No cycle has run yet: opening the window alone must put the position at the end, so that
        // the old records are not taken for new messages.
        QCOMPARE(window.cycle().lastExamined(), 1000000);
        const qint32 number = station.append(QStringLiteral("PROCIV"));
        // A single tick has to be enough to reach and print the record numbered 1,000,001.
        window.runCycle();
        QCOMPARE(control<QLabel>(window, "recordCountLabel")->text(), QStringLiteral("1000001"));
        QVERIFY2(statusLineText(window).contains(QStringLiteral("Messaggio %1 stampato").arg(number)),
                 qPrintable(statusLineText(window)));
    }
};

// These tests open real windows, so they use QtTest's own main, which sets up the widget
// application, where the engine's test makes a QGuiApplication by hand.
QTEST_MAIN(TestFaults)
#include "test_faults.moc"
