#pragma once

#include "printing/printtarget.h"
#include "station/currentmessage.h"
#include "station/edition.h"
#include "station/result.h"
#include "station/settings.h"
#include "station/stationlock.h"

#include <QString>

#include <memory>

namespace tablino {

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
    // This run's hold on the station folder, when it took one.
    std::shared_ptr<StationLock> lock;
};

// Reads tablino.ini again into the station's settings, as the plain path and the settings dialog
// do before they use them; a file that cannot be read leaves the settings in use as they are.
Status reloadSettings(Station& station);

} // namespace tablino
