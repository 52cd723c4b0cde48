#include "cupsfixture.h"
#include "fixtures.h"
#include "station/reprint.h"
#include "spooler/jobstatus.h"
#include "station/cyclestate.h"
#include "station/retrylist.h"
#include "station/stationlog.h"
#include "uitesting.h"
#include "windows/dispatcher.h"
#include "windows/mainwindow.h"
#include "windows/settingsdialog.h"
#include "windows/station.h"

#include <cups/cups.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <QInputDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace tablino;

namespace {

const QString queue = QStringLiteral("Tablino");

QString statusText(const MainWindow& form) {
    return control<QLabel>(form, "statusLine")->text().mid(9);
}

QByteArray logText(const QString& stationFolder) {
    QFile log(QDir(stationFolder).filePath(stationLogPath));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// A plain message long enough for two listing pages.
OutgoingMessage longPlainMessage(qint32 number) {
    OutgoingMessage message = sampleMessage(SampleKind::Plain);
    message.number = number;
    message.destination = QStringLiteral("ALL");
    QStringList lines;
    for (int line = 1; line <= 100; ++line)
        lines << QStringLiteral("Riga %1 del bollettino").arg(line, 3, 10, QLatin1Char('0'));
    message.text = lines.join(QLatin1Char('\n'));
    return message;
}

OutgoingMessage numbered(SampleKind kind, qint32 number) {
    OutgoingMessage message = sampleMessage(kind);
    message.number = number;
    return message;
}

// The job's attributes as the scheduler keeps them: name and first value.
QMap<QByteArray, QByteArray> jobAttributes(int jobId) {
    QMap<QByteArray, QByteArray> found;
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    if (!http)
        return found;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/printers/Tablino");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(http, request, "/");
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute;
         attribute = ippNextAttribute(response)) {
        if (!ippGetName(attribute))
            continue;
        char value[256];
        ippAttributeString(attribute, value, sizeof value);
        found.insert(ippGetName(attribute), value);
    }
    ippDelete(response);
    httpClose(http);
    return found;
}

// The station log's lines, each split into its fields (RFC 4180 quoting).
QList<QStringList> logLines(const QString& stationFolder) {
    QList<QStringList> lines;
    const QString text = QString::fromUtf8(logText(stationFolder));
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text.at(index);
        if (quoted && c == QLatin1Char('"') && text.mid(index + 1, 1) == QLatin1String("\"")) {
            fields.last() += c;
            ++index;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(',')) {
            fields << QString();
        } else if (!quoted && c == QLatin1Char('\n')) {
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
        if (fields.size() == 9 && fields.at(2) == QString::number(number))
            outcomes << fields.at(8);
    }
    return outcomes;
}

int printedLines(const QString& stationFolder, qint32 number) {
    return int(logOutcomes(stationFolder, number).filter(QRegularExpression(QStringLiteral("^stampato"))).size());
}

// The cycle's tick, its job's hand-over included, up to its end.
bool runCycleToEnd(MainWindow& form) {
    form.runCycle();
    return QTest::qWaitFor([&form] { return !form.printing(); }, 20000);
}

// One tick on the window's own clock, a retry interval later, then a question about the followed
// jobs; false when either did not end.
bool tickAndFollow(MainWindow& form, qint64& now) {
    now += RetryList::retryIntervalMs;
    if (!runCycleToEnd(form))
        return false;
    form.jobFollower().check();
    return QTest::qWaitFor([&form] { return !form.jobFollower().asking(); }, 20000);
}

// Such ticks until `done`, or false when the ticks run out first.
bool tickUntil(MainWindow& form, qint64& now, const std::function<bool()>& done, int ticks = 12) {
    for (int tick = 0; tick < ticks && !done(); ++tick) {
        if (!tickAndFollow(form, now))
            return false;
    }
    return done();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A dispatched printer job handed to its queue at once, as the main window's worker does it.
Dispatched handedOver(Dispatched outcome) {
    if (outcome.handOver && outcome.failures.isEmpty()) {
        outcome.submission = handOverNow(*outcome.handOver);
        if (outcome.submission->end != HandOverEnd::Sent)
            outcome.failures << outcome.submission->failure;
    }
    return outcome;
}

// The documents the scheduler took since `before`, and how many of them hold `text`.
QStringList newDocuments(const PrivateScheduler& scheduler, const QStringList& before) {
    QStringList documents = scheduler.jobDocuments();
    for (const QString& old : before)
        documents.removeOne(old);
    return documents;
}

qsizetype copiesOf(const QStringList& documents, const QString& text) {
    return std::count_if(documents.cbegin(), documents.cend(),
                         [&text](const QString& document) { return pdfText(document).contains(text); });
}

// The longest time, in ms, this thread's event loop went without running while `work` ran.
template <typename Work> qint64 longestStall(Work work) {
    QElapsedTimer sinceLast;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceLast.restart());
    });
    sinceLast.start();
    beat.start();
    work();
    longest = std::max(longest, sinceLast.elapsed());
    return longest;
}

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

int openFileCount() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

enum class QueueFault { Paused, Rejecting, OutOfPaper };

// How the scheduler fails the printing for a while: stopped before the window looks for the printer,
// or once it has found it, or taking every document and answering only after the deadline.
enum class HangsFrom { StartUp, FirstJob, DocumentAnswer };

enum class Unanswering { Frozen, Silent, Trickling };

// What happens to a job the queue took: its queue paused with a reason then released, the job
// cancelled at the printer, or a network printer that cannot be reached.
enum class JobFate { PausedThenReleased, CancelledAtPrinter, PrinterUnreachable };

} // namespace

Q_DECLARE_METATYPE(QueueFault)
Q_DECLARE_METATYPE(HangsFrom)
Q_DECLARE_METATYPE(Unanswering)
Q_DECLARE_METATYPE(JobFate)

// The program's printing path against a CUPS scheduler of the test's own, and against one that never
// answers.
class CupsPrintingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void jobsReachTheQueue();
    void setUpReachesTheJob();
    void queueFaultsReachTheStatusLine_data();
    void queueFaultsReachTheStatusLine();
    void schedulerHangsAtTheJob();
    void hungScheduler();
    void printerFoundOnceTheSchedulerAnswers();
    void noSchedulerMeansPdfFiles();
    void printerFaultHeals_data();
    void printerFaultHeals();
    void windowNeverWaitsForTheScheduler_data();
    void windowNeverWaitsForTheScheduler();
    void jobsAreFollowedToPaper_data();
    void jobsAreFollowedToPaper();
    void stateNeverLosesTheJobInHand();
    void reprintWaitsForTheCyclesJob();
    void pageRendererNeverAsksTheScheduler();

  private:
    std::unique_ptr<PrivateScheduler> scheduler;
    std::unique_ptr<CupsClientScope> client;
    QTemporaryDir devices;
};

#define REQUIRE_SCHEDULER()                                                                                  \
    if (!scheduler->started())                                                                               \
    QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: %1").arg(scheduler->whyNot())))

void CupsPrintingTest::initTestCase() {
    scheduler = std::make_unique<PrivateScheduler>();
    if (!scheduler->started())
        return;
    QVERIFY2(scheduler->addRawQueue(queue, devices.filePath(QStringLiteral("stampante"))),
             qPrintable(scheduler->lastError()));
    QVERIFY2(scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}),
             qPrintable(scheduler->lastError()));
}

void CupsPrintingTest::cleanup() {
    closeAllWindows();
    client.reset();
    if (!scheduler->started())
        return;
    scheduler->thaw();
    QVERIFY(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}));
    QVERIFY(scheduler->setStateReasons(queue, {}));
    QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));
    QVERIFY(scheduler->run(QStringLiteral("cupsaccept"), {queue}));
}

void CupsPrintingTest::cleanupTestCase() {
    scheduler.reset();
}

// A PROCIV form, a RALLY sheet and a two-page plain message printed as the reprint prints them: the
// only printer is found at start-up, and each reaches the queue as one PDF document of its pages.
void CupsPrintingTest::jobsReachTheQueue() {
    REQUIRE_SCHEDULER();
    REQUIRE_PDF_TEXT();
    client = std::make_unique<CupsClientScope>(scheduler->server());
    PrintingFixture fixture;
    fixture.append(numbered(SampleKind::Prociv, 101));
    fixture.append(numbered(SampleKind::Rally, 102));
    fixture.append(longPlainMessage(103));
    Station station(Edition::Main, fixture.folder());
    QVERIFY2(station.printTarget.systemPrinterProblem().isEmpty(),
             qPrintable(station.printTarget.systemPrinterProblem()));
    QCOMPARE(station.printTarget.describe(), QStringLiteral("stampante Tablino"));
    Dispatcher dispatcher(station, nullptr);
    const QStringList before = scheduler->jobDocuments();

    const struct {
        qint32 number;
        int pages;
        QString text;
    } jobs[] = {{101, 1, QStringLiteral("MODULO MESSAGGIO")},
                {102, 1, QStringLiteral("Cronometristi")},
                {103, 2, QStringLiteral("Riga 100 del bollettino")}};
    for (const auto& job : jobs) {
        QVERIFY(lookUpForReprint(fixture.folder(), job.number, station.current).ok());
        const Route route = reprintRoute(station.current.destination, Edition::Main);
        const Dispatched outcome = handedOver(dispatcher.dispatch(route, Handover::Reprint, false, {"3", "0"}));
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
        QCOMPARE(outcome.where, QStringLiteral("stampante Tablino"));
        QVERIFY(outcome.submission->jobId > 0);
    }
    QVERIFY(pdfFiles(fixture.pdfFolder()).isEmpty());

    QStringList documents = scheduler->jobDocuments();
    for (const QString& old : before)
        documents.removeOne(old);
    QCOMPARE(documents.size(), 3);
    for (int index = 0; index < 3; ++index) {
        const QStringList pages = pdfText(documents[index]).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), jobs[index].pages);
        QVERIFY2(pages.join(QString()).contains(jobs[index].text), qPrintable(documents[index]));
    }
    QVERIFY(
        scheduler->run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), queue}));
}

// The set-up chosen in the printer dialog reaches the scheduler as the job's attributes.
void CupsPrintingTest::setUpReachesTheJob() {
    REQUIRE_SCHEDULER();
    client = std::make_unique<CupsClientScope>(scheduler->server());
    PrintingFixture fixture;
    Station station = fixture.stationWithMessage(SampleKind::Prociv, Edition::Main, 104);
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                         QPageLayout::Millimeter);
    station.printTarget.usePrinter(queue, {a5, QPrinter::DuplexLongSide, QPrinter::GrayScale, 2});
    Dispatcher dispatcher(station, nullptr);
    const Dispatched outcome =
        handedOver(dispatcher.dispatch(Route::Prociv, Handover::Reprint, false, {"3", "0"}));
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    cupsSetServer(nullptr); // this thread asks the scheduler below
    const QMap<QByteArray, QByteArray> attributes = jobAttributes(outcome.submission->jobId);
    QCOMPARE(attributes.value("copies"), QByteArray("2"));
    QCOMPARE(attributes.value("sides"), QByteArray("two-sided-long-edge"));
    QCOMPARE(attributes.value("print-color-mode"), QByteArray("monochrome"));
    QCOMPARE(attributes.value("media"), QByteArray("iso_a5_148x210mm"));
    QCOMPARE(attributes.value("job-name"), QByteArray("TABLINO 00000104-PROCIV"));
}

void CupsPrintingTest::queueFaultsReachTheStatusLine_data() {
    QTest::addColumn<QueueFault>("fault");
    QTest::addColumn<QString>("problem");
    QTest::newRow("paused, our job waiting")
        << QueueFault::Paused << QStringLiteral("Stampante «Tablino» in pausa: 1 stampa in attesa");
    QTest::newRow("refusing jobs") << QueueFault::Rejecting
                                   << QStringLiteral("Stampante «Tablino» non accetta stampe");
    QTest::newRow("out of paper") << QueueFault::OutOfPaper
                                  << QStringLiteral("Stampante «Tablino» carta esaurita");
}

// The main window learns the queue's state after a job or at a tick, says it in the status line and
// the station log, and says when the queue is ready again.
void CupsPrintingTest::queueFaultsReachTheStatusLine() {
    REQUIRE_SCHEDULER();
    QFETCH(QueueFault, fault);
    QFETCH(QString, problem);
    client = std::make_unique<CupsClientScope>(scheduler->server());
    PrintingFixture fixture;
    fixture.appendToDirectory({});
    Station station(Edition::Main, fixture.folder());
    MainWindow form(station);
    switch (fault) {
    case QueueFault::Paused:
        QVERIFY(scheduler->run(QStringLiteral("cupsdisable"), {queue}));
        // Accepted and kept waiting: in the queue, and the queue says why it is not printed yet.
        fixture.append(numbered(SampleKind::Prociv, 0));
        QVERIFY(runCycleToEnd(form));
        QVERIFY2(statusText(form).contains(QStringLiteral("inviato a «Tablino», in coda (lavoro ")),
                 qPrintable(statusText(form)));
        break;
    case QueueFault::Rejecting:
        QVERIFY(scheduler->run(QStringLiteral("cupsreject"), {queue}));
        QVERIFY(runCycleToEnd(form));
        break;
    case QueueFault::OutOfPaper:
        QVERIFY(scheduler->setStateReasons(queue, {QStringLiteral("media-empty-error")}));
        QVERIFY(runCycleToEnd(form));
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(statusText(form), problem, 10000);
    QVERIFY2(logText(fixture.folder()).contains(problem.toUtf8()), logText(fixture.folder()).constData());

    QVERIFY(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}));
    QVERIFY(scheduler->setStateReasons(queue, {}));
    QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));
    QVERIFY(scheduler->run(QStringLiteral("cupsaccept"), {queue}));
    fixture.append(numbered(SampleKind::Prociv, 0));
    QVERIFY(runCycleToEnd(form)); // a job: the queue is asked again at once
    QTRY_COMPARE_WITH_TIMEOUT(statusText(form), QStringLiteral("Stampante «Tablino» di nuovo pronta"), 10000);
}

// The printer is known, and the scheduler stops answering when the job is handed to it: the tick does
// not wait for it, the job is uncertain, not failed, and once the scheduler answers again it is asked
// first; the job it holds without its document is cancelled and the message goes out once, whole.
void CupsPrintingTest::schedulerHangsAtTheJob() {
    REQUIRE_SCHEDULER();
    REQUIRE_PDF_TEXT();
    client = std::make_unique<CupsClientScope>(scheduler->server());
    PrintingFixture fixture;
    fixture.appendToDirectory({});
    Station station(Edition::Main, fixture.folder());
    QCOMPARE(station.printTarget.printerName(), queue);
    MainWindow form(station);
    qint64 now = 0;
    form.useClock([&now] { return now; });
    const QStringList before = scheduler->jobDocuments();
    const qint32 number = fixture.append(numbered(SampleKind::Prociv, 0));
    scheduler->freeze();
    QElapsedTimer tick;
    tick.start();
    form.runCycle();
    QVERIFY2(tick.elapsed() < 1000, qPrintable(QString::number(tick.elapsed())));
    QVERIFY(form.printing());
    QTRY_VERIFY_WITH_TIMEOUT(!form.printing(), 10000);
    const QString said = statusText(form);
    scheduler->thaw();
    QVERIFY2(said.startsWith(QStringLiteral("Messaggio %1: non si sa se «Tablino» l'ha ricevuto: il servizio di "
                                            "stampa CUPS non ha risposto entro 3 s")
                                 .arg(number)),
             qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("(chiedo a CUPS fra 30 s se l'ha ricevuto, prima di rimandarlo)")),
             qPrintable(said));
    QCOMPARE(form.cycle().retries().entries().size(), 1);
    QCOMPARE(form.cycle().retries().entries().first().reason, RetryReason::Uncertain);
    QVERIFY(fileBytes(QDir(fixture.folder()).filePath(stateFileName)).contains(" incerto "));

    QVERIFY(tickUntil(form, now, [&] { return printedLines(fixture.folder(), number) > 0; }));
    QCOMPARE(printedLines(fixture.folder(), number), 1);
    QCOMPARE(copiesOf(newDocuments(*scheduler, before), QStringLiteral("MODULO MESSAGGIO")), 1);
    QVERIFY(form.cycle().retries().entries().isEmpty());
    QVERIFY(form.jobFollower().jobs().isEmpty());
}

// A scheduler that takes the connection and never answers: the window opens and names the problem;
// a job's tick does not wait for it, the job is uncertain and stays so while nobody can tell; the
// printer dialog is not opened.
void CupsPrintingTest::hungScheduler() {
    SilentScheduler silent;
    QVERIFY(silent.listening());
    client = std::make_unique<CupsClientScope>(silent.server());
    PrintingFixture fixture;
    fixture.appendToDirectory({});

    QElapsedTimer opening;
    opening.start();
    Station station(Edition::Main, fixture.folder());
    MainWindow form(station);
    form.show();
    qInfo("main window shown %lld ms after start with a scheduler that does not answer", opening.elapsed());
    const QString unanswered = QStringLiteral("il servizio di stampa CUPS non ha risposto entro 3 s");
    QVERIFY2(statusText(form).contains(unanswered), qPrintable(statusText(form)));
    QVERIFY2(statusText(form).contains(QStringLiteral("stampante di sistema sconosciuta")),
             qPrintable(statusText(form)));

    station.printTarget.usePrinter(queue, {});
    const qint32 number = fixture.append(numbered(SampleKind::Prociv, 0));
    QVERIFY(runCycleToEnd(form));
    QVERIFY2(statusText(form).startsWith(QStringLiteral("Messaggio %1: non si sa se ").arg(number)),
             qPrintable(statusText(form)));
    QVERIFY2(statusText(form).contains(unanswered), qPrintable(statusText(form)));
    QCOMPARE(form.cycle().retries().entries().size(), 1);
    QVERIFY(!logText(fixture.folder()).contains("\"stampato\""));
    QVERIFY(pdfFiles(fixture.pdfFolder()).isEmpty());

    WhenModal<SettingsDialog> settings([](SettingsDialog* dialog) { dialog->close(); });
    WhenModal<QPrintDialog> printers([](QPrintDialog* dialog) { dialog->reject(); });
    control<QPushButton>(form, "settingsButton")->click();
    QVERIFY(settings.answered());
    QTRY_VERIFY_WITH_TIMEOUT(statusText(form).startsWith(QStringLiteral("Scelta della stampante non aperta: ")),
                             10000);
    QVERIFY(!printers.answered());
    QVERIFY(statusText(form).contains(unanswered));
}

// A printer not known at start-up is asked for again by the next ticks, and jobs print on it once the
// scheduler answers.
void CupsPrintingTest::printerFoundOnceTheSchedulerAnswers() {
    REQUIRE_SCHEDULER();
    SilentScheduler silent;
    QVERIFY(silent.listening());
    PrintingFixture fixture;
    fixture.appendToDirectory({});
    client = std::make_unique<CupsClientScope>(silent.server());
    Station station(Edition::Main, fixture.folder());
    QVERIFY(!station.printTarget.systemPrinterProblem().isEmpty());
    client.reset(); // the silent scheduler's scope gives the old environment back first
    client = std::make_unique<CupsClientScope>(scheduler->server());
    MainWindow form(station);
    QVERIFY(runCycleToEnd(form));
    QTRY_COMPARE_WITH_TIMEOUT(station.printTarget.systemPrinterProblem(), QString(), 10000);
    QCOMPARE(station.printTarget.printerName(), queue);
    const qint32 number = fixture.append(numbered(SampleKind::Prociv, 0));
    QVERIFY(runCycleToEnd(form));
    QVERIFY2(statusText(form).startsWith(QStringLiteral("Messaggio %1 inviato a «Tablino», in coda").arg(number)),
             qPrintable(statusText(form)));
}

// Where no scheduler runs at all the machine has no printer: PDF files, and nothing to report.
void CupsPrintingTest::noSchedulerMeansPdfFiles() {
    client = std::make_unique<CupsClientScope>(absentScheduler());
    PrintingFixture fixture;
    Station station(Edition::Main, fixture.folder());
    QCOMPARE(station.printTarget.systemPrinterProblem(), QString());
    QCOMPARE(station.printTarget.printerName(), QString());
    QVERIFY(station.printTarget.describe().startsWith(QStringLiteral("file PDF in ")));
}

void CupsPrintingTest::printerFaultHeals_data() {
    QTest::addColumn<HangsFrom>("hangsFrom");
    QTest::newRow("printer failing at start") << HangsFrom::StartUp;
    QTest::newRow("printer failing mid-job") << HangsFrom::FirstJob;
    QTest::newRow("answer to the document held back") << HangsFrom::DocumentAnswer;
}

// Whatever the scheduler did to the first jobs, each message comes out of the queue exactly once once
// it answers again, and the log says "stampato" once for each; the cycle goes on meanwhile.
void CupsPrintingTest::printerFaultHeals() {
    REQUIRE_SCHEDULER();
    REQUIRE_PDF_TEXT();
    QFETCH(HangsFrom, hangsFrom);
    std::optional<HoldingProxy> proxy;
    if (hangsFrom == HangsFrom::DocumentAnswer) {
        proxy.emplace(scheduler->server(), std::chrono::seconds(5));
        QVERIFY(proxy->listening());
    }
    client = std::make_unique<CupsClientScope>(proxy ? proxy->server() : scheduler->server());
    PrintingFixture fixture;
    fixture.appendToDirectory({});
    const QStringList before = scheduler->jobDocuments();
    if (hangsFrom == HangsFrom::StartUp)
        scheduler->freeze();
    Station station(Edition::Main, fixture.folder());
    MainWindow form(station);
    qint64 now = 0;
    form.useClock([&now] { return now; });
    if (hangsFrom == HangsFrom::FirstJob) {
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
    if (hangsFrom == HangsFrom::StartUp) {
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
    const QStringList documents = newDocuments(*scheduler, before);
    QCOMPARE(copiesOf(documents, QStringLiteral("MODULO MESSAGGIO")), 2);
    QCOMPARE(copiesOf(documents, QStringLiteral("Cronometristi")), 1);
    QVERIFY(form.cycle().retries().entries().isEmpty());
    QVERIFY(form.jobFollower().jobs().isEmpty());
}

void CupsPrintingTest::windowNeverWaitsForTheScheduler_data() {
    QTest::addColumn<Unanswering>("kind");
    QTest::newRow("stopped cupsd") << Unanswering::Frozen;
    QTest::newRow("silent") << Unanswering::Silent;
    QTest::newRow("trickling") << Unanswering::Trickling;
}

// Jobs, retries and questions about them meet a scheduler that does not answer: the window's event
// loop never goes 100 ms without running, and the threads and open files of the process stay as
// they were.
void CupsPrintingTest::windowNeverWaitsForTheScheduler() {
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
    const qint64 longest = longestStall([&] { rounds(6); });
    scheduler->thaw();
    qInfo("longest stall of the event loop: %lld ms; threads %d → %d, open files %d → %d", longest, threads,
          threadCount(), files, openFileCount());
    QVERIFY2(longest < 100, qPrintable(QString::number(longest)));
    QVERIFY(threadCount() <= threads + 1);
    QVERIFY(openFileCount() <= files + 2);
    for (const QStringList& fields : logLines(fixture.folder()).mid(1))
        QVERIFY2(!fields.last().startsWith(QStringLiteral("stampato")), qPrintable(fields.join(QLatin1Char(','))));
}

void CupsPrintingTest::jobsAreFollowedToPaper_data() {
    QTest::addColumn<JobFate>("fate");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("status");
    QTest::newRow("paused with a reason, then released")
        << JobFate::PausedThenReleased
        << QStringList{QStringLiteral("inviato a «Tablino», in coda"), QStringLiteral("in attesa: Carta finita nel cassetto 1"),
                       QStringLiteral("stampato")}
        << QStringLiteral("stampato su stampante Tablino (lavoro ");
    QTest::newRow("cancelled at the printer")
        << JobFate::CancelledAtPrinter
        << QStringList{QStringLiteral("inviato a «Tablino», in coda"), QStringLiteral("in attesa: Carta finita nel cassetto 1"),
                       QStringLiteral("annullata")}
        << QStringLiteral("stampa annullata su «Tablino», non la rimando");
    QTest::newRow("network printer that cannot be reached")
        << JobFate::PrinterUnreachable
        << QStringList{QStringLiteral("inviato a «Irraggiungibile», in coda"), QStringLiteral("bloccata da 1 minuto")}
        << QStringLiteral("stampa bloccata su «Irraggiungibile» da 1 minuto: ");
}

// A job the queue took is followed by its id: "stampato" only once the scheduler says it is
// completed, the paused queue's own reason meanwhile, "annullata" for a job cancelled at the
// printer (never sent again), "bloccata" for one that does not move; a log line for each state.
void CupsPrintingTest::jobsAreFollowedToPaper() {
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
        return QTest::qWaitFor([&] {
            form.jobFollower().check();
            now += 1000;
            return logOutcomes(fixture.folder(), number).filter(outcome).size() > 0;
        }, 20000);
    };
    if (fate != JobFate::PrinterUnreachable) {
        QVERIFY2(followedUntil(QStringLiteral("in attesa")), logText(fixture.folder()).constData());
        QVERIFY2(statusText(form).contains(QStringLiteral("in attesa su «Tablino»: Carta finita nel cassetto 1")),
                 qPrintable(statusText(form)));
        if (fate == JobFate::CancelledAtPrinter)
            QVERIFY(scheduler->run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}));
        else
            QVERIFY(scheduler->run(QStringLiteral("cupsenable"), {queue}));
    }
    QVERIFY2(followedUntil(outcomes.last()), logText(fixture.folder()).constData());
    QVERIFY2(statusText(form).contains(status), qPrintable(statusText(form)));
    QStringList logged = logOutcomes(fixture.folder(), number);
    QCOMPARE(logged.size(), outcomes.size());
    for (qsizetype index = 0; index < outcomes.size(); ++index)
        QVERIFY2(logged.at(index).startsWith(outcomes.at(index)) && logged.at(index).contains(QStringLiteral("(lavoro ")),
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

// tablino-render draws PDF files only: with a scheduler that never answers it finishes and never
// connects to it.
void CupsPrintingTest::pageRendererNeverAsksTheScheduler() {
    SilentScheduler silent;
    QVERIFY(silent.listening());
    PrintingFixture fixture;
    fixture.append(numbered(SampleKind::Prociv, 7));
    QProcess render;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), silent.server());
    render.setProcessEnvironment(environment);
    const QString output = fixture.pdfPath(QStringLiteral("modulo.pdf"));
    render.start(QStringLiteral(TABLINO_RENDER_PROGRAM),
                 {QStringLiteral("prociv"),
                  QDir(fixture.folder()).filePath(QStringLiteral("mail/00000007.MES")), output});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    QVERIFY(QFileInfo(output).size() > 0);
    QCOMPARE(silent.takeConnections(), 0);
}

// While a job's hand-over waits for the scheduler, news of an earlier job changes the state, but the
// state file never stands past the job in hand without holding it: a crash then would lose it.
void CupsPrintingTest::stateNeverLosesTheJobInHand() {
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
    QVERIFY(QTest::qWaitFor([&] { return askJob({queue, form.jobFollower().jobs().first().jobId, {}, 0}).state ==
                                         JobState::Completed; }, 10000));

    qputenv("CUPS_SERVER", proxy.server().toLocal8Bit()); // the next hand-over's answer comes late
    const qint32 second = fixture.append(numbered(SampleKind::Rally, 0));
    // The question about the first job goes to the worker first: its answer comes during the hand-over.
    form.jobFollower().check();
    form.runCycle();
    QVERIFY(form.printing());
    QVERIFY(QTest::qWaitFor([&] { return printedLines(fixture.folder(), first) == 1; }, 10000));
    QVERIFY(form.printing());
    const QByteArray inHand = fileBytes(QDir(fixture.folder()).filePath(stateFileName));
    QVERIFY2(inHand.contains("posizione 1\n") || inHand.contains("riprova " + QByteArray::number(second)),
             inHand.constData());
    QTRY_VERIFY_WITH_TIMEOUT(!form.printing(), 10000);
    const QByteArray after = fileBytes(QDir(fixture.folder()).filePath(stateFileName));
    QVERIFY2(after.contains("posizione 2\n") && after.contains("riprova " + QByteArray::number(second)),
             after.constData());
}

// A reprint asked while the cycle's job is with a slow scheduler prints after it: both reach the queue.
void CupsPrintingTest::reprintWaitsForTheCyclesJob() {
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

QTEST_MAIN(CupsPrintingTest)
#include "test_cupsprinting.moc"
