#pragma once

#include "queuehealth.h"
#include "schedulerconnection.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace tablino {

// A job's state as IPP names them; Unknown until the scheduler has said.
enum class JobState { Unknown, Pending, Held, Processing, Stopped, Cancelled, Aborted, Completed };

// What the scheduler says about one of our jobs and the queue it is in.
struct JobStatus {
    QString failure; // Italian sentence; set when the scheduler could not tell, the rest is then unknown
    bool found = false;
    int jobId = 0;
    JobState state = JobState::Unknown;
    QStringList reasons; // job-state-reasons, without "none"
    int documents = 0;   // number-of-documents: 0 for a job whose document never arrived whole
    QueueHealth queue;   // the queue's state at the same time
};

// Which job to ask about: by its id, or, where the id is not known (0), the newest of our jobs named
// `name` that the scheduler created at `createdSince` (seconds since the epoch) or later.
struct JobLookup {
    QString printer;
    int jobId = 0;
    QString name;
    qint64 createdSince = 0;
};

// Asks about one of our jobs and its queue. Returns within the deadline whether or not the scheduler
// answered.
JobStatus askJob(const JobLookup& job, std::chrono::milliseconds deadline = schedulerDeadline);

// Cancels one of our jobs; false when the scheduler did not do it.
bool cancelJob(const QString& printer, int jobId, std::chrono::milliseconds deadline = schedulerDeadline);

} // namespace tablino
