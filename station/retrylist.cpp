/*
 * Keeps messages that did not print, in the order they were last listed. takeDue removes the entry
 * it returns, so a caller whose job fails again has to give it back through failedAgain or it is
 * gone.
 */
#include "retrylist.h"

#include "stationfiles.h"

namespace tablino {

void RetryList::add(const DirectoryRecord& record, Route route, RetryReason reason, qint64 nowMs) {
    entries_.append({record, route, reason, nowMs, nowMs + retryIntervalMs});
}

std::optional<RetryEntry> RetryList::takeDue(const QString& stationFolder, qint64 nowMs) {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const RetryEntry& entry = entries_.at(i);
        const bool due = entry.reason == RetryReason::JobFailed
                             ? nowMs >= entry.nextAttemptMs
                             : messageTextFile(stationFolder, entry.record.number).has_value();
        if (due)
            return entries_.takeAt(i);
    }
    return std::nullopt;
}

bool RetryList::failedAgain(RetryEntry entry, qint64 nowMs) {
    if (nowMs - entry.sinceMs >= retryWindowMs)
        return false;
    // sinceMs stays as it was, so retries do not stretch the window: a job listed at 0 that fails
    // at 590000 is tried at 620000 and, failing then, is dropped.
    entry.reason = RetryReason::JobFailed;
    entry.nextAttemptMs = nowMs + retryIntervalMs;
    entries_.append(entry);
    return true;
}

QList<RetryEntry> RetryList::takeExpired(qint64 nowMs) {
    QList<RetryEntry> expired;
    entries_.removeIf([&](const RetryEntry& entry) {
        const bool over = entry.reason == RetryReason::TextMissing && nowMs - entry.sinceMs >= retryWindowMs;
        if (over)
            expired << entry;
        return over;
    });
    return expired;
}

void RetryList::restore(const QList<RetryEntry>& entries, qint64 nowMs) {
    entries_.clear();
    // The saved times were read from the last run's clock; with both set to now, a failed job is
    // due at once.
    for (const RetryEntry& entry : entries)
        entries_.append({entry.record, entry.route, entry.reason, nowMs, nowMs});
}

} // namespace tablino
