#pragma once

#include "station/edition.h"

namespace tablino {

// The whole program for one edition: the main window on the station folder that NODARIA runs in
// (the working directory), until "Fine".
int runEdition(Edition edition, int argc, char* argv[]);

} // namespace tablino
