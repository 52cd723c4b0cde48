#include "plainprinter.h"

#include "station/stationfiles.h"

namespace tablino {

Result<QString> printPlain(const PrintTarget& target, const QString& stationFolder,
                           const CurrentMessage& message, const PlainLayout& layout) {
    if (const Status fields = checkListingFields(layout); !fields)
        return fields.failure();
    const Result<QStringList> lines = readMessageLines(stationFolder, message.textPath);
    if (!lines)
        return lines.failure();

    Result<PrintJob> job = target.newJob(message.number, JobKind::Plain);
    if (!job)
        return job.failure();
    const PrintJob& started = job.value();
    const Status printed = runJob(started, [&](QPainter& painter) {
        return drawPlainListing(painter, started.printableArea, lines.value(), layout,
                                [&] { return started.device->newPage(); });
    });
    if (!printed)
        return printed.failure();
    return job.value().where;
}

} // namespace tablino
