#include "sheetprintingwindow.h"

#include "engine/station.h"

namespace tablino {

namespace {

NoticeLayout layoutFor(const SheetKind& kind, Edition edition) {
    // The PROCIV-only edition shows an empty window of its own size.
    if (edition == Edition::ProcivOnly)
        return {"", 2415, 1455, std::nullopt, std::nullopt};
    return kind.notice;
}

} // namespace

SheetPrintingWindow::SheetPrintingWindow(const SheetKind& kind, const Station& station)
    : NoticeWindow(layoutFor(kind, station.edition)) {
    showMessage(station.current.number, station.current.title);
}

Result<Printed> SheetPrintingWindow::open(const SheetKind& kind, const Station& station) {
    auto* window = new SheetPrintingWindow(kind, station);
    const CurrentMessage& message = station.current;
    Result<Printed> printed =
        printSheet(station.printTarget, message.number, kind, readSheetText(kind, station.folder, message));
    window->show();
    return printed;
}

} // namespace tablino
