/*
 * Puts printer discovery, queue health, PDF hand-overs and job questions to working and
 * misbehaving CUPS schedulers, and checks the results and the Italian texts made from them. Many
 * tests share one private scheduler with two queues, set up once and brought back to a ready state
 * after each test or row of data. Tests that need another server point the client library at it
 * with a CupsClientScope of their own. A hand-over returns a Submission, whose job id and start
 * time then go to askJob to see what the scheduler really holds.
 */
#include "cupsfixture.h"

#include "spooler/jobprogress.h"
#include "spooler/jobstatus.h"
#include "spooler/pdfsubmission.h"
#include "spooler/printerdiscovery.h"
#include "spooler/queuehealth.h"
#include "spooler/queuestatustext.h"
#include "spooler/schedulerconnection.h"
#include "spooler/spoolerworker.h"

#include <cups/cups.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFuture>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <future>
#include <memory>
#include <optional>

using namespace tablino;

// Needed for the type to serve as a test data column. The macro has to stand outside any
// namespace, so the enums of the unnamed namespace get theirs further down, once it is closed.
Q_DECLARE_METATYPE(tablino::JobsCounted)

namespace {

const QString queue = QStringLiteral("Tablino");
const QString spareQueue = QStringLiteral("Riserva");

// Silent, Trickling and Frozen run into the deadline, while Absent and Refusing fail with a text
// of their own. questionsStayBounded uses the first three.
enum class Failing { Silent, Trickling, Frozen, Absent, Refusing };

// Where the scheduler refuses a hand-over: at Create-Job (the queue refuses jobs or is no more), or
// once the job is created, at its document, too big for it.
enum class Refusal { JobRefused, DocumentRefused };

// The most a request may carry on a scheduler that refuses big documents.
constexpr qint64 smallestLimit = 4096;

} // namespace

Q_DECLARE_METATYPE(Failing)
Q_DECLARE_METATYPE(Refusal)

// Against a CUPS scheduler of the test's own, and against schedulers that never answer.
class SpoolerTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs the tests in the order written here, calls cleanup after each row of data, and
    // pairs a `_data` slot with its test by name, so the two must be renamed together.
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
    void refusedHandOver_data();
    void refusedHandOver();
    void questionsStayBounded_data();
    void questionsStayBounded();
    void jobsAreFollowedById();
    void documentAnswerHeldBack();

  private:
    // A count of zero sends nothing and succeeds. An empty user leaves out lp's -U option, so the
    // jobs are our own; a name makes them someone else's.
    bool submitJobs(int count, const QString& user = QString());
    // A one-page PDF file, enough bytes to be told from the job's other requests.
    QString pdfPage();

    QTemporaryDir pdfFolder;
    // Declared before `client` and so destroyed after it. `client` stays null when the scheduler
    // did not start, so started() has to be checked before it is used.
    std::unique_ptr<PrivateScheduler> scheduler;
    std::unique_ptr<CupsClientScope> client;
    QTemporaryFile page;
};

// QSKIP returns from the function it stands in, so this works in a test itself and not in a
// helper. It skips just the current row: without a private cupsd, failingScheduler still runs its
// silent, trickling and absent rows.
#define REQUIRE_SCHEDULER()                                                                                  \
    if (!scheduler->started())                                                                               \
    QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: %1").arg(scheduler->whyNot())))

void SpoolerTest::initTestCase() {
    QVERIFY(page.open());
    page.write("MODULO MESSAGGIO\n");
    // lp reads this file by name from another process, so the bytes have to leave the buffer
    // first.
    page.flush();
    scheduler = std::make_unique<PrivateScheduler>();
    // A plain return and not a failed check, because a failure here would also stop the tests that
    // need no cupsd.
    if (!scheduler->started())
        return;
    QVERIFY2(scheduler->addQueue(queue), qPrintable(scheduler->lastError()));
    QVERIFY2(scheduler->addQueue(spareQueue), qPrintable(scheduler->lastError()));
    QVERIFY2(scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}),
             qPrintable(scheduler->lastError()));
    client = std::make_unique<CupsClientScope>(scheduler->server());
}

void SpoolerTest::cleanup() {
    // Done before the early return. An LPDEST left over from one row would choose the default
    // printer in the next.
    qunsetenv("LPDEST");
    if (!scheduler->started())
        return;
    // A frozen cupsd would not answer the commands below, so thawing comes first. Being done here,
    // it also covers a test that failed while the scheduler was frozen.
    scheduler->thaw();
    client->writeUserOptions({});
    // Clears the queue of jobs, so that no row counts those left waiting by the one before. The
    // calls after it undo setStateReasons, cupsdisable and cupsreject. Only Tablino needs this, as
    // no test changes Riserva.
    QVERIFY(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x"), queue}));
    QVERIFY(scheduler->setStateReasons(queue, {}));
    QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));
    QVERIFY(scheduler->run(QStringLiteral("cupsaccept"), {queue}));
}

void SpoolerTest::cleanupTestCase() {
    // The client goes first, while the scheduler it points to is still there.
    client.reset();
    scheduler.reset();
}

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

    // Written in sorted order, because discovery() sorts the printers it gets before comparing
    // them.
    const QStringList queues{spareQueue, queue};
    QTest::newRow("the scheduler's default") << QByteArray() << QString() << queues << queue;
    QTest::newRow("the user's lpoptions")
        << QByteArray("Default Riserva\n") << QString() << queues << spareQueue;
    QTest::newRow("LPDEST") << QByteArray() << spareQueue << queues << spareQueue;
    QTest::newRow("an instance in lpoptions")
        << QByteArray("Default Tablino/bozza\n") << QString()
        << QStringList{spareQueue, queue, "Tablino/bozza"} << "Tablino/bozza";
    // A user's default that is gone is not replaced by the scheduler's own: the answer is no
    // default at all, not Tablino.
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
    // Two waiting jobs are ours and one is another user's, so the same queue gives 2 here and 3 in
    // the next row, where everyone's jobs are counted.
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
    // An instance has no queue of its own: the pause and the waiting job are those of Tablino,
    // while the text keeps the name that was asked.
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
    // The pause comes before any job is sent, since a running queue would process the jobs instead
    // of letting them wait.
    if (pause) {
        QVERIFY2(scheduler->run(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), pauseMessage, queue}),
                 qPrintable(scheduler->lastError()));
        // A cancelled job stays in the queue's history and waits no more.
        QVERIFY2(submitJobs(1), qPrintable(scheduler->lastError()));
        QVERIFY2(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}),
                 qPrintable(scheduler->lastError()));
        // CUPS itself reports `paused` for a stopped queue, so it is expected on top of the
        // reasons the row sets.
        reasons.append(QStringLiteral("paused"));
    }
    // No row both refuses and sends jobs: lp would be turned away and submitJobs would return
    // false.
    if (reject)
        QVERIFY2(scheduler->run(QStringLiteral("cupsreject"), {queue}), qPrintable(scheduler->lastError()));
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

void SpoolerTest::unknownQueue() {
    REQUIRE_SCHEDULER();
    const QueueHealth health = askQueueHealth(QStringLiteral("Sparita"));
    QVERIFY(!isHealthy(health));
    // A queue that does not exist has a text of its own, unlike the "sconosciuto" one that
    // failingScheduler expects when the state could not be asked.
    QCOMPARE(queueStatusText(health),
             QStringLiteral("La stampante «Sparita» non esiste nel servizio di stampa CUPS"));
}

// A scheduler without queues answers "not found": no printers, and nothing wrong.
void SpoolerTest::noPrinters() {
    REQUIRE_SCHEDULER();
    // The shared scheduler has queues, so an empty one is started here. It is declared before the
    // scope that points to it, and so outlives it.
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

    // The trickling port gets the same text as the silent one: the whole answer has to arrive
    // within the 3 s, so a byte now and then does not extend the wait.
    const QString unanswered = QStringLiteral("il servizio di stampa CUPS non ha risposto entro 3 s");
    QTest::newRow("silent port") << Failing::Silent << unanswered;
    QTest::newRow("trickling port") << Failing::Trickling << unanswered;
    QTest::newRow("frozen cupsd") << Failing::Frozen << unanswered;
    QTest::newRow("nothing listening") << Failing::Absent << QStringLiteral("non è raggiungibile");
    QTest::newRow("cupsd refusing") << Failing::Refusing
                                    << QStringLiteral("ha rifiutato la richiesta: operazione non permessa");
}

// Whatever the scheduler does, discovery and queue questions come back, with the reason.
void SpoolerTest::failingScheduler() {
    QFETCH(Failing, kind);
    QFETCH(QString, clause);
    SilentScheduler silent;
    TricklingScheduler trickling;
    // Optional, so that a second cupsd starts only for the row that needs it. Standing before
    // `askingThere`, it is still running when that scope ends.
    std::optional<PrivateScheduler> refusing;
    QString server;
    switch (kind) {
    case Failing::Silent:
        QVERIFY(silent.listening());
        server = silent.server();
        break;
    case Failing::Trickling:
        QVERIFY(trickling.listening());
        server = trickling.server();
        break;
    case Failing::Frozen:
        REQUIRE_SCHEDULER();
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
        // The queue has to exist there, or the failure could come from a missing queue and not
        // from the refusal.
        QVERIFY2(refusing->addQueue(queue), qPrintable(refusing->lastError()));
        server = refusing->server();
        break;
    }
    const CupsClientScope askingThere(server);

    const PrinterList list = discoverPrinters();
    const QueueHealth health = askQueueHealth(queue);

    // `clause` holds the reason alone. For discovery the opening words are in `failure` as well;
    // for a queue they are looked for in what queueStatusText makes of it.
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

// A question ends by its own deadline, whether the scheduler is silent or trickles its answer.
void SpoolerTest::connectionGivesUpByItself() {
    TricklingScheduler trickling;
    QVERIFY(trickling.listening());
    const CupsClientScope askingThere(trickling.server());
    // Started before the connection is made, so time spent connecting counts too. The bound of
    // 2500 ms leaves 1.5 s to spare but stays under 3 s, so a question that ignored its own
    // deadline for the usual one would be caught.
    QElapsedTimer asking;
    asking.start();
    SchedulerConnection connection(std::chrono::seconds(1));
    IppMessage request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
    QVERIFY(!connection.ask(std::move(request)));
    QVERIFY2(asking.elapsed() < 2500, qPrintable(QString::number(asking.elapsed())));
    QCOMPARE(connection.failure(), QStringLiteral("il servizio di stampa CUPS non ha risposto entro 1 s"));
}

// CUPS may answer a question with an IPP error inside a successful HTTP reply: that is no state to read.
void SpoolerTest::errorResponseIsNoAnswer() {
    const CupsClientScope askingThere(absentScheduler());
    // accepted() is given a response built in memory, so nothing has to listen at the address.
    SchedulerConnection connection(std::chrono::seconds(1));
    const IppMessage request(ippNewRequest(IPP_OP_GET_JOBS));
    const IppMessage response(ippNewResponse(request.get()));
    ippSetStatusCode(response.get(), IPP_STATUS_ERROR_INTERNAL);

    QVERIFY(!connection.accepted(response.get()));
    QVERIFY2(connection.failure().contains(QStringLiteral("ha rifiutato la richiesta")),
             qPrintable(connection.failure()));
}

void SpoolerTest::refusedHandOver_data() {
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("failure");
    const QString refused = QStringLiteral("il servizio di stampa CUPS ha rifiutato la stampa: ");
    QTest::newRow("queue refusing jobs")
        << Refusal::JobRefused << queue << refused + QStringLiteral("la coda «Tablino» non accetta stampe");
    QTest::newRow("queue that is no more") << Refusal::JobRefused << QStringLiteral("Sparita")
                                           << refused + QStringLiteral("la coda «Sparita» non esiste");
    QTest::newRow("document bigger than the scheduler takes")
        << Refusal::DocumentRefused << queue << refused + QStringLiteral("richiesta troppo grande");
}

// A job the scheduler refuses fails with its reason in Italian, not in the scheduler's English, and
// leaves nothing to print: a job created whose document was refused is cancelled, so that the message
// sent again later prints once.
void SpoolerTest::refusedHandOver() {
    REQUIRE_SCHEDULER();
    QFETCH(Refusal, refusal);
    QFETCH(QString, printer);
    // A refused document leaves a job behind, with an id, while a refused Create-Job gives none.
    // The checks after the hand-over turn on this.
    const bool created = refusal == Refusal::DocumentRefused;
    std::optional<PrivateScheduler> limited;
    std::optional<CupsClientScope> askingThere;
    if (created) {
        // Create-Job's few hundred bytes pass, the page's document does not.
        limited.emplace();
        QVERIFY2(limited->started(), qPrintable(limited->whyNot()));
        QVERIFY2(limited->addQueue(queue), qPrintable(limited->lastError()));
        QVERIFY2(limited->limitRequests(smallestLimit), qPrintable(limited->lastError()));
        askingThere.emplace(limited->server());
        // The page carries 200 filler lines of 45 bytes, 9000 in all, against the 4096 allowed. A
        // page below the limit would go through, and no refusal would be tested.
        QVERIFY(QFileInfo(pdfPage()).size() > smallestLimit);
    } else {
        QVERIFY2(scheduler->run(QStringLiteral("cupsreject"), {queue}), qPrintable(scheduler->lastError()));
    }
    const QString title = QStringLiteral("TABLINO 00000009-PROCIV");
    const Submission sent = submitPdf(printer, pdfPage(), title, {});
    QCOMPARE(int(sent.end), int(HandOverEnd::Failed));
    QTEST(sent.failure, "failure");
    QCOMPARE(sent.jobId > 0, created);
    // Asked by its id where the scheduler gave one, else by its name.
    const JobStatus job = askJob({queue, sent.jobId, title, sent.startedAt});
    QVERIFY2(job.failure.isEmpty(), qPrintable(job.failure));
    QCOMPARE(job.found, created);
    if (created)
        QCOMPARE(int(job.state), int(JobState::Cancelled));
}

QString SpoolerTest::pdfPage() {
    const QString file = pdfFolder.filePath(QStringLiteral("modulo.pdf"));
    if (QFile::exists(file))
        return file;
    QByteArray content = "BT /F1 12 Tf 72 760 Td (MODULO MESSAGGIO) Tj ET\n";
    // Text after % is a comment in a content stream, so these lines add size and draw nothing.
    for (int line = 0; line < 200; ++line)
        content += "% riga di riempimento del documento di prova\n";
    // An object's number is its place in this list plus one, and the references count on it: `3 0
    // R` is the page, and the trailer's /Root is the first entry. Putting a new object anywhere
    // but at the end means renumbering them.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>"),
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype index = 0; index < objects.size(); ++index) {
        // The cross-reference table needs the byte at which each object starts. The header line is
        // 9 bytes long, so object 1 starts at 9 and its entry begins with 0000000009.
        offsets << pdf.size();
        pdf += QByteArray::number(index + 1) + " 0 obj\n" + objects.at(index) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list and belongs to no object, so five objects give a table
    // size of 6. Each entry must be exactly 20 bytes, counting the blank before the line end.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    QFile out(file);
    // A warning and not QVERIFY, whose bare return does not compile in a function that returns a
    // string.
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        qWarning("cannot write %s", qPrintable(file));
    return file;
}

void SpoolerTest::questionsStayBounded_data() {
    QTest::addColumn<Failing>("kind");
    QTest::addColumn<int>("attempts");
    QTest::newRow("silent") << Failing::Silent << 200;
    QTest::newRow("trickling") << Failing::Trickling << 200;
    // A stopped cupsd keeps connections in its backlog: fewer, so that the backlog never fills.
    QTest::newRow("frozen") << Failing::Frozen << 40;
}

// Hand-overs and questions on the spooler's worker, against schedulers that never answer: each ends
// by its deadline, and the process holds no more threads or open files after many than after a few.
void SpoolerTest::questionsStayBounded() {
    QFETCH(Failing, kind);
    QFETCH(int, attempts);
    SilentScheduler silent;
    TricklingScheduler trickling;
    QString server;
    if (kind == Failing::Frozen) {
        REQUIRE_SCHEDULER();
        scheduler->freeze();
        server = scheduler->server();
    } else {
        server = kind == Failing::Silent ? silent.server() : trickling.server();
    }
    const CupsClientScope askingThere(server);
    const QString file = pdfPage();
    constexpr std::chrono::milliseconds deadline{50};
    SpoolerWorker worker;
    const auto attempt = [&] {
        // Both lambdas run through the worker, so they hold their own copies of the file name and
        // deadline. Both are asked before either is waited for.
        QFuture<Submission> sent = worker.ask([file, deadline] {
            return submitPdf(queue, file, QStringLiteral("TABLINO prova"), {}, deadline);
        });
        QFuture<JobStatus> asked = worker.ask([deadline] {
            return askJob({queue, 0, QStringLiteral("TABLINO prova"), 0}, deadline);
        });
        sent.waitForFinished();
        asked.waitForFinished();
        return std::make_pair(sent.result(), asked.result());
    };
    // Threads and files that are opened once and kept appear in the first attempts. Running five
    // before the counts are taken keeps them out of the growth measured below.
    for (int warmUp = 0; warmUp < 5; ++warmUp)
        attempt();
    const int threads = threadCount();
    const int files = openFileCount();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int index = 0; index < attempts; ++index) {
        const auto [sent, asked] = attempt();
        // Failed and Uncertain both pass; a hand-over reported as sent does not, since no
        // scheduler here ever answers.
        QVERIFY(sent.end != HandOverEnd::Sent);
        QVERIFY(!asked.failure.isEmpty());
    }
    const qint64 perAttempt = elapsed.elapsed() / attempts;
    qInfo("%d attempts, %lld ms each (two questions of 50 ms)", attempts, perAttempt);
    QVERIFY2(perAttempt < 2000, qPrintable(QString::number(perAttempt)));
    // The slack does not grow with the attempts: one file left open each time would add 200 in the
    // silent row, against the 2 allowed.
    QVERIFY2(threadCount() <= threads + 1,
             qPrintable(QStringLiteral("%1 → %2").arg(threads).arg(threadCount())));
    QVERIFY2(openFileCount() <= files + 2,
             qPrintable(QStringLiteral("%1 → %2").arg(files).arg(openFileCount())));
    // The server may notice a closed connection a little later, so the count is read again for up
    // to 5 s.
    if (kind == Failing::Trickling)
        QTRY_COMPARE_WITH_TIMEOUT(trickling.openConnections(), 0, 5000);
}

// A job handed over is found by its id and by its name; a paused queue holds it with the queue's
// reason; a job created without its document is no job taken, and cancelling it ends it.
void SpoolerTest::jobsAreFollowedById() {
    REQUIRE_SCHEDULER();
    // On a paused queue the job stays Pending; on a running one it could be finished before the
    // questions are asked.
    QVERIFY(scheduler->run(QStringLiteral("cupsdisable"),
                           {QStringLiteral("-r"), QStringLiteral("Carta finita nel cassetto 1"), queue}));
    const Submission sent = submitPdf(queue, pdfPage(), QStringLiteral("TABLINO 00000006-PROCIV"), {});
    QCOMPARE(int(sent.end), int(HandOverEnd::Sent));
    QVERIFY(sent.jobId > 0);

    // The second round passes id 0, which makes askJob look for the title from `startedAt` on. It
    // has to find the same job.
    for (const int byId : {sent.jobId, 0}) {
        const JobStatus status =
            askJob({queue, byId, QStringLiteral("TABLINO 00000006-PROCIV"), sent.startedAt});
        QVERIFY2(status.failure.isEmpty(), qPrintable(status.failure));
        QVERIFY2(status.found, qPrintable(QStringLiteral("job %1 asked as %2").arg(sent.jobId).arg(byId)));
        QCOMPARE(status.jobId, sent.jobId);
        QCOMPARE(int(status.state), int(JobState::Pending));
        QCOMPARE(status.documents, 1);
        QVERIFY(wasTaken(status));
        QCOMPARE(status.queue.state, QueueState::Stopped);
        QCOMPARE(status.queue.stateMessage, QStringLiteral("Carta finita nel cassetto 1"));
    }
    QVERIFY(!askJob({queue, 0, QStringLiteral("TABLINO 00000007-PROCIV"), 0}).found);
    // A job of that name from before the hand-over is an earlier print, not this one.
    QVERIFY(!askJob({queue, 0, QStringLiteral("TABLINO 00000006-PROCIV"), sent.startedAt + 3600}).found);
    // With an id the scheduler has not given out, nothing may be found, not even the job that is
    // waiting.
    QVERIFY(!askJob({queue, sent.jobId + 1000, QString(), 0}).found);

    // libcups keeps the server name for each thread, and null goes back to the default. The direct
    // call below has to reach the same scheduler as askJob, or the new id would mean nothing
    // there.
    cupsSetServer(nullptr); // this thread creates a job below and never sends its document
    const int empty =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), "TABLINO vuoto", 0, nullptr);
    QVERIFY(empty > 0);
    // This is the state between creating a job and sending its document: the job is found by its
    // id, but with 0 documents it does not count as taken.
    const JobStatus withoutDocument = askJob({queue, empty, QString(), 0});
    QVERIFY(withoutDocument.found);
    QCOMPARE(withoutDocument.documents, 0);
    QVERIFY(!wasTaken(withoutDocument));
    QVERIFY(cancelJob(queue, empty));
    QCOMPARE(int(askJob({queue, empty, QString(), 0}).state), int(JobState::Cancelled));
}

// The scheduler takes the whole document but its answer comes after the deadline: the hand-over is
// uncertain, never failed, and asking the scheduler shows the job was taken.
void SpoolerTest::documentAnswerHeldBack() {
    REQUIRE_SCHEDULER();
    // Holding the answer for 5 s outlasts the 3 s a hand-over waits, while the job itself reaches
    // the shared scheduler behind the proxy.
    HoldingProxy proxy(scheduler->server(), std::chrono::seconds(5));
    QVERIFY(proxy.listening());
    const CupsClientScope askingThere(proxy.server());
    const Submission sent = submitPdf(queue, pdfPage(), QStringLiteral("TABLINO 00000008-PROCIV"), {});
    // Shows that a single answer was held back, so the uncertainty comes from that one delay.
    QCOMPARE(proxy.heldAnswers(), 1);
    // Failed would mean that nothing is left to print, and sending the message again would then
    // print it twice.
    QCOMPARE(int(sent.end), int(HandOverEnd::Uncertain));
    QVERIFY(sent.jobId > 0);
    QVERIFY2(sent.failure.contains(QStringLiteral("non ha risposto entro 3 s")), qPrintable(sent.failure));
    const JobStatus status = askJob({queue, sent.jobId, QString(), 0});
    QVERIFY2(status.failure.isEmpty(), qPrintable(status.failure));
    // The state is not compared, because this queue is running and the job may be waiting,
    // printing or done by now.
    QVERIFY(wasTaken(status));
}

// No windows are used, so an application object without a GUI is enough. It still gives
// QTRY_COMPARE_WITH_TIMEOUT events to process while it waits.
QTEST_GUILESS_MAIN(SpoolerTest)
#include "test_spooler.moc"
