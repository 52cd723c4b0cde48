#include "sheetprinter.h"

#include "drawing/sheetpage.h"

#include <QHash>
#include <QPainter>

namespace tablino {

namespace {

// The part of the page a kind's form puts ink on, as fractions of the page: its own elements, drawn
// once without a message, at a resolution where a hairline still shows.
QRectF formInk(const SheetKind& kind) {
    static QHash<const SheetKind*, QRectF> found;
    if (const auto known = found.constFind(&kind); known != found.constEnd())
        return *known;
    constexpr int dpi = 100;
    QImage page = blankPage(dpi);
    {
        QPainter painter(&page);
        drawSheetPage(painter, QRectF(page.rect()), kind,
                      kind.readValues(MessageLines{TextLines{}, QString()}));
    }
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if ((line[x] & 0xffffff) != 0xffffff)
                ink |= QRect(x, y, 1, 1);
        }
    }
    const QRectF fractions(double(ink.left()) / page.width(), double(ink.top()) / page.height(),
                           double(ink.width()) / page.width(), double(ink.height()) / page.height());
    return *found.insert(&kind, fractions);
}

// Where the sheet is drawn: the whole page, at the paper form's true size, while every element of the
// form lies inside the printable area; else the printable area, so that the printer cuts nothing.
QRectF sheetArea(const SheetKind& kind, const PrintJob& job) {
    const QRectF fractions = formInk(kind);
    const QRectF& page = job.pageArea;
    const QRectF ink(page.left() + fractions.left() * page.width(), page.top() + fractions.top() * page.height(),
                     fractions.width() * page.width(), fractions.height() * page.height());
    return job.printableArea.contains(ink) ? page : job.printableArea;
}

} // namespace

Result<Printed> printSheet(const PrintTarget& target, qint32 number, const SheetKind& kind,
                           const MessageLines& text) {
    // Read before the job's file exists: a text that cannot be read leaves no file.
    const Result<SheetValues> values = valuesForOutput(kind, text);
    if (!values)
        return values.failure();
    Result<PrintJob> job = target.newJob(number, kind.job);
    if (!job)
        return job.failure();
    const PrintJob& started = job.value();
    const QRectF area = sheetArea(kind, started);
    const Status printed = runJob(started, [&](QPainter& painter) {
        drawSheetPage(painter, area, kind, values.value());
        return success();
    });
    if (!printed)
        return printed.failure();
    QString warning = sheetWarning(values.value());
    if (area != started.pageArea && target.firstFittedSheet()) {
        const QString fitted = QStringLiteral("il foglio non entra nell'area stampabile di %1: stampato "
                                              "ridotto a quell'area")
                                   .arg(started.where);
        warning = warning.isEmpty() ? fitted : warning + QStringLiteral("; ") + fitted;
    }
    return Printed{started.where, warning, started.handOver};
}

} // namespace tablino
