/*
 * Runs each state save as a job on a one-thread pool, syncing the log first and reporting a
 * failure on the object's own thread.
 */
#include "statewriter.h"

#include "stationlog.h"

#include <QMetaObject>

#include <utility>

namespace tablino {

StateWriter::StateWriter(QString stationFolder, QObject* parent)
    : QObject(parent)
    , stationFolder_(std::move(stationFolder)) {
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(-1);
}

StateWriter::~StateWriter() {
    // Queued jobs use this object's members, so they must finish before those are destroyed.
    pool_.waitForDone();
}

void StateWriter::write(const CycleState& state) {
    ++pending_;
    pool_.start([this, state] {
        const Status saved =
            syncLogToDisk(stationFolder_)
                ? saveState(stationFolder_, state)
                : Status(Failure{
                      QStringLiteral("Il registro %1 non è stato scritto sul disco").arg(stationLogPath)});
        if (!saved)
            QMetaObject::invokeMethod(
                this, [this, reason = saved.errorMessage()] { emit failed(reason); }, Qt::QueuedConnection);
        // Lowered after a failure is queued, so idle() can turn true shortly before failed is
        // emitted.
        --pending_;
    });
}

} // namespace tablino
