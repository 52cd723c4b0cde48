#pragma once

#include "drawingsurface.h"
#include "sheetlayouts.h"
#include "station/rallydata.h"

#include <QColor>

namespace tablino {

// The RALLY timing sheet: heading frame, column headings, five car blocks and the values of one
// message. The main edition heads it with the timekeepers' federation emblem and the club inside an
// ellipse, the club edition with its own name and a radio pictogram.
enum class RallyHeading { Federation, Club };
enum class RallyRendering { Printed, Preview };

// The printed rendering expects the printed-sheet frame (page scale, line width 2, bold); the preview
// covers the window's whole unit box with white first and sets what it needs itself.
void drawRallySheet(DrawingSurface& surface, const RallySheetData& sheet, RallyHeading heading,
                    RallyRendering rendering);

// The preview window: at 0, 0, 6000 x 9200 twips outside, its inside spanning 1350 x 2400 units, on a
// very light grey that the sheet's white page covers.
constexpr PreviewLayout rallyPreviewLayout{6000, 9200, 1350, 2400};
constexpr QColor rallyPreviewBackground(240, 240, 240);

} // namespace tablino
