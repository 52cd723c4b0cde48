/*
 * Asks the scheduler about one job, or has it cancelled, with IPP requests built here and sent
 * through SchedulerConnection. A job without a known id is first looked up by name and creation
 * time; its state is then read, and last the health of its queue. The result separates three
 * cases: failure set means nobody could tell, found false with no failure means the scheduler does
 * not have the job, and found true means the job's attributes were read.
 */
#include "jobstatus.h"

#include <cups/cups.h>

#include <cstring>
#include <iterator>

namespace tablino {

namespace {

QString statusFailure(const QString& printer, const QString& clause) {
    return QStringLiteral("Stato della stampa su «%1» sconosciuto: %2").arg(printer, clause);
}

// The part the job requests share: the queue's URI and the user in whose name they are made.
// ippAddString copies its value, so the temporary byte array may die at the end of the statement.
IppMessage jobRequest(ipp_op_t operation, const SchedulerConnection& connection, const QString& printer) {
    IppMessage request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 connection.queueUri(queueName(printer)).toUtf8().constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// Values outside the list become Unknown, which wasTaken() does not count as taken and which isn't
// a final state for JobProgress either.
JobState stateOf(int value) {
    switch (value) {
    case IPP_JSTATE_PENDING:
        return JobState::Pending;
    case IPP_JSTATE_HELD:
        return JobState::Held;
    case IPP_JSTATE_PROCESSING:
        return JobState::Processing;
    case IPP_JSTATE_STOPPED:
        return JobState::Stopped;
    case IPP_JSTATE_CANCELED:
        return JobState::Cancelled;
    case IPP_JSTATE_ABORTED:
        return JobState::Aborted;
    case IPP_JSTATE_COMPLETED:
        return JobState::Completed;
    default:
        return JobState::Unknown;
    }
}

// The newest of our jobs on the queue with that name, created since then; 0 when there is none.
int findByName(SchedulerConnection& connection, const JobLookup& job, bool* asked) {
    IppMessage request = jobRequest(IPP_OP_GET_JOBS, connection, job.printer);
    // Finished jobs are asked for too, because a job whose hand-over ended uncertainly may already
    // have printed by the time it is looked up.
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
    static const char* const wanted[] = {"job-id", "job-name", "time-at-creation"};
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  std::size(wanted), nullptr, wanted);
    const IppMessage jobs = connection.ask(std::move(request));
    *asked = connection.accepted(jobs.get());
    // The flag tells the caller that this 0 means no answer, unlike the 0 returned further down
    // when no job matches.
    if (!*asked)
        return 0;
    const QByteArray name = job.name.toUtf8();
    int newest = 0;
    int id = 0;
    bool named = false;
    qint64 created = 0;
    // Each job is a group of its own, its attributes in any order; a nameless attribute ends a group.
    const auto endOfJob = [&] {
        // Attributes are collected first and judged only here because their order is free. With
        // createdSince 500, jobs 7 (created 400), 8 (510) and 9 (520), all of the right name, give
        // 9. An id of 0 can never win, so a group without a job in it changes nothing.
        if (named && created >= job.createdSince && id > newest)
            newest = id;
        id = 0;
        named = false;
        created = 0;
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(jobs.get()); attribute;
         attribute = ippNextAttribute(jobs.get())) {
        const char* attributeName = ippGetName(attribute);
        if (!attributeName)
            endOfJob();
        else if (std::strcmp(attributeName, "job-id") == 0)
            id = ippGetInteger(attribute, 0);
        else if (std::strcmp(attributeName, "job-name") == 0)
            named = name == ippGetString(attribute, 0, nullptr);
        else if (std::strcmp(attributeName, "time-at-creation") == 0)
            created = ippGetInteger(attribute, 0);
    }
    // The last group has no separator after it, so it must be closed by hand or the last job
    // listed would be missed.
    endOfJob();
    return newest;
}

// An attribute absent from the answer leaves its field at the default: state Unknown, no
// documents, no reasons.
void readJobAttributes(ipp_t* response, JobStatus& status) {
    if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        status.state = stateOf(ippGetInteger(state, 0));
    if (ipp_attribute_t* documents = ippFindAttribute(response, "number-of-documents", IPP_TAG_INTEGER))
        status.documents = ippGetInteger(documents, 0);
    if (ipp_attribute_t* reasons = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
        for (int index = 0; index < ippGetCount(reasons); ++index) {
            const char* reason = ippGetString(reasons, index, nullptr);
            if (reason && std::strcmp(reason, "none") != 0)
                status.reasons.append(QString::fromUtf8(reason));
        }
    }
}

} // namespace

JobStatus askJob(const JobLookup& job, std::chrono::milliseconds deadline) {
    const QString& printer = job.printer;
    JobStatus status;
    status.jobId = job.jobId;
    {
        // This block ends the connection before askQueueHealth() opens its own.
        SchedulerConnection connection(deadline);
        if (!connection.connected()) {
            status.failure = statusFailure(printer, connection.failure());
            return status;
        }
        if (status.jobId == 0) {
            bool asked = false;
            status.jobId = findByName(connection, job, &asked);
            if (!asked) {
                status.failure = statusFailure(printer, connection.failure());
                return status;
            }
            // Found stays false and failure empty, which JobProgress reads as Lost.
            if (status.jobId == 0)
                return status; // never created
        }
        IppMessage request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, connection, printer);
        ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", status.jobId);
        static const char* const wanted[] = {"job-state", "job-state-reasons", "number-of-documents"};
        ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      std::size(wanted), nullptr, wanted);
        const IppMessage response = connection.ask(std::move(request));
        // Tested ahead of accepted(), because a job that no longer exists is an answer and must
        // not be reported as a failure to ask.
        if (response && ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
            return status; // gone: the scheduler lost it, or it was purged
        if (!connection.accepted(response.get())) {
            status.failure = statusFailure(printer, connection.failure());
            return status;
        }
        status.found = true;
        readJobAttributes(response.get(), status);
    }
    // A failure here lands in status.queue.failure and leaves status.failure empty, so what was
    // learned about the job itself still counts.
    status.queue = askQueueHealth(printer, JobsCounted::Ours, deadline);
    return status;
}

// False covers a refusal as well as a missing connection or answer, so it does not prove that the
// job is still going to print.
bool cancelJob(const QString& printer, int jobId, std::chrono::milliseconds deadline) {
    SchedulerConnection connection(deadline);
    if (!connection.connected())
        return false;
    IppMessage request = jobRequest(IPP_OP_CANCEL_JOB, connection, printer);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    const IppMessage response = connection.ask(std::move(request));
    return connection.accepted(response.get()) && !connection.failed();
}

} // namespace tablino
