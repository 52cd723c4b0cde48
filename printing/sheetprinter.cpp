#include "sheetprinter.h"

namespace tablino {

Result<Printed> printSheet(const PrintTarget& target, qint32 number, const SheetKind& kind,
                           const MessageLines& text) {
    // A text that cannot be read gives no sheet: an empty form marked printed would lose the message.
    if (!text.lines)
        return text.lines.failure();
    Result<PrintJob> job = target.newJob(number, kind.job);
    if (!job)
        return job.failure();
    const PrintJob& started = job.value();
    QString warning;
    const Status printed = runJob(started, [&](QPainter& painter) {
        warning = drawSheetPage(painter, started.printableArea, kind, text);
        return success();
    });
    if (!printed)
        return printed.failure();
    return Printed{started.where, warning, started.handOver};
}

} // namespace tablino
