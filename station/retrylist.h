#pragma once

#include "nodaria/directoryrecord.h"
#include "route.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tablino {

enum class RetryReason {
    JobFailed,   // the job did not go out (PDF folder, disk, printer)
    TextMissing, // the text file had not come after the cycle's wait
    Uncertain    // the printer's scheduler did not say whether it took the job: asked before sending again
};

struct RetryEntry {
    DirectoryRecord record; // as examined, NUL fill included
    Route route = Route::None;
    RetryReason reason = RetryReason::JobFailed;
    qint64 sinceMs = 0; // when it first failed or was given up
    qint64 nextAttemptMs = 0;
    // An uncertain job: where it went, its id when the scheduler gave one (0: found by its name), and
    // when the hand-over began (seconds since the epoch), so that an earlier job of that name is not it.
    int jobId = 0;
    QString printer;
    qint64 handedOverAt = 0;
};

// The messages that did not print, kept for a while: a failed job is tried again every
// retryIntervalMs, a given-up text is looked for at every tick. Each is kept retryWindowMs from its
// first failure; a failed job is dropped only after one more try once that time is over. An
// uncertain job is never handed over by takeDue: it waits until the scheduler has said whether it
// has it (settle), however long that takes, since sending it blindly could print it twice.
class RetryList {
  public:
    static constexpr qint64 retryIntervalMs = 30000;
    static constexpr qint64 retryWindowMs = 10 * 60 * 1000;

    // A message that failed for the first time; a second record of the same number is a message of
    // its own.
    void add(const DirectoryRecord& record, Route route, RetryReason reason, qint64 nowMs);
    // Takes the entry due now with the lowest message number out of the list: a failed job whose
    // interval has passed, or a message whose text has appeared.
    std::optional<RetryEntry> takeDue(const QString& stationFolder, qint64 nowMs);
    // A retried job that failed again: listed for the next try, unless its time is over (false).
    bool failedAgain(RetryEntry entry, qint64 nowMs);
    // An uncertain job, kept until its scheduler says whether it has it; its first failure stays
    // job.sinceMs.
    void addUncertain(const RetryEntry& job, int jobId, const QString& printer, qint64 handedOverAt,
                      qint64 nowMs);
    // The first uncertain job due to be asked about now; it is due again retryIntervalMs later.
    std::optional<RetryEntry> uncertainDue(qint64 nowMs);
    // What the scheduler said about an uncertain job: taken (it leaves the list), or not there, so
    // it is tried again as a failed job at once. False when the entry is no longer listed.
    bool settle(qint32 number, int jobId, bool taken, qint64 nowMs);
    // Drops the given-up texts whose time is over and returns them.
    QList<RetryEntry> takeExpired(qint64 nowMs);
    // Entries from the last run, their time counted afresh from now.
    void restore(const QList<RetryEntry>& entries, qint64 nowMs);

    const QList<RetryEntry>& entries() const { return entries_; }

  private:
    QList<RetryEntry> entries_;
};

} // namespace tablino
