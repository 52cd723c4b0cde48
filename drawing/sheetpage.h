#pragma once

#include "drawingsurface.h"

#include <QImage>
#include <QString>

#include <functional>

class QPainter;

namespace tablino {

// The frame every printed sheet shares, on a page whose printable area is given in device pixels:
// line width 2, page scale (0,0)-(2100,2970), bold on, then the sheet.
void drawPrintedSheet(QPainter& painter, const QRectF& printableArea,
                      const std::function<void(DrawingSurface&)>& drawSheet);

// An image of `pixels` filled with `colour`, carrying `dpi` so that fonts come out at their true size.
QImage filledImage(const QSize& pixels, int dpi, const QColor& colour);

// A white A4 page without margins (2100 x 2970 units over 210 x 297 mm) at `dpi` dots per inch,
// carrying its resolution so that fonts come out at their true size.
QImage blankPage(int dpi);
// The printed sheet drawn into such a page: with 254 dpi one unit is one pixel.
QImage renderSheetPage(int dpi, const std::function<void(DrawingSurface&)>& drawSheet);

} // namespace tablino
