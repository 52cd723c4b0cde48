#include "cupsfixture.h"
#include "fixtures.h"
#include "station/cyclestate.h"
#include "station/stationlock.h"
#include "tools/feed/samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <iterator>
#include <optional>

using namespace tablino;

namespace {

const QString tablinoPath = QStringLiteral(TABLINO_PATH);
const QString feedPath = QStringLiteral(FEED_PATH);
const QString queue = QStringLiteral("Sala");
const QString defaultQueue = QStringLiteral("Ufficio");

// The environment of a machine without any screen, whose print service is `cupsServer`: by default a
// socket where none answers, so that jobs become PDF files.
QProcessEnvironment noScreen(const QString& cupsServer = QStringLiteral("/nonexistent/cups.sock")) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LPDEST", "PRINTER"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
    environment.insert(QStringLiteral("TABLINO_CICLO_MS"), QStringLiteral("100"));
    return environment;
}

// tablino-feed, writing into the station as NODARIA does; what it printed, or a null string when it
// did not end well.
QString feed(const QStringList& arguments) {
    QProcess program;
    program.start(feedPath, arguments);
    if (!program.waitForFinished(20000) || program.exitStatus() != QProcess::NormalExit ||
        program.exitCode() != 0) {
        qWarning("tablino-feed %s: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 program.readAllStandardError().constData());
        return QString();
    }
    return QString::fromLocal8Bit(program.readAllStandardOutput());
}

// What reaches the running station: one message of each kind it prints, and one to a destination the
// demo station's settings (ALL) do not list, which it only shows.
struct Arrival {
    SampleKind kind;
    const char* destination; // nullptr: the sample's own
    const char* logRoute;    // the log's route column
    const char* fileKind;    // the kind in the PDF file's name; nullptr when nothing is printed
    const char* pageText;    // text the printed page shows
};
constexpr Arrival arrivals[] = {
    {SampleKind::Prociv, nullptr, "PROCIV", "PROCIV", "MODULO MESSAGGIO"},
    {SampleKind::Rally, nullptr, "RALLY", "RALLY", "Cronometristi"},
    {SampleKind::Plain, nullptr, "testo", "TESTO", "Portare radio portatili"},
    {SampleKind::Plain, "IK1ZZZ", "solo mostrato", nullptr, nullptr},
};
constexpr int printedArrivals = 3;

// The arrival as tablino-feed sends it; its number, 0 when it was not sent.
qint32 send(const QString& station, const Arrival& arrival) {
    const OutgoingMessage message = sampleMessage(arrival.kind);
    const QString said =
        feed({QStringLiteral("send"), station, QStringLiteral("--to"),
              arrival.destination ? QString::fromLatin1(arrival.destination) : message.destination,
              QStringLiteral("--from"), message.sender, QStringLiteral("--route"), message.route,
              QStringLiteral("--title"), message.title, QStringLiteral("--text"), message.text});
    static const QRegularExpression number(QStringLiteral("^Messaggio (\\d+) "));
    return number.match(said).captured(1).toInt();
}

// A printed job as it went out, whole: a PDF of one page showing `text` (read back where pdftotext is).
void checkPrinted(const QString& path, const char* text) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"), qPrintable(path));
    if (!canReadPdfText())
        return;
    const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages.constFirst().contains(QLatin1String(text)),
             qPrintable(path + QLatin1Char(' ') + QLatin1String(text)));
}

// The log's first row about message `number`, its fields split.
std::optional<QStringList> firstLogRow(const QString& station, qint32 number) {
    for (const QStringList& row : logLines(station)) {
        if (row.size() == 9 && row.at(2) == QString::number(number))
            return row;
    }
    return std::nullopt;
}

enum class Target { PdfFiles, Queue };

} // namespace

Q_DECLARE_METATYPE(Target)

// The station without a screen, as systemd runs it: no display at all, the engine alone, each status
// line on standard error with its time, and SIGTERM or SIGINT ending it with the state written.
class TestWithoutScreen : public QObject {
    Q_OBJECT

  private slots:
    // A station made and fed by tablino-feed: its PROCIV, RALLY and plain messages are printed, as PDF
    // files in stampe/ or to the queue --stampante names, the one only shown is not; the status lines
    // and the log tell each, and the signal ends the run with the place past them all kept.
    void printsAndEndsOnASignal_data() {
        QTest::addColumn<Target>("target");
        QTest::addColumn<int>("signal");
        QTest::newRow("PDF files in stampe/, SIGTERM") << Target::PdfFiles << SIGTERM;
        QTest::newRow("a private scheduler's queue, SIGTERM") << Target::Queue << SIGTERM;
        QTest::newRow("PDF files in stampe/, SIGINT") << Target::PdfFiles << SIGINT;
    }
    void printsAndEndsOnASignal() {
        QFETCH(Target, target);
        QFETCH(int, signal);
        std::optional<PrivateScheduler> scheduler;
        QTemporaryDir devices;
        QStringList arguments{QStringLiteral("--senza-finestra")};
        QString goesTo = QStringLiteral("file PDF in ");
        if (target == Target::Queue) {
            scheduler.emplace();
            if (!scheduler->started())
                QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: %1").arg(scheduler->whyNot())));
            // The scheduler's default is another queue: the jobs must go to the one named.
            for (const QString& name : {queue, defaultQueue})
                QVERIFY2(scheduler->addRawQueue(name, devices.filePath(name)),
                         qPrintable(scheduler->lastError()));
            QVERIFY2(scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), defaultQueue}),
                     qPrintable(scheduler->lastError()));
            arguments << QStringLiteral("--stampante") << queue;
            goesTo = QStringLiteral("stampante ") + queue;
        }
        QTemporaryDir scratch;
        const QString station = scratch.filePath(QStringLiteral("stazione"));
        QVERIFY(!feed({QStringLiteral("demo"), station}).isNull());
        const qint64 demoMessages = qint64(std::size(sampleKinds));

        QProcess tablino;
        tablino.setProcessEnvironment(scheduler ? noScreen(scheduler->server()) : noScreen());
        tablino.start(tablinoPath, arguments << QStringLiteral("--stazione") << station);
        QVERIFY2(tablino.waitForStarted(5000), qPrintable(tablino.errorString()));
        QString err;
        const auto said = [&](const QString& text) {
            err += QString::fromLocal8Bit(tablino.readAllStandardError());
            return err.contains(text);
        };
        // The first state file is written once the directory has been read: what comes next is new.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(station).filePath(stateFileName)), 10000);
        // Its line may still be on its way through the pipe.
        QTRY_VERIFY2_WITH_TIMEOUT(
            said(
                QStringLiteral("TABLINO senza schermo nella cartella %1, stampe su %2").arg(station, goesTo)),
            qPrintable(err), 10000);
        QList<qint32> numbers;
        for (const Arrival& arrival : arrivals) {
            numbers << send(station, arrival);
            QVERIFY(numbers.last() > 0);
        }
        // Each printed message is told on standard error as it goes out; the shown one has its log row.
        const auto outcome = [&](qint32 number) {
            return target == Target::PdfFiles
                       ? QStringLiteral("Messaggio %1 stampato nel file ").arg(number)
                       : QStringLiteral("Messaggio %1 inviato a «%2», in coda").arg(number).arg(queue);
        };
        const auto shown = [&] { return firstLogRow(station, numbers.last()).has_value(); };
        for (int index = 0; index < printedArrivals; ++index)
            QTRY_VERIFY2_WITH_TIMEOUT(said(outcome(numbers[index])), qPrintable(err), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);

        QCOMPARE(::kill(pid_t(tablino.processId()), signal), 0);
        QVERIFY(tablino.waitForFinished(15000));
        said(QString());
        QCOMPARE(tablino.exitStatus(), QProcess::NormalExit);
        QVERIFY2(tablino.exitCode() == 0, qPrintable(err));
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ")));
        QVERIFY2(!lines.isEmpty() &&
                     lines.last().endsWith(QStringLiteral("Fine: stato salvato in tablino.stato")),
                 qPrintable(err));
        for (int index = 0; index < printedArrivals; ++index)
            QVERIFY2(!lines.filter(outcome(numbers[index])).isEmpty(), qPrintable(err));
        QVERIFY2(lines.filter(QStringLiteral("Messaggio %1 ").arg(numbers.last())).isEmpty(),
                 qPrintable(err));

        // The pages, whole: named by number and kind in stampe/, or the scheduler's documents in order.
        const QString pdfFolder = QDir(station).filePath(QStringLiteral("stampe"));
        QStringList printed;
        if (target == Target::PdfFiles) {
            QStringList expected;
            for (int index = 0; index < printedArrivals; ++index)
                expected << QStringLiteral("%1-%2.pdf")
                                .arg(numbers[index], 8, 10, QLatin1Char('0'))
                                .arg(arrivals[index].fileKind);
            QCOMPARE(pdfFiles(pdfFolder), expected);
            for (const QString& name : expected)
                printed << QDir(pdfFolder).filePath(name);
        } else {
            QVERIFY(pdfFiles(pdfFolder).isEmpty());
            printed = scheduler->jobDocuments();
            QCOMPARE(printed.size(), printedArrivals);
        }
        for (int index = 0; index < printedArrivals; ++index)
            checkPrinted(printed[index], arrivals[index].pageText);

        // The log: each message examined with its route, the printed ones where they went.
        for (int index = 0; index < int(std::size(arrivals)); ++index) {
            const std::optional<QStringList> first = firstLogRow(station, numbers[index]);
            QVERIFY2(first, qPrintable(QString::number(numbers[index])));
            QCOMPARE(first->at(1), QStringLiteral("esaminato"));
            QCOMPARE(first->at(6), QLatin1String(arrivals[index].logRoute));
            if (!arrivals[index].fileKind) {
                QCOMPARE(first->at(7), QString());
                QCOMPARE(first->at(8), QStringLiteral("non stampato"));
            } else if (target == Target::PdfFiles) {
                QCOMPARE(first->at(7), printed[index]);
                QCOMPARE(first->at(8), QStringLiteral("stampato"));
            } else {
                QCOMPARE(first->at(7), QStringLiteral("stampante ") + queue);
                QVERIFY2(first->at(8).startsWith(QStringLiteral("inviato a «%1», in coda").arg(queue)),
                         qPrintable(first->at(8)));
            }
        }

        // The state stands past every message, and the folder is free again.
        const Result<std::optional<CycleState>> state = loadState(station);
        QVERIFY2(state && state.value(), qPrintable(state.errorMessage()));
        QCOMPARE(state.value()->position, demoMessages + qint64(std::size(arrivals)));
        QCOMPARE(state.value()->lastNumber, numbers.last());
        QVERIFY(lockStation(station));
    }

    void refusesWhatItCannotRun_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("a printer without --senza-finestra")
            << QStringList{"--stampante", "Ufficio"} << 2 << "--stampante vale solo con --senza-finestra";
        QTest::newRow("a folder that is no station")
            << QStringList{"--senza-finestra"} << 1 << "system/nodaria.dms non trovata";
    }
    void refusesWhatItCannotRun() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QTemporaryDir folder;
        QProcess tablino;
        tablino.setProcessEnvironment(noScreen());
        tablino.setWorkingDirectory(folder.path());
        tablino.start(tablinoPath, args);
        QVERIFY(tablino.waitForFinished(10000));
        QCOMPARE(tablino.exitCode(), exitCode);
        QVERIFY2(QString::fromLocal8Bit(tablino.readAllStandardError()).contains(err), qPrintable(err));
        QVERIFY(QDir(folder.path()).isEmpty());
    }
};

QTEST_MAIN(TestWithoutScreen)
#include "test_withoutscreen.moc"
