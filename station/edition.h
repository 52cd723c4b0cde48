#pragma once

#include "route.h"

#include <QString>

namespace tablino {

// The three editions are built from the same sources; each executable hands one of these to the core.
enum class Edition { Main, Club, ProcivOnly };

inline bool hasRallySheet(Edition edition) {
    return edition != Edition::ProcivOnly;
}
// The PROCIV-only edition shows no preview of its forms; every other message may have one.
inline bool hasPreview(Route route, Edition edition) {
    return route != Route::Prociv || edition != Edition::ProcivOnly;
}
inline bool noticeShowsTitle(Edition edition) {
    return edition == Edition::Club;
}
inline bool hasClubRallyHeading(Edition edition) {
    return edition == Edition::Club;
}
// How the window names the edition that is running.
inline QString editionName(Edition edition) {
    switch (edition) {
    case Edition::Club:
        return QStringLiteral("club");
    case Edition::ProcivOnly:
        return QStringLiteral("solo PROCIV");
    case Edition::Main:
        break;
    }
    return QStringLiteral("principale");
}
inline QString defaultDestinations(Edition edition) {
    return edition == Edition::Club ? QStringLiteral("RALLY PROCIV") : QStringLiteral("-");
}

} // namespace tablino
