#pragma once

#include "queuehealth.h"

#include <QString>

namespace tablino {

// False when the operator should know something: the scheduler could not tell, the queue is paused
// or refuses jobs, or the printer reports a fault.
bool isHealthy(const QueueHealth& health);

// The status line about the queue, in Italian: its problems ("Stampante «X» in pausa, carta esaurita:
// 2 stampe in attesa"), the failure, or, for a healthy queue, that it is ready again.
QString queueStatusText(const QueueHealth& health);

// Why a queue holds its jobs, in the words the operator gave when pausing it where there are any
// ("Carta finita nel cassetto 1"), else the printer's reasons in Italian; empty when none is known.
QString queueReasonText(const QueueHealth& health);

// A job's state reasons the operator can read: the known ones in Italian, the rest as CUPS names them.
QString jobReasonsText(const QStringList& reasons);

} // namespace tablino
