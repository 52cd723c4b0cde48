/*
 * Lists the print queues libcups knows, with their instances, and notes the default one. The
 * connection is checked before and after the listing, and any failure returns a sentence in place
 * of the names.
 */
#include "printerdiscovery.h"

#include <cups/cups.h>

namespace tablino {

namespace {

QString listFailure(const QString& clause) {
    return QStringLiteral("Elenco delle stampanti non disponibile: %1").arg(clause);
}

} // namespace

PrinterList discoverPrinters(std::chrono::milliseconds deadline) {
    PrinterList list;
    SchedulerConnection connection(deadline);
    if (!connection.connected()) {
        list.failure = listFailure(connection.failure());
        list.noScheduler = connection.unreachable();
        return list;
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.http(), &dests);
    // Read straight after the listing, since libcups keeps only the latest error and a further
    // call could replace it.
    const ipp_status_t status = cupsLastError();
    QString clause;
    if (connection.failed())
        clause = connection.failure();
    else if (count == 0 && status >= IPP_STATUS_ERROR_BAD_REQUEST && status != IPP_STATUS_ERROR_NOT_FOUND)
        clause = SchedulerConnection::refusedClause(); // no queues at all is "not found": an empty list
    if (!clause.isEmpty()) {
        // The array belongs to this function and is freed on this path too, as some entries may
        // have arrived before the failure.
        cupsFreeDests(count, dests);
        list.failure = listFailure(clause);
        return list;
    }
    for (int index = 0; index < count; ++index) {
        // Queue "laser" with instance "bozza" is listed as "laser/bozza"; without an instance it
        // is just "laser".
        const cups_dest_t& dest = dests[index];
        QString name = QString::fromLocal8Bit(dest.name);
        if (dest.instance)
            name += QLatin1Char('/') + QString::fromLocal8Bit(dest.instance);
        list.printers.append(name);
        if (dest.is_default)
            list.defaultPrinter = name;
    }
    cupsFreeDests(count, dests);
    return list;
}

} // namespace tablino
