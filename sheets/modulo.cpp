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
    showMessage(station.current.number, station.current.title);
}

Result<SheetPrinted> MODULO::printPage(const Station& station) {
    QString warning;
    const Result<QString> where = printSheet(
        station.printTarget, station.current.number, JobKind::Prociv, [&](DrawingSurface& surface) {
            const ProcivEntries entries = readProcivEntries(station.folder, station.current.textPath);
            warning = entries.warning;
            drawProcivForm(surface, entries.lines, ProcivRendering::Printed);
        });
    if (!where)
        return where.failure();
    return SheetPrinted{where.value(), warning};
}

Result<SheetPrinted> MODULO::open(Station& station) {
    auto* window = new MODULO(station);
    Result<SheetPrinted> printed = window->printPage(station);
    window->show();
    return printed;
}
