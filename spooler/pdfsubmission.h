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

struct Submission {
    int jobId = 0;   // set when the scheduler took the whole document
    QString failure; // Italian sentence otherwise
};

// Hands a finished PDF file to `printer` ("queue" or "queue/instance") as one job and returns within
// the deadline whether or not the scheduler answered. Only a scheduler that accepted the whole
// document gives a job id; a job it created and then did not finish is cancelled where it answers.
Submission submitPdf(const QString& printer, const QString& file, const QString& title,
                     const JobOptions& options, std::chrono::milliseconds deadline = schedulerDeadline);

} // namespace tablino
