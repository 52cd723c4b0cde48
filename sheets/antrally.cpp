/*
 * Supplies the preview window with a function that reads and draws the timing sheet; it holds the
 * station by reference, so the station must outlive the window.
 */
#include "antrally.h"

#include "rallysheet.h"
#include "server/station.h"

Form5::Form5(const Station& station)
    : SheetPreview(
          QStringLiteral("Anteprima RALLY"), rallyPreviewLayout, [&station](DrawingSurface& surface) {
              const RallySheetData sheet = readRallySheet(station.folder, station.current.textPath);
              drawRallySheet(surface, sheet, rallyHeadingFor(station.edition), RallyRendering::Preview);
          }) {
    setBackgroundColour(QColor(rallyPreviewBackground));
}
