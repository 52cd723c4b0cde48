/*
 * Joins the self-closing notice to the printing of one timing sheet: the constructor fills the
 * labels from the Current message, and printPage reads that message's text and draws it on the
 * job's surface.
 */
#include "modrally.h"

#include "rallysheet.h"
#include "server/station.h"

namespace {

const NoticeLayout modrallyLayout{QStringLiteral("Stampa foglio RALLY"), 3840, 945,
                                  TwipsRect{120, 360, 3615, 255}, TwipsRect{120, 600, 3615, 255}};

} // namespace

MODRALLY::MODRALLY(const Station& station)
    : NoticeWindow(modrallyLayout) {
    showMessage(station.current.number, station.current.title);
}

Result<SheetPrinted> MODRALLY::printPage(const Station& station) {
    return printSheet(
        station.printTarget, station.current.number, JobKind::Rally, [&](DrawingSurface& surface) {
            // Read inside the drawing function, whose return value hands the warning about the
            // text back to printSheet.
            const RallySheetData sheet = readRallySheet(station.folder, station.current.textPath);
            drawRallySheet(surface, sheet, rallyHeadingFor(station.edition), RallyRendering::Printed);
            return sheet.warning;
        });
}

Result<SheetPrinted> MODRALLY::open(Station& station) {
    return openPrintingWindow<MODRALLY>(station);
}
