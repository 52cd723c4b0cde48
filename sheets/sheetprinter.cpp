/*
 * Draws sheets through one common set-up, drawPrintedSheet, whether the target is a print job or
 * an image in memory. printSheet obtains a job, draws with the painter runJob supplies and passes
 * a failure of either step to its caller. renderSheetPage brings its own blank page and painter
 * instead. Both turn the device's resolution into a line width scale first, so a 600-dpi device
 * gets 600 / 300 = 2.
 */
#include "sheetprinter.h"

#include <QPainter>
#include <QPrinter>
#include <QtMath>

namespace {

// Line widths are dots of a 300-dpi page whatever the device's resolution.
constexpr double lineWidthDpi = 300;

} // namespace

void drawPrintedSheet(QPainter& painter, const QRectF& printableArea, double lineWidthScale,
                      const std::function<void(DrawingSurface&)>& drawSheet) {
    DrawingSurface surface = DrawingSurface::page(painter, printableArea, lineWidthScale);
    surface.setLineWidth(2);
    surface.setPageScale(0, 0, 2100, 2970);
    surface.setBold(true);
    surface.setFontName(QStringLiteral("Microsoft Sans Serif"));
    drawSheet(surface);
}

Result<SheetPrinted> printSheet(const PrintTarget& target, qint32 number, JobKind kind,
                                const std::function<QString(DrawingSurface&)>& drawSheet) {
    Result<PrintJob> job = target.newJob(number, kind);
    if (!job)
        return job.failure();
    const QPrinter& printer = *job.value().printer;
    QString warning;
    // The drawing callback fills `warning` by reference while the job runs; it reaches the caller
    // only if the job succeeds.
    const Status printed = runJob(job.value(), [&](QPainter& painter) {
        drawPrintedSheet(painter, printableArea(printer), printer.resolution() / lineWidthDpi,
                         [&](DrawingSurface& surface) { warning = drawSheet(surface); });
        return success();
    });
    if (!printed)
        return printed.failure();
    return SheetPrinted{job.value().where, warning};
}

QImage blankPage(int dpi) {
    constexpr double mmPerInch = 25.4;
    // Rounded to whole pixels: 300 dpi gives 2480 x 3508, and 11811 dots per metre below.
    QImage page(qRound(210 / mmPerInch * dpi), qRound(297 / mmPerInch * dpi), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi * 1000 / mmPerInch);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(Qt::white);
    return page;
}

QImage renderSheetPage(int dpi, const std::function<void(DrawingSurface&)>& drawSheet) {
    QImage page = blankPage(dpi);
    QPainter painter(&page);
    drawPrintedSheet(painter, page.rect(), dpi / lineWidthDpi, drawSheet);
    // Painting has to end before the image is returned, because the painter is still alive at that
    // point.
    painter.end();
    return page;
}
