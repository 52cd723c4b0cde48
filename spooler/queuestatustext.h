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

} // namespace tablino
