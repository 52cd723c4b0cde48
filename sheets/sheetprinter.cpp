#include "sheetprinter.h"

#include <QPainter>
#include <QPrinter>
#include <QtMath>

namespace {

// Line widths are dots of a 300-dpi page whatever the device's resolution.
constexpr double lineWidthDpi = 300;

QRectF printableArea(const QPrinter& printer) {
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    // Without full page the painter's origin already is the printable area's corner.
    return printer.fullPage() ? area : QRectF(QPointF(0, 0), area.size());
}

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

Status printSheetOn(QPrinter& printer, const QString& name,
                    const std::function<void(DrawingSurface&)>& drawSheet) {
    QPainter painter;
    if (!painter.begin(&printer))
        return Failure{QStringLiteral("Non si può avviare la stampa su %1").arg(name)};
    drawPrintedSheet(painter, printableArea(printer), printer.resolution() / lineWidthDpi, drawSheet);
    if (!painter.end())
        return Failure{QStringLiteral("La stampa su %1 non si è conclusa").arg(name)};
    return success();
}

Result<QString> printSheet(const PrintTarget& target, qint32 number, JobKind kind,
                           const std::function<void(DrawingSurface&)>& drawSheet) {
    Result<PrintJob> job = target.newJob(number, kind);
    if (!job)
        return job.failure();
    const Status printed = printSheetOn(*job.value().printer, job.value().where, drawSheet);
    if (!printed)
        return printed.failure();
    return job.value().where;
}

QImage blankPage(int dpi) {
    constexpr double mmPerInch = 25.4;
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
    painter.end();
    return page;
}
