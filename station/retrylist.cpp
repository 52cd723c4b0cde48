/*
 * Keeps the messages that did not print and decides when each is due, with the clock passed in by
 * the caller. takeDue removes an entry for its retry; failedAgain or addUncertain puts it back
 * when the retry does not succeed. Uncertain entries stay listed while they are asked about, until
 * settle removes them or turns them into failed jobs. Failed jobs expire in failedAgain, missing
 * texts in takeExpired.
 */
#include "retrylist.h"

#include "stationfiles.h"

namespace tablino {

void RetryList::add(const DirectoryRecord& record, Route route, RetryReason reason, qint64 nowMs) {
    // First tried again one interval later: a failure at 1000 ms is due at 31000. The last three
    // values mean no print job is known.
    entries_.append({record, route, reason, nowMs, nowMs + retryIntervalMs, 0, QString(), 0});
}

std::optional<RetryEntry> RetryList::takeDue(const QString& stationFolder, qint64 nowMs) {
    // Of those due, the oldest message first: after a fault heals, the retries go out in message order.
    std::optional<qsizetype> first;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const RetryEntry& entry = entries_.at(i);
        // An entry that could not win is skipped before its text file is looked for. With <=, the
        // one listed earlier wins between equal numbers.
        if (entry.reason == RetryReason::Uncertain ||
            (first && entries_.at(*first).record.number <= entry.record.number))
            continue;
        const bool due = entry.reason == RetryReason::JobFailed
                             ? nowMs >= entry.nextAttemptMs
                             : messageTextFile(stationFolder, entry.record.number).has_value();
        if (due)
            first = i;
    }
    if (!first)
        return std::nullopt;
    return entries_.takeAt(*first);
}

bool RetryList::failedAgain(RetryEntry entry, qint64 nowMs) {
    // sinceMs is still the first failure. For one at 0, a failure at 590000 is listed for 620000;
    // failing again then is past 600000, so the entry is not put back.
    if (nowMs - entry.sinceMs >= retryWindowMs)
        return false;
    entry.reason = RetryReason::JobFailed;
    entry.nextAttemptMs = nowMs + retryIntervalMs;
    entries_.append(entry);
    return true;
}

void RetryList::addUncertain(const RetryEntry& job, int jobId, const QString& printer, qint64 handedOverAt,
                             qint64 nowMs) {
    RetryEntry entry = job;
    entry.reason = RetryReason::Uncertain;
    entry.nextAttemptMs = nowMs + retryIntervalMs;
    entry.jobId = jobId;
    entry.printer = printer;
    entry.handedOverAt = handedOverAt;
    entries_.append(entry);
}

std::optional<RetryEntry> RetryList::uncertainDue(qint64 nowMs) {
    // By reference, so the new time is stored in the list while the caller gets a copy. The next
    // call then passes over this entry and reaches other uncertain ones that are due.
    for (RetryEntry& entry : entries_) {
        if (entry.reason == RetryReason::Uncertain && nowMs >= entry.nextAttemptMs) {
            entry.nextAttemptMs = nowMs + retryIntervalMs;
            return entry;
        }
    }
    return std::nullopt;
}

bool RetryList::settle(qint32 number, int jobId, bool taken, qint64 nowMs) {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        RetryEntry& entry = entries_[i];
        // The number alone is not enough, as two records can carry the same one; the job id tells
        // their jobs apart when the scheduler gave ids.
        if (entry.reason != RetryReason::Uncertain || entry.record.number != number || entry.jobId != jobId)
            continue;
        if (taken) {
            entries_.removeAt(i);
        } else {
            // sinceMs stays, so takeDue can return the job at once even after its window is over,
            // but a further failure may then end it.
            entry.reason = RetryReason::JobFailed;
            entry.nextAttemptMs = nowMs;
            entry.jobId = 0;
            entry.printer.clear();
            entry.handedOverAt = 0;
        }
        return true;
    }
    return false;
}

QList<RetryEntry> RetryList::takeExpired(qint64 nowMs) {
    QList<RetryEntry> expired;
    entries_.removeIf([&](const RetryEntry& entry) {
        // Only missing texts expire here: a failed job still has its last try to come, and an
        // uncertain one waits for settle.
        const bool over = entry.reason == RetryReason::TextMissing && nowMs - entry.sinceMs >= retryWindowMs;
        if (over)
            expired << entry;
        return over;
    });
    return expired;
}

void RetryList::restore(const QList<RetryEntry>& entries, qint64 nowMs) {
    entries_.clear();
    // With both times set to now, failed jobs are due at once and uncertain ones can be asked
    // about at once. Job id, printer and hand-over time are kept, since settling needs them.
    for (const RetryEntry& entry : entries)
        entries_.append({entry.record, entry.route, entry.reason, nowMs, nowMs, entry.jobId, entry.printer,
                         entry.handedOverAt});
}

} // namespace tablino
