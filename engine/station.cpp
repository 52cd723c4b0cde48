/*
 * Loads into a separate result first, so the settings are replaced whole or not at all.
 */
#include "station.h"

namespace tablino {

Status reloadSettings(Station& station) {
    const Result<Settings> loaded = loadSettings(station.folder);
    if (!loaded)
        return loaded.failure();
    station.settings = loaded.value();
    return success();
}

} // namespace tablino
