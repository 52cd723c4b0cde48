#pragma once

#include "enumwords.h"
#include "route.h"

#include <QString>

#include <array>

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
// What names an edition: the window's word for it, its program and its desktop entry.
struct EditionNames {
    const char* shown;
    const char* program;
    const char* desktopEntry;
};
inline constexpr std::array<Named<Edition, EditionNames>, 3> editionNames{{
    {Edition::Main, {"principale", "tablino", "org.tablino.Tablino"}},
    {Edition::Club, {"club", "tablino-club", "org.tablino.Tablino.Club"}},
    {Edition::ProcivOnly, {"solo PROCIV", "tablino-prociv", "org.tablino.Tablino.Prociv"}},
}};
static_assert(inEnumOrder(editionNames));

inline QString editionName(Edition edition) {
    return wordOf(editionNames, edition, &EditionNames::shown);
}
inline QString editionProgram(Edition edition) {
    return wordOf(editionNames, edition, &EditionNames::program);
}
inline QString defaultDestinations(Edition edition) {
    return edition == Edition::Club ? QStringLiteral("RALLY PROCIV") : QStringLiteral("-");
}

} // namespace tablino
