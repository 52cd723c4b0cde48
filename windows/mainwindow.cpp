/*
 * Joins the station engine to the window's controls. Buttons call the engine or open dialogs, and
 * the engine answers through signals that update the labels, title, status line and event list.
 * The engine reads the edit fields through a callback, so it gets what they hold at the moment it
 * asks. The signals are connected before startUp() starts the engine, so what it emits while
 * starting already reaches the window. The engine, the dispatcher and the settings dialog all work
 * on the one Station the window was given.
 */
#include "mainwindow.h"

#include "controltable.h"
#include "eventlist.h"
#include "helpwindow.h"
#include "mainwindowcontrols.h"
#include "reprintprompt.h"
#include "settingsdialog.h"
#include "skippedmessagesbar.h"
#include "stationchoice.h"
#include "windowlook.h"

#include "engine/station.h"
#include "printing/printerchoice.h"
#include "station/reprint.h"
#include "station/settings.h"
#include "station/stationfiles.h"
#include "station/stationlog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTime>

namespace tablino {

namespace {

// The letter after the ampersand is the button's Alt key: Alt+A starts and Alt+P pauses, so the
// key changes with the caption.
const QString startCaption = QStringLiteral("&Avvia il server");
const QString pauseCaption = QStringLiteral("&Pausa");
const QString runningTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC");
const QString pausedTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC (in pausa)");

} // namespace

MainWindow::MainWindow(Station& station, const StartOptions& options, QWidget* parent)
    : QWidget(parent)
    , station_(station)
    , dispatcher_(station, this)
    , engine_(new StationEngine(station, dispatcher_, options, this))
    , skippedBar_(new SkippedMessagesBar(this))
    , eventList_(new EventList(this)) {
    setWindowIcon(mainWindowIcon());
    paintBackground(this, QColor(lightGrey));
    createMainWindowControls(this, controls_);
    // Alt and a caption's underlined letter reach its control; no other Alt key types into a field.
    controls_.destinationsCaption->setBuddy(controls_.destinationsEdit);
    controls_.headerLinesCaption->setBuddy(controls_.headerLinesEdit);
    controls_.leftMarginCaption->setBuddy(controls_.leftMarginEdit);
    for (QLineEdit* field : {controls_.destinationsEdit, controls_.headerLinesEdit, controls_.leftMarginEdit})
        field->installEventFilter(this);
    // Hidden explicitly to match the unchecked button: a child merely waiting for its parent to
    // show answers false to isHidden(), so fitBottom() would give it room and it would appear with
    // the window.
    eventList_->hide();
    controls_.eventsButton->setCheckable(true);
    fitLayoutToFont(this);
    // Ctrl+Q on every desktop: the platform's own Quit key may have no binding.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &MainWindow::finish);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &MainWindow::showHelp);

    connect(controls_.startPauseButton, &QPushButton::clicked, this, &MainWindow::startOrPause);
    connect(controls_.settingsButton, &QPushButton::clicked, this, &MainWindow::openSettings);
    connect(controls_.reprintButton, &QPushButton::clicked, this, &MainWindow::reprint);
    connect(controls_.finishButton, &QPushButton::clicked, this, &MainWindow::finish);
    connect(controls_.eventsButton, &QPushButton::toggled, this, &MainWindow::showEvents);
    connect(controls_.stationFolderButton, &QPushButton::clicked, this, &MainWindow::changeStation);
    connect(controls_.aboutButton, &QPushButton::clicked, this, [this] { showAbout(this, station_); });
    connect(controls_.helpButton, &QPushButton::clicked, this, &MainWindow::showHelp);
    // The bar's requests go straight to the engine; the window hears of changed offers through
    // skippedChanged.
    connect(skippedBar_, &SkippedMessagesBar::printAsked, engine_, &StationEngine::printSkipped);
    connect(skippedBar_, &SkippedMessagesBar::dismissAsked, engine_, &StationEngine::dismissSkipped);
    connect(engine_, &StationEngine::said, this, &MainWindow::showStatus);
    connect(engine_, &StationEngine::ticked, this, &MainWindow::showTick);
    connect(engine_, &StationEngine::printingMessage, this, &MainWindow::showPrinted);
    connect(engine_, &StationEngine::skippedChanged, this, &MainWindow::offerSkipped);
    connect(engine_, &StationEngine::runningChanged, this, &MainWindow::showRunning);
    // Signal to signal: the window passes the engine's printingEnded on as its own.
    connect(engine_, &StationEngine::printingEnded, this, &MainWindow::printingEnded);
    connect(engine_, &StationEngine::reprintFailed, this, &MainWindow::reportReprintFailure);
    engine_->readFieldsFrom([this] {
        return LiveFields{controls_.destinationsEdit->text(), controls_.previewCheck->isChecked(),
                          controls_.printOwnCheck->isChecked(), controls_.headerLinesEdit->text(),
                          controls_.leftMarginEdit->text()};
    });

    // Tab passes over hidden widgets, so the bar's buttons and the event list can keep their
    // places in the chain while they are not shown.
    setTabChain({controls_.destinationsEdit, controls_.finishButton, controls_.settingsButton,
                 controls_.headerLinesEdit, controls_.startPauseButton, controls_.reprintButton,
                 controls_.leftMarginEdit, controls_.previewCheck, controls_.printOwnCheck,
                 skippedBar_->printButton(), skippedBar_->dismissButton(), controls_.eventsButton,
                 eventList_, controls_.stationFolderButton, controls_.aboutButton, controls_.helpButton});
    controls_.destinationsEdit->setFocus();

    startUp();
}

// Deleting the engine also takes it off the window's list of children, so QObject's own clean-up
// does not delete it again.
MainWindow::~MainWindow() {
    delete engine_;
}

void MainWindow::startUp() {
    // Set before start(), so that a runningChanged signal arriving during it has the last word on
    // the title.
    setWindowTitle(pausedTitle);
    engine_->start();
    controls_.destinationsEdit->setText(station_.settings.destinations);
    controls_.headerLinesEdit->setText(station_.settings.headerLines);
    controls_.leftMarginEdit->setText(station_.settings.leftMargin);
    // However thick the frame, the inside keeps the status line, and the bar under it, in view.
    placeInTwips(this, 200, 200, mainWindowWidth, insideHeight_);
}

// The bar takes the new ranges first, since fitBottom() goes by whether the bar is hidden.
void MainWindow::offerSkipped(const QList<SkippedRange>& skipped) {
    skippedBar_->offer(skipped);
    fitBottom();
}

void MainWindow::showEvents(bool shown) {
    eventList_->setVisible(shown);
    fitBottom();
    if (shown)
        eventList_->setFocus();
}

// Stacks the shown parts downward, with `bottom` as the running lower edge in twips. With the bar
// hidden, the event list moves up into its place; with both hidden, the height is
// mainWindowHeight.
void MainWindow::fitBottom() {
    int bottom = mainWindowHeight;
    // isHidden(), not !isVisible(): until the window shows, no child is visible, and a bar offered
    // during start-up would get no room.
    if (!skippedBar_->isHidden()) {
        placeChildInTwips(skippedBar_, 120, bottom - 60, 7695, 375);
        bottom += SkippedMessagesBar::heightTwips;
    }
    if (!eventList_->isHidden()) {
        // The list starts 60 twips above the old edge and is 120 shorter than the room added, so
        // it ends 180 twips above the new edge.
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
    // The minimum and the height change by the same amount, so a window the operator enlarged
    // keeps its extra height. If the list needs 200 pixels, a window 600 high with a minimum of
    // 500 becomes 800 with a minimum of 700. On shrinking, the minimum must fall first, or it
    // would hold resize() back.
    setMinimumHeight(minimumHeight() + height - this->height());
    resize(width(), height);
}

// Leaves the caption and title alone; showRunning() sets them when the engine reports the change.
void MainWindow::startOrPause() {
    engine_->setRunning(!engine_->running());
}

void MainWindow::showRunning(bool running) {
    controls_.startPauseButton->setText(running ? pauseCaption : startCaption);
    setWindowTitle(running ? runningTitle : pausedTitle);
}

// A problem met while building the dialog is said before exec() blocks, and problem() is asked
// again afterwards for one that arose while it was open. The printer choice follows however the
// dialog was closed, as the result of exec() is not looked at.
void MainWindow::openSettings() {
    SettingsDialog dialog(station_, this);
    if (!dialog.problem().isEmpty())
        showStatus(dialog.problem());
    dialog.exec();
    if (!dialog.problem().isEmpty())
        showStatus(dialog.problem());
    choosePrinter();
}

// Does not wait for the printers: the callback opens the choice when the list arrives. A false
// return means an earlier question is still unanswered, and the operator is told so.
void MainWindow::choosePrinter() {
    if (!engine_->askForPrinters([this](const PrinterList& system) { openPrinterChoice(system); }))
        showStatus(QStringLiteral("Scelta della stampante non aperta: il servizio di stampa CUPS "
                                  "non ha ancora risposto alla domanda precedente"));
}

void MainWindow::openPrinterChoice(const PrinterList& system) {
    // A failure ends the choice here unless it is marked noScheduler; in that case the dialog
    // still opens.
    if (!system.failure.isEmpty() && !system.noScheduler)
        return showStatus(QStringLiteral("Scelta della stampante non aperta: %1").arg(system.failure));
    // The fresh list is applied only when the target reports a problem with its system printer;
    // otherwise the target stays as it is.
    if (!station_.printTarget.systemPrinterProblem().isEmpty())
        station_.printTarget.useSystemPrinter(system);
    if (!printerChoice_)
        printerChoice_ = std::make_unique<QPrinter>();
    // The dialog works on printerChoice_, not on the target, so cancelling leaves printing as it
    // was; adoptChoice() carries the choice over once it is accepted.
    prepareChoice(station_.printTarget, *printerChoice_);
    QPrintDialog printDialog(printerChoice_.get(), this);
    if (printDialog.exec() != QDialog::Accepted)
        return;
    adoptChoice(station_.printTarget, *printerChoice_);
    showStatus(QStringLiteral("Stampe da ora in poi: %1").arg(station_.printTarget.describe()));
}

// Settings that cannot be reloaded end the reprint before anything is asked. An unreadable list of
// recent messages does not: it is reported, and the prompt opens with no choices. A cancelled or
// blank answer ends quietly, while one that yields no number goes to the engine as a failed
// reprint.
void MainWindow::reprint() {
    if (const Status loaded = reloadSettings(station_); !loaded)
        return engine_->failReprint(loaded.errorMessage());

    const Result<QList<ReprintChoice>> recent = recentMessages(station_.folder);
    if (!recent)
        showStatus(recent.errorMessage());
    const QList<ReprintChoice> choices = recent.ok() ? recent.value() : QList<ReprintChoice>();
    const std::optional<QString> answer =
        askReprintNumber(this, choices, controls_.printedNumberLabel->text());
    if (!answer || answer->trimmed().isEmpty())
        return;
    const std::optional<qint32> number = tablino::reprintNumber(*answer, choices);
    if (!number)
        return engine_->failReprint(QStringLiteral("La risposta non è un numero di messaggio intero"));
    engine_->reprint(*number);
}

// Returning true drops the key press before the field sees it. Mnemonics still work, because Qt
// tries shortcuts before it delivers the key press.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The destinations decide what prints: an Alt key that is no mnemonic must not type a letter.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt together with Ctrl passes, since some keyboard layouts report AltGr that way and
        // need it to type characters such as @.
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

// Saving comes first because closeEvent() saves nothing; if it fails, no window closes. Closing
// the windows then brings closeEvent() to stop the engine before quit() ends the event loop.
void MainWindow::finish() {
    if (!saveSettings())
        return;
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::changeStation() {
    const std::optional<QString> chosen = chooseStation(this, station_.folder);
    // Compared as files, not as strings, so that a relative and an absolute path to the same
    // folder count as no change.
    if (!chosen || QFileInfo(*chosen) == QFileInfo(station_.folder))
        return;
    nextStation_ = *chosen;
    finish();
    // Settings that could not be saved keep this station.
    if (isVisible())
        nextStation_.reset();
}

// The window is made on first use and reused; raising and activating it brings it forward when it
// is already open behind others.
void MainWindow::showHelp() {
    if (!help_)
        help_ = new HelpWindow(this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing by the frame saves nothing; the previews go with the main window.
    engine_->stop();
    event->accept();
}

// A part the tick does not carry leaves its labels untouched, so the last known values stay on
// show.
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

// The number set here is also what reprint() later passes to its prompt.
void MainWindow::showPrinted(const CurrentMessage& message) {
    controls_.printedNumberLabel->setText(QString::number(message.number));
    showField(controls_.printedSenderLabel, message.sender);
    showField(controls_.printedDestinationLabel, message.destination);
    showField(controls_.printedTitleLabel, message.title);
}

void MainWindow::showStatus(const QString& text) {
    if (text.isEmpty())
        return;
    // The time is taken once, so the status line and the list show the same one: a text said at
    // five past nine starts with "09:05:00 " in both.
    const QString event = QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + withShownTextPaths(text);
    showElided(controls_.statusLine, event);
    eventList_->add(withControlPictures(event));
}

void MainWindow::reportReprintFailure(const QString& reason) {
    showErrorBox(this, QStringLiteral("Si è verificato un errore, verifica i dati!"), reason);
}

} // namespace tablino
