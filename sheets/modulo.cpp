/*
 * Joins the self-closing notice to the printing of one PROCIV form: the edition decides how the
 * notice looks, while the page itself is read and drawn the same way in every edition.
 */
#include "modulo.h"

#include "procivform.h"
#include "server/station.h"

namespace {

NoticeLayout layoutFor(Edition edition) {
    // The PROCIV-only edition shows an empty window of its own size.
    if (edition == Edition::ProcivOnly)
        return {QString(), 2415, 1455, std::nullopt, std::nullopt};
    return {QStringLiteral("Stampa foglio PROCIV"), 3840, 975, TwipsRect{120, 360, 3615, 255},
            TwipsRect{120, 600, 3615, 255}};
}

} // namespace

MODULO::MODULO(const Station& station)
    : NoticeWindow(layoutFor(station.edition)) {
    // In the PROCIV-only edition the layout has no labels, so this call changes nothing on screen.
    showMessage(station.current.number, station.current.title);
}

Result<SheetPrinted> MODULO::printPage(const Station& station) {
    return printSheet(
        station.printTarget, station.current.number, JobKind::Prociv, [&](DrawingSurface& surface) {
            // The entries live just for this drawing call; their warning is the value handed back
            // to printSheet.
            const ProcivEntries entries = readProcivEntries(station.folder, station.current.textPath);
            drawProcivForm(surface, entries.lines, ProcivRendering::Printed);
            return entries.warning;
        });
}

Result<SheetPrinted> MODULO::open(Station& station) {
    return openPrintingWindow<MODULO>(station);
}
