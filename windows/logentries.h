#pragma once

#include "dispatcher.h"

#include "station/currentmessage.h"
#include "station/servercycle.h"
#include "station/stationlog.h"

#include <QString>

namespace tablino {

// The station log's line for a job the cycle or the reprint ran on the Current message.
LogEntry jobLogEntry(const QString& event, const CurrentMessage& message, Route route,
                     const Dispatched& outcome);
// The line for a record the cycle examined and did not print; `problem` is what the status line said.
LogEntry examinedLogEntry(const ExaminedRecord& record, Decision decision, const QString& problem);
// The line for what the print service says about the printer's queue, as the status line said it.
LogEntry printerLogEntry(const QString& printer, const QString& text);
// The log's event for a job by where it came from.
QString jobEvent(JobSource source);

} // namespace tablino
