#pragma once

#include "jobdispatch.h"
#include "startoptions.h"

#include "printing/jobfollower.h"
#include "spooler/printerdiscovery.h"
#include "spooler/spoolerworker.h"
#include "station/servercycle.h"
#include "station/statewriter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QTimer;

namespace tablino {

class PrinterHealth;
struct Station;
enum class WatchOccasion;

// What the operator's fields say when a cycle or a reprint reads them.
struct LiveFields {
    QString destinations;
    bool preview = false;
    bool printOwn = false;
    QString headerLines;
    QString leftMargin;
};

// The station at work, with or without a window: runs one server cycle every 5 seconds while it runs,
// hands each job to the printing and then to the print scheduler through the spooler's worker, follows
// it to paper, and keeps the log, the state file, the retries, the skipped messages and the printer's
// health. What a window shows comes out as signals; what an operator asks goes in as plain calls.
// Every question to the scheduler is answered later, on this thread: nothing here waits for it.
class StationEngine : public QObject {
    Q_OBJECT

  public:
    StationEngine(Station& station, JobDispatch& dispatch, const StartOptions& options,
                  QObject* parent = nullptr);
    ~StationEngine() override;

    // Where the cycle reads the operator's fields; without one, the settings' values.
    void readFieldsFrom(std::function<LiveFields()> fields) { liveFields_ = std::move(fields); }
    // Loads the settings, the saved state and the directory's place, and says what went wrong; starts
    // the cycle's timer when the options ask. Call once, after connecting.
    void start();

    // One server cycle, as the timer fires it.
    void runCycle();
    void setRunning(bool running);
    bool running() const;
    // The skipped messages: printed after the new ones, one per cycle, or dropped with a log line.
    void printSkipped();
    void dismissSkipped();
    // Prints message `number` again once the job in hand is over; a failure is said and signalled.
    void reprint(qint32 number);
    // A reprint asked for that cannot start (no such number, say): said, and signalled for a box.
    void failReprint(const QString& reason);
    // Stops the cycle: the station is closing.
    void stop();

    const ServerCycle& cycle() const { return cycle_; }
    JobFollower& jobFollower() { return *jobFollower_; }
    SpoolerWorker& spooler() { return spooler_; }
    // A cycle or a reprint is printing: its job is drawn, or with the printer's scheduler.
    bool printing() const { return cycleRunning_ || reprintRunning_; }
    // Every state asked for is in the state file.
    bool stateWritten() const { return stateWriter_->idle(); }
    // The clock the cycle's waits are measured on, in milliseconds; tests run it on their own time.
    void useClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
    // The system's printers asked on the spooler's worker, `then` taking the answer on this thread;
    // false, asking nothing, while an earlier question is out (the scheduler may hang).
    bool askForPrinters(std::function<void(const PrinterList&)> then);

  signals:
    // A line for the status line and the journal: what became of a message, and every failure.
    void said(const QString& text);
    // The tick's reading of the directory: counts and the message examined.
    void ticked(const TickResult& result);
    // The message about to print.
    void printingMessage(const CurrentMessage& message);
    // What a plain start skipped and still offers; empty when there is nothing to offer.
    void skippedChanged(const QList<SkippedRange>& skipped);
    void runningChanged(bool running);
    // The cycle's job, or the reprint's, is over: what it became has been said and logged.
    void printingEnded();
    // A reprint that failed, for a window's box; already said.
    void reprintFailed(const QString& reason);

  private:
    void say(const QString& text);
    LiveFields liveFields() const;
    static PlainFields plainFields(const LiveFields& fields) { return {fields.headerLines, fields.leftMargin}; }
    // Starts the cycle as the options ask; returns what the status line says about it.
    QString startCycle();
    // Has the state file written, off this thread, when the cycle's state has changed since.
    void keepState();
    void stateNotWritten(const QString& reason);
    void offerSkipped();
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
    // Asks the jobs' printer for its margins when it is one not asked yet; the answer comes later.
    void learnMargins();
    // Asks about the printer's queue when the jobs go to one; the answer comes later.
    void watchPrinter(WatchOccasion occasion);
    void showPrinterHealth(const QString& printer, const QString& text);

    Station& station_;
    JobDispatch& dispatch_;
    const StartOptions options_;
    // Before everything that asks it, so that it outlives them.
    SpoolerWorker spooler_;
    QTimer* const cycleTimer_;
    ServerCycle cycle_;
    QElapsedTimer clock_;
    std::function<qint64()> nowMs_ = [this] { return clock_.elapsed(); };
    std::function<LiveFields()> liveFields_;
    PrinterHealth* const printerHealth_;
    JobFollower* const jobFollower_;
    StateWriter* const stateWriter_;
    // A tick's job, or a reprint, is printing (its preview may be open, its scheduler may not have
    // answered yet): a tick that falls due meanwhile is skipped and a reprint waits, since both write
    // the one Current message. Dialogs stop nothing.
    bool cycleRunning_ = false;
    bool reprintRunning_ = false;
    bool askingForPrinters_ = false;
    // The printer and paper (millimetres) whose margins were last asked for.
    std::optional<std::pair<QString, QSizeF>> marginsAsked_;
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
