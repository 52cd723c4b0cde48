/*
 * Turns a message text into one print job: the first overload reads the text, the second checks
 * it, opens a job on the target, draws the listing into it and gathers the warnings. Failures at
 * any step come back as the result's reason.
 */
#include "plainprinter.h"

namespace tablino {

Result<Printed> printPlain(const PrintTarget& target, const QString& stationFolder,
                           const CurrentMessage& message, const PlainLayout& layout) {
    return printPlain(target, message.number, readMessageText(stationFolder, message), layout);
}

Result<Printed> printPlain(const PrintTarget& target, qint32 number, const Result<TextLines>& text,
                           const PlainLayout& layout) {
    // Both checks come before newJob(), which for a PDF target creates a file to claim its name: a
    // print refused here leaves nothing behind.
    if (const Status fields = checkListingFields(layout); !fields)
        return fields.failure();
    if (!text)
        return text.failure();

    Result<PrintJob> job = target.newJob(number, JobKind::Plain);
    if (!job)
        return job.failure();
    const PrintJob& started = job.value();
    // The drawing callback can return only a status, so what the listing reports is carried out
    // through this list.
    QStringList cut;
    const Status printed = runJob(started, [&](QPainter& painter) -> Status {
        const Result<QStringList> drawn = drawPlainListing(painter, started.printableArea, text.value().lines,
                                                           layout, [&] { return started.device->newPage(); });
        if (!drawn)
            return drawn.failure();
        cut = drawn.value();
        return success();
    });
    if (!printed)
        return printed.failure();
    QStringList warnings = cut + text.value().warnings;
    if (const QString size = fontSizeWarning(layout.fontSize); !size.isEmpty())
        warnings << size;
    // The hand-over travels with the result: a printer's job is only drawn at this point, and the
    // caller still has to submit it.
    return Printed{started.where, warnings.join(QStringLiteral("; ")), started.handOver};
}

} // namespace tablino
