/*
 * Prints the Current message's sheet through printSheet and puts up a notice naming that message,
 * with a layout picked from the edition and the job kind.
 */
#include "sheetprintingwindow.h"

#include "engine/station.h"

namespace tablino {

namespace {

constexpr TwipsRect progressLine{120, 360, 3615, 255};
constexpr TwipsRect titleLine{120, 600, 3615, 255};

// The edition is tested before the job, so under ProcivOnly a RALLY kind also gets the untitled
// 2415 by 1455 window without line rectangles.
NoticeLayout layoutFor(const SheetKind& kind, Edition edition) {
    // The PROCIV-only edition shows an empty window of its own size.
    if (edition == Edition::ProcivOnly)
        return {"", 2415, 1455, std::nullopt, std::nullopt};
    if (kind.job == JobKind::Rally)
        return {"Stampa foglio RALLY", 3840, 945, progressLine, titleLine};
    return {"Stampa foglio PROCIV", 3840, 975, progressLine, titleLine};
}

} // namespace

SheetPrintingWindow::SheetPrintingWindow(const SheetKind& kind, const Station& station)
    : NoticeWindow(layoutFor(kind, station.edition)) {
    showMessage(station.current.number, station.current.title);
}

Result<Printed> SheetPrintingWindow::open(const SheetKind& kind, const Station& station) {
    auto* window = new SheetPrintingWindow(kind, station);
    const CurrentMessage& message = station.current;
    // The result is held until after show(), so a failed print still brings up the notice and the
    // caller still gets the error.
    Result<Printed> printed =
        printSheet(station.printTarget, message.number, kind, readSheetText(kind, station.folder, message));
    window->show();
    return printed;
}

} // namespace tablino
