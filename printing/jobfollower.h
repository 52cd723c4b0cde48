#pragma once

#include "spooler/jobprogress.h"
#include "spooler/spoolerworker.h"
#include "station/followedjob.h"
#include "station/retrylist.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tablino {

// Follows every job a printer's scheduler took, by its id, until the scheduler says it is on paper,
// was cancelled, given up or lost, and says every change through news(); asks, for an uncertain
// hand-over, whether the scheduler has the job before it is sent again. Every question goes to the
// spooler's worker; at most one of each kind is out at a time.
class JobFollower : public QObject {
    Q_OBJECT

  public:
    static constexpr int followIntervalMs = 5000;
    static constexpr qint64 defaultStallLimitMs = 5 * 60 * 1000;

    JobFollower(SpoolerWorker& spooler, std::function<qint64()> nowMs, QObject* parent = nullptr);

    void follow(const FollowedJob& job);
    const QList<FollowedJob>& jobs() const { return jobs_; }
    // A job that does not move for this long in a queue that looks ready is stuck.
    void setStallLimit(qint64 ms) { stallLimitMs_ = ms; }

    // Asks about every followed job now, unless a question is out already; the timer does it too.
    void check();
    // Asks whether the scheduler has an uncertain job; the answer comes through settled().
    void settle(const RetryEntry& job);
    bool settling() const { return settling_; }
    // A question about the followed jobs or an uncertain one is out.
    bool asking() const { return checking_ || settling_; }

  signals:
    // A followed job changed; a final phase ends the following.
    void news(const FollowedJob& job, const JobNews& news);
    // Whether the scheduler has the uncertain job; `jobId` the one it has (found by name when the
    // entry's was 0). A job there without its document has been cancelled: it would never print.
    void settled(const RetryEntry& job, bool taken, int jobId);

  private:
    struct Followed {
        FollowedJob job;
        JobProgress progress;
    };
    void take(const QList<JobStatus>& answers, const QList<int>& asked);

    SpoolerWorker& spooler_;
    std::function<qint64()> nowMs_;
    QTimer timer_;
    QList<Followed> followed_;
    QList<FollowedJob> jobs_; // followed_'s jobs, as the state file keeps them
    qint64 stallLimitMs_ = defaultStallLimitMs;
    bool checking_ = false;
    bool settling_ = false;
};

} // namespace tablino
