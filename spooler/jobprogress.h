#pragma once

#include "jobstatus.h"

#include <QString>

#include <optional>

namespace tablino {

// Where a followed job stands, as the operator is told.
enum class JobPhase {
    Queued,    // in the queue, moving
    Waiting,   // in a stopped queue: the queue's reason says why
    Stuck,     // no progress for the stall limit in a queue that looks ready, or stopped by itself
    Printed,   // completed
    Cancelled, // cancelled at the printer: someone chose that, it is not sent again
    Aborted,   // the scheduler gave it up: sent again as a failed job
    Lost       // the scheduler no longer has it: sent again as a failed job
};

bool isFinal(JobPhase phase);

struct JobNews {
    JobPhase phase = JobPhase::Queued;
    QString detail;            // the queue's reason, or what the scheduler says; may be empty
    qint64 unchangedForMs = 0; // how long the job has not moved
};

// Whether a job the scheduler may have (an uncertain hand-over) was taken: it is there with its
// document, so it will print or has printed. A job there without its document will never print whole.
bool wasTaken(const JobStatus& status);

// One followed job's history: takes each answer about it and says when the operator should hear of
// it (a new phase, or a new reason for the same one).
class JobProgress {
  public:
    explicit JobProgress(qint64 sentMs)
        : lastMoveMs_(sentMs) {}

    std::optional<JobNews> take(const JobStatus& status, qint64 nowMs, qint64 stallLimitMs);

  private:
    qint64 lastMoveMs_;
    std::optional<QString> lastSeen_; // state and reasons at the last answer
    // The hand-over itself said that the job is in the queue.
    std::optional<JobNews> told_ = JobNews{};
};

} // namespace tablino
