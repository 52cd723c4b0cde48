/*
 * Turns successive answers about one job into news for the operator. Each answer is compared with
 * the previous one to learn how long the job has stood still, then judged into a phase, and passed
 * on only when phase or detail differ from what was last told.
 */
#include "jobprogress.h"

#include "queuestatustext.h"

#include <QStringList>

namespace tablino {

namespace {

// The order of the tests decides: a job's final state wins over its queue's, and a stopped queue
// over a stalled job, so a job halted by its queue is Waiting however long it stands.
JobNews judge(const JobStatus& status, qint64 unchangedForMs, qint64 stallLimitMs) {
    if (!status.found)
        return {JobPhase::Lost, {}, unchangedForMs};
    switch (status.state) {
    case JobState::Completed:
        return {JobPhase::Printed, {}, unchangedForMs};
    case JobState::Cancelled:
        return {JobPhase::Cancelled, {}, unchangedForMs};
    case JobState::Aborted:
        return {JobPhase::Aborted, jobReasonsText(status.reasons), unchangedForMs};
    default:
        break;
    }
    const QueueHealth& queue = status.queue;
    if (queue.failure.isEmpty() && queue.state == QueueState::Stopped)
        return {JobPhase::Waiting, queueReasonText(queue), unchangedForMs};
    // A job stopped in a queue that goes on (a device that cannot be opened) will not move by itself.
    if (status.state == JobState::Stopped || unchangedForMs >= stallLimitMs) {
        // When the queue could not be read its reason is skipped, and the job's own reasons stand
        // in.
        QString said = queue.failure.isEmpty() ? queueReasonText(queue) : QString();
        if (said.isEmpty())
            said = jobReasonsText(status.reasons);
        return {JobPhase::Stuck, said, unchangedForMs};
    }
    return {JobPhase::Queued, {}, unchangedForMs};
}

} // namespace

bool isFinal(JobPhase phase) {
    return phase == JobPhase::Printed || phase == JobPhase::Cancelled || phase == JobPhase::Aborted ||
           phase == JobPhase::Lost;
}

bool wasTaken(const JobStatus& status) {
    if (!status.found || status.documents == 0)
        return false;
    return status.state != JobState::Cancelled && status.state != JobState::Aborted &&
           status.state != JobState::Unknown;
}

std::optional<JobNews> JobProgress::take(const JobStatus& status, qint64 nowMs, qint64 stallLimitMs) {
    // An unanswered question says nothing about the job; the queue's watch reports the scheduler.
    if (!status.failure.isEmpty())
        return std::nullopt;
    const QString seen =
        QString::number(int(status.state)) + QLatin1Char(' ') + status.reasons.join(QLatin1Char(','));
    // The first answer has nothing to differ from, so the clock keeps running from the hand-over:
    // sent at 1000 and first seen at 5000, the job counts as unchanged for 4000 ms.
    if (lastSeen_ && seen != *lastSeen_)
        lastMoveMs_ = nowMs;
    lastSeen_ = seen;
    const JobNews news = judge(status, nowMs - lastMoveMs_, stallLimitMs);
    // The unchanged time is left out of the comparison, since it grows with each answer and would
    // make every one news.
    if (told_ && told_->phase == news.phase && told_->detail == news.detail)
        return std::nullopt;
    told_ = news;
    return news;
}

} // namespace tablino
