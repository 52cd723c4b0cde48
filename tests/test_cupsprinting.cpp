#include "cupsfixture.h"
#include "cupsstation.h"
#include "fixtures.h"
#include "printingfixture.h"
#include "spooler/jobstatus.h"
#include "station/cyclestate.h"
#include "station/reprint.h"
#include "station/retrylist.h"
#include "station/stationlog.h"
#include "uitesting.h"
#include "windows/dispatcher.h"
#include "windows/mainwindow.h"
#include "windows/settingsdialog.h"
#include "engine/station.h"

#include <cups/cups.h>

#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace tablino;

namespace {

// The same name is written out in the printer URI of jobAttributes() and in the expected texts, so
// a change here has to be made there too.
const QString queue = QStringLiteral("Tablino");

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

// The job's attributes as the scheduler keeps them: name and first value.
QMap<QByteArray, QByteArray> jobAttributes(int jobId) {
    QMap<QByteArray, QByteArray> found;
    // Connects without encryption and gives up after 30000 ms. On failure the map stays empty, so
    // the caller's comparisons fail on missing values instead of stopping the program.
    // cupsServer() answers for the calling thread, which is why setUpReachesTheJob() resets it
    // first.
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    if (!http)
        return found;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    // A job is addressed by its printer's URI and its job-id together, and IPP wants the target
    // attributes at the head of the operation group, so the order of these calls matters.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/printers/Tablino");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest() frees the request itself, so only the response is deleted below. A null
    // response is harmless: the loop finds no attribute and ippDelete() accepts null.
    ipp_t* response = cupsDoRequest(http, request, "/");
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute;
         attribute = ippNextAttribute(response)) {
        // Separators between attribute groups have no name and would give a null key.
        if (!ippGetName(attribute))
            continue;
        // Longer values are cut to 255 characters and a terminator, which is ample for the
        // keywords and names compared here.
        char value[256];
        ippAttributeString(attribute, value, sizeof value);
        // The name and the value are copied into byte arrays, so the map outlives the response. If
        // a name comes twice, the later value stays.
        found.insert(ippGetName(attribute), value);
    }
    ippDelete(response);
    httpClose(http);
    return found;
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

// Three different ways for a queue not to print: Paused takes jobs and keeps them waiting,
// Rejecting takes none, OutOfPaper is only a reason the printer reports while the queue itself
// stays open.
enum class QueueFault { Paused, Rejecting, OutOfPaper };

} // namespace

Q_DECLARE_METATYPE(QueueFault)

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
    void pageRendererNeverAsksTheScheduler();

  private:
    // Created by initTestCase() even where it cannot start, so started() may be called without a
    // null check until cleanupTestCase().
    std::unique_ptr<PrivateScheduler> scheduler;
    // At most one at a time, since each scope puts back the environment it found.
    std::unique_ptr<CupsClientScope> client;
    // Holds the path handed to addRawQueue(). As a member it outlives the scheduler, which
    // cleanupTestCase() destroys explicitly.
    QTemporaryDir devices;
};

// A macro and not a function, because QSKIP returns from the function it is written in and has to
// leave the test itself. It expands to an open if statement, so it must stand alone and never
// right before an else.
#define REQUIRE_SCHEDULER()                                                                                  \
    if (!scheduler->started())                                                                               \
    QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: %1").arg(scheduler->whyNot())))

void CupsPrintingTest::initTestCase() {
    scheduler = std::make_unique<PrivateScheduler>();
    // Returns without skipping: a skip here would take the whole class with it, including the
    // tests of a silent or absent scheduler, which need no private one.
    if (!scheduler->started())
        return;
    QVERIFY2(scheduler->addRawQueue(queue, devices.filePath(QStringLiteral("stampante"))),
             qPrintable(scheduler->lastError()));
    // Makes the queue the default destination, the one the Station is expected to find by itself.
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
    // Runs after the last cleanup(), so nothing uses the pointer once it is null.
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
        const Dispatched outcome =
            handedOver(dispatcher.dispatch(route, Handover::Reprint, false, {"3", "0"}));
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
    station.printTarget.usePrinter(queue, {a5, PrintTarget::PrinterSetup::Sides::LongEdge, true, 2});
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
    // "1 stampa" is the one message the test sends to the paused queue. The other two rows send no
    // job before the fault is reported.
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
    // A line about the printer names no message.
    for (const QStringList& fields : logLines(fixture.folder())) {
        if (fields.value(1) == QLatin1String("stampante"))
            QCOMPARE(fields.value(2), QString());
    }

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
    QVERIFY2(
        said.startsWith(QStringLiteral("Messaggio %1: non si sa se «Tablino» l'ha ricevuto: il servizio di "
                                       "stampa CUPS non ha risposto entro 3 s")
                            .arg(number)),
        qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("(chiedo a CUPS fra 30 s se l'ha ricevuto, prima di rimandarlo)")),
             qPrintable(said));
    QCOMPARE(form.cycle().retries().entries().size(), 1);
    QCOMPARE(form.cycle().retries().entries().first().reason, RetryReason::Uncertain);
    QTRY_VERIFY(form.stateWritten());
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
    // The start waits out the scheduler's deadline once, not twice; the bound leaves a loaded or
    // sanitised build 2.5 s more.
    const qint64 openingBound = schedulerDeadline.count() + 2500;
    QVERIFY2(opening.elapsed() < openingBound, qPrintable(QString::number(opening.elapsed())));
    const QString unanswered = QStringLiteral("il servizio di stampa CUPS non ha risposto entro 3 s");
    QVERIFY2(statusText(form).contains(unanswered), qPrintable(statusText(form)));
    QVERIFY2(statusText(form).contains(QStringLiteral("stampante di sistema sconosciuta")),
             qPrintable(statusText(form)));

    station.printTarget.usePrinter(queue, {});
    const qint32 number = fixture.append(numbered(SampleKind::Prociv, 0));
    QElapsedTimer tick;
    tick.start();
    form.runCycle();
    QVERIFY2(tick.elapsed() < 1000, qPrintable(QString::number(tick.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(!form.printing(), 20000);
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
    QTRY_VERIFY_WITH_TIMEOUT(
        statusText(form).startsWith(QStringLiteral("Scelta della stampante non aperta: ")), 10000);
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
    QVERIFY2(
        statusText(form).startsWith(QStringLiteral("Messaggio %1 inviato a «Tablino», in coda").arg(number)),
        qPrintable(statusText(form)));
}

// Where no scheduler runs at all the machine has no printer: PDF files, and nothing to report.
void CupsPrintingTest::noSchedulerMeansPdfFiles() {
    client = std::make_unique<CupsClientScope>(absentScheduler());
    PrintingFixture fixture;
    Station station(Edition::Main, fixture.folder());
    // An empty problem together with an empty name is how "no printer" differs from "printer
    // unknown", where the problem is set as in hungScheduler().
    QCOMPARE(station.printTarget.systemPrinterProblem(), QString());
    QCOMPARE(station.printTarget.printerName(), QString());
    QVERIFY(station.printTarget.describe().startsWith(QStringLiteral("file PDF in ")));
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
    // Only the child's environment names the silent server; this process asks no scheduler here,
    // so it makes no client scope.
    environment.insert(QStringLiteral("CUPS_SERVER"), silent.server());
    render.setProcessEnvironment(environment);
    const QString output = fixture.pdfPath(QStringLiteral("modulo.pdf"));
    render.start(QStringLiteral(TABLINO_RENDER_PROGRAM),
                 {QStringLiteral("prociv"),
                  QDir(fixture.folder()).filePath(QStringLiteral("mail/00000007.MES")), output});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    QVERIFY(QFileInfo(output).size() > 0);
    // Finishing in time is not enough, since a connection could be made and given up: none may
    // have been made at all.
    QCOMPARE(silent.takeConnections(), 0);
}

// Windows and dialogs are widgets, so this test needs a full QApplication.
QTEST_MAIN(CupsPrintingTest)
#include "test_cupsprinting.moc"
