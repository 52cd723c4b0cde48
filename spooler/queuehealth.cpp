/*
 * Reads the state of one queue and counts its unfinished jobs, with two IPP requests over a single
 * connection. The first brings state, reasons and message, the second the list of jobs. Either can
 * end the work early with a sentence in failure, so callers must look at that field before relying
 * on the others.
 */
#include "queuehealth.h"

#include <cups/cups.h>

#include <cstring>
#include <iterator>

namespace tablino {

namespace {

QString healthFailure(const QString& printer, const QString& clause) {
    return QStringLiteral("Stato della stampante «%1» sconosciuto: %2").arg(printer, clause);
}

// Both requests need the queue's URI and the user's name; the scheduler uses the latter to decide
// whose jobs "my-jobs" means.
IppMessage queueRequest(ipp_op_t operation, const SchedulerConnection& connection, const QString& queue) {
    IppMessage request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 connection.queueUri(queue).toUtf8().constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// Attributes missing from the answer leave the fields as they were, so the defaults of QueueHealth
// hold for them.
void readPrinterAttributes(ipp_t* printer, QueueHealth& health) {
    if (ipp_attribute_t* state = ippFindAttribute(printer, "printer-state", IPP_TAG_ENUM)) {
        const int value = ippGetInteger(state, 0);
        // Any value other than stopped or processing reads as Idle.
        health.state = value == IPP_PSTATE_STOPPED      ? QueueState::Stopped
                       : value == IPP_PSTATE_PROCESSING ? QueueState::Processing
                                                        : QueueState::Idle;
    }
    if (ipp_attribute_t* accepting = ippFindAttribute(printer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        health.acceptingJobs = ippGetBoolean(accepting, 0);
    if (ipp_attribute_t* message = ippFindAttribute(printer, "printer-state-message", IPP_TAG_TEXT))
        health.stateMessage = QString::fromUtf8(ippGetString(message, 0, nullptr));
    if (ipp_attribute_t* reasons = ippFindAttribute(printer, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int index = 0; index < ippGetCount(reasons); ++index) {
            const char* reason = ippGetString(reasons, index, nullptr);
            // "none" is IPP's way of saying there is no reason; dropping it leaves the list empty
            // exactly when nothing is reported.
            if (reason && std::strcmp(reason, "none") != 0)
                health.reasons.append(QString::fromUtf8(reason));
        }
    }
}

// Counts the job-id attributes, one for each job. Separators between the groups have no name,
// hence the null test before strcmp. Three jobs give three ids and a result of 3; an empty list
// gives 0.
int countJobs(ipp_t* list) {
    int jobs = 0;
    for (ipp_attribute_t* attribute = ippFirstAttribute(list); attribute;
         attribute = ippNextAttribute(list)) {
        const char* name = ippGetName(attribute);
        if (name && std::strcmp(name, "job-id") == 0)
            ++jobs;
    }
    return jobs;
}

} // namespace

QueueHealth askQueueHealth(const QString& printer, JobsCounted counted, std::chrono::milliseconds deadline) {
    QueueHealth health;
    health.printer = printer;
    const QString queue = queueName(printer);
    SchedulerConnection connection(deadline);

    IppMessage attributesRequest = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, connection, queue);
    static const char* const printerAttributes[] = {"printer-state", "printer-is-accepting-jobs",
                                                    "printer-state-reasons", "printer-state-message"};
    ippAddStrings(attributesRequest.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  std::size(printerAttributes), nullptr, printerAttributes);
    const IppMessage attributes = connection.ask(std::move(attributesRequest));
    // An unknown queue gets a sentence of its own, so this test must precede accepted(), which
    // would lead to the general "sconosciuto" one.
    if (attributes && ippGetStatusCode(attributes.get()) == IPP_STATUS_ERROR_NOT_FOUND) {
        health.failure =
            QStringLiteral("La stampante «%1» non esiste nel servizio di stampa CUPS").arg(printer);
        return health;
    }
    if (!connection.accepted(attributes.get())) {
        health.failure = healthFailure(printer, connection.failure());
        return health;
    }
    readPrinterAttributes(attributes.get(), health);

    IppMessage jobsRequest = queueRequest(IPP_OP_GET_JOBS, connection, queue);
    ippAddString(jobsRequest.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 "not-completed");
    // With Ours only the requesting user's jobs are listed; otherwise the count covers
    // everybody's.
    ippAddBoolean(jobsRequest.get(), IPP_TAG_OPERATION, "my-jobs", counted == JobsCounted::Ours);
    // Asking for the id alone keeps the answer small on a long queue and is all countJobs() needs.
    ippAddString(jobsRequest.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-id");
    const IppMessage jobs = connection.ask(std::move(jobsRequest));
    // The printer's attributes are already filled in at this point, yet failure is set all the
    // same: a filled state does not mean that the whole reading succeeded, and pendingJobs has not
    // been counted.
    if (!connection.accepted(jobs.get())) {
        health.failure = healthFailure(printer, connection.failure());
        return health;
    }
    health.pendingJobs = countJobs(jobs.get());
    return health;
}

} // namespace tablino
