#pragma once

#include "currentmessage.h"
#include "edition.h"
#include "printtarget.h"
#include "settings.h"

#include <QString>

// What every window of one run shares: the edition, NODARIA's folder, the two process-wide records
// and the printer chosen for this run.
struct Station {
    Station(Edition edition, const QString& folder)
        : edition(edition)
        , folder(folder)
        , settings(defaultSettings(edition))
        , printTarget(folder) {}

    const Edition edition;
    const QString folder;
    Settings settings;
    CurrentMessage current;
    PrintTarget printTarget;
};
