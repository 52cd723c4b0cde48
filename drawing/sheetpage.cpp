/*
 * Sets up the common frame in which a sheet is drawn and makes the images used as pages;
 * renderSheetPage chains the two, from blank page to finished image.
 */
#include "sheetpage.h"

#include <QPainter>
#include <QtMath>

namespace tablino {

void drawPrintedSheet(QPainter& painter, const QRectF& printableArea,
                      const std::function<void(DrawingSurface&)>& drawSheet) {
    DrawingSurface surface = DrawingSurface::page(painter, printableArea);
    surface.setLineWidth(2);
    surface.setPageScale(0, 0, 2100, 2970);
    surface.setBold(true);
    drawSheet(surface);
}

QImage filledImage(const QSize& pixels, int dpi, const QColor& colour) {
    QImage image(pixels, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(colour);
    return image;
}

QImage blankPage(int dpi) {
    constexpr double mmPerInch = 25.4;
    // At 254 dpi, 210 / 25.4 * 254 gives 2100 pixels across and 2970 down.
    return filledImage(QSize(qRound(210 / mmPerInch * dpi), qRound(297 / mmPerInch * dpi)), dpi, Qt::white);
}

QImage renderSheetPage(int dpi, const std::function<void(DrawingSurface&)>& drawSheet) {
    QImage page = blankPage(dpi);
    QPainter painter(&page);
    drawPrintedSheet(painter, page.rect(), drawSheet);
    // Painting has to end before the image is handed on.
    painter.end();
    return page;
}

} // namespace tablino
