/*
 * Keeps at most one queue question out on the spooler's worker, and passes on only answers about
 * the printer now chosen.
 */
#include "printerhealth.h"

namespace tablino {

PrinterHealth::PrinterHealth(SpoolerWorker& spooler, QObject* parent)
    : QObject(parent)
    , spooler_(spooler) {
    connect(&answer_, &QFutureWatcher<QueueHealth>::finished, this, &PrinterHealth::take);
}

void PrinterHealth::check(const QString& printer, WatchOccasion occasion) {
    if (printer != printer_) {
        // Another printer: what was said about the last one is no news about this one.
        printer_ = printer;
        watch_ = QueueWatch();
        // The question still out names the old printer: take() drops its answer, and a later
        // check() asks about the new one.
        if (answer_.isRunning())
            return;
    } else if (answer_.isRunning() || !watch_.due(occasion)) {
        return;
    }
    answer_.setFuture(spooler_.ask([printer] { return askQueueHealth(printer); }));
}

void PrinterHealth::take() {
    const QueueHealth health = answer_.result();
    if (health.printer != printer_)
        return;
    if (const std::optional<QString> news = watch_.take(health))
        emit changed(health.printer, *news);
}

} // namespace tablino
