#pragma once

#include "schedulerconnection.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

namespace tablino {

// IPP job attributes as name and value ("copies" "3", "sides" "two-sided-long-edge").
using JobOptions = QList<QPair<QByteArray, QByteArray>>;

// How a hand-over ended, as far as this side can know.
enum class HandOverEnd {
    Sent,     // the scheduler took the whole document
    Failed,   // nothing was created, or the scheduler refused the job: it will not print
    Uncertain // no answer after the job may have been created: it may print, so ask before sending again
};

struct Submission {
    HandOverEnd end = HandOverEnd::Failed;
    int jobId = 0;   // the job the scheduler created; 0 when it never said
    QString failure; // Italian clause, unless Sent
    // When the hand-over began, in seconds since the epoch: a job of ours found by its name is this
    // hand-over's only when created since, not an earlier print of the same message.
    qint64 startedAt = 0;
};

// Hands a finished PDF file to `printer` ("queue" or "queue/instance") as one job named `title`,
// within the deadline whether or not the scheduler answers. A job the scheduler refused is cancelled.
Submission submitPdf(const QString& printer, const QString& file, const QString& title,
                     const JobOptions& options, std::chrono::milliseconds deadline = schedulerDeadline);

} // namespace tablino
