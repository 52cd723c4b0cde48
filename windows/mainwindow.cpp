/*
 * Ties the server cycle, the print dispatcher and the station's files to one window. A timer tick
 * asks the cycle what to do; when it names a route, the Current message goes to the dispatcher,
 * the outcome goes to the log and back to the cycle, and the cycle's state is then saved. A
 * reprint fills the same Current message and uses the same dispatcher, so busy_ keeps ticks,
 * reprints and the settings dialog from overlapping. The cycle is first started in the
 * constructor, before the server is set running, and later ticks retry it until it succeeds.
 * Problems are gathered as text for the status line, where showStatus also keeps a short history.
 */
#include "mainwindow.h"

#include "controltable.h"
#include "logentries.h"
#include "printerhealth.h"
#include "settingsdialog.h"
#include "station.h"
#include "station/cyclestate.h"
#include "station/messagedirectory.h"
#include "station/reprint.h"
#include "station/settings.h"
#include "station/stationfiles.h"
#include "windowlook.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTime>
#include <QTimer>

namespace tablino {

namespace {

using Controls = MainWindow::Controls;

// A row with nullptr in the second column is a caption that the window does not touch again; the
// others name the Controls member that receives the widget. The four numbers are left, top, width
// and height. The rightmost fields share one edge: 6360 + 1455, 3720 + 4095 and 120 + 7695 all
// give 7815, inside the window width of 7980.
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
    {"destinationsCaption", nullptr, {"Destinazioni da stampare", 120, 1200, 2415, 255}},
    {"printedNumberCaption", nullptr, {"Ultimo messaggio stampato", 120, 1560, 2535, 255}},
    {"printedNumberLabel", &Controls::printedNumberLabel, {"-", 2640, 1560, 855, 255}},
    {"printedSenderCaption", nullptr, {"Da", 3720, 1560, 375, 255}},
    {"printedSenderLabel", &Controls::printedSenderLabel, {"-", 4200, 1560, 1335, 255}},
    {"printedDestinationCaption", nullptr, {"Dest.", 5760, 1560, 495, 255}},
    {"printedDestinationLabel", &Controls::printedDestinationLabel, {"-", 6360, 1560, 1455, 255}},
    {"printedTitleCaption", nullptr, {"Titolo", 120, 1920, 735, 255}},
    {"printedTitleLabel", &Controls::printedTitleLabel, {"-", 960, 1920, 4815, 255}},
    {"headerLinesCaption", nullptr, {"Righe intestazione", 120, 2280, 1695, 255}},
    {"leftMarginCaption", nullptr, {"Margine sinistro", 3360, 2280, 1455, 255}},
    // Below the button row: what became of the last message, and every failure.
    {"statusLine", &Controls::statusLine, {nullptr, 120, 3240, 7695, 255}},
};
constexpr ControlEntry<Controls, QLineEdit> fields[] = {
    {"destinationsEdit", &Controls::destinationsEdit, {nullptr, 2640, 1200, 5175, 285}},
    {"headerLinesEdit", &Controls::headerLinesEdit, {nullptr, 1920, 2280, 495, 285}},
    {"leftMarginEdit", &Controls::leftMarginEdit, {nullptr, 4920, 2280, 495, 285}},
};
constexpr ControlEntry<Controls, QCheckBox> checkBoxes[] = {
    {"printOwnCheck", &Controls::printOwnCheck, {"Stampa propri", 6300, 1920, 1515, 255}},
    {"previewCheck", &Controls::previewCheck, {"Anteprima", 6300, 2340, 1275, 255}},
};
constexpr ControlEntry<Controls, QPushButton> buttons[] = {
    {"startPauseButton", &Controls::startPauseButton, {"Avvia il server", 120, 2760, 1575, 375}},
    {"settingsButton", &Controls::settingsButton, {"Impostazioni", 2160, 2760, 1575, 375}},
    {"reprintButton", &Controls::reprintButton, {"Ristampa", 4200, 2760, 1575, 375}},
    {"finishButton", &Controls::finishButton, {"Fine", 6240, 2760, 1575, 375}},
};

// The window grows by the status line: from the bottom of the button row (3135) to its own bottom.
constexpr int windowWidth = 7980;
// The status line ends at 3240 + 255 = 3495, which is 360 below the buttons' bottom edge at 3135.
// Adding the same 360 to the height gives 3705 and leaves 210 free under the status line. A taller
// or lower status line needs this sum changed too.
constexpr int windowHeight = 3345 + 360;
constexpr int tickInterval = 5000;
constexpr int keptStatusEvents = 50;

const QString startCaption = QStringLiteral("Avvia il server");
const QString pauseCaption = QStringLiteral("Pausa");
const QString runningTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC");
const QString pausedTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC (in pausa)");

// An absolute path is taken as a PDF file and anything else as a printer name, so a printer called
// "Laser" gives "su Laser".
QString pageWent(const QString& where) {
    if (QFileInfo(where).isAbsolute())
        return QStringLiteral("nel file ") + QDir::toNativeSeparators(where);
    return QStringLiteral("su ") + where;
}

// Failures come first, then cancellation, then the place the page went to, in the same precedence
// as the log's wording. With none of these and no warnings the result is empty.
QString outcomeText(qint32 number, const Dispatched& outcome) {
    QString text;
    // The number is filled in before the free text, so a percent sign followed by a digit in a
    // failure or a file name is not taken for a placeholder.
    if (!outcome.failures.isEmpty())
        text = QStringLiteral("Messaggio %1 non stampato: %2")
                   .arg(number)
                   .arg(outcome.failures.join(QStringLiteral("; ")));
    else if (outcome.cancelled)
        text = QStringLiteral("Messaggio %1 non stampato: annullato nell'anteprima").arg(number);
    else if (!outcome.where.isEmpty())
        text = QStringLiteral("Messaggio %1 stampato %2").arg(number).arg(pageWent(outcome.where));
    if (!outcome.warnings.isEmpty())
        text += QStringLiteral(" (attenzione: %1)").arg(outcome.warnings.join(QStringLiteral("; ")));
    return text;
}

// A new record is the ordinary case and gets no prefix; the other two tell the operator why an
// older message is being printed now.
QString sourcePrefix(JobSource source) {
    switch (source) {
    case JobSource::Retry:
        return QStringLiteral("Nuovo tentativo: ");
    case JobSource::LateText:
        return QStringLiteral("Testo arrivato in ritardo: ");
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
    , printerHealth_(new PrinterHealth(this)) {
    setWindowIcon(mainWindowIcon());
    paintBackground(this, QColor(lightGrey));
    createControls(this, controls_, labels);
    createControls(this, controls_, fields);
    createControls(this, controls_, checkBoxes);
    createControls(this, controls_, buttons);
    fitFontToCaptions(this);
    cycleTimer_->setObjectName(QStringLiteral("cycleTimer"));

    connect(cycleTimer_, &QTimer::timeout, this, &MainWindow::runCycle);
    connect(controls_.startPauseButton, &QPushButton::clicked, this, &MainWindow::startOrPause);
    connect(controls_.settingsButton, &QPushButton::clicked, this, &MainWindow::openSettings);
    connect(controls_.reprintButton, &QPushButton::clicked, this, &MainWindow::reprint);
    connect(controls_.finishButton, &QPushButton::clicked, this, &MainWindow::finish);
    connect(printerHealth_, &PrinterHealth::changed, this, &MainWindow::showPrinterHealth);

    setTabChain({controls_.destinationsEdit, controls_.finishButton, controls_.settingsButton,
                 controls_.headerLinesEdit, controls_.startPauseButton, controls_.reprintButton,
                 controls_.leftMarginEdit, controls_.previewCheck, controls_.printOwnCheck});
    controls_.destinationsEdit->setFocus();

    // The clock must run before startUp, because startCycle reads nowMs_ at once and an elapsed
    // time is undefined on a timer that was not started. A clock given through useClock comes
    // after construction, so this first reading is taken from clock_.
    clock_.start();
    startUp(options);
}

// Problems are collected in a list and shown together at the end, since separate showStatus calls
// would leave just the last one visible on the line. The cycle is started even when the server
// stays paused, so that it learns early which messages are already there.
void MainWindow::startUp(const StartOptions& options) {
    // However thick the frame, the inside keeps the status line in view.
    placeInTwips(this, 200, 200, windowWidth, windowHeight);
    QStringList problems;
    // When loading fails, station_.settings keeps the values it already had, and the fields below
    // are filled from those.
    const Result<Settings> loaded = loadAtStartup(station_.folder, station_.edition);
    if (loaded)
        station_.settings = loaded.value();
    else
        problems << loaded.errorMessage() + QStringLiteral(": uso le impostazioni predefinite");
    setWindowTitle(pausedTitle);
    controls_.destinationsEdit->setText(station_.settings.destinations);
    controls_.headerLinesEdit->setText(station_.settings.headerLines);
    controls_.leftMarginEdit->setText(station_.settings.leftMargin);
    cycleTimer_->setInterval(tickInterval);
    const QString folderProblem = wrongFolderProblem(station_.folder);
    // Recorded now so that checkStationFolder later speaks only when the directory appears or
    // disappears, and does not repeat the problem found here.
    directoryMissing_ = !folderProblem.isEmpty();
    if (directoryMissing_)
        problems << folderProblem;
    // Starting in the running state implies resuming. cycleStart_ is a member because a failed
    // start is repeated from runCycle with the same request and the same saved state.
    cycleStart_.resume = options.resume || options.startRunning;
    if (const Result<std::optional<CycleState>> saved = loadState(station_.folder))
        cycleStart_.saved = saved.value();
    else
        problems << saved.errorMessage() + QStringLiteral(": parto dai messaggi nuovi");
    if (const QString started = startCycle(); !started.isEmpty())
        problems << started;
    // The last problem is the failure startCycle has just returned. This must stay directly after
    // the step that adds it, or the promise to retry would be attached to a different problem.
    if (!cycleStarted_)
        problems.last() += QStringLiteral(": riprovo al prossimo ciclo");
    if (const QString printer = station_.printTarget.systemPrinterProblem(); !printer.isEmpty())
        problems << printer + QStringLiteral(": stampante di sistema sconosciuta, la richiedo a ogni stampa");
    if (!problems.isEmpty())
        showStatus(problems.join(QStringLiteral("; ")));
    // showStatus refreshes the tooltip too, but it is not called when there are no problems, and
    // the folder and edition must be readable then as well.
    updateStatusToolTip();
    // startOrPause toggles, and the timer has not been started yet, so this call starts it.
    if (options.startRunning)
        startOrPause();
}

// Runs one tick from start to end: the folder check, the cycle's decision, the printing if any,
// the log, the saved state and the status line. It may also stop early, when something else is
// busy or the cycle has not been started.
void MainWindow::runCycle() {
    if (busy_)
        return;
    // A modal window opened further down runs its own event loop, so the timer can call this
    // method again before it has returned. The rollback clears the flag on every way out,
    // including the early return below.
    const QScopedValueRollback<bool> guard(busy_, true);
    checkStationFolder();
    // Until the directory has been read once, the messages already in it are not known: reading it
    // now keeps them from being printed as new.
    if (!cycleStarted_) {
        const QString started = startCycle();
        // An empty text after a successful start means there was nothing special to report, so a
        // fixed sentence is shown. Otherwise the text is the failure or the start report. In both
        // cases no message is examined until the next tick.
        showStatus(cycleStarted_ && started.isEmpty()
                       ? QStringLiteral("Directory dei messaggi letta: il server parte da qui")
                       : started);
        return;
    }
    // The destinations and both check boxes are read from the window at each tick, so an edit
    // counts from the next tick without being saved. The callsign comes from the settings instead.
    const TickInputs inputs{controls_.destinationsEdit->text(), controls_.previewCheck->isChecked(),
                            controls_.printOwnCheck->isChecked(), station_.settings.callsign, nowMs_()};
    const TickResult result = cycle_.tick(station_.folder, inputs, station_.current);
    // The labels are updated before the dispatcher runs, because a modal preview may hold this
    // method for as long as the operator leaves it open.
    showTick(result);
    QStringList status;
    // Starts as success so that a tick with nothing to log adds no log failure to the status.
    Status logged = success();
    if (result.route == Route::None) {
        if (result.problem)
            status << *result.problem;
        // A Pending record is not logged: it has no final decision yet, and a line for every tick
        // that looks at it again would fill the log.
        if (result.examined && result.decision != Decision::Pending)
            logged = appendToLog(station_.folder, examinedLogEntry(*result.examined, result.decision,
                                                                   result.problem.value_or(QString())));
    } else {
        showPrinted();
        const qint32 number = station_.current.number;
        const Dispatched outcome =
            dispatcher_.dispatch(result.route, Handover::Cycle, result.openPreview, plainFields());
        // A job with both a failure and a cancellation counts as Failed, matching the order used
        // by outcomeText and by the log.
        const JobOutcome job = !outcome.failures.isEmpty() ? JobOutcome::Failed
                               : outcome.cancelled         ? JobOutcome::Cancelled
                                                           : JobOutcome::Printed;
        status << sourcePrefix(result.source) + outcomeText(number, outcome);
        logged = appendToLog(station_.folder,
                             jobLogEntry(jobEvent(result.source), station_.current, result.route, outcome));
        // The cycle must hear how the job ended, whatever the outcome. Its reply about a retry is
        // added to the job's line, which was appended just above and is therefore the last. The
        // log entry is already written and does not contain it.
        if (const QString retry = cycle_.jobDone(job, nowMs_()); !retry.isEmpty())
            status.last() += QStringLiteral(" (%1)").arg(retry);
    }
    // Saved after jobDone so that the file includes the outcome of this job. Saved earlier, a
    // restart would read a state that still lacks it.
    if (const Status kept = keepState(); !kept)
        status << kept.errorMessage();
    // A log that cannot be written cannot record its own failure, so the status line carries it.
    if (!logged)
        status << logged.errorMessage();
    // A tick with nothing to say gives an empty text, which showStatus ignores, so the previous
    // message stays in view.
    showStatus(status.join(QStringLiteral("; ")));
    watchPrinter(result.route == Route::None ? WatchOccasion::Tick : WatchOccasion::JobEnded);
}

// The returned text is not a sign of failure by itself: a successful start may return a report or
// a problem with saving the state. Callers look at cycleStarted_ to tell the two apart. The time
// is renewed at each attempt, while the rest of cycleStart_ stays as startUp left it.
QString MainWindow::startCycle() {
    cycleStart_.nowMs = nowMs_();
    const Result<StartReport> started = cycle_.start(station_.folder, cycleStart_);
    cycleStarted_ = started.ok();
    if (!started)
        return started.errorMessage();
    QStringList status;
    if (const QString report = startReportText(started.value(), cycleStart_); !report.isEmpty())
        status << report;
    if (const Status kept = keepState(); !kept)
        status << kept.errorMessage();
    return status.join(QStringLiteral("; "));
}

// Compares the formatted bytes with those last written, so a quiet tick does not touch the disk.
Status MainWindow::keepState() {
    const CycleState state = cycle_.state();
    const QByteArray bytes = formatState(state);
    if (bytes == keptState_)
        return success();
    if (const Status saved = saveState(station_.folder, state); !saved)
        return saved;
    // Updated only after a successful save. After a failed one the bytes still differ, and the
    // next call tries again.
    keptState_ = bytes;
    return success();
}

// The timer itself is the record of whether the server runs. Pausing leaves the cycle's state
// alone, and does not interrupt a tick in progress. After starting, the first tick comes one full
// interval later, at 5 seconds, not at once.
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
    if (busy_)
        return;
    // Holds back ticks and reprints while the dialogs are open, including the printer selection
    // that follows.
    const QScopedValueRollback<bool> guard(busy_, true);
    SettingsDialog dialog(station_, this);
    // The problem is read twice: once for what building the dialog met, and once after it closes
    // for what happened while it was open.
    if (!dialog.problem().isEmpty())
        showStatus(dialog.problem());
    dialog.exec();
    if (!dialog.problem().isEmpty())
        showStatus(dialog.problem());
    // The result of the settings dialog is not consulted, so the printer selection follows however
    // that dialog was closed.
    choosePrinter();
}

void MainWindow::choosePrinter() {
    const PrinterList system = discoverPrinters();
    // A failure stops here unless it is flagged as noScheduler; in that case the selection dialog
    // still opens.
    if (!system.failure.isEmpty() && !system.noScheduler)
        return showStatus(QStringLiteral("Scelta della stampante non aperta: %1").arg(system.failure));
    // If the system printer was unknown until now, the list just obtained is used to settle it
    // before the operator chooses, so cancelling the dialog below does not lose this.
    if (!station_.printTarget.systemPrinterProblem().isEmpty())
        station_.printTarget.useSystemPrinter(system);
    if (!printerChoice_)
        printerChoice_ = std::make_unique<QPrinter>();
    // The dialog works on printerChoice_, and the print target takes it over only on acceptance.
    // After a cancel, jobs go where they went before.
    QPrintDialog printDialog(printerChoice_.get(), this);
    if (printDialog.exec() != QDialog::Accepted)
        return;
    station_.printTarget.adopt(*printerChoice_);
    showStatus(QStringLiteral("Stampe da ora in poi: %1").arg(station_.printTarget.describe()));
}

// Checks everything that can stop the reprint before dispatching: settings, the operator's answer,
// the record and its text file. A failed check ends in reportReprintFailure, whereas a cancelled
// or blank answer ends silently.
void MainWindow::reprint() {
    if (busy_)
        return;
    const QScopedValueRollback<bool> guard(busy_, true);
    if (const Status loaded = reloadSettings(station_); !loaded)
        return reportReprintFailure(loaded.errorMessage());

    // Failing to list the recent messages does not stop the reprint: the prompt opens with no
    // lines to pick, and the number can still be typed.
    const Result<QList<ReprintChoice>> recent = recentMessages(station_.folder);
    if (!recent)
        showStatus(recent.errorMessage());
    const QList<ReprintChoice> choices = recent.ok() ? recent.value() : QList<ReprintChoice>();
    const std::optional<QString> answer = askReprintNumber(choices);
    if (!answer || answer->trimmed().isEmpty())
        return;
    // The answer may be a typed number or one of the offered lines, so the choices are needed
    // again to turn it into a number.
    const std::optional<qint32> number = reprintNumber(*answer, choices);
    if (!number)
        return reportReprintFailure(QStringLiteral("La risposta non è un numero di messaggio intero"));
    // This fills station_.current, the same message the ticks use, which is why busy_ must be held
    // from before this point until the job is logged.
    const Status found = lookUpForReprint(station_.folder, *number, station_.current);
    if (!found)
        return reportReprintFailure(found.errorMessage());
    // The labels change before the text file is checked, so a message whose text is missing is
    // still shown by number, sender and title next to the error.
    showPrinted();
    if (!QFileInfo(station_.current.textFile).isFile())
        return reportReprintFailure(QStringLiteral("Il testo del messaggio %1 (%2) non c'è")
                                        .arg(*number)
                                        .arg(station_.current.textPath));

    // The route is worked out afresh from the destination and the edition; the destinations field
    // of the window plays no part in it.
    const Route route = reprintRoute(station_.current.destination, station_.edition);
    const Dispatched outcome =
        dispatcher_.dispatch(route, Handover::Reprint, controls_.previewCheck->isChecked(), plainFields());
    QString said = outcomeText(*number, outcome);
    if (const Status logged = appendToLog(
            station_.folder, jobLogEntry(QStringLiteral("ristampa"), station_.current, route, outcome));
        !logged)
        said += QStringLiteral("; ") + logged.errorMessage();
    showStatus(said);
    watchPrinter(WatchOccasion::JobEnded);
    // A failure is said twice on purpose: the status line above carries the full outcome with any
    // log problem, and the box puts each reason on a line of its own.
    if (!outcome.failures.isEmpty())
        reportReprintFailure(outcome.failures.join(QLatin1Char('\n')));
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
        // Pressing Enter on a typed number must not add it to the list of offered messages.
        field->setInsertPolicy(QComboBox::NoInsert);
    }
    // Offers the number last handed over. Before there is one, the label still holds the "-" from
    // the table, and that is what appears in the field.
    prompt.setTextValue(controls_.printedNumberLabel->text());
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    return prompt.textValue();
}

// Saves the three edited fields over the loaded settings and closes the program only if that
// succeeds.
void MainWindow::finish() {
    const Status written = writeSettings(
        station_.folder,
        linesFromMainWindow(station_.settings, controls_.destinationsEdit->text(),
                            controls_.headerLinesEdit->text(), controls_.leftMarginEdit->text()));
    if (!written) {
        // Quitting now would lose the edits: the operator can mend the file's place and press "Fine" again.
        showStatus(written.errorMessage());
        showErrorBox(this, QStringLiteral("Impostazioni non salvate: il programma resta aperto."),
                     written.errorMessage());
        return;
    }
    // Closing the windows takes the main one through closeEvent, which stops the timer and closes
    // the previews; quit then ends the event loop.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing by the frame saves nothing; the previews go with the main window.
    cycleTimer_->stop();
    dispatcher_.closePreviews();
    event->accept();
}

// Values the tick did not produce leave their labels as they were, so an idle tick does not blank
// the last examined message.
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

// Called by both the tick and the reprint before the dispatcher, so these labels name the message
// handed over even if it then fails or is cancelled. That also makes its number the one offered
// for the next reprint.
void MainWindow::showPrinted() {
    const CurrentMessage& message = station_.current;
    controls_.printedNumberLabel->setText(QString::number(message.number));
    showField(controls_.printedSenderLabel, message.sender);
    showField(controls_.printedDestinationLabel, message.destination);
    showField(controls_.printedTitleLabel, message.title);
}

// Empty text is ignored, so callers can pass an outcome without checking it first.
void MainWindow::showStatus(const QString& text) {
    if (text.isEmpty())
        return;
    controls_.statusLine->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) +
                                  withShownTextPaths(text));
    // The history takes the text from the label, so it carries the same time and the same shown
    // paths.
    statusHistory_.prepend(controls_.statusLine->text());
    // At most one entry is added per call, so removing one is enough: the 51st event pushes out
    // the oldest.
    if (statusHistory_.size() > keptStatusEvents)
        statusHistory_.removeLast();
    updateStatusToolTip();
}

// All three values go into one arg call, which replaces them in a single pass. A "%1" inside a
// folder name or an old message therefore stays plain text, which chained calls would not ensure.
void MainWindow::updateStatusToolTip() {
    // Where TABLINO runs, and the last events whole, newest first, so that a failure the next message
    // overwrote can still be read.
    controls_.statusLine->setToolTip(
        plainToolTip(QStringLiteral("Cartella della stazione: %1\nEdizione: %2\n\n%3")
                         .arg(QDir::toNativeSeparators(station_.folder), editionName(station_.edition),
                              statusHistory_.join(QLatin1Char('\n')))));
}

void MainWindow::checkStationFolder() {
    const QString problem = wrongFolderProblem(station_.folder);
    // Returns when nothing has changed. Directory found and not marked missing compares true with
    // false; a problem while already marked missing compares false with true. Only a change in
    // either direction makes the two sides equal and goes on to the message.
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

// The answer comes by signal, possibly while a tick or a reprint has a window open. It does not
// look at busy_ and must not touch the Current message; it writes just the log and the status
// line.
void MainWindow::showPrinterHealth(const QString& printer, const QString& text) {
    QString said = text;
    if (const Status logged = appendToLog(station_.folder, printerLogEntry(printer, text)); !logged)
        said += QStringLiteral("; ") + logged.errorMessage();
    showStatus(said);
}

// Read from the window and not from station_.settings, so unsaved edits already apply to the next
// page, for ticks and reprints alike.
PlainFields MainWindow::plainFields() const {
    return {controls_.headerLinesEdit->text(), controls_.leftMarginEdit->text()};
}

} // namespace tablino
