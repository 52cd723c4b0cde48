#pragma once

#include "spooler/queuehealth.h"
#include "spooler/queuewatch.h"
#include "spooler/spoolerworker.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

namespace tablino {

// Watches the chosen printer's queue for the main window: asks the print service on the spooler's
// worker when the watch says it is due, so that neither a tick nor a job waits for the answer, and
// says what is news through changed().
class PrinterHealth : public QObject {
    Q_OBJECT

  public:
    explicit PrinterHealth(SpoolerWorker& spooler, QObject* parent = nullptr);

    // Asks about `printer` when the occasion is due and no question is out already.
    void check(const QString& printer, WatchOccasion occasion);

  signals:
    // The queue's problem when it appears or changes, or that it is ready again.
    void changed(const QString& printer, const QString& text);

  private:
    void take();

    SpoolerWorker& spooler_;
    QueueWatch watch_;
    QString printer_;
    QFutureWatcher<QueueHealth> answer_;
};

} // namespace tablino
