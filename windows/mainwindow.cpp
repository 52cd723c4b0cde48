#include "mainwindow.h"

#include "controltable.h"
#include "eventlist.h"
#include "helpwindow.h"
#include "logentries.h"
#include "printerhealth.h"
#include "settingsdialog.h"
#include "skippedmessagesbar.h"
#include "station.h"
#include "stationchoice.h"
#include "station/cyclestate.h"
#include "station/messagedirectory.h"
#include "station/reprint.h"
#include "station/settings.h"
#include "station/stationfiles.h"
#include "station/stationlog.h"
#include "windowlook.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTime>
#include <QTimer>

namespace tablino {

namespace {

using Controls = MainWindow::Controls;

constexpr ControlEntry<Controls, QLabel> labels[] = {
    {"recordCountCaption", nullptr, {"Messaggi presenti", 120, 120, 1695, 255}},
    {"recordCountLabel", &Controls::recordCountLabel, {"-", 2640, 120, 855, 255}},
    {"newestNumberCaption", nullptr, {"Ultimo numero", 3720, 120, 1335, 255}},
    {"newestNumberLabel", &Controls::newestNumberLabel, {"-", 5040, 120, 975, 255}},
    {"examinedNumberCaption", nullptr, {"Ultimo numero esaminato", 120, 480, 2415, 255}},
    {"examinedNumberLabel", &Controls::examinedNumberLabel, {"-", 2640, 480, 855, 255}},
    {"examinedSenderCaption", nullptr, {"Da", 3720, 480, 375, 255}},
    {"examinedSenderLabel", &Controls::examinedSenderLabel, {"-", 4200, 480, 1335, 255}},
    {"examinedDestinationCaption", nullptr, {"Dest.", 5760, 480, 495, 255}},
    {"examinedDestinationLabel", &Controls::examinedDestinationLabel, {"-", 6360, 480, 1455, 255}},
    {"examinedTitleCaption", nullptr, {"Titolo", 2640, 840, 735, 255}},
    // Ends with the fields above it, inside the window: a longer title is shortened with "…".
    {"examinedTitleLabel", &Controls::examinedTitleLabel, {"-", 3720, 840, 4095, 255}},
    {"destinationsCaption",
     &Controls::destinationsCaption,
     {"&Destinazioni da stampare", 120, 1200, 2415, 255}},
    {"printedNumberCaption", nullptr, {"Ultimo messaggio stampato", 120, 1560, 2535, 255}},
    {"printedNumberLabel", &Controls::printedNumberLabel, {"-", 2640, 1560, 855, 255}},
    {"printedSenderCaption", nullptr, {"Da", 3720, 1560, 375, 255}},
    {"printedSenderLabel", &Controls::printedSenderLabel, {"-", 4200, 1560, 1335, 255}},
    {"printedDestinationCaption", nullptr, {"Dest.", 5760, 1560, 495, 255}},
    {"printedDestinationLabel", &Controls::printedDestinationLabel, {"-", 6360, 1560, 1455, 255}},
    {"printedTitleCaption", nullptr, {"Titolo", 120, 1920, 735, 255}},
    {"printedTitleLabel", &Controls::printedTitleLabel, {"-", 960, 1920, 4815, 255}},
    {"headerLinesCaption", &Controls::headerLinesCaption, {"Righe i&ntestazione", 120, 2280, 1695, 255}},
    {"leftMarginCaption", &Controls::leftMarginCaption, {"&Margine sinistro", 3360, 2280, 1455, 255}},
    // Below the button row: what became of the last message, and every failure.
    {"statusLine", &Controls::statusLine, {nullptr, 120, 3240, 7695, 255}},
};
constexpr ControlEntry<Controls, QLineEdit> fields[] = {
    {"destinationsEdit", &Controls::destinationsEdit, {nullptr, 2640, 1200, 5175, 285}},
    {"headerLinesEdit", &Controls::headerLinesEdit, {nullptr, 1920, 2280, 495, 285}},
    {"leftMarginEdit", &Controls::leftMarginEdit, {nullptr, 4920, 2280, 495, 285}},
};
constexpr ControlEntry<Controls, QCheckBox> checkBoxes[] = {
    {"printOwnCheck", &Controls::printOwnCheck, {"Stampa pr&opri", 6300, 1920, 1515, 255}},
    {"previewCheck", &Controls::previewCheck, {"Ant&eprima", 6300, 2340, 1275, 255}},
};
constexpr ControlEntry<Controls, QPushButton> buttons[] = {
    {"startPauseButton", &Controls::startPauseButton, {"&Avvia il server", 120, 2760, 1575, 375}},
    {"settingsButton", &Controls::settingsButton, {"&Impostazioni", 2160, 2760, 1575, 375}},
    {"reprintButton", &Controls::reprintButton, {"&Ristampa", 4200, 2760, 1575, 375}},
    {"finishButton", &Controls::finishButton, {"&Fine", 6240, 2760, 1575, 375}},
    // Under the status line, the desk's own: the event list, the station folder, about and help.
    {"eventsButton", &Controls::eventsButton, {"E&venti", 120, 3600, 1335, 375}},
    {"stationFolderButton",
     &Controls::stationFolderButton,
     {"Cartella della s&tazione…", 1560, 3600, 2655, 375}},
    {"aboutButton", &Controls::aboutButton, {"Informa&zioni", 4320, 3600, 1815, 375}},
    {"helpButton", &Controls::helpButton, {"Ai&uto", 6240, 3600, 1575, 375}},
};

// The window grows by the status line and the row under it; the skipped-messages bar and the event
// list, while shown, come below.
constexpr int windowWidth = 7980;
constexpr int windowHeight = 4125;
constexpr int eventListHeight = 2520;

const QString startCaption = QStringLiteral("&Avvia il server");
const QString pauseCaption = QStringLiteral("&Pausa");
const QString runningTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC");
const QString pausedTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC (in pausa)");

QString sourcePrefix(JobSource source) {
    switch (source) {
    case JobSource::Retry:
        return QStringLiteral("Nuovo tentativo: ");
    case JobSource::LateText:
        return QStringLiteral("Testo arrivato in ritardo: ");
    case JobSource::Skipped:
        return QStringLiteral("Arrivato a TABLINO chiuso: ");
    case JobSource::NewRecord:
        break;
    }
    return {};
}

} // namespace

MainWindow::MainWindow(Station& station, const StartOptions& options, QWidget* parent)
    : QWidget(parent)
    , station_(station)
    , cycleTimer_(new QTimer(this))
    , cycle_(station.edition)
    , dispatcher_(station, this)
    , printerHealth_(new PrinterHealth(spooler_, this))
    , jobFollower_(new JobFollower(
          spooler_, [this] { return nowMs_(); }, this))
    , stateWriter_(new StateWriter(station.folder, this))
    , skippedBar_(new SkippedMessagesBar(this))
    , eventList_(new EventList(this)) {
    setWindowIcon(mainWindowIcon());
    paintBackground(this, QColor(lightGrey));
    createControls(this, controls_, labels);
    createControls(this, controls_, fields);
    createControls(this, controls_, checkBoxes);
    createControls(this, controls_, buttons);
    // Alt and a caption's underlined letter reach its control; no other Alt key types into a field.
    controls_.destinationsCaption->setBuddy(controls_.destinationsEdit);
    controls_.headerLinesCaption->setBuddy(controls_.headerLinesEdit);
    controls_.leftMarginCaption->setBuddy(controls_.leftMarginEdit);
    for (QLineEdit* field : {controls_.destinationsEdit, controls_.headerLinesEdit, controls_.leftMarginEdit})
        field->installEventFilter(this);
    eventList_->hide();
    controls_.eventsButton->setCheckable(true);
    fitLayoutToFont(this);
    cycleTimer_->setObjectName(QStringLiteral("cycleTimer"));
    // Ctrl+Q on every desktop: the platform's own Quit key may have no binding.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &MainWindow::finish);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &MainWindow::showHelp);

    connect(cycleTimer_, &QTimer::timeout, this, &MainWindow::runCycle);
    connect(controls_.startPauseButton, &QPushButton::clicked, this, &MainWindow::startOrPause);
    connect(controls_.settingsButton, &QPushButton::clicked, this, &MainWindow::openSettings);
    connect(controls_.reprintButton, &QPushButton::clicked, this, &MainWindow::reprint);
    connect(controls_.finishButton, &QPushButton::clicked, this, &MainWindow::finish);
    connect(controls_.eventsButton, &QPushButton::toggled, this, &MainWindow::showEvents);
    connect(controls_.stationFolderButton, &QPushButton::clicked, this, &MainWindow::changeStation);
    connect(controls_.aboutButton, &QPushButton::clicked, this, [this] { showAbout(this, station_); });
    connect(controls_.helpButton, &QPushButton::clicked, this, &MainWindow::showHelp);
    connect(printerHealth_, &PrinterHealth::changed, this, &MainWindow::showPrinterHealth);
    connect(jobFollower_, &JobFollower::news, this, &MainWindow::showFollowedJob);
    connect(jobFollower_, &JobFollower::settled, this, &MainWindow::takeSettled);
    connect(stateWriter_, &StateWriter::failed, this, &MainWindow::stateNotWritten);
    connect(skippedBar_, &SkippedMessagesBar::printAsked, this, &MainWindow::printSkipped);
    connect(skippedBar_, &SkippedMessagesBar::dismissAsked, this, &MainWindow::dismissSkipped);

    setTabChain({controls_.destinationsEdit, controls_.finishButton, controls_.settingsButton,
                 controls_.headerLinesEdit, controls_.startPauseButton, controls_.reprintButton,
                 controls_.leftMarginEdit, controls_.previewCheck, controls_.printOwnCheck,
                 skippedBar_->printButton(), skippedBar_->dismissButton(), controls_.eventsButton,
                 eventList_, controls_.stationFolderButton, controls_.aboutButton, controls_.helpButton});
    controls_.destinationsEdit->setFocus();

    clock_.start();
    startUp(options);
}

void MainWindow::startUp(const StartOptions& options) {
    QStringList problems;
    const Result<Settings> loaded = loadAtStartup(station_.folder, station_.edition);
    if (loaded)
        station_.settings = loaded.value();
    else
        problems << loaded.errorMessage() + QStringLiteral(": uso le impostazioni predefinite");
    setWindowTitle(pausedTitle);
    controls_.destinationsEdit->setText(station_.settings.destinations);
    controls_.headerLinesEdit->setText(station_.settings.headerLines);
    controls_.leftMarginEdit->setText(station_.settings.leftMargin);
    cycleTimer_->setInterval(options.tickIntervalMs);
    const QString folderProblem = wrongFolderProblem(station_.folder);
    directoryMissing_ = !folderProblem.isEmpty();
    if (directoryMissing_)
        problems << folderProblem;
    cycleStart_.resume = options.resume || options.startRunning;
    jobFollower_->setStallLimit(options.stallLimitMs);
    if (const Result<std::optional<CycleState>> saved = loadState(station_.folder)) {
        cycleStart_.saved = saved.value();
        // Jobs a scheduler took are followed whether or not the old messages are printed.
        if (cycleStart_.saved) {
            for (const FollowedJob& job : cycleStart_.saved->followed)
                jobFollower_->follow(job);
        }
    } else
        problems << saved.errorMessage() + QStringLiteral(": parto dai messaggi nuovi");
    if (const QString started = startCycle(); !started.isEmpty())
        problems << started;
    offerSkipped();
    // However thick the frame, the inside keeps the status line, and the bar under it, in view.
    placeInTwips(this, 200, 200, windowWidth, insideHeight_);
    if (!cycleStarted_)
        problems.last() += QStringLiteral(": riprovo al prossimo ciclo");
    if (const QString printer = station_.printTarget.systemPrinterProblem(); !printer.isEmpty())
        problems << printer + QStringLiteral(": stampante di sistema sconosciuta, la richiedo a ogni stampa");
    if (!problems.isEmpty())
        showStatus(problems.join(QStringLiteral("; ")));
    if (options.startRunning)
        startOrPause();
}

void MainWindow::runCycle() {
    if (printing())
        return;
    cycleRunning_ = true;
    keepLockFile();
    checkStationFolder();
    askForSystemPrinter();
    settleUncertainJob();
    // Until the directory has been read once, the messages already in it are not known: reading it
    // now keeps them from being printed as new.
    if (!cycleStarted_) {
        const QString started = startCycle();
        showStatus(cycleStarted_ && started.isEmpty()
                       ? QStringLiteral("Directory dei messaggi letta: il server parte da qui")
                       : started);
        offerSkipped();
        return endPrinting(cycleRunning_);
    }
    const TickInputs inputs{controls_.destinationsEdit->text(), controls_.previewCheck->isChecked(),
                            controls_.printOwnCheck->isChecked(), station_.settings.callsign, nowMs_()};
    const TickResult result = cycle_.tick(station_.folder, inputs, station_.current);
    showTick(result);
    offerSkipped();
    const Status abandonedLogged = logAbandoned();
    if (printedBeforeInterruption(result))
        return endPrinting(cycleRunning_);
    if (result.route != Route::None) {
        jobInHand_ = true;
        showPrinted();
        const CurrentMessage message = station_.current;
        const Dispatched outcome =
            dispatcher_.dispatch(result.route, Handover::Cycle, result.openPreview, plainFields());
        if (outcome.handOver && outcome.failures.isEmpty())
            return handOver(outcome, [this, result, message](const Dispatched& sent) {
                endCycleJob(result, message, sent);
            });
        return endCycleJob(result, message, outcome);
    }
    QStringList status;
    Status logged = success();
    if (result.problem)
        status << *result.problem;
    if (result.examined && result.decision != Decision::Pending)
        logged = appendToLog(station_.folder, examinedLogEntry(*result.examined, result.decision,
                                                               result.problem.value_or(QString())));
    keepState();
    if (!logged)
        status << logged.errorMessage();
    else if (!abandonedLogged)
        status << abandonedLogged.errorMessage();
    showStatus(status.join(QStringLiteral("; ")));
    watchPrinter(WatchOccasion::Tick);
    endPrinting(cycleRunning_);
}

void MainWindow::endCycleJob(const TickResult& result, const CurrentMessage& message,
                             const Dispatched& outcome) {
    jobInHand_ = false;
    const std::optional<Submission>& submission = outcome.submission;
    const JobOutcome job = !outcome.failures.isEmpty()            ? JobOutcome::Failed
                           : outcome.cancelled                    ? JobOutcome::Cancelled
                           : !submission                          ? JobOutcome::Printed
                           : submission->end == HandOverEnd::Sent ? JobOutcome::Sent
                                                                  : JobOutcome::Uncertain;
    QStringList status;
    status << sourcePrefix(result.source) + outcomeText(message.number, outcome);
    const Status logged =
        appendToLog(station_.folder, jobLogEntry(jobEvent(result.source), message, result.route, outcome));
    const QString printer = outcome.handOver ? outcome.handOver->printer : QString();
    const int jobId = submission ? submission->jobId : 0;
    const qint64 startedAt = submission ? submission->startedAt : 0;
    if (const QString retry = cycle_.jobDone(job, nowMs_(), {jobId, printer, startedAt}); !retry.isEmpty())
        status.last() += QStringLiteral(" (%1)").arg(retry);
    if (job == JobOutcome::Sent)
        jobFollower_->follow({recordOf(message), result.route, printer, jobId, false});
    keepState();
    if (!logged)
        status << logged.errorMessage();
    showStatus(status.join(QStringLiteral("; ")));
    watchPrinter(WatchOccasion::JobEnded);
    endPrinting(cycleRunning_);
}

bool MainWindow::printedBeforeInterruption(const TickResult& result) {
    // Only a state that says when it was kept tells an earlier run's PDF from this one's.
    if (!result.fromLastRun || result.route == Route::None || !cycleStart_.saved ||
        cycleStart_.saved->keptAtMs <= 0)
        return false;
    // A second's margin, since a file's time may lag the clock by a few milliseconds.
    const QDateTime keptAt = QDateTime::fromMSecsSinceEpoch(cycleStart_.saved->keptAtMs - 1000);
    const CurrentMessage& message = station_.current;
    const QString printer = station_.printTarget.printerName();
    QString said;
    QString where;
    QString outcome;
    if (printer.isEmpty()) {
        const std::optional<QString> file =
            station_.printTarget.pdfPrintedSince(message.number, jobKindFor(result.route), keptAt);
        if (!file)
            return false;
        cycle_.jobDone(JobOutcome::Printed, nowMs_());
        where = *file;
        outcome = QStringLiteral("già stampato prima dell'interruzione");
        said =
            QStringLiteral("Messaggio %1 già stampato prima dell'interruzione nel file %2: non lo ristampo")
                .arg(message.number)
                .arg(QDir::toNativeSeparators(*file));
    } else {
        // Asked at once by the job's name among the scheduler's jobs since then, as for a hand-over
        // whose end was not heard; sent again only if it is not there.
        cycle_.jobDone(JobOutcome::Uncertain, nowMs_() - RetryList::retryIntervalMs,
                       {0, printer, keptAt.toSecsSinceEpoch()});
        where = QStringLiteral("stampante %1").arg(printer);
        outcome = QStringLiteral("forse già stampato prima dell'interruzione: lo chiedo a «%1»").arg(printer);
        said = QStringLiteral("Messaggio %1 forse già stampato prima dell'interruzione: lo chiedo a «%2»")
                   .arg(message.number)
                   .arg(printer);
    }
    QStringList status{sourcePrefix(result.source) + said};
    if (const Status logged = appendToLog(
            station_.folder, messageLogEntry(jobEvent(result.source), message, result.route, where, outcome));
        !logged)
        status << logged.errorMessage();
    keepState();
    showStatus(status.join(QStringLiteral("; ")));
    return true;
}

void MainWindow::handOver(Dispatched outcome, std::function<void(const Dispatched&)> done) {
    const std::shared_ptr<const PrinterHandOver> job = outcome.handOver;
    spooler_.ask([job] { return handOverNow(*job); })
        .then(this, [outcome, done = std::move(done)](const Submission& submission) mutable {
            outcome.submission = submission;
            if (submission.end == HandOverEnd::Failed)
                outcome.failures << submission.failure;
            done(outcome);
        });
}

Status MainWindow::logAbandoned() {
    Status logged = success();
    for (const RetryEntry& entry : cycle_.takeAbandoned()) {
        if (const Status line = appendToLog(station_.folder, abandonedLogEntry(entry)); !line)
            logged = line;
    }
    return logged;
}

void MainWindow::endPrinting(bool& running) {
    running = false;
    emit printingEnded();
}

void MainWindow::askForSystemPrinter() {
    if (askingForPrinters_ || station_.printTarget.systemPrinterProblem().isEmpty())
        return;
    askingForPrinters_ = true;
    spooler_.ask([] { return discoverPrinters(); }).then(this, [this](const PrinterList& system) {
        askingForPrinters_ = false;
        // The operator may have chosen a printer meanwhile.
        if (!station_.printTarget.systemPrinterProblem().isEmpty())
            station_.printTarget.useSystemPrinter(system);
    });
}

void MainWindow::settleUncertainJob() {
    if (jobFollower_->settling())
        return;
    if (const std::optional<RetryEntry> due = cycle_.uncertainDue(nowMs_()))
        jobFollower_->settle(*due);
}

void MainWindow::takeSettled(const RetryEntry& job, bool taken, int jobId) {
    if (!cycle_.settleUncertain(job.record.number, job.jobId, taken, nowMs_()))
        return;
    const qint32 number = job.record.number;
    QString said;
    if (taken) {
        jobFollower_->follow({job.record, job.route, job.printer, jobId, false});
        said = QStringLiteral("Messaggio %1: «%2» l'aveva ricevuto, non lo rimando")
                   .arg(number)
                   .arg(job.printer) +
               jobIdText(jobId);
    } else {
        said = QStringLiteral("Messaggio %1: «%2» non l'aveva ricevuto per intero, lo rimando")
                   .arg(number)
                   .arg(job.printer);
    }
    QStringList status{said};
    if (const Status logged = appendToLog(station_.folder, settledLogEntry(job, taken, jobId)); !logged)
        status << logged.errorMessage();
    keepState();
    showStatus(status.join(QStringLiteral("; ")));
}

void MainWindow::showFollowedJob(const FollowedJob& job, const JobNews& news) {
    QStringList status{followedStatusText(job, news)};
    if ((news.phase == JobPhase::Aborted || news.phase == JobPhase::Lost) && !job.reprint) {
        cycle_.retryLostJob(job.record, job.route, nowMs_());
        status.last() += QStringLiteral(" (nuovo tentativo fra %1 s, per %2 minuti)")
                             .arg(RetryList::retryIntervalMs / 1000)
                             .arg(RetryList::retryWindowMs / 60000);
    }
    if (const Status logged = appendToLog(station_.folder, followedLogEntry(job, news)); !logged)
        status << logged.errorMessage();
    keepState();
    showStatus(status.join(QStringLiteral("; ")));
}

QString MainWindow::startCycle() {
    cycleStart_.nowMs = nowMs_();
    const Result<StartReport> started = cycle_.start(station_.folder, cycleStart_);
    cycleStarted_ = started.ok();
    if (!started)
        return started.errorMessage();
    QStringList status;
    if (const QString report = startReportText(started.value(), cycleStart_); !report.isEmpty())
        status << report;
    if (const int removed = station_.printTarget.removeLeftoverParts(); removed > 0)
        status << (removed == 1 ? QStringLiteral("rimosso 1 file .part di una stampa interrotta")
                                : QStringLiteral("rimossi %1 file .part di stampe interrotte").arg(removed));
    keepState();
    return status.join(QStringLiteral("; "));
}

void MainWindow::offerSkipped() {
    skippedBar_->offer(cycle_.printingSkipped() ? QList<SkippedRange>() : cycle_.skipped());
    fitBottom();
}

void MainWindow::showEvents(bool shown) {
    eventList_->setVisible(shown);
    fitBottom();
    if (shown)
        eventList_->setFocus();
}

void MainWindow::fitBottom() {
    int bottom = windowHeight;
    if (!skippedBar_->isHidden()) {
        placeChildInTwips(skippedBar_, 120, bottom - 60, 7695, 375);
        bottom += SkippedMessagesBar::heightTwips;
    }
    if (!eventList_->isHidden()) {
        placeChildInTwips(eventList_, 120, bottom - 60, 7695, eventListHeight - 120);
        bottom += eventListHeight;
    }
    const int before = insideHeight_;
    insideHeight_ = bottom;
    // Before the window shows, its placement makes room for what is shown.
    if (!isVisible() || before == bottom)
        return;
    // Taken before the minimum changes, since a larger minimum already grows the window.
    const int height = this->height() + twipsToPixels(this, bottom) - twipsToPixels(this, before);
    setMinimumHeight(minimumHeight() + height - this->height());
    resize(width(), height);
}

void MainWindow::printSkipped() {
    const QString skipped = skippedText(cycle_.skipped());
    cycle_.printSkipped();
    offerSkipped();
    showStatus(QStringLiteral("Stampo %1, uno per ciclo, dopo i messaggi nuovi").arg(skipped));
}

void MainWindow::dismissSkipped() {
    const QString skipped = skippedText(cycle_.dismissSkipped());
    const Status logged =
        appendToLog(station_.folder, stationLogEntry(QStringLiteral("ignorati"),
                                                     QStringLiteral("non stampati, per scelta: ") + skipped));
    keepState();
    offerSkipped();
    const QString said = QStringLiteral("Non stampo %1").arg(skipped);
    showStatus(logged ? said : said + QStringLiteral("; ") + logged.errorMessage());
}

void MainWindow::keepState() {
    // The job in hand is past the saved position and in no list yet: written now, a state file would
    // lose it to a crash. Its end writes the state.
    if (jobInHand_)
        return;
    // Until the cycle knows its place in the directory, the saved place is the only one there is.
    if (!cycleStarted_)
        return;
    CycleState state = cycle_.state();
    state.followed = jobFollower_->jobs();
    const QByteArray bytes = formatState(state);
    if (bytes == keptState_)
        return;
    keptState_ = bytes;
    state.keptAtMs = QDateTime::currentMSecsSinceEpoch();
    stateWriter_->write(state);
}

void MainWindow::stateNotWritten(const QString& reason) {
    keptState_.clear(); // the next change tries again
    showStatus(reason);
}

void MainWindow::startOrPause() {
    const bool start = !cycleTimer_->isActive();
    controls_.startPauseButton->setText(start ? pauseCaption : startCaption);
    setWindowTitle(start ? runningTitle : pausedTitle);
    if (start)
        cycleTimer_->start();
    else
        cycleTimer_->stop();
}

void MainWindow::openSettings() {
    SettingsDialog dialog(station_, this);
    if (!dialog.problem().isEmpty())
        showStatus(dialog.problem());
    dialog.exec();
    if (!dialog.problem().isEmpty())
        showStatus(dialog.problem());
    choosePrinter();
}

void MainWindow::choosePrinter() {
    if (askingForPrinters_)
        return showStatus(QStringLiteral("Scelta della stampante non aperta: il servizio di stampa CUPS "
                                         "non ha ancora risposto alla domanda precedente"));
    askingForPrinters_ = true;
    spooler_.ask([] { return discoverPrinters(); }).then(this, [this](const PrinterList& system) {
        askingForPrinters_ = false;
        openPrinterChoice(system);
    });
}

void MainWindow::openPrinterChoice(const PrinterList& system) {
    if (!system.failure.isEmpty() && !system.noScheduler)
        return showStatus(QStringLiteral("Scelta della stampante non aperta: %1").arg(system.failure));
    if (!station_.printTarget.systemPrinterProblem().isEmpty())
        station_.printTarget.useSystemPrinter(system);
    if (!printerChoice_)
        printerChoice_ = std::make_unique<QPrinter>();
    station_.printTarget.prepareChoice(*printerChoice_);
    QPrintDialog printDialog(printerChoice_.get(), this);
    if (printDialog.exec() != QDialog::Accepted)
        return;
    station_.printTarget.adopt(*printerChoice_);
    showStatus(QStringLiteral("Stampe da ora in poi: %1").arg(station_.printTarget.describe()));
}

void MainWindow::reprint() {
    if (const Status loaded = reloadSettings(station_); !loaded)
        return reportReprintFailure(loaded.errorMessage());

    const Result<QList<ReprintChoice>> recent = recentMessages(station_.folder);
    if (!recent)
        showStatus(recent.errorMessage());
    const QList<ReprintChoice> choices = recent.ok() ? recent.value() : QList<ReprintChoice>();
    const std::optional<QString> answer = askReprintNumber(choices);
    if (!answer || answer->trimmed().isEmpty())
        return;
    const std::optional<qint32> number = tablino::reprintNumber(*answer, choices);
    if (!number)
        return reportReprintFailure(QStringLiteral("La risposta non è un numero di messaggio intero"));
    // A cycle printing now ends first: both jobs print, one after the other.
    if (printing()) {
        QEventLoop waiting;
        connect(this, &MainWindow::printingEnded, &waiting, [&] {
            if (!printing())
                waiting.quit();
        });
        waiting.exec();
    }
    reprintNumber(*number);
}

void MainWindow::reprintNumber(qint32 number) {
    reprintRunning_ = true;
    if (const Status found = lookUpForReprint(station_.folder, number, station_.current); !found) {
        endPrinting(reprintRunning_);
        return reportReprintFailure(found.errorMessage());
    }
    showPrinted();
    if (!QFileInfo(station_.current.textFile).isFile()) {
        endPrinting(reprintRunning_);
        return reportReprintFailure(QStringLiteral("Il testo del messaggio %1 (%2) non c'è")
                                        .arg(number)
                                        .arg(station_.current.textPath));
    }
    const CurrentMessage message = station_.current;
    const Route route = reprintRoute(message.destination, station_.edition);
    const auto reprinted = [this, message, route](const Dispatched& outcome) {
        QString said = outcomeText(message.number, outcome);
        if (const Status logged = appendToLog(
                station_.folder, jobLogEntry(QStringLiteral("ristampa"), message, route, outcome));
            !logged)
            said += QStringLiteral("; ") + logged.errorMessage();
        const std::optional<Submission>& submission = outcome.submission;
        // A reprint whose hand-over is uncertain is followed by its id, when the scheduler gave one:
        // the follower says whether it prints.
        if (submission && submission->end != HandOverEnd::Failed && submission->jobId > 0) {
            jobFollower_->follow(
                {recordOf(message), route, outcome.handOver->printer, submission->jobId, true});
            keepState();
        }
        showStatus(said);
        watchPrinter(WatchOccasion::JobEnded);
        endPrinting(reprintRunning_);
        // The box waits for the operator; the station goes on meanwhile.
        if (!outcome.failures.isEmpty())
            reportReprintFailure(outcome.failures.join(QLatin1Char('\n')));
        else if (submission && submission->end == HandOverEnd::Uncertain && submission->jobId == 0)
            reportReprintFailure(submission->failure);
    };
    const Dispatched outcome =
        dispatcher_.dispatch(route, Handover::Reprint, controls_.previewCheck->isChecked(), plainFields());
    if (outcome.handOver && outcome.failures.isEmpty())
        return handOver(outcome, reprinted);
    reprinted(outcome);
}

std::optional<QString> MainWindow::askReprintNumber(const QList<ReprintChoice>& choices) {
    QInputDialog prompt(this);
    prompt.setWindowTitle(QStringLiteral("Ristampa messaggio"));
    prompt.setLabelText(QStringLiteral("Numero del messaggio da ristampare:"));
    QStringList labels;
    for (const ReprintChoice& choice : choices)
        labels << choice.label;
    prompt.setComboBoxItems(labels);
    prompt.setComboBoxEditable(true);
    if (auto* field = prompt.findChild<QComboBox*>()) {
        // A typed number stays as typed: completing it to an offered line would reprint another message.
        field->setCompleter(nullptr);
        field->setInsertPolicy(QComboBox::NoInsert);
    }
    prompt.setTextValue(controls_.printedNumberLabel->text());
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    return prompt.textValue();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The destinations decide what prints: an Alt key that is no mnemonic must not type a letter.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier) &&
            !key->text().isEmpty())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::saveSettings() {
    const Status written = writeSettings(
        station_.folder,
        linesFromMainWindow(station_.settings, controls_.destinationsEdit->text(),
                            controls_.headerLinesEdit->text(), controls_.leftMarginEdit->text()));
    if (written)
        return true;
    // Quitting now would lose the edits: the operator can mend the file's place and try again.
    showStatus(written.errorMessage());
    showErrorBox(this, QStringLiteral("Impostazioni non salvate: il programma resta aperto."),
                 written.errorMessage());
    return false;
}

void MainWindow::finish() {
    if (!saveSettings())
        return;
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::changeStation() {
    const std::optional<QString> chosen = chooseStation(this, station_.folder);
    if (!chosen || QFileInfo(*chosen) == QFileInfo(station_.folder))
        return;
    nextStation_ = *chosen;
    finish();
    // Settings that could not be saved keep this station.
    if (isVisible())
        nextStation_.reset();
}

void MainWindow::showHelp() {
    if (!help_)
        help_ = new HelpWindow(this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing by the frame saves nothing; the previews go with the main window.
    cycleTimer_->stop();
    dispatcher_.closePreviews();
    event->accept();
}

void MainWindow::showTick(const TickResult& result) {
    if (!result.recordCountText.isEmpty())
        controls_.recordCountLabel->setText(result.recordCountText);
    if (result.newestNumber)
        controls_.newestNumberLabel->setText(QString::number(*result.newestNumber));
    if (const std::optional<ExaminedRecord>& examined = result.examined) {
        controls_.examinedNumberLabel->setText(QString::number(examined->number));
        showField(controls_.examinedSenderLabel, examined->sender);
        showField(controls_.examinedDestinationLabel, examined->destination);
        showField(controls_.examinedTitleLabel, examined->title);
    }
}

void MainWindow::showPrinted() {
    const CurrentMessage& message = station_.current;
    controls_.printedNumberLabel->setText(QString::number(message.number));
    showField(controls_.printedSenderLabel, message.sender);
    showField(controls_.printedDestinationLabel, message.destination);
    showField(controls_.printedTitleLabel, message.title);
}

void MainWindow::showStatus(const QString& text) {
    if (text.isEmpty())
        return;
    const QString event = QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + withShownTextPaths(text);
    showElided(controls_.statusLine, event);
    eventList_->add(withControlPictures(event));
}

void MainWindow::keepLockFile() {
    if (!station_.lock || !station_.lock->remakeFileIfGone())
        return;
    const QString said = QStringLiteral("Il file di blocco %1 era sparito o cambiato: rifatto (la cartella "
                                        "resta bloccata per questa copia)")
                             .arg(stationLockName);
    const Status logged = appendToLog(station_.folder, stationLogEntry(QStringLiteral("blocco"), said));
    showStatus(logged ? said : said + QStringLiteral("; ") + logged.errorMessage());
}

void MainWindow::checkStationFolder() {
    const QString problem = wrongFolderProblem(station_.folder);
    if (problem.isEmpty() != directoryMissing_)
        return;
    directoryMissing_ = !problem.isEmpty();
    showStatus(directoryMissing_
                   ? problem
                   : QStringLiteral("Directory dei messaggi %1 trovata nella cartella %2")
                         .arg(shownPath(directoryPath), QDir::toNativeSeparators(station_.folder)));
}

void MainWindow::reportReprintFailure(const QString& reason) {
    showStatus(QStringLiteral("Ristampa non riuscita: ") + reason);
    showErrorBox(this, QStringLiteral("Si è verificato un errore, verifica i dati!"), reason);
}

void MainWindow::watchPrinter(WatchOccasion occasion) {
    // PDF files have no queue to watch.
    if (const QString printer = station_.printTarget.printerName(); !printer.isEmpty())
        printerHealth_->check(printer, occasion);
}

void MainWindow::showPrinterHealth(const QString& printer, const QString& text) {
    QString said = text;
    if (const Status logged = appendToLog(station_.folder, printerLogEntry(printer, text)); !logged)
        said += QStringLiteral("; ") + logged.errorMessage();
    showStatus(said);
}

PlainFields MainWindow::plainFields() const {
    return {controls_.headerLinesEdit->text(), controls_.leftMarginEdit->text()};
}

} // namespace tablino
