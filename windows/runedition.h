#pragma once

#include "engine/startoptions.h"

#include "station/edition.h"

#include <QString>

namespace tablino {

// The whole program for one edition: the main window on the station folder that NODARIA runs in
// (the working directory), until "Fine".
int runEdition(Edition edition, int argc, char* argv[]);

// The program once the application exists: takes the station folder's lock and runs the main window
// until it quits. When another TABLINO holds the folder, a message box says so and it returns 1
// without writing anything there.
int runStation(Edition edition, const QString& stationFolder, const StartOptions& options);

} // namespace tablino
