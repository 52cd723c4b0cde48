#pragma once

#include "startoptions.h"

#include "station/edition.h"

#include <QString>

namespace tablino {

// The station without a screen: the engine alone on `stationFolder`, running from the start and going
// on from the saved place, as --avvia does. Jobs go to `printer` when named, else to the system's
// default printer, else into PDF files in stampe/. Each status line goes to standard error with its
// time; SIGTERM and SIGINT end the run as "Fine" does, the state written. Needs a QGuiApplication (on
// a platform without a display) and returns the exit code.
int runWithoutScreen(Edition edition, const QString& stationFolder, const StartOptions& options,
                     const QString& printer);

} // namespace tablino
