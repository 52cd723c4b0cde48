#pragma once

#include "enumwords.h"
#include "route.h"
#include "servercycle.h"

#include <array>

namespace tablino {

// A message only shown reads alike in the log's route column whether it had no route or the cycle
// chose not to print it.
inline constexpr const char* shownOnlyWord = "solo mostrato";

// The log's route column: what a message was printed as.
inline constexpr std::array<Named<Route>, 4> routeLogWords{{
    {Route::None, shownOnlyWord},
    {Route::Prociv, "PROCIV"},
    {Route::Rally, "RALLY"},
    {Route::Plain, "testo"},
}};
static_assert(inEnumOrder(routeLogWords));

// The route column of a record the cycle examined and did not hand over to print.
inline constexpr std::array<Named<Decision>, 6> decisionLogWords{{
    {Decision::Pending, shownOnlyWord},
    {Decision::Printing, shownOnlyWord},
    {Decision::ShownOnly, shownOnlyWord},
    {Decision::OwnSkipped, "saltato: proprio"},
    {Decision::TextGivenUp, "saltato: testo mancante"},
    {Decision::TextRefused, "saltato: testo rifiutato"},
}};
static_assert(inEnumOrder(decisionLogWords));

// Where a job came from, in the log's event column and at the head of the status line's report of it
// (nothing for the record just examined).
struct SourceWords {
    const char* event;
    const char* statusPrefix;
};
inline constexpr std::array<Named<JobSource, SourceWords>, 4> sourceWords{{
    {JobSource::NewRecord, {"esaminato", ""}},
    {JobSource::Retry, {"nuovo tentativo", "Nuovo tentativo: "}},
    {JobSource::LateText, {"testo in ritardo", "Testo arrivato in ritardo: "}},
    {JobSource::Skipped, {"arrivato a TABLINO chiuso", "Arrivato a TABLINO chiuso: "}},
}};
static_assert(inEnumOrder(sourceWords));

} // namespace tablino
