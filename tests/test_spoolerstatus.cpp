/*
 * Table-driven checks of what an operator is told about a print queue and a followed job, run on
 * hand-built values with no CUPS server contacted. Small builders make QueueHealth and JobStatus
 * values, and the data functions combine them into rows of input and expected Italian text or
 * phase. Two tests are stateless translations, of a queue's health and of an IPP status. The other
 * three replay a sequence into a single QueueWatch or JobProgress, because the expected result of
 * a step depends on the steps before it. Time is supplied by the tests, so no row waits.
 */
#include "spooler/jobprogress.h"
#include "spooler/ippstatustext.h"
#include "spooler/queuestatustext.h"
#include "spooler/queuewatch.h"

#include <cups/ipp.h>

#include <QTest>

using namespace tablino;

namespace {

// One question to QueueWatch::due() at a second of the fake clock, with the answer expected. Where
// asks is true, watchAsks() also hands the watch a reply, and that affects the steps after it.
struct WatchStep {
    int second;
    WatchOccasion occasion;
    bool asks;
};

// The baseline the other queue builders start from. Only the printer name is set, so rows using it
// rely on QueueHealth's defaults describing a healthy queue.
QueueHealth ready() {
    QueueHealth health;
    health.printer = QStringLiteral("PDF");
    return health;
}

// The count is a parameter because it is part of the reported text: paused(1) and paused(2) count
// as different faults in watchReports_data().
QueueHealth paused(int pendingJobs) {
    QueueHealth health = ready();
    health.state = QueueState::Stopped;
    health.reasons = QStringList{QStringLiteral("paused")};
    health.pendingJobs = pendingJobs;
    return health;
}

QueueHealth rejecting() {
    QueueHealth health = ready();
    health.acceptingJobs = false;
    return health;
}

// A question that got no reply. The failure holds the complete sentence, and watchReports_data()
// expects it back word for word.
QueueHealth unanswered() {
    QueueHealth health = ready();
    health.failure =
        QStringLiteral("Stato della stampante «PDF» sconosciuto: il servizio di stampa CUPS non ha "
                       "risposto entro 3 s");
    return health;
}

// One answer about a followed job, at a second of the test's clock.
struct JobStep {
    int second;
    JobStatus status;
};

// A job the scheduler knows about, in a ready queue unless the row says otherwise.
JobStatus job(JobState state, const QStringList& reasons = {}, const QueueHealth& queue = ready()) {
    JobStatus status;
    status.found = true;
    status.jobId = 12;
    status.state = state;
    status.reasons = reasons;
    status.documents = 1;
    status.queue = queue;
    return status;
}

// The scheduler answered but has no such job: found stays at its default and no failure is set.
// That difference from unknownJob() is what separates "Lost" from no news at all.
JobStatus gone() {
    JobStatus status;
    status.jobId = 12;
    return status;
}

// The question itself failed, so nothing is known about the job. The failure text marks this case,
// which must not be taken for a job that has gone.
JobStatus unknownJob() {
    JobStatus status = job(JobState::Unknown);
    status.failure = QStringLiteral("Stato della stampa su «PDF» sconosciuto");
    return status;
}

// The queue carries a message of its own, which is expected as the detail of the waiting job.
QueueHealth pausedWithReason() {
    QueueHealth health = paused(1);
    health.stateMessage = QStringLiteral("Carta finita nel cassetto 1");
    return health;
}

// Here the fault is a reason keyword next to "paused", with no message, so the detail has to come
// from translating the keyword.
QueueHealth outOfPaper() {
    QueueHealth health = paused(1);
    health.reasons << QStringLiteral("media-empty-error");
    return health;
}

// A queue that is working and accepting jobs while its message tells of trouble. The message alone
// must not raise news; it is expected only as the detail once the job is stuck.
QueueHealth readyButSaying(const QString& message) {
    QueueHealth health = ready();
    health.state = QueueState::Processing;
    health.stateMessage = message;
    return health;
}

} // namespace

// QTest columns store their values in QVariant, which needs these types declared as metatypes. The
// macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<JobStep>)
Q_DECLARE_METATYPE(tablino::QueueState)
Q_DECLARE_METATYPE(tablino::QueueHealth)
Q_DECLARE_METATYPE(QList<tablino::QueueHealth>)
Q_DECLARE_METATYPE(QList<WatchStep>)

class SpoolerStatusTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest pairs slots by name: statusText() runs once for each row that statusText_data() adds,
    // and the same holds for the pairs below. Renaming one slot of a pair breaks the link.
    void statusText_data();
    void statusText();
    void ippStatus_data();
    void ippStatus();
    void watchAsks_data();
    void watchAsks();
    void watchReports_data();
    void watchReports();
    void jobProgress_data();
    void jobProgress();
};

void SpoolerStatusTest::statusText_data() {
    QTest::addColumn<QueueState>("state");
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<int>("pendingJobs");
    QTest::addColumn<bool>("healthy");
    QTest::addColumn<QString>("text");

    // A healthy queue still has a text, the one used when a fault clears. Whether to show it is
    // decided elsewhere, by QueueWatch.
    const QString readyAgain = QStringLiteral("Stampante «PDF» di nuovo pronta");
    QTest::newRow("idle") << QueueState::Idle << true << QStringList() << 0 << true << readyAgain;
    QTest::newRow("printing, jobs waiting their turn")
        << QueueState::Processing << true << QStringList() << 3 << true << readyAgain;
    // The Stopped state and the "paused" reason mean the same thing to the reader, so "in pausa"
    // is expected once. The count takes the plural from two up, the singular for one.
    QTest::newRow("paused, two jobs") << QueueState::Stopped << true << QStringList{"paused"} << 2 << false
                                      << QStringLiteral("Stampante «PDF» in pausa: 2 stampe in attesa");
    QTest::newRow("paused, one job") << QueueState::Stopped << true << QStringList{"paused"} << 1 << false
                                     << QStringLiteral("Stampante «PDF» in pausa: 1 stampa in attesa");
    // With no jobs waiting, the colon and the count disappear altogether.
    QTest::newRow("paused, nothing waiting") << QueueState::Stopped << true << QStringList{"paused"} << 0
                                             << false << QStringLiteral("Stampante «PDF» in pausa");
    QTest::newRow("refusing jobs") << QueueState::Idle << false << QStringList() << 0 << false
                                   << QStringLiteral("Stampante «PDF» non accetta stampe");
    QTest::newRow("out of paper") << QueueState::Idle << true << QStringList{"media-empty-error"} << 1
                                  << false
                                  << QStringLiteral("Stampante «PDF» carta esaurita: 1 stampa in attesa");
    // The ending of the keyword does not soften the fault: "-warning" gives the same words as
    // "-error" and is just as unhealthy.
    QTest::newRow("paper asked for") << QueueState::Processing << true << QStringList{"media-needed-warning"}
                                     << 0 << false << QStringLiteral("Stampante «PDF» carta esaurita");
    QTest::newRow("out of toner") << QueueState::Idle << true << QStringList{"toner-empty-warning"} << 0
                                  << false << QStringLiteral("Stampante «PDF» toner esaurito");
    // Even a "-report" ending counts as a fault here, while "other-report" in the last row does
    // not. The keyword decides, not its severity.
    QTest::newRow("offline") << QueueState::Idle << true << QStringList{"offline-report"} << 0 << false
                             << QStringLiteral("Stampante «PDF» non in linea");
    // The Stopped state is enough for "in pausa" without a "paused" reason, and the reason's own
    // words follow it.
    QTest::newRow("paper jam") << QueueState::Stopped << true << QStringList{"media-jam-error"} << 0 << false
                               << QStringLiteral("Stampante «PDF» in pausa, carta inceppata");
    // Fixes the layout when faults pile up: pause, refusal, then the reasons, joined by commas,
    // with the job count once at the end.
    QTest::newRow("everything at once")
        << QueueState::Stopped << false
        << QStringList{"paused", "media-empty-error", "toner-empty-error", "offline-report"} << 4 << false
        << QStringLiteral("Stampante «PDF» in pausa, non accetta stampe, carta esaurita, toner esaurito, "
                          "non in linea: 4 stampe in attesa");
    QTest::newRow("one fault in two words, said once")
        << QueueState::Idle << true << QStringList{"media-empty-error", "media-needed-error"} << 0 << false
        << QStringLiteral("Stampante «PDF» carta esaurita");
    // A keyword with no translation is quoted whole, suffix included, so an unfamiliar fault still
    // reaches the operator and makes the queue unhealthy.
    QTest::newRow("fault without words, named")
        << QueueState::Idle << true << QStringList{"fuser-over-temp-error"} << 0 << false
        << QStringLiteral("Stampante «PDF» segnala «fuser-over-temp-error»");
    // These reasons accompany ordinary printing. Treating them as faults would raise an alarm on a
    // working queue.
    QTest::newRow("states of normal printing")
        << QueueState::Processing << true
        << QStringList{"connecting-to-device", "cups-waiting-for-job-completed", "other-report"} << 1 << true
        << readyAgain;
}

void SpoolerStatusTest::statusText() {
    // Fields without a column, such as the failure, keep the values of the ready queue.
    QueueHealth health = ready();
    QFETCH(QueueState, state);
    QFETCH(bool, accepting);
    QFETCH(QStringList, reasons);
    QFETCH(int, pendingJobs);
    health.state = state;
    health.acceptingJobs = accepting;
    health.reasons = reasons;
    health.pendingJobs = pendingJobs;

    // QTEST compares with the named column of the current row and leaves the function on a
    // mismatch, so the text is compared only when the health verdict was right.
    QTEST(isHealthy(health), "healthy");
    QTEST(queueStatusText(health), "text");
}

// The status travels as a plain int, which needs no metatype declaration for the CUPS enum. An
// empty queue means that the request named none.
void SpoolerStatusTest::ippStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("schedulerText");
    QTest::addColumn<QString>("text");

    QTest::newRow("queue refusing jobs") << int(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) << QStringLiteral("PDF")
                                         << QStringLiteral("Destination \"PDF\" is not accepting jobs.")
                                         << QStringLiteral("la coda «PDF» non accetta stampe");
    QTest::newRow("no such queue") << int(IPP_STATUS_ERROR_NOT_FOUND) << QStringLiteral("Sparita")
                                   << QStringLiteral("The printer or class does not exist.")
                                   << QStringLiteral("la coda «Sparita» non esiste");
    // Without a queue name the sentence changes to "la coda richiesta" instead of showing empty
    // quotes.
    QTest::newRow("no such queue, none named")
        << int(IPP_STATUS_ERROR_NOT_FOUND) << QString() << QStringLiteral("Not Found")
        << QStringLiteral("la coda richiesta non esiste");
    QTest::newRow("not allowed") << int(IPP_STATUS_ERROR_FORBIDDEN) << QString()
                                 << QStringLiteral("Forbidden") << QStringLiteral("operazione non permessa");
    // A queue is given but does not appear in the text: in this table only the refusing and the
    // missing queue are named.
    QTest::newRow("not this user") << int(IPP_STATUS_ERROR_NOT_AUTHORIZED) << QStringLiteral("PDF")
                                   << QStringLiteral("Not authorized.")
                                   << QStringLiteral("utente non autorizzato");
    QTest::newRow("password wanted") << int(IPP_STATUS_ERROR_NOT_AUTHENTICATED) << QString()
                                     << QStringLiteral("Unauthorized")
                                     << QStringLiteral("richiede nome utente e password");
    QTest::newRow("bad request") << int(IPP_STATUS_ERROR_BAD_REQUEST) << QStringLiteral("PDF")
                                 << QStringLiteral("Bad Request") << QStringLiteral("richiesta non valida");
    QTest::newRow("document format") << int(IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED)
                                     << QStringLiteral("PDF")
                                     << QStringLiteral("Unsupported document-format \"application/pdf\".")
                                     << QStringLiteral("formato del documento non accettato");
    QTest::newRow("document too big")
        << int(IPP_STATUS_ERROR_REQUEST_VALUE) << QStringLiteral("PDF")
        << QStringLiteral("Request Entity Too Large") << QStringLiteral("richiesta troppo grande");
    QTest::newRow("options refused") << int(IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES) << QStringLiteral("PDF")
                                     << QStringLiteral("Bad sides value \"x\".")
                                     << QStringLiteral("opzioni di stampa non supportate");
    QTest::newRow("service unavailable")
        << int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) << QString() << QStringLiteral("Service Unavailable")
        << QStringLiteral("servizio non disponibile");
    QTest::newRow("internal error") << int(IPP_STATUS_ERROR_INTERNAL) << QString()
                                    << QStringLiteral("Connection reset by peer")
                                    << QStringLiteral("errore interno del servizio di stampa");
    QTest::newRow("timeout") << int(IPP_STATUS_ERROR_TIMEOUT) << QString() << QStringLiteral("Timeout")
                             << QStringLiteral("tempo scaduto durante l'invio della richiesta");
    // The one row where the scheduler's text is expected back unchanged, since this status has no
    // Italian wording.
    QTest::newRow("status without words, in the scheduler's")
        << int(IPP_STATUS_ERROR_CHARSET) << QStringLiteral("PDF")
        << QStringLiteral("Character set \"x\" not supported.")
        << QStringLiteral("Character set \"x\" not supported.");
}

// The scheduler's refusals as the operator reads them: in Italian by their IPP status, naming the
// queue; the scheduler's own words only for a status we have none for.
void SpoolerStatusTest::ippStatus() {
    QFETCH(int, status);
    QFETCH(QString, queue);
    QFETCH(QString, schedulerText);
    QTEST(ippStatusText(status, queue, schedulerText), "text");
}

void SpoolerStatusTest::watchAsks_data() {
    QTest::addColumn<QList<WatchStep>>("steps");

    // Inside this function the name job hides the job() builder above.
    constexpr auto tick = WatchOccasion::Tick;
    constexpr auto job = WatchOccasion::JobEnded;
    QTest::newRow("first tick asks") << QList<WatchStep>{{0, tick, true}};
    // The limit is inclusive and runs from the last question: 29 is too early, 30 asks, 35 is only
    // 5 s after that, and 60 asks again.
    QTest::newRow("ticks ask every 30 s")
        << QList<WatchStep>{{0, tick, true},  {5, tick, false},  {29, tick, false},
                            {30, tick, true}, {35, tick, false}, {60, tick, true}};
    // A finished job skips the 30 s wait, even one second after the previous question.
    QTest::newRow("every job asks") << QList<WatchStep>{{0, tick, true}, {1, job, true}, {2, job, true}};
    // The question at 20 moves the next tick from 30 to 50: at 35 only 15 s have passed.
    QTest::newRow("a job's question restarts the wait")
        << QList<WatchStep>{{0, tick, true}, {20, job, true}, {35, tick, false}, {50, tick, true}};
    QTest::newRow("after a long stop the next tick asks")
        << QList<WatchStep>{{0, tick, true}, {600, tick, true}};
}

void SpoolerStatusTest::watchAsks() {
    QFETCH(QList<WatchStep>, steps);
    // Starts an hour past the clock's epoch, so second 0 is not the zero value of a time_point.
    // Only the distances between steps matter to the rows.
    const std::chrono::steady_clock::time_point start{std::chrono::hours(1)};
    std::chrono::steady_clock::time_point now = start;
    // The watch reads the time through a reference to now, so assigning to it moves the clock. For
    // that reason now is declared first and outlives the watch.
    QueueWatch watch([&now] { return now; });
    for (const WatchStep& step : steps) {
        now = start + std::chrono::seconds(step.second);
        QVERIFY2(watch.due(step.occasion) == step.asks,
                 qPrintable(QStringLiteral("at %1 s").arg(step.second)));
        // A reply is given only after a question. Reading the expected value is enough, because
        // QVERIFY2 has already left the function if due() disagreed.
        if (step.asks)
            watch.take(ready());
    }
}

// Both lists run in parallel, so a row needs one report for each answer.
void SpoolerStatusTest::watchReports_data() {
    QTest::addColumn<QList<QueueHealth>>("answers");
    QTest::addColumn<QStringList>("reports"); // empty: nothing for the status line

    const QString readyAgain = QStringLiteral("Stampante «PDF» di nuovo pronta");
    const QString pausedOne = QStringLiteral("Stampante «PDF» in pausa: 1 stampa in attesa");
    const QString pausedTwo = QStringLiteral("Stampante «PDF» in pausa: 2 stampe in attesa");
    // The first healthy answer is silent too: "di nuovo pronta" makes sense only after a fault.
    QTest::newRow("a healthy queue says nothing")
        << QList<QueueHealth>{ready(), ready()} << QStringList{"", ""};
    QTest::newRow("a lasting fault is said once")
        << QList<QueueHealth>{paused(2), paused(2), paused(2)} << QStringList{pausedTwo, "", ""};
    // A change in the job count alone, from 1 to 2, is enough for a new report.
    QTest::newRow("a fault that changes is said again")
        << QList<QueueHealth>{paused(1), paused(2), rejecting()}
        << QStringList{pausedOne, pausedTwo, QStringLiteral("Stampante «PDF» non accetta stampe")};
    QTest::newRow("recovery is said once") << QList<QueueHealth>{ready(), paused(1), ready(), ready()}
                                           << QStringList{"", pausedOne, readyAgain, ""};
    // No reply is handled like any other fault: said once, silent while it lasts, and followed by
    // the recovery text.
    QTest::newRow("a silent scheduler, then back")
        << QList<QueueHealth>{ready(), unanswered(), unanswered(), ready()}
        << QStringList{"", unanswered().failure, "", readyAgain};
}

void SpoolerStatusTest::watchReports() {
    QFETCH(QList<QueueHealth>, answers);
    QFETCH(QStringList, reports);
    // One watch serves the whole row, since what it reports depends on the answers it took before.
    QueueWatch watch;
    // No report becomes a null QString, which Qt compares as equal to the "" in the rows.
    for (qsizetype index = 0; index < answers.size(); ++index)
        QCOMPARE(watch.take(answers.at(index)).value_or(QString()), reports.at(index));
}

void SpoolerStatusTest::jobProgress_data() {
    QTest::addColumn<QList<JobStep>>("steps");
    // What the operator is told after each answer: a phase and its detail, "" when it is no news.
    QTest::addColumn<QStringList>("told");
    // A message in the scheduler's English, expected to pass through untranslated.
    const QString stuckMessage = QStringLiteral("Unable to connect to printer; will retry in 30 seconds");
    QTest::newRow("in the queue, then on paper")
        << QList<JobStep>{{5, job(JobState::Pending)},
                          {10, job(JobState::Processing, {"job-printing"})},
                          {15, job(JobState::Completed)}}
        << QStringList{"", "", "Printed"};
    // At 400 the job has been waiting longer than the 300 s limit, yet it is not stuck, because
    // the paused queue explains the delay. Leaving the wait is news in itself, hence "Queued: "
    // with no detail.
    QTest::newRow("paused queue: its own reason, then on paper once released")
        << QList<JobStep>{{5, job(JobState::Pending, {}, pausedWithReason())},
                          {400, job(JobState::Pending, {}, pausedWithReason())},
                          {405, job(JobState::Processing)},
                          {410, job(JobState::Completed)}}
        << QStringList{"Waiting: Carta finita nel cassetto 1", "", "Queued: ", "Printed"};
    // The detail gives only the cause: neither the pause nor the number of waiting jobs is
    // repeated.
    QTest::newRow("paused queue out of paper, said in Italian")
        << QList<JobStep>{{5, job(JobState::Pending, {}, outOfPaper())}}
        << QStringList{"Waiting: carta esaurita"};
    // The limit counts from the start time 0, not from the first answer at 5: 299 is silent, 300
    // is stuck, and 400 does not repeat it.
    QTest::newRow("no progress for the limit in a queue that looks ready")
        << QList<JobStep>{{5, job(JobState::Processing, {"job-printing"}, readyButSaying(stuckMessage))},
                          {299, job(JobState::Processing, {"job-printing"}, readyButSaying(stuckMessage))},
                          {300, job(JobState::Processing, {"job-printing"}, readyButSaying(stuckMessage))},
                          {400, job(JobState::Processing, {"job-printing"}, readyButSaying(stuckMessage))}}
        << QStringList{"", "", "Stuck: " + stuckMessage, ""};
    // Moving to Processing at 250 restarts the count, so 500 is only 250 s in and 550 reaches the
    // limit. The queue has no message, so the detail is empty.
    QTest::newRow("a job that moves is not stuck")
        << QList<JobStep>{{5, job(JobState::Pending)},
                          {250, job(JobState::Processing, {"job-printing"})},
                          {500, job(JobState::Processing, {"job-printing"})},
                          {550, job(JobState::Processing, {"job-printing"})}}
        << QStringList{"", "", "", "Stuck: "};
    // A stopped job is stuck at once, without waiting for the limit.
    QTest::newRow("stopped by itself in a ready queue")
        << QList<JobStep>{{5, job(JobState::Stopped, {"job-stopped"})}} << QStringList{"Stuck: ferma"};
    QTest::newRow("cancelled at the printer")
        << QList<JobStep>{{5, job(JobState::Cancelled)}} << QStringList{"Cancelled"};
    QTest::newRow("given up by the scheduler")
        << QList<JobStep>{{5, job(JobState::Aborted, {"aborted-by-system"})}}
        << QStringList{"Aborted: interrotta dal servizio di stampa"};
    QTest::newRow("gone from the scheduler") << QList<JobStep>{{5, gone()}} << QStringList{"Lost"};
    // At 600 the limit has long passed, but unanswered questions are no evidence that the job is
    // stuck. The next real answer is reported normally.
    QTest::newRow("unanswered questions say nothing")
        << QList<JobStep>{{5, unknownJob()}, {600, unknownJob()}, {605, job(JobState::Completed)}}
        << QStringList{"", "", "Printed"};
}

// The news a followed job gives: each phase once, with the queue's or the scheduler's words.
void SpoolerStatusTest::jobProgress() {
    QFETCH(QList<JobStep>, steps);
    QFETCH(QStringList, told);
    // Indexed by the numeric value of the phase, so the order must match the enum's. A phase added
    // or moved there needs the same change here, or the names shift or the index runs past the
    // end.
    static const char* const names[] = {"Queued",    "Waiting", "Stuck", "Printed",
                                        "Cancelled", "Aborted", "Lost"};
    // Times are in milliseconds from here on: the job starts at 0, and step 300 becomes 300000,
    // exactly the limit passed to take().
    JobProgress progress(0);
    QStringList said;
    for (const JobStep& step : steps) {
        const std::optional<JobNews> news = progress.take(step.status, step.second * 1000, 300 * 1000);
        // Silence is recorded as an empty entry, so that each position in said still matches its
        // step.
        if (!news) {
            said << QString();
            continue;
        }
        const QString phase = QString::fromLatin1(names[int(news->phase)]);
        // A final phase without detail stands alone, as in "Printed"; others keep the colon even
        // when the detail is empty, as in "Stuck: ". The expected strings therefore also check
        // isFinal().
        said << (isFinal(news->phase) && news->detail.isEmpty()
                     ? phase
                     : phase + QStringLiteral(": ") + news->detail);
    }
    QCOMPARE(said, told);
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc output
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SpoolerStatusTest)
#include "test_spoolerstatus.moc"
