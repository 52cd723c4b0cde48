#pragma once

#include <QtGlobal>

namespace tablino {

// How the main window starts, as the command line asks.
struct StartOptions {
    bool startRunning = false; // the server runs from the start, as if "Avvia il server" were pressed
    bool resume = false;       // goes on from where the last run left the directory
    // A printer's job that does not move for this long in a queue that looks ready is reported stuck.
    qint64 stallLimitMs = 5 * 60 * 1000;
    // How often the cycle looks at the directory; a test may run it faster.
    int tickIntervalMs = 5000;
};

} // namespace tablino
