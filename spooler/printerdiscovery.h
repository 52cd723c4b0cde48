#pragma once

#include "schedulerconnection.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace tablino {

// The printers the system offers, as QPrinterInfo names them ("queue" or "queue/instance").
struct PrinterList {
    QStringList printers;
    QString defaultPrinter;   // empty: none chosen
    QString failure;          // Italian sentence; set when the scheduler could not be asked
    bool noScheduler = false; // nothing listens where the scheduler should be: a machine without CUPS
};

// Asks the scheduler libcups would use, honouring LPDEST, PRINTER and the lpoptions files for the
// default as libcups does, and returns within the deadline whether or not it answered.
PrinterList discoverPrinters(std::chrono::milliseconds deadline = schedulerDeadline);

} // namespace tablino
