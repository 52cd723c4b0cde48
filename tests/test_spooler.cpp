/*
 * Runs the spooler code against working and failing CUPS schedulers and checks what it reports
 * back, mostly as the Italian texts a user would read. initTestCase starts one private scheduler
 * with two queues, and several tests share it, so cleanup puts its state back after every test
 * row. A CupsClientScope decides which scheduler the questions reach, and some tests open another
 * one over a scheduler of their own. Tests that need the shared scheduler skip themselves when it
 * could not start, while the others run without it.
 */
#include "cupsfixture.h"

#include "spooler/answerwithin.h"
#include "spooler/printerdiscovery.h"
#include "spooler/queuehealth.h"
#include "spooler/queuestatustext.h"
#include "spooler/schedulerconnection.h"

#include <cups/cups.h>

#include <QTemporaryFile>
#include <QTest>

#include <future>
#include <memory>
#include <optional>

using namespace tablino;

Q_DECLARE_METATYPE(tablino::JobsCounted)

namespace {

const QString queue = QStringLiteral("Tablino");
const QString spareQueue = QStringLiteral("Riserva");

enum class Failing { Silent, Frozen, Absent, Refusing };

} // namespace

Q_DECLARE_METATYPE(Failing)

// Against a CUPS scheduler of the test's own, and against schedulers that never answer.
class SpoolerTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void discovery_data();
    void discovery();
    void queueHealth_data();
    void queueHealth();
    void unknownQueue();
    void noPrinters();
    void failingScheduler_data();
    void failingScheduler();
    void connectionGivesUpByItself();
    void errorResponseIsNoAnswer();
    void answerWithinDeadline_data();
    void answerWithinDeadline();

  private:
    bool submitJobs(int count, const QString& user = QString());

    std::unique_ptr<PrivateScheduler> scheduler;
    // Stays null when the scheduler did not start, so use it only behind REQUIRE_SCHEDULER or a
    // check of started().
    std::unique_ptr<CupsClientScope> client;
    QTemporaryFile page;
};

// A macro rather than a function because QSKIP returns from the function it is written in, which
// has to be the test itself.
#define REQUIRE_SCHEDULER()                                                                                  \
    if (!scheduler->started())                                                                               \
    QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: %1").arg(scheduler->whyNot())))

void SpoolerTest::initTestCase() {
    QVERIFY(page.open());
    page.write("MODULO MESSAGGIO\n");
    // lp opens the page by name in another process, so the text must leave Qt's buffer first.
    page.flush();
    scheduler = std::make_unique<PrivateScheduler>();
    if (!scheduler->started())
        return;
    QVERIFY2(scheduler->addQueue(queue), qPrintable(scheduler->lastError()));
    QVERIFY2(scheduler->addQueue(spareQueue), qPrintable(scheduler->lastError()));
    QVERIFY2(scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}),
             qPrintable(scheduler->lastError()));
    client = std::make_unique<CupsClientScope>(scheduler->server());
}

// QTest calls this after every data row, also after a failed or skipped one, so a test need not
// undo its own changes. LPDEST is cleared before the early return because it belongs to this
// process, not to the scheduler.
void SpoolerTest::cleanup() {
    qunsetenv("LPDEST");
    if (!scheduler->started())
        return;
    // A frozen cupsd could not answer the commands below, so it has to be thawed first.
    scheduler->thaw();
    client->writeUserOptions({});
    // The -x purges the jobs instead of only cancelling them, so one row's jobs do not show up in
    // the next.
    QVERIFY(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x"), queue}));
    QVERIFY(scheduler->setStateReasons(queue, {}));
    // Enabled only after the jobs are gone, since a queue that runs again would start to print
    // what is still waiting.
    QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));
    QVERIFY(scheduler->run(QStringLiteral("cupsaccept"), {queue}));
}

void SpoolerTest::cleanupTestCase() {
    client.reset();
    scheduler.reset();
}

// Sends the page once per lp call and stops at the first that fails, leaving the earlier jobs
// queued. A count of 0 sends nothing and succeeds, and an empty user leaves out -U, so the job
// belongs to whoever runs the test.
bool SpoolerTest::submitJobs(int count, const QString& user) {
    QStringList arguments{QStringLiteral("-d"), queue};
    if (!user.isEmpty())
        arguments << QStringLiteral("-U") << user;
    arguments << page.fileName();
    for (int job = 0; job < count; ++job) {
        if (!scheduler->run(QStringLiteral("lp"), arguments))
            return false;
    }
    return true;
}

void SpoolerTest::discovery_data() {
    QTest::addColumn<QByteArray>("userOptions");
    QTest::addColumn<QString>("lpdest");
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultPrinter");

    // In sorted order, Riserva before Tablino, because discovery() sorts what it found before
    // comparing.
    const QStringList queues{spareQueue, queue};
    QTest::newRow("the scheduler's default") << QByteArray() << QString() << queues << queue;
    QTest::newRow("the user's lpoptions")
        << QByteArray("Default Riserva\n") << QString() << queues << spareQueue;
    QTest::newRow("LPDEST") << QByteArray() << spareQueue << queues << spareQueue;
    // The instance is expected as a printer of its own beside its queue, so the list grows from
    // two entries to three.
    QTest::newRow("an instance in lpoptions")
        << QByteArray("Default Tablino/bozza\n") << QString()
        << QStringList{spareQueue, queue, "Tablino/bozza"} << "Tablino/bozza";
    // The expected default is empty: a missing name in lpoptions does not fall back to Tablino,
    // the scheduler's default.
    QTest::newRow("a default that is no more")
        << QByteArray("Default Sparita\n") << QString() << queues << QString();
}

void SpoolerTest::discovery() {
    REQUIRE_SCHEDULER();
    QFETCH(QByteArray, userOptions);
    QFETCH(QString, lpdest);
    QVERIFY(client->writeUserOptions(userOptions));
    if (!lpdest.isEmpty())
        qputenv("LPDEST", lpdest.toLocal8Bit());

    PrinterList list = discoverPrinters();

    QVERIFY2(list.failure.isEmpty(), qPrintable(list.failure));
    list.printers.sort();
    QTEST(list.printers, "printers");
    QTEST(list.defaultPrinter, "defaultPrinter");
}

void SpoolerTest::queueHealth_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<bool>("reject");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<int>("ourJobs");
    QTest::addColumn<int>("othersJobs");
    QTest::addColumn<JobsCounted>("counted");
    QTest::addColumn<QString>("text");

    constexpr auto ours = JobsCounted::Ours;
    QTest::newRow("ready") << queue << false << false << QStringList() << 0 << 0 << ours
                           << QStringLiteral("Stampante «Tablino» di nuovo pronta");
    // Two jobs of ours and one from another user give 2 here, where Ours is counted, and 3 in the
    // next row, where Everyone is.
    QTest::newRow("paused with our jobs waiting")
        << queue << true << false << QStringList() << 2 << 1 << ours
        << QStringLiteral("Stampante «Tablino» in pausa: 2 stampe in attesa");
    QTest::newRow("paused with everyone's jobs waiting")
        << queue << true << false << QStringList() << 2 << 1 << JobsCounted::Everyone
        << QStringLiteral("Stampante «Tablino» in pausa: 3 stampe in attesa");
    QTest::newRow("refusing jobs") << queue << false << true << QStringList() << 0 << 0 << ours
                                   << QStringLiteral("Stampante «Tablino» non accetta stampe");
    QTest::newRow("out of paper") << queue << false << false << QStringList{"media-empty-error"} << 0 << 0
                                  << ours << QStringLiteral("Stampante «Tablino» carta esaurita");
    QTest::newRow("out of toner, offline")
        << queue << false << false << QStringList{"toner-empty-warning", "offline-report"} << 0 << 0 << ours
        << QStringLiteral("Stampante «Tablino» toner esaurito, non in linea");
    QTest::newRow("paused, out of paper, a job waiting")
        << queue << true << false << QStringList{"media-empty-error"} << 1 << 0 << ours
        << QStringLiteral("Stampante «Tablino» in pausa, carta esaurita: 1 stampa in attesa");
    // The question names the instance while the commands act on Tablino, so the paused state and
    // the job must be found through the queue, and the text keeps the full name.
    QTest::newRow("an instance of a paused queue")
        << QStringLiteral("Tablino/bozza") << true << false << QStringList() << 1 << 0 << ours
        << QStringLiteral("Stampante «Tablino/bozza» in pausa: 1 stampa in attesa");
}

void SpoolerTest::queueHealth() {
    REQUIRE_SCHEDULER();
    QFETCH(QString, printer);
    QFETCH(bool, pause);
    QFETCH(bool, reject);
    QFETCH(QStringList, reasons);
    QFETCH(int, ourJobs);
    QFETCH(int, othersJobs);
    QFETCH(JobsCounted, counted);
    if (!reasons.isEmpty())
        QVERIFY2(scheduler->setStateReasons(queue, reasons), qPrintable(scheduler->lastError()));
    const QString pauseMessage = QStringLiteral("Sospesa per prova");
    if (pause) {
        // Paused before any job is sent, so that the jobs stay waiting until they are counted.
        QVERIFY2(scheduler->run(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), pauseMessage, queue}),
                 qPrintable(scheduler->lastError()));
        // A cancelled job stays in the queue's history and waits no more.
        QVERIFY2(submitJobs(1), qPrintable(scheduler->lastError()));
        // Counting finished jobs as well would give 3 instead of 2 in the row with two jobs of
        // ours.
        QVERIFY2(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}),
                 qPrintable(scheduler->lastError()));
        // The scheduler adds this reason by itself to a stopped queue, so it joins the expected
        // list: a paused row with media-empty-error then expects two reasons.
        reasons.append(QStringLiteral("paused"));
    }
    if (reject)
        QVERIFY2(scheduler->run(QStringLiteral("cupsreject"), {queue}), qPrintable(scheduler->lastError()));
    // Only paused rows ask for jobs; a queue refusing them would make lp fail here.
    QVERIFY2(submitJobs(ourJobs), qPrintable(scheduler->lastError()));
    QVERIFY2(submitJobs(othersJobs, QStringLiteral("altro")), qPrintable(scheduler->lastError()));

    const QueueHealth health = askQueueHealth(printer, counted);

    QVERIFY2(health.failure.isEmpty(), qPrintable(health.failure));
    QTEST(queueStatusText(health), "text");
    QCOMPARE(health.state == QueueState::Stopped, pause);
    QStringList reported = health.reasons;
    reported.sort();
    reasons.sort();
    QCOMPARE(reported, reasons);
    if (pause)
        QCOMPARE(health.stateMessage, pauseMessage);
}

// The scheduler answers here but does not know the name, so the text says that the queue does not
// exist, not that its state is unknown as in failingScheduler().
void SpoolerTest::unknownQueue() {
    REQUIRE_SCHEDULER();
    const QueueHealth health = askQueueHealth(QStringLiteral("Sparita"));
    QVERIFY(!isHealthy(health));
    QCOMPARE(queueStatusText(health),
             QStringLiteral("La stampante «Sparita» non esiste nel servizio di stampa CUPS"));
}

// A scheduler without queues answers "not found": no printers, and nothing wrong.
void SpoolerTest::noPrinters() {
    REQUIRE_SCHEDULER();
    PrivateScheduler empty;
    QVERIFY2(empty.started(), qPrintable(empty.whyNot()));
    const CupsClientScope askingThere(empty.server());

    const PrinterList list = discoverPrinters();

    QVERIFY2(list.failure.isEmpty(), qPrintable(list.failure));
    QVERIFY(list.printers.isEmpty());
    QVERIFY(list.defaultPrinter.isEmpty());
}

void SpoolerTest::failingScheduler_data() {
    QTest::addColumn<Failing>("kind");
    QTest::addColumn<QString>("clause");

    const QString unanswered = QStringLiteral("il servizio di stampa CUPS non ha risposto entro 3 s");
    QTest::newRow("silent port") << Failing::Silent << unanswered;
    QTest::newRow("frozen cupsd") << Failing::Frozen << unanswered;
    QTest::newRow("nothing listening") << Failing::Absent << QStringLiteral("non è raggiungibile");
    QTest::newRow("cupsd refusing") << Failing::Refusing << QStringLiteral("ha rifiutato la richiesta");
}

// Whatever the scheduler does, discovery and queue questions come back, with the reason.
void SpoolerTest::failingScheduler() {
    QFETCH(Failing, kind);
    QFETCH(QString, clause);
    // Both helpers live outside the switch so that they are still there when the questions are
    // asked; the second cupsd is optional because one row alone needs it.
    SilentScheduler silent;
    std::optional<PrivateScheduler> refusing;
    QString server;
    switch (kind) {
    case Failing::Silent:
        QVERIFY(silent.listening());
        server = silent.server();
        break;
    case Failing::Frozen:
        REQUIRE_SCHEDULER();
        // cleanup() thaws it, even when a check below fails.
        scheduler->freeze();
        server = scheduler->server();
        break;
    case Failing::Absent:
        server = absentScheduler();
        break;
    case Failing::Refusing:
        REQUIRE_SCHEDULER();
        refusing.emplace(PrivateScheduler::Access::Refused);
        QVERIFY2(refusing->started(), qPrintable(refusing->whyNot()));
        // With the queue present there, the failure must come from the refusal and not from an
        // unknown name.
        QVERIFY2(refusing->addQueue(queue), qPrintable(refusing->lastError()));
        server = refusing->server();
        break;
    }
    const CupsClientScope askingThere(server);

    const PrinterList list = discoverPrinters();
    const QueueHealth health = askQueueHealth(queue);

    QVERIFY2(list.failure.startsWith(QStringLiteral("Elenco delle stampanti non disponibile: ")),
             qPrintable(list.failure));
    QVERIFY2(list.failure.contains(clause), qPrintable(list.failure));
    QVERIFY(list.printers.isEmpty());
    QVERIFY(!isHealthy(health));
    QVERIFY2(
        queueStatusText(health).startsWith(QStringLiteral("Stato della stampante «Tablino» sconosciuto: ")),
        qPrintable(queueStatusText(health)));
    QVERIFY2(health.failure.contains(clause), qPrintable(health.failure));
}

// The question's own waits end too, so questions left behind by the caller's deadline do not pile up.
void SpoolerTest::connectionGivesUpByItself() {
    SilentScheduler silent;
    QVERIFY(silent.listening());
    const CupsClientScope askingThere(silent.server());
    // Only the connection's own limit of 1 s can yield the expected text: the outer deadline of
    // one minute would give "still waiting", and an answer would give an empty string.
    const auto ask = [] {
        SchedulerConnection connection(std::chrono::seconds(1));
        IppMessage request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
        const bool answered = connection.ask(std::move(request)) != nullptr;
        return answered ? QString() : connection.failure();
    };
    const QString failure =
        answerWithin<QString>(std::chrono::minutes(1), ask, QStringLiteral("still waiting"));
    QCOMPARE(failure, QStringLiteral("il servizio di stampa CUPS non ha risposto entro 1 s"));
}

// CUPS may answer a question with an IPP error inside a successful HTTP reply: that is no state to read.
void SpoolerTest::errorResponseIsNoAnswer() {
    const CupsClientScope askingThere(absentScheduler());
    SchedulerConnection connection(std::chrono::seconds(1));
    const IppMessage request(ippNewRequest(IPP_OP_GET_JOBS));
    const IppMessage response(ippNewResponse(request.get()));
    ippSetStatusCode(response.get(), IPP_STATUS_ERROR_INTERNAL);

    QVERIFY(!connection.accepted(response.get()));
    QVERIFY2(connection.failure().contains(QStringLiteral("ha rifiutato la richiesta")),
             qPrintable(connection.failure()));
}

void SpoolerTest::answerWithinDeadline_data() {
    QTest::addColumn<bool>("answersAtOnce");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<QString>("answer");

    QTest::newRow("in time") << true << 20000 << QStringLiteral("risposta");
    QTest::newRow("too late") << false << 200 << QStringLiteral("nessuna risposta");
}

void SpoolerTest::answerWithinDeadline() {
    QFETCH(bool, answersAtOnce);
    QFETCH(int, deadlineMs);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The question may still be running when answerWithin returns, so it holds its own copy of the
    // shared future. The 20 s bound ends it even without a release: an answerWithin that waited
    // for it would return "risposta" late and fail the row instead of hanging.
    const auto question = [answersAtOnce, released] {
        if (!answersAtOnce)
            released.wait_for(std::chrono::seconds(20));
        return QStringLiteral("risposta");
    };
    const QString answer = answerWithin<QString>(std::chrono::milliseconds(deadlineMs), question,
                                                 QStringLiteral("nessuna risposta"));
    // Lets a question left behind finish now, before QTEST, which returns from the test on a
    // mismatch.
    release.set_value();
    QTEST(answer, "answer");
}

QTEST_GUILESS_MAIN(SpoolerTest)
#include "test_spooler.moc"
