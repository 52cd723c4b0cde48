#include "plainprinter.h"

#include "station/stationfiles.h"

namespace tablino {

Result<Printed> printPlain(const PrintTarget& target, const QString& stationFolder,
                           const CurrentMessage& message, const PlainLayout& layout) {
    if (const Status fields = checkListingFields(layout); !fields)
        return fields.failure();
    const Result<TextLines> text = readMessageText(stationFolder, message);
    if (!text)
        return text.failure();

    Result<PrintJob> job = target.newJob(message.number, JobKind::Plain);
    if (!job)
        return job.failure();
    const PrintJob& started = job.value();
    const Status printed = runJob(started, [&](QPainter& painter) {
        return drawPlainListing(painter, started.printableArea, text.value().lines, layout,
                                [&] { return started.device->newPage(); });
    });
    if (!printed)
        return printed.failure();
    QStringList warnings = text.value().warnings;
    if (const QString size = fontSizeWarning(layout.fontSize); !size.isEmpty())
        warnings << size;
    return Printed{started.where, warnings.join(QStringLiteral("; "))};
}

} // namespace tablino
