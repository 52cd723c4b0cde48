/*
 * Supplies the preview window with a function that reads and draws the form; the station it refers
 * to must outlive the window.
 */
#include "form6.h"

#include "procivform.h"
#include "server/station.h"

Form6::Form6(const Station& station)
    : SheetPreview(
          QStringLiteral("Anteprima PROCIV"), procivPreviewLayout, [&station](DrawingSurface& surface) {
              const ProcivEntries entries = readProcivEntries(station.folder, station.current.textPath);
              drawProcivForm(surface, entries.lines, ProcivRendering::Preview);
          }) {}
