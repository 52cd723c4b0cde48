#pragma once

#include "currentmessage.h"
#include "cyclestate.h"
#include "edition.h"
#include "nodaria/directoryrecord.h"
#include "result.h"
#include "retrylist.h"
#include "route.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tablino {

class MessageDirectory;

// What the main window holds at the moment of the tick.
struct TickInputs {
    QString destinations;  // the destinations to print as plain text
    bool preview = false;  // "Anteprima" ticked
    bool printOwn = false; // "Stampa propri" ticked: the station's own messages are printed too
    QString callsign;      // the station's, from the settings
    qint64 nowMs = 0;      // monotonic clock, for the wait on a text file NODARIA has not written yet
};

// The fields of the record just examined, as taken from the record (NUL fill included).
struct ExaminedRecord {
    qint32 number = 0;
    QString sender;
    QString destination;
    QString title;
};

// Which message a tick hands over.
enum class JobSource {
    NewRecord, // the record examined
    Retry,     // a job that failed before
    LateText,  // a message given up for its text, whose text has now come
    Skipped    // a message that arrived while TABLINO was closed, printed at the operator's word
};

// What became of the record a tick examined.
enum class Decision {
    Pending,     // no record examined, or one still waiting for its text
    Printing,    // handed over to print
    ShownOnly,   // not a destination to print
    OwnSkipped,  // the station's own message
    TextGivenUp, // its text did not come in time; in the retry list
    TextRefused  // its text is not a file of the station (a link outside it, a file with other names)
};

// What became of the job a tick handed over.
enum class JobOutcome {
    Printed,   // whole in its PDF file
    Sent,      // a printer's scheduler took it: followed from now on by its id
    Failed,    // it did not go out
    Uncertain, // the scheduler did not say whether it took it
    Cancelled  // left in the preview
};

// The job a printer's scheduler created for a hand-over; id 0 when it never said. `startedAt`: when
// the hand-over began, seconds since the epoch.
struct SchedulerJob {
    int id = 0;
    QString printer;
    qint64 startedAt = 0;
};

// How the cycle starts: from the end of the directory, or, resuming, from where the last run left it.
struct CycleStart {
    std::optional<CycleState> saved; // the last run's state file, when there is one
    bool resume = false;
    qint64 nowMs = 0;
};

// What start-up found against the last run's state.
struct StartReport {
    qint64 arrivedWhileClosed = 0; // records after the place the last run left
    qint32 firstArrived = 0;
    qint32 lastArrived = 0;
    bool rewritten = false;  // the directory was purged or rewritten meanwhile: the place found by number
    qint32 resumedAfter = 0; // the number the place was found after, when rewritten
};

// "3 messaggi arrivati mentre TABLINO era chiuso (n. 120-122)", for skipped ranges.
QString skippedText(const QList<SkippedRange>& skipped);
// What the status line says at start-up; empty when there is nothing to say.
QString startReportText(const StartReport& report, const CycleStart& how);

// What the main window shows after a tick.
struct TickResult {
    QString recordCountText;                // records in the directory, fraction included ("10.5")
    std::optional<qint32> newestNumber;     // the number of the directory's last record
    std::optional<ExaminedRecord> examined; // the record this tick examined
    Route route = Route::None;              // the Current message is filled for this route
    JobSource source = JobSource::NewRecord;
    Decision decision = Decision::Pending;
    bool openPreview = false;       // "Anteprima" ticked and the edition has that preview
    std::optional<QString> problem; // for the status line
    // The job's message was in the directory, past the saved place, when this run started: a run cut
    // after printing it and before keeping its state may have printed it already.
    bool fromLastRun = false;
};

// The 5-second cycle over NODARIA's directory: at most one new record per tick, in order.
// Only whole records are examined: a record NODARIA is still appending waits for a later tick.
// The cycle keeps the number of the last record examined beside its position: when the record at
// that position no longer carries that number (NODARIA purged or packed the directory), it goes on
// after the record that carries it or, when that is gone, after the last record with a lower
// number. A directory missing, unreadable or empty for a while changes nothing.
// A message to print whose text file is not there yet is tried again on the following ticks for
// up to textWaitMs, then given up; the Current message is written only for a message to print.
// On the Plain route the caller loads the settings, sets the font and prints (after the preview).
// A message whose job fails, or whose text is given up, goes into a retry list; a tick hands over a
// retry that is due instead of the next record, but never on two ticks running while records wait.
// After each job the caller reports its outcome (jobDone) and then keeps state() in the state file.
// The messages a plain start skips are kept as skipped ranges, printed one per tick while no new
// record waits once the operator asks (or a later start resumes), or dismissed.
class ServerCycle {
  public:
    static constexpr qint64 textWaitMs = 30000;

    explicit ServerCycle(Edition edition);

    // Start-up: only records appended from now on are handled, unless resuming from a saved state.
    Result<StartReport> start(const QString& stationFolder, const CycleStart& how = {});
    TickResult tick(const QString& stationFolder, const TickInputs& inputs, CurrentMessage& current);
    // The outcome of the job the last tick handed over; returns what the status line adds about a
    // retry (empty when nothing). An uncertain job names the scheduler's job it may be.
    QString jobDone(JobOutcome outcome, qint64 nowMs, const SchedulerJob& job = {});
    // The messages the retry list gave up since the last call: failed jobs past their time, texts that
    // did not come within it. Each deserves its last line in the log.
    QList<RetryEntry> takeAbandoned();
    // A job the scheduler took and then lost or gave up: tried again as a failed job.
    void retryLostJob(const DirectoryRecord& record, Route route, qint64 nowMs);
    // The uncertain job to ask its scheduler about now, and what it said of one.
    std::optional<RetryEntry> uncertainDue(qint64 nowMs) { return retries_.uncertainDue(nowMs); }
    bool settleUncertain(qint32 number, int jobId, bool taken, qint64 nowMs) {
        return retries_.settle(number, jobId, taken, nowMs);
    }
    CycleState state() const;
    const RetryList& retries() const { return retries_; }
    const QList<SkippedRange>& skipped() const { return skipped_; }
    bool printingSkipped() const { return printingSkipped_; }
    void printSkipped() { printingSkipped_ = true; }
    // The skipped ranges dropped, returned for their last word.
    QList<SkippedRange> dismissSkipped();
    qint64 lastExamined() const;
    // Whether a job still to come may be one the last run printed (fromLastRun): a record up to its
    // newest not examined yet, a retry or a skipped range of it.
    bool holdsLastRunsJobs() const;

  private:
    // Reads the directory's state into `result` and the next record to examine, if there is one.
    std::optional<DirectoryRecord> nextRecord(const QString& stationFolder, TickResult& result);
    // Decides the examined record's route and, for a message to print, fills the Current message. A
    // skipped record leaves the cycle's own place alone and does not wait for its text.
    void handleRecord(const QString& stationFolder, const DirectoryRecord& record, const TickInputs& inputs,
                      CurrentMessage& current, TickResult& result, JobSource source = JobSource::NewRecord);
    // The next record of the first skipped range, moving past it; none when the range is over.
    std::optional<DirectoryRecord> nextSkippedRecord(const QString& stationFolder, TickResult& result);
    // Checks that the last examined record is where the cycle left it and, when not, finds its place
    // again by number; true when it had to. `newestNumber` is that of the last whole record, as read.
    bool resynchronise(MessageDirectory& directory, qint32 newestNumber, TickResult& result);
    void markExamined(const DirectoryRecord& record);
    // Fills the Current message and the result for a message to print whose text is at `textFile`.
    void handOver(const RetryEntry& job, JobSource source, const QString& textFile, const TickInputs& inputs,
                  CurrentMessage& current, TickResult& result);
    // Where the record examined last is now: at `position` when it still carries `number` there,
    // else found by number (moved). `newestNumber` is the number the caller read from the last whole
    // record, so that record is not read again.
    struct Place {
        qint64 position = 0;
        qint32 number = 0;
        bool moved = false;
    };
    static Result<Place> findPlace(MessageDirectory& directory, qint64 position, qint32 number,
                                   qint32 newestNumber);
    Route routeFor(const QString& destination, const TickInputs& inputs) const;
    enum class TextWait { Ready, Waiting, GivenUp, Refused };
    // Whether message `number`'s text is there now (Ready, Refused, or GivenUp when missing).
    static TextWait textNow(const QString& stationFolder, qint32 number, QString& textFile,
                            TickResult& result);
    // Whether to go on with a message whose text is wanted: when Ready, textFile is the host file
    // found; otherwise fills problem.
    TextWait waitForText(const QString& stationFolder, qint32 number, qint64 nowMs, QString& textFile,
                         TickResult& result);

    // Why the text at `textFile` is refused for good, when it is.
    static std::optional<QString> refusedText(const QString& stationFolder, const QString& textFile,
                                              qint32 number);

    Edition edition_;
    qint64 lastExamined_ = 0;
    qint32 lastExaminedNumber_ = 0;
    // The number of the message whose text file is awaited and since when; the wait is always for
    // the record after lastExamined_, and ends whenever that moves.
    std::optional<qint32> waitingNumber_;
    qint64 waitingSinceMs_ = 0;
    RetryList retries_;
    // The job handed over by the last tick, until its outcome comes.
    std::optional<RetryEntry> handedOver_;
    JobSource handedSource_ = JobSource::NewRecord;
    bool lastTickRetried_ = false;
    QList<RetryEntry> abandoned_;
    QList<SkippedRange> skipped_;
    bool printingSkipped_ = false;
    // The number of the directory's last record at a start from a saved state.
    std::optional<qint32> lastRunNewest_;
};

} // namespace tablino
