/*
 * Turns the station's current message into one print job and gathers what became of it in a
 * Dispatched. A route with a sheet prints that sheet; the plain route prints a listing with the
 * station's font settings.
 */
#include "jobdispatch.h"

#include "station.h"

#include "drawing/sheetkind.h"
#include "printing/plainprinter.h"
#include "printing/sheetprinter.h"
#include "station/stationfiles.h"

namespace tablino {

Dispatched dispatchedFrom(const Result<Printed>& printed) {
    Dispatched outcome;
    // On failure where and handOver stay empty, so nothing is left to hand to a printer.
    if (!printed) {
        outcome.failures << printed.errorMessage();
        return outcome;
    }
    outcome.where = printed.value().where;
    outcome.handOver = printed.value().handOver;
    if (!printed.value().warning.isEmpty())
        outcome.warnings << printed.value().warning;
    return outcome;
}

QStringList reloadSettingsForListing(Station& station, Handover handover) {
    if (handover != Handover::Cycle)
        return {};
    if (const Status loaded = reloadSettings(station); !loaded)
        return {loaded.errorMessage() + QStringLiteral(": stampato con le impostazioni in uso")};
    return {};
}

WindowlessDispatch::WindowlessDispatch(Station& station)
    : station_(station) {}

Dispatched WindowlessDispatch::dispatch(Route route, Handover handover, bool, const PlainFields& fields) {
    const CurrentMessage& message = station_.current;
    if (const SheetKind* kind = sheetKindFor(route, station_.edition))
        return dispatchedFrom(printSheet(station_.printTarget, message.number, *kind,
                                         readSheetText(*kind, station_.folder, message)));
    // A route with neither a sheet nor a listing prints nothing and gives an empty outcome.
    if (route != Route::Plain)
        return {};
    // The reload comes before the layout is built, because the layout takes its font name and size
    // from the settings just read.
    const QStringList warnings = reloadSettingsForListing(station_, handover);
    const PlainLayout layout{fields.headerLines, fields.leftMargin, station_.settings.fontName,
                             station_.settings.fontSize};
    Dispatched printed = dispatchedFrom(printPlain(station_.printTarget, station_.folder, message, layout));
    // The reload's warning goes ahead of the printing's own.
    printed.warnings = warnings + printed.warnings;
    return printed;
}

} // namespace tablino
