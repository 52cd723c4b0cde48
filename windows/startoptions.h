#pragma once

namespace tablino {

// How the main window starts, as the command line asks.
struct StartOptions {
    bool startRunning = false; // the server runs from the start, as if "Avvia il server" were pressed
    bool resume = false;       // goes on from where the last run left the directory
};

} // namespace tablino
