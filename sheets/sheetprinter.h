#pragma once

#include "drawingsurface.h"
#include "server/printtarget.h"
#include "server/result.h"

class QPainter;
struct Station;

#include <QImage>
#include <QString>

#include <functional>

// Where a sheet went, and what was missing from its message text (empty when nothing).
struct SheetPrinted {
    QString where;
    QString warning;
};

// The frame every printed sheet shares: a fresh job, line width 2, page scale (0,0)-(2100,2970),
// bold on, the sheet, end of document. drawSheet returns what was missing from the message text.
Result<SheetPrinted> printSheet(const PrintTarget& target, qint32 number, JobKind kind,
                                const std::function<QString(DrawingSurface&)>& drawSheet);

// A printing window prints its page while it opens, then shows its notice and closes itself; a
// failure is returned and the window closes all the same.
template <typename Window> Result<SheetPrinted> openPrintingWindow(Station& station) {
    auto* window = new Window(station);
    Result<SheetPrinted> printed = window->printPage(station);
    window->show();
    return printed;
}

// The frame itself, on a page whose printable area is given in device pixels.
void drawPrintedSheet(QPainter& painter, const QRectF& printableArea, double lineWidthScale,
                      const std::function<void(DrawingSurface&)>& drawSheet);

// A white A4 page without margins (2100 x 2970 units over 210 x 297 mm) at `dpi` dots per inch,
// carrying its resolution so that fonts come out at their true size.
QImage blankPage(int dpi);
// The printed sheet drawn into such a page: with 254 dpi one unit is one pixel.
QImage renderSheetPage(int dpi, const std::function<void(DrawingSurface&)>& drawSheet);
