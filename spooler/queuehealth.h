#pragma once

#include "schedulerconnection.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace tablino {

enum class QueueState { Idle, Processing, Stopped };

// Whose jobs count as pending: this user's (TABLINO's own) or everyone's on the queue.
enum class JobsCounted { Ours, Everyone };

// What the scheduler says about one printer's queue.
struct QueueHealth {
    QString printer;
    QString failure; // Italian sentence; set when the scheduler could not tell, the rest is then unknown
    QueueState state = QueueState::Idle;
    bool acceptingJobs = true;
    QStringList reasons;  // printer-state-reasons as the scheduler gives them, without "none"
    QString stateMessage; // printer-state-message, in the scheduler's words and language: for the trace
    int pendingJobs = 0;  // jobs not yet completed, cancelled or aborted
};

// Asks the scheduler about `printer` ("queue" or "queue/instance") and returns within the deadline
// whether or not it answered.
QueueHealth askQueueHealth(const QString& printer, JobsCounted counted = JobsCounted::Ours,
                           std::chrono::milliseconds deadline = schedulerDeadline);

} // namespace tablino
