#pragma once

#include "jobdispatch.h"

#include "spooler/jobprogress.h"
#include "station/currentmessage.h"
#include "station/followedjob.h"
#include "station/retrylist.h"
#include "station/servercycle.h"
#include "station/stationlog.h"

#include <QString>

namespace tablino {

// The station log's line for the Current message: what became of it, and where it went.
LogEntry messageLogEntry(const QString& event, const CurrentMessage& message, Route route,
                         const QString& where, const QString& outcome);
// The line for a job the cycle or the reprint ran on the Current message.
LogEntry jobLogEntry(const QString& event, const CurrentMessage& message, Route route,
                     const Dispatched& outcome);
// The line for a record the cycle examined and did not print; `problem` is what the status line said.
LogEntry examinedLogEntry(const ExaminedRecord& record, Decision decision, const QString& problem);
// A line about the station, not a message (its `numero` is empty): the lock file made again, the
// skipped messages dismissed.
LogEntry stationLogEntry(const QString& event, const QString& outcome);
// The line for what the print service says about the printer's queue, as the status line said it.
LogEntry printerLogEntry(const QString& printer, const QString& text);
// The line for a later state of a followed job, and what the status line says of it.
LogEntry followedLogEntry(const FollowedJob& job, const JobNews& news);
QString followedStatusText(const FollowedJob& job, const JobNews& news);
// The last line for a message the retry list gave up.
LogEntry abandonedLogEntry(const RetryEntry& entry);
// The line for what the scheduler said of an uncertain job: it has it (as `jobId`), or it is sent again.
LogEntry settledLogEntry(const RetryEntry& job, bool taken, int jobId);
// What a job's outcome reads as in the log, and in the status line after "Messaggio N ".
QString outcomeName(const Dispatched& outcome);
QString outcomeText(qint32 number, const Dispatched& outcome);
// "(lavoro 12)", naming the scheduler's job; empty while its id is unknown.
QString jobIdText(int jobId);

} // namespace tablino
