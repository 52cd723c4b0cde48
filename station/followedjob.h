#pragma once

#include "nodaria/directoryrecord.h"
#include "route.h"

#include <QString>

namespace tablino {

// A job a printer's scheduler took, followed by its id until the scheduler says it is on paper,
// cancelled or lost; kept in the state file so that a restart goes on following it.
struct FollowedJob {
    DirectoryRecord record; // as examined, NUL fill included
    Route route = Route::None;
    QString printer;
    int jobId = 0;
    // A reprint the scheduler loses is the operator's to ask again; a message of the cycle is retried.
    bool reprint = false;
};

} // namespace tablino
