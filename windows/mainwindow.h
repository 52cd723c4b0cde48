#pragma once

#include "dispatcher.h"
#include "printing/jobfollower.h"
#include "spooler/printerdiscovery.h"
#include "spooler/spoolerworker.h"
#include "startoptions.h"
#include "station/reprint.h"
#include "station/servercycle.h"
#include "station/statewriter.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPrinter>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tablino {

class EventList;
class HelpWindow;
class SkippedMessagesBar;

class PrinterHealth;
struct Station;
enum class WatchOccasion;

// The main window: shows what the server cycle does, holds the live destinations, header-lines and
// margin fields, and carries start/pause, "Impostazioni", "Ristampa" and "Fine". Its cycle timer runs
// one server cycle every 5 seconds while the server runs, whatever dialog is open. A status line at
// the bottom says what became of the last message and every failure. Every question to the print
// scheduler goes to the spooler's worker: a printer's job is drawn here and handed over there, then
// followed by its id until it is on paper.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    // The controls its tables build and the window uses again; the captions are found by name.
    struct Controls {
        QLabel* recordCountLabel = nullptr;
        QLabel* newestNumberLabel = nullptr;
        QLabel* examinedNumberLabel = nullptr;
        QLabel* examinedSenderLabel = nullptr;
        QLabel* examinedDestinationLabel = nullptr;
        QLabel* examinedTitleLabel = nullptr;
        QLabel* printedNumberLabel = nullptr;
        QLabel* printedSenderLabel = nullptr;
        QLabel* printedDestinationLabel = nullptr;
        QLabel* printedTitleLabel = nullptr;
        QLabel* statusLine = nullptr;
        QLabel* destinationsCaption = nullptr;
        QLabel* headerLinesCaption = nullptr;
        QLabel* leftMarginCaption = nullptr;
        QLineEdit* destinationsEdit = nullptr;
        QLineEdit* headerLinesEdit = nullptr;
        QLineEdit* leftMarginEdit = nullptr;
        QCheckBox* printOwnCheck = nullptr;
        QCheckBox* previewCheck = nullptr;
        QPushButton* startPauseButton = nullptr;
        QPushButton* settingsButton = nullptr;
        QPushButton* reprintButton = nullptr;
        QPushButton* finishButton = nullptr;
        QPushButton* eventsButton = nullptr;
        QPushButton* stationFolderButton = nullptr;
        QPushButton* aboutButton = nullptr;
        QPushButton* helpButton = nullptr;
    };

    explicit MainWindow(Station& station, const StartOptions& options = {}, QWidget* parent = nullptr);

    // One server cycle, as the cycle timer fires it.
    void runCycle();
    void startOrPause();
    void openSettings();
    void reprint();
    void finish();
    // Asks for another station folder; a station chosen ends this one's window as "Fine" does.
    void changeStation();
    void showHelp();
    // The station the operator chose to go on with, once this window has ended.
    const std::optional<QString>& nextStation() const { return nextStation_; }

    const ServerCycle& cycle() const { return cycle_; }
    JobFollower& jobFollower() { return *jobFollower_; }
    // A cycle or a reprint is printing: its job is drawn, or with the printer's scheduler.
    bool printing() const { return cycleRunning_ || reprintRunning_; }
    // Every state the window asked for is in the state file.
    bool stateWritten() const { return stateWriter_->idle(); }
    // The clock the cycle's waits are measured on, in milliseconds; tests run it on their own time.
    void useClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }

  signals:
    // The cycle's job, or the reprint's, is over: what it became is in the status line and the log.
    void printingEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void startUp(const StartOptions& options);
    // Starts the cycle as the options ask; returns what the status line says about it.
    QString startCycle();
    // Has the state file written, off this thread, when the cycle's state has changed since.
    void keepState();
    void stateNotWritten(const QString& reason);
    // The bar offering what a plain start skipped, shown while there is something to offer.
    void offerSkipped();
    void printSkipped();
    void dismissSkipped();
    void showTick(const TickResult& result);
    void showPrinted();
    void showStatus(const QString& text);
    void showEvents(bool shown);
    // Places the skipped-messages bar and the event list below the fixed part, as far as they show,
    // and gives the window their height.
    void fitBottom();
    // Writes the fields into tablino.ini; a failure is said and keeps the window open.
    bool saveSettings();
    // Says when NODARIA's message directory is missing from the station folder, and when it appears.
    void checkStationFolder();
    // Makes the lock file again when it is gone or someone else's, and says so.
    void keepLockFile();
    // A run cut after a job and before its state was kept hands that job over again: true when the
    // tick's job is one printed before the interruption, or one its printer's scheduler may hold.
    bool printedBeforeInterruption(const TickResult& result);
    // The tick's job, once its outcome is known; ends the cycle.
    void endCycleJob(const TickResult& result, const CurrentMessage& message, const Dispatched& outcome);
    // Hands a drawn printer job to the spooler's worker; `done` takes the outcome on this thread.
    void handOver(Dispatched outcome, std::function<void(const Dispatched&)> done);
    void endPrinting(bool& running);
    // The last log line of each message the retry list gave up; each tick writes those of the last.
    Status logAbandoned();
    // Asks the system for its printer again while it is not known; the answer comes later.
    void askForSystemPrinter();
    // Asks whether the scheduler has the uncertain job that is due, before it is sent again.
    void settleUncertainJob();
    void takeSettled(const RetryEntry& job, bool taken, int jobId);
    void showFollowedJob(const FollowedJob& job, const JobNews& news);
    void reprintNumber(qint32 number);
    // The number or offered line the operator gave; nullopt when cancelled.
    std::optional<QString> askReprintNumber(const QList<ReprintChoice>& choices);
    void reportReprintFailure(const QString& reason);
    // Asks about the printer's queue when the jobs go to one; the answer comes later.
    void watchPrinter(WatchOccasion occasion);
    void showPrinterHealth(const QString& printer, const QString& text);
    // Opens the printer-selection dialog only when the print service answers, since the dialog
    // would hang with it.
    void choosePrinter();
    void openPrinterChoice(const PrinterList& system);
    PlainFields plainFields() const;

    Station& station_;
    // Before everything that asks it, so that it outlives them.
    SpoolerWorker spooler_;
    Controls controls_;
    QTimer* const cycleTimer_;
    ServerCycle cycle_;
    Dispatcher dispatcher_;
    QElapsedTimer clock_;
    std::function<qint64()> nowMs_ = [this] { return clock_.elapsed(); };
    PrinterHealth* const printerHealth_;
    JobFollower* const jobFollower_;
    StateWriter* const stateWriter_;
    SkippedMessagesBar* const skippedBar_;
    EventList* const eventList_;
    QPointer<HelpWindow> help_;
    // The inside's height in twips, with the bar and the event list as shown.
    int insideHeight_ = 0;
    std::optional<QString> nextStation_;
    // The printer-selection dialog starts from the last choice; made when it first opens, since a
    // printer object asks the print service for its default.
    std::unique_ptr<QPrinter> printerChoice_;
    // A tick's job, or a reprint, is printing (its preview may be open, its scheduler may not have
    // answered yet): a tick that falls due meanwhile is skipped and a reprint waits, since both write
    // the one Current message. Dialogs stop nothing.
    bool cycleRunning_ = false;
    bool reprintRunning_ = false;
    bool askingForPrinters_ = false;
    // The tick handed a message over and its outcome is not known yet.
    bool jobInHand_ = false;
    // Whether the cycle knows where the directory ended at start-up.
    bool cycleStarted_ = false;
    CycleStart cycleStart_;
    // What the state file holds, or is being written to hold.
    QByteArray keptState_;
    bool directoryMissing_ = false;
};

} // namespace tablino
