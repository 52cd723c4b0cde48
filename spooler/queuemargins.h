#pragma once

#include "schedulerconnection.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

namespace tablino {

// Where a queue's printer cannot put ink on a paper: its hardware margins, in millimetres.
struct QueueMargins {
    QString printer;
    std::optional<QMarginsF> millimetres; // unset when the queue did not say
    QString failure;                       // Italian clause: why not
};

// Asks the scheduler for `printer`'s margins on paper of `paperMillimetres` (either way round): those
// its media database gives for that size (the PPD's ImageableArea on a PPD queue), the widest where
// it lists the size more than once, else the widest margins it supports at all. Returns within the
// deadline whether or not it answered.
QueueMargins askQueueMargins(const QString& printer, const QSizeF& paperMillimetres,
                             std::chrono::milliseconds deadline = schedulerDeadline);

} // namespace tablino
