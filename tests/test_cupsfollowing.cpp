#include "cupsfixture.h"
#include "cupsstation.h"
#include "fixtures.h"
#include "printing/jobfollower.h"
#include "printingfixture.h"
#include "spooler/jobstatus.h"
#include "spooler/queuehealth.h"
#include "spooler/spoolerworker.h"
#include "station/cyclestate.h"
#include "station/retrylist.h"
#include "uitesting.h"
#include "windows/mainwindow.h"
#include "engine/station.h"

#include <cups/cups.h>

#include <QDir>
#include <QInputDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace tablino;

namespace {

const QString queue = QStringLiteral("Tablino");

// A window the operator feels as never stopping. Built with AddressSanitizer, or run under an emulator
// (TABLINO_EMULATED: the arm64 build under qemu), drawing a page alone takes several times as long: the
// bound there is wider, and says so.
#if defined(__SANITIZE_ADDRESS__) || defined(TABLINO_EMULATED)
constexpr qint64 longestAllowedStallMs = 500;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr qint64 longestAllowedStallMs = 500;
#else
constexpr qint64 longestAllowedStallMs = 100;
#endif
#else
constexpr qint64 longestAllowedStallMs = 100;
#endif

// How the scheduler fails the printing for a while: stopped before the window looks for the printer,
// or once it has found it, or taking every document and answering only after the deadline, or
// creating every job and refusing its document, bigger than it takes, until its limit is raised.
enum class SchedulerFault { FrozenAtStartUp, FrozenAtFirstJob, DocumentAnswerHeld, DocumentTooBig };

enum class Unanswering { Frozen, Silent, Trickling };

// What happens to a job the queue took: its queue paused with a reason then released, the job
// cancelled at the printer, or a network printer that cannot be reached.
enum class JobFate { PausedThenReleased, CancelledAtPrinter, PrinterUnreachable };

} // namespace

Q_DECLARE_METATYPE(SchedulerFault)
Q_DECLARE_METATYPE(Unanswering)
Q_DECLARE_METATYPE(JobFate)

// Jobs handed to a CUPS scheduler of the test's own are followed until they are on paper, whatever the
// scheduler does meanwhile, and the window never waits for it.
class CupsFollowingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void printerFaultHeals_data();
    void printerFaultHeals();
    void windowNeverWaitsForTheScheduler_data();
    void windowNeverWaitsForTheScheduler();
    void jobsAreFollowedToPaper_data();
    void jobsAreFollowedToPaper();
    void stateNeverLosesTheJobInHand();
    void reprintWaitsForTheCyclesJob();
    void followedJobsComeBackAfterARestart();
    void jobWithoutItsDocumentIsCancelled();

  private:
    std::unique_ptr<PrivateScheduler> scheduler;
    std::unique_ptr<CupsClientScope> client;
    QTemporaryDir devices;
};

#define REQUIRE_SCHEDULER()                                                                                  \
    if (!scheduler->started())                                                                               \
    QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: %1").arg(scheduler->whyNot())))

void CupsFollowingTest::initTestCase() {
    scheduler = std::make_unique<PrivateScheduler>();
    if (!scheduler->started())
        return;
    QVERIFY2(scheduler->addRawQueue(queue, devices.filePath(QStringLiteral("stampante"))),
             qPrintable(scheduler->lastError()));
    QVERIFY2(scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}),
             qPrintable(scheduler->lastError()));
}

void CupsFollowingTest::cleanup() {
    closeAllWindows();
    client.reset();
    if (!scheduler->started())
        return;
    scheduler->thaw();
    QVERIFY(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}));
    QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));
    QVERIFY(scheduler->run(QStringLiteral("cupsaccept"), {queue}));
}

void CupsFollowingTest::cleanupTestCase() {
    scheduler.reset();
}

void CupsFollowingTest::printerFaultHeals_data() {
    QTest::addColumn<SchedulerFault>("fault");
    QTest::newRow("printer failing at start") << SchedulerFault::FrozenAtStartUp;
    QTest::newRow("printer failing mid-job") << SchedulerFault::FrozenAtFirstJob;
    QTest::newRow("answer to the document held back") << SchedulerFault::DocumentAnswerHeld;
    QTest::newRow("documents refused as too big") << SchedulerFault::DocumentTooBig;
}

// Whatever the scheduler did to the first jobs, each message comes out of the queue exactly once once
// it answers again, and the log says "stampato" once for each; the cycle goes on meanwhile.
void CupsFollowingTest::printerFaultHeals() {
    REQUIRE_SCHEDULER();
    REQUIRE_PDF_TEXT();
    QFETCH(SchedulerFault, fault);
    std::optional<HoldingProxy> proxy;
    if (fault == SchedulerFault::DocumentAnswerHeld) {
        proxy.emplace(scheduler->server(), std::chrono::seconds(5));
        QVERIFY(proxy->listening());
    }
    // A scheduler of the row's own, since its limit is raised by a restart; Create-Job's few hundred
    // bytes pass its limit, a page's document does not.
    std::optional<PrivateScheduler> limited;
    if (fault == SchedulerFault::DocumentTooBig) {
        limited.emplace();
        QVERIFY2(limited->started(), qPrintable(limited->whyNot()));
        QVERIFY2(limited->addRawQueue(queue, devices.filePath(QStringLiteral("limitata"))),
                 qPrintable(limited->lastError()));
        QVERIFY2(limited->limitRequests(4096), qPrintable(limited->lastError()));
    }
    PrivateScheduler& printing = limited ? *limited : *scheduler;
    client = std::make_unique<CupsClientScope>(proxy ? proxy->server() : printing.server());
    PrintingFixture fixture;
    fixture.appendToDirectory({});
    const QStringList before = printing.jobDocuments();
    if (fault == SchedulerFault::FrozenAtStartUp)
        scheduler->freeze();
    Station station(Edition::Main, fixture.folder());
    MainWindow form(station);
    qint64 now = 0;
    form.useClock([&now] { return now; });
    if (fault == SchedulerFault::FrozenAtFirstJob) {
        QCOMPARE(station.printTarget.describe(), QStringLiteral("stampante Tablino"));
        scheduler->freeze();
    }
    const struct {
        SampleKind kind;
        QString text;
    } messages[] = {{SampleKind::Prociv, QStringLiteral("MODULO MESSAGGIO")},
                    {SampleKind::Rally, QStringLiteral("Cronometristi")},
                    {SampleKind::Prociv, QStringLiteral("MODULO MESSAGGIO")}};
    // Each row's messages have numbers of their own, as a station's have: the scheduler keeps the
    // jobs of the rows before, and a job is found by its name when its id is unknown.
    static qint32 nextNumber = 100;
    QList<qint32> numbers;
    for (const auto& message : messages) {
        numbers << fixture.append(numbered(message.kind, nextNumber++));
        QVERIFY(runCycleToEnd(form));
        QVERIFY2(!statusText(form).contains(QRegularExpression(QStringLiteral("^Messaggio \\d+ stampato"))),
                 qPrintable(statusText(form)));
    }
    scheduler->thaw();
    if (fault == SchedulerFault::DocumentTooBig) {
        // Refused, not uncertain: each message waits to be sent again, nobody asks about its job, and
        // the job created for it is cancelled, so nothing of it waits in the queue to print later.
        QVERIFY2(
            statusText(form).startsWith(QStringLiteral("Messaggio %1 non stampato: il servizio di stampa "
                                                       "CUPS ha rifiutato la stampa: richiesta troppo grande")
                                            .arg(numbers.last())),
            qPrintable(statusText(form)));
        QCOMPARE(form.cycle().retries().entries().size(), numbers.size());
        for (const RetryEntry& entry : form.cycle().retries().entries())
            QCOMPARE(int(entry.reason), int(RetryReason::JobFailed));
        QVERIFY(form.jobFollower().jobs().isEmpty());
        const QueueHealth health = askQueueHealth(queue, JobsCounted::Everyone);
        QVERIFY2(health.failure.isEmpty(), qPrintable(health.failure));
        QCOMPARE(health.pendingJobs, 0);
        QVERIFY2(limited->limitRequests(0), qPrintable(limited->lastError()));
    }
    if (fault == SchedulerFault::FrozenAtStartUp) {
        // The question asked while it was stopped ends by its deadline; the next tick asks again.
        QTest::qWait(3500);
        QVERIFY(runCycleToEnd(form));
        QTRY_COMPARE_WITH_TIMEOUT(station.printTarget.printerName(), queue, 10000);
    }
    const auto allPrinted = [&] {
        return std::all_of(numbers.cbegin(), numbers.cend(),
                           [&](qint32 number) { return printedLines(fixture.folder(), number) > 0; });
    };
    QVERIFY2(tickUntil(form, now, allPrinted), logText(fixture.folder()).constData());
    for (int settle = 0; settle < 2; ++settle)
        QVERIFY(tickAndFollow(form, now));
    for (const qint32 number : numbers)
        QCOMPARE(printedLines(fixture.folder(), number), 1);
    const QStringList documents = newDocuments(printing, before);
    QCOMPARE(copiesOf(documents, QStringLiteral("MODULO MESSAGGIO")), 2);
    QCOMPARE(copiesOf(documents, QStringLiteral("Cronometristi")), 1);
    QVERIFY(form.cycle().retries().entries().isEmpty());
    QVERIFY(form.jobFollower().jobs().isEmpty());
}

void CupsFollowingTest::windowNeverWaitsForTheScheduler_data() {
    QTest::addColumn<Unanswering>("kind");
    QTest::newRow("stopped cupsd") << Unanswering::Frozen;
    QTest::newRow("silent") << Unanswering::Silent;
    QTest::newRow("trickling") << Unanswering::Trickling;
}

// Jobs, retries and questions about them meet a scheduler that does not answer: the window's event
// loop never goes 100 ms without running, and the threads and open files of the process stay as
// they were.
void CupsFollowingTest::windowNeverWaitsForTheScheduler() {
    QFETCH(Unanswering, kind);
    SilentScheduler silent;
    TricklingScheduler trickling;
    QString server = kind == Unanswering::Silent ? silent.server() : trickling.server();
    if (kind == Unanswering::Frozen) {
        REQUIRE_SCHEDULER();
        server = scheduler->server();
    }
    client = std::make_unique<CupsClientScope>(server);
    PrintingFixture fixture;
    fixture.appendToDirectory({});
    Station station(Edition::Main, fixture.folder());
    station.printTarget.usePrinter(queue, {});
    MainWindow form(station);
    form.show();
    qint64 now = 0;
    form.useClock([&now] { return now; });
    if (kind == Unanswering::Frozen)
        scheduler->freeze();
    // Enough rounds for every kind of question to meet the scheduler: a job, a retry of one found
    // uncertain, the queue's health and the printer choice.
    const auto rounds = [&](int count) {
        for (int round = 0; round < count; ++round) {
            fixture.append(numbered(round % 2 ? SampleKind::Rally : SampleKind::Prociv, 0));
            now += RetryList::retryIntervalMs;
            form.runCycle();
            QTest::qWait(400);
        }
        QVERIFY(QTest::qWaitFor([&form] { return !form.printing() && !form.jobFollower().asking(); }, 20000));
    };
    rounds(2);
    const int threads = threadCount();
    const int files = openFileCount();
    qint64 longest = longestStall([&] { rounds(6); });
    // A wait for the scheduler comes back in every round; a stall of a busy machine's disk (the pages
    // are drawn and written on the window's thread) does not: such a measure is taken once more.
    if (longest >= longestAllowedStallMs) {
        qInfo("longest stall %lld ms: measured once more", longest);
        longest = longestStall([&] { rounds(6); });
    }
    scheduler->thaw();
    qInfo("longest stall of the event loop: %lld ms; threads %d → %d, open files %d → %d", longest, threads,
          threadCount(), files, openFileCount());
    QVERIFY2(longest < longestAllowedStallMs, qPrintable(QString::number(longest)));
    QVERIFY(threadCount() <= threads + 1);
    QVERIFY(openFileCount() <= files + 2);
    for (const QStringList& fields : logLines(fixture.folder()).mid(1))
        QVERIFY2(!fields.last().startsWith(QStringLiteral("stampato")),
                 qPrintable(fields.join(QLatin1Char(','))));
}

void CupsFollowingTest::jobsAreFollowedToPaper_data() {
    QTest::addColumn<JobFate>("fate");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("status");
    QTest::newRow("paused with a reason, then released")
        << JobFate::PausedThenReleased
        << QStringList{QStringLiteral("inviato a «Tablino», in coda"),
                       QStringLiteral("in attesa: Carta finita nel cassetto 1"), QStringLiteral("stampato")}
        << QStringLiteral("stampato su stampante Tablino (lavoro ");
    QTest::newRow("cancelled at the printer")
        << JobFate::CancelledAtPrinter
        << QStringList{QStringLiteral("inviato a «Tablino», in coda"),
                       QStringLiteral("in attesa: Carta finita nel cassetto 1"), QStringLiteral("annullata")}
        << QStringLiteral("stampa annullata su «Tablino», non la rimando");
    QTest::newRow("network printer that cannot be reached")
        << JobFate::PrinterUnreachable
        << QStringList{QStringLiteral("inviato a «Irraggiungibile», in coda"),
                       QStringLiteral("bloccata da 1 minuto: ")}
        << QStringLiteral("stampa bloccata su «Irraggiungibile» da 1 minuto: ");
}

// A job the queue took is followed by its id: "stampato" only once the scheduler says it is
// completed, the paused queue's own reason meanwhile, "annullata" for a job cancelled at the
// printer (never sent again), "bloccata" for one that does not move; a log line for each state.
void CupsFollowingTest::jobsAreFollowedToPaper() {
    REQUIRE_SCHEDULER();
    QFETCH(JobFate, fate);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, status);
    const QString stuckQueue = QStringLiteral("Irraggiungibile");
    if (fate == JobFate::PrinterUnreachable)
        QVERIFY2(scheduler->run(QStringLiteral("lpadmin"),
                                {QStringLiteral("-p"), stuckQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                 QStringLiteral("socket://") + absentScheduler()}),
                 qPrintable(scheduler->lastError()));
    const QString printer = fate == JobFate::PrinterUnreachable ? stuckQueue : queue;
    if (fate != JobFate::PrinterUnreachable)
        QVERIFY(scheduler->run(QStringLiteral("cupsdisable"),
                               {QStringLiteral("-r"), QStringLiteral("Carta finita nel cassetto 1"), queue}));
    client = std::make_unique<CupsClientScope>(scheduler->server());
    PrintingFixture fixture;
    fixture.appendToDirectory({});
    Station station(Edition::Main, fixture.folder());
    station.printTarget.usePrinter(printer, {});
    StartOptions options;
    options.stallLimitMs = 2000;
    MainWindow form(station, options);
    qint64 now = 0;
    form.useClock([&now] { return now; });
    const QStringList before = scheduler->jobDocuments();
    const qint32 number = fixture.append(numbered(SampleKind::Prociv, 0));
    QVERIFY(runCycleToEnd(form));
    const QString sent = statusText(form);
    const auto followedUntil = [&](const QString& outcome) {
        return QTest::qWaitFor(
            [&] {
                form.jobFollower().check();
                now += 1000;
                return !logOutcomes(fixture.folder(), number).filter(outcome).isEmpty();
            },
            20000);
    };
    if (fate != JobFate::PrinterUnreachable) {
        QVERIFY2(followedUntil(QStringLiteral("in attesa")), logText(fixture.folder()).constData());
        QVERIFY2(
            statusText(form).contains(QStringLiteral("in attesa su «Tablino»: Carta finita nel cassetto 1")),
            qPrintable(statusText(form)));
        if (fate == JobFate::CancelledAtPrinter)
            QVERIFY(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}));
        else
            QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));
    }
    QVERIFY2(followedUntil(outcomes.last()), logText(fixture.folder()).constData());
    QVERIFY2(statusText(form).contains(status), qPrintable(statusText(form)));
    QStringList logged = logOutcomes(fixture.folder(), number);
    // The backend may say why a job does not move only after it was found stuck: a line without
    // the reason then comes first.
    logged.removeIf([](const QString& line) {
        return line.startsWith(QStringLiteral("bloccata da 1 minuto (lavoro "));
    });
    QCOMPARE(logged.size(), outcomes.size());
    for (qsizetype index = 0; index < outcomes.size(); ++index)
        QVERIFY2(logged.at(index).startsWith(outcomes.at(index)) &&
                     logged.at(index).contains(QStringLiteral("(lavoro ")),
                 qPrintable(logged.join(QLatin1Char('|'))));
    // Nothing is sent again: one document, and no retry.
    for (int settle = 0; settle < 2; ++settle)
        QVERIFY(tickAndFollow(form, now));
    QCOMPARE(newDocuments(*scheduler, before).size(), 1);
    QVERIFY(form.cycle().retries().entries().isEmpty());
    if (fate == JobFate::PrinterUnreachable) {
        QVERIFY(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), stuckQueue}));
        QVERIFY(scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), stuckQueue}));
    }
}

// While a job's hand-over waits for the scheduler, news of an earlier job changes the state, but the
// state file never stands past the job in hand without holding it: a crash then would lose it.
void CupsFollowingTest::stateNeverLosesTheJobInHand() {
    REQUIRE_SCHEDULER();
    HoldingProxy proxy(scheduler->server(), std::chrono::seconds(5));
    QVERIFY(proxy.listening());
    client = std::make_unique<CupsClientScope>(scheduler->server());
    PrintingFixture fixture;
    fixture.appendToDirectory({});
    Station station(Edition::Main, fixture.folder());
    station.printTarget.usePrinter(queue, {});
    MainWindow form(station);
    QVERIFY(scheduler->run(QStringLiteral("cupsdisable"), {queue}));
    const qint32 first = fixture.append(numbered(SampleKind::Prociv, 0));
    QVERIFY(runCycleToEnd(form));
    QCOMPARE(form.jobFollower().jobs().size(), 1);

    QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return askJob({queue, form.jobFollower().jobs().first().jobId, {}, 0}).state ==
                   JobState::Completed;
        },
        10000));

    qputenv("CUPS_SERVER", proxy.server().toLocal8Bit()); // the next hand-over's answer comes late
    const qint32 second = fixture.append(numbered(SampleKind::Rally, 0));
    // The question about the first job goes to the worker first: its answer comes during the hand-over.
    form.jobFollower().check();
    form.runCycle();
    QVERIFY(form.printing());
    QVERIFY(QTest::qWaitFor([&] { return printedLines(fixture.folder(), first) == 1; }, 10000));
    QVERIFY(form.printing());
    QTRY_VERIFY(form.stateWritten());
    const QByteArray inHand = fileBytes(QDir(fixture.folder()).filePath(stateFileName));
    QVERIFY2(inHand.contains("posizione 1\n") || inHand.contains("riprova " + QByteArray::number(second)),
             inHand.constData());
    QTRY_VERIFY_WITH_TIMEOUT(!form.printing() && form.stateWritten(), 10000);
    const QByteArray after = fileBytes(QDir(fixture.folder()).filePath(stateFileName));
    QVERIFY2(after.contains("posizione 2\n") && after.contains("riprova " + QByteArray::number(second)),
             after.constData());
}

// A reprint asked while the cycle's job is with a slow scheduler prints after it: both reach the queue.
void CupsFollowingTest::reprintWaitsForTheCyclesJob() {
    REQUIRE_SCHEDULER();
    REQUIRE_PDF_TEXT();
    HoldingProxy proxy(scheduler->server(), std::chrono::seconds(5));
    QVERIFY(proxy.listening());
    client = std::make_unique<CupsClientScope>(proxy.server());
    PrintingFixture fixture;
    const qint32 old = fixture.append(numbered(SampleKind::Prociv, 0));
    Station station(Edition::Main, fixture.folder());
    station.printTarget.usePrinter(queue, {});
    MainWindow form(station);
    const QStringList before = scheduler->jobDocuments();
    fixture.append(numbered(SampleKind::Rally, 0));
    form.runCycle();
    QVERIFY(form.printing());
    bool cyclePrintingWhenAsked = false;
    WhenModal<QInputDialog> prompt([&](QInputDialog* dialog) {
        cyclePrintingWhenAsked = form.printing();
        dialog->setTextValue(QString::number(old));
        dialog->accept();
    });
    control<QPushButton>(form, "reprintButton")->click();
    QVERIFY(cyclePrintingWhenAsked);
    QTRY_VERIFY_WITH_TIMEOUT(!form.printing(), 15000);
    const QStringList documents = newDocuments(*scheduler, before);
    QCOMPARE(documents.size(), 2);
    QVERIFY(pdfText(documents.at(0)).contains(QStringLiteral("Cronometristi")));
    QVERIFY(pdfText(documents.at(1)).contains(QStringLiteral("MODULO MESSAGGIO")));
}

// A job the last run handed to CUPS is followed again after a restart, from the state file, even
// while NODARIA's directory is not there yet; what it says of the job never moves the saved place.
void CupsFollowingTest::followedJobsComeBackAfterARestart() {
    REQUIRE_SCHEDULER();
    client = std::make_unique<CupsClientScope>(scheduler->server());
    PrintingFixture fixture;
    const qint32 number = fixture.append(numbered(SampleKind::Prociv, 0));
    Station station(Edition::Main, fixture.folder());
    station.printTarget.usePrinter(queue, {});
    {
        MainWindow first(station);
        QVERIFY(scheduler->run(QStringLiteral("cupsdisable"), {queue}));
        fixture.append(numbered(SampleKind::Prociv, 0));
        QVERIFY(runCycleToEnd(first));
        QCOMPARE(first.jobFollower().jobs().size(), 1);
    }
    const QString statePath = QDir(fixture.folder()).filePath(stateFileName);
    const QByteArray saved = fileBytes(statePath);
    QVERIFY2(saved.contains("posizione 2\n") && saved.contains("\nsegue 2 prociv "), saved.constData());
    fixture.truncateDirectory(0);
    QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));

    MainWindow second(station, {true, true});
    QCOMPARE(second.jobFollower().jobs().size(), 1);
    QVERIFY(QTest::qWaitFor(
        [&] {
            second.jobFollower().check();
            return printedLines(fixture.folder(), number + 1) == 1;
        },
        20000));
    QVERIFY(second.jobFollower().jobs().isEmpty());
    QTRY_VERIFY(second.stateWritten());
    QCOMPARE(fileBytes(statePath), saved);
}

// An uncertain job the scheduler holds without its document will never print whole: asked about, it
// is cancelled and counts as not taken, so the message is sent again.
void CupsFollowingTest::jobWithoutItsDocumentIsCancelled() {
    REQUIRE_SCHEDULER();
    client = std::make_unique<CupsClientScope>(scheduler->server());
    cupsSetServer(nullptr); // this thread creates a job below and never sends its document
    const int empty =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), "TABLINO 00000042-PROCIV", 0, nullptr);
    QVERIFY(empty > 0);
    SpoolerWorker worker;
    JobFollower follower(worker, [] { return qint64(0); });
    std::optional<bool> taken;
    QObject::connect(&follower, &JobFollower::settled,
                     [&](const RetryEntry&, bool wasTaken, int) { taken = wasTaken; });
    RetryEntry job{{42, "PROCIV", "ITA", "IW1QXY", "Titolo"},
                   Route::Prociv,
                   RetryReason::Uncertain,
                   0,
                   0,
                   empty,
                   queue,
                   0};
    follower.settle(job);
    QTRY_VERIFY_WITH_TIMEOUT(taken.has_value(), 10000);
    QVERIFY(!*taken);
    QCOMPARE(int(askJob({queue, empty, QString(), 0}).state), int(JobState::Cancelled));
}

QTEST_MAIN(CupsFollowingTest)
#include "test_cupsfollowing.moc"
