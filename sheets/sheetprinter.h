#pragma once

#include "drawingsurface.h"
#include "server/printtarget.h"
#include "server/result.h"

class QPainter;
class QPrinter;

#include <QImage>
#include <QString>

#include <functional>

// Where a sheet went, and what was missing from its message text (empty when nothing).
struct SheetPrinted {
    QString where;
    QString warning;
};

// The frame every printed sheet shares: a fresh job, line width 2, page scale (0,0)-(2100,2970),
// bold on, the sheet, end of document.
Result<QString> printSheet(const PrintTarget& target, qint32 number, JobKind kind,
                           const std::function<void(DrawingSurface&)>& drawSheet);

// The same frame on a printer made ready by the caller (one page, ended here); `name` is how failures
// name the printer or file.
Status printSheetOn(QPrinter& printer, const QString& name,
                    const std::function<void(DrawingSurface&)>& drawSheet);

// The frame itself, on a page whose printable area is given in device pixels.
void drawPrintedSheet(QPainter& painter, const QRectF& printableArea, double lineWidthScale,
                      const std::function<void(DrawingSurface&)>& drawSheet);

// A white A4 page without margins (2100 x 2970 units over 210 x 297 mm) at `dpi` dots per inch,
// carrying its resolution so that fonts come out at their true size.
QImage blankPage(int dpi);
// The printed sheet drawn into such a page: with 254 dpi one unit is one pixel.
QImage renderSheetPage(int dpi, const std::function<void(DrawingSurface&)>& drawSheet);
