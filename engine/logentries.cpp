/*
 * Words what became of a message, a job or the station, as entries for the log and as sentences
 * for the status. A dispatch's outcome is worded by outcomeName for the log and by outcomeText for
 * the status, both testing failure, cancellation and submission in the same order. Later news of a
 * job in a printer's queue goes through followedLogEntry and followedStatusText in the same way,
 * so a change of wording or of cases usually concerns both of a pair.
 */
#include "logentries.h"

#include "station/logwords.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tablino {

namespace {

// An outcome without a hand-over gives an empty name instead of following a null pointer.
QString printerOf(const Dispatched& outcome) {
    return outcome.handOver ? outcome.handOver->printer : QString();
}

// Only an absolute path is worded as a file; whatever else comes in is taken for a printer and
// gets "su" before it.
QString pageWent(const QString& where) {
    if (QFileInfo(where).isAbsolute())
        return QStringLiteral("nel file ") + QDir::toNativeSeparators(where);
    return QStringLiteral("su ") + where;
}

QString withDetail(const QString& text, const QString& detail) {
    return detail.isEmpty() ? text : text + QStringLiteral(": ") + detail;
}

// Whole minutes, counted up: a job stuck for 20 seconds has been so for less than a minute, not none.
QString minutesText(const JobNews& news) {
    // Adding 59999 before the whole-number division rounds up: 60000 ms gives 119999 / 60000 = 1,
    // while 60001 ms gives 120000 / 60000 = 2. Only 0 ms gives "0 minuti".
    const qint64 minutes = (news.unchangedForMs + 59999) / 60000;
    return minutes == 1 ? QStringLiteral("1 minuto") : QStringLiteral("%1 minuti").arg(minutes);
}

// A later state of a job a printer's scheduler has, or may have.
LogEntry jobStateEntry(const DirectoryRecord& record, Route route, const QString& printer,
                       const QString& outcome) {
    // The values fill LogEntry by position, here and in the other braced entries below, so a field
    // added or moved in that struct shifts them.
    return {QDateTime::currentDateTime(),
            QStringLiteral("stato della stampa"),
            record.number,
            record.sender,
            record.destination,
            record.title,
            wordOf(routeLogWords, route),
            QStringLiteral("stampante %1").arg(printer),
            outcome};
}

} // namespace

// The text brings its own leading space, so callers append it directly: "in coda" with job 42
// becomes "in coda (lavoro 42)". An id of 0 or less adds nothing.
QString jobIdText(int jobId) {
    return jobId > 0 ? QStringLiteral(" (lavoro %1)").arg(jobId) : QString();
}

// The order of the tests matters: a failure outranks a cancellation, and both outrank what the
// scheduler said. Warnings are appended to whichever text was chosen.
QString outcomeName(const Dispatched& outcome) {
    const std::optional<Submission>& submission = outcome.submission;
    QString text;
    if (!outcome.failures.isEmpty())
        text = QStringLiteral("non stampato: ") + outcome.failures.join(QStringLiteral("; "));
    else if (outcome.cancelled)
        text = QStringLiteral("non stampato: annullato nell'anteprima");
    else if (submission && submission->end == HandOverEnd::Sent)
        text =
            QStringLiteral("inviato a «%1», in coda").arg(printerOf(outcome)) + jobIdText(submission->jobId);
    else if (submission && submission->end == HandOverEnd::Uncertain)
        text = QStringLiteral("esito incerto: ") + submission->failure + jobIdText(submission->jobId);
    else
        text = QStringLiteral("stampato");
    if (!outcome.warnings.isEmpty())
        text += QStringLiteral(" (attenzione: %1)").arg(outcome.warnings.join(QStringLiteral("; ")));
    return text;
}

// Where the printer's name and the failure are both filled in, they go in through a single arg
// call, so a "%3" inside the name is not taken for the failure's place. Without a failure,
// cancellation, sent or uncertain submission, place or warning, the text stays empty.
QString outcomeText(qint32 number, const Dispatched& outcome) {
    const std::optional<Submission>& submission = outcome.submission;
    QString text;
    if (!outcome.failures.isEmpty())
        text = QStringLiteral("Messaggio %1 non stampato: %2")
                   .arg(number)
                   .arg(outcome.failures.join(QStringLiteral("; ")));
    else if (outcome.cancelled)
        text = QStringLiteral("Messaggio %1 non stampato: annullato nell'anteprima").arg(number);
    else if (submission && submission->end == HandOverEnd::Sent)
        text = QStringLiteral("Messaggio %1 inviato a «%2», in coda").arg(number).arg(printerOf(outcome)) +
               jobIdText(submission->jobId);
    else if (submission && submission->end == HandOverEnd::Uncertain)
        text = QStringLiteral("Messaggio %1: non si sa se «%2» l'ha ricevuto: %3")
                   .arg(number)
                   .arg(printerOf(outcome), submission->failure) +
               jobIdText(submission->jobId);
    else if (!outcome.where.isEmpty())
        text = QStringLiteral("Messaggio %1 stampato %2").arg(number).arg(pageWent(outcome.where));
    if (!outcome.warnings.isEmpty())
        text += QStringLiteral(" (attenzione: %1)").arg(outcome.warnings.join(QStringLiteral("; ")));
    return text;
}

LogEntry followedLogEntry(const FollowedJob& job, const JobNews& news) {
    QString outcome;
    // There is no default case, so a phase added to JobPhase leaves the outcome without a wording
    // until it gets a case here and in followedStatusText.
    switch (news.phase) {
    case JobPhase::Queued:
        outcome = QStringLiteral("in coda");
        break;
    case JobPhase::Waiting:
        outcome = withDetail(QStringLiteral("in attesa"), news.detail);
        break;
    case JobPhase::Stuck:
        outcome = withDetail(QStringLiteral("bloccata da ") + minutesText(news), news.detail);
        break;
    case JobPhase::Printed:
        outcome = QStringLiteral("stampato");
        break;
    case JobPhase::Cancelled:
        outcome = QStringLiteral("annullata");
        break;
    case JobPhase::Aborted:
        outcome = withDetail(QStringLiteral("interrotta"), news.detail);
        break;
    case JobPhase::Lost:
        outcome = QStringLiteral("persa dal servizio di stampa");
        break;
    }
    return jobStateEntry(job.record, job.route, job.printer, outcome + jobIdText(job.jobId));
}

LogEntry abandonedLogEntry(const RetryEntry& entry) {
    // Taken from the retry list's own window, so the minutes logged follow any change to it. The
    // division drops a part of a minute: 90000 ms would read as 1.
    const qint64 minutes = RetryList::retryWindowMs / 60000;
    const DirectoryRecord& record = entry.record;
    return {QDateTime::currentDateTime(),
            QStringLiteral("abbandonato"),
            record.number,
            record.sender,
            record.destination,
            record.title,
            wordOf(routeLogWords, entry.route),
            QString(),
            entry.reason == RetryReason::TextMissing
                ? QStringLiteral("non stampato: testo non arrivato entro %1 minuti").arg(minutes)
                : QStringLiteral("non stampato: abbandonato dopo %1 minuti di tentativi").arg(minutes)};
}

// Settles a job whose hand-over had been left uncertain. A job that was taken gets the same words
// as outcomeName gives a sent one; otherwise the job id is not used.
LogEntry settledLogEntry(const RetryEntry& job, bool taken, int jobId) {
    return jobStateEntry(job.record, job.route, job.printer,
                         taken ? QStringLiteral("inviato a «%1», in coda").arg(job.printer) + jobIdText(jobId)
                               : QStringLiteral("non ricevuto per intero: da rimandare"));
}

// The number is filled in before the printer's name, so a percent sign in the name cannot catch a
// later argument. The job id closes the sentence in every phase, after any detail.
QString followedStatusText(const FollowedJob& job, const JobNews& news) {
    const qint32 number = job.record.number;
    const QString printer = job.printer;
    QString text;
    switch (news.phase) {
    case JobPhase::Queued:
        text = QStringLiteral("Messaggio %1 di nuovo in coda su «%2»").arg(number).arg(printer);
        break;
    case JobPhase::Waiting:
        text = withDetail(QStringLiteral("Messaggio %1 in attesa su «%2»").arg(number).arg(printer),
                          news.detail);
        break;
    case JobPhase::Stuck:
        text =
            withDetail(QStringLiteral("Messaggio %1: stampa bloccata su «%2» da ").arg(number).arg(printer) +
                           minutesText(news),
                       news.detail);
        break;
    case JobPhase::Printed:
        text = QStringLiteral("Messaggio %1 stampato su stampante %2").arg(number).arg(printer);
        break;
    case JobPhase::Cancelled:
        text =
            QStringLiteral("Messaggio %1: stampa annullata su «%2», non la rimando").arg(number).arg(printer);
        break;
    case JobPhase::Aborted:
        text = withDetail(QStringLiteral("Messaggio %1: stampa interrotta su «%2»").arg(number).arg(printer),
                          news.detail);
        break;
    case JobPhase::Lost:
        text = QStringLiteral("Messaggio %1: il servizio di stampa non ha più la stampa su «%2»")
                   .arg(number)
                   .arg(printer);
        break;
    }
    return text + jobIdText(job.jobId);
}

// The place may be a file path, which is logged with the platform's own separators.
LogEntry messageLogEntry(const QString& event, const CurrentMessage& message, Route route,
                         const QString& where, const QString& outcome) {
    return {QDateTime::currentDateTime(),
            event,
            message.number,
            message.sender,
            message.destination,
            message.title,
            wordOf(routeLogWords, route),
            QDir::toNativeSeparators(where),
            outcome};
}

LogEntry jobLogEntry(const QString& event, const CurrentMessage& message, Route route,
                     const Dispatched& outcome) {
    return messageLogEntry(event, message, route, outcome.where, outcomeName(outcome));
}

// The decision takes the column that holds the route in a message's entry, and the place stays
// empty because nothing was printed. The problem is logged only for a text given up or refused;
// with other decisions it is ignored.
LogEntry examinedLogEntry(const ExaminedRecord& record, Decision decision, const QString& problem) {
    return {QDateTime::currentDateTime(),
            wordOf(sourceWords, JobSource::NewRecord, &SourceWords::event),
            record.number,
            record.sender,
            record.destination,
            record.title,
            wordOf(decisionLogWords, decision),
            QString(),
            decision == Decision::TextGivenUp || decision == Decision::TextRefused
                ? problem
                : QStringLiteral("non stampato")};
}

// Sets its fields by name and leaves those about a message at their defaults, as no message is
// concerned.
LogEntry stationLogEntry(const QString& event, const QString& outcome) {
    LogEntry entry;
    entry.when = QDateTime::currentDateTime();
    entry.event = event;
    entry.outcome = outcome;
    return entry;
}

LogEntry printerLogEntry(const QString& printer, const QString& text) {
    LogEntry entry = stationLogEntry(QStringLiteral("stampante"), text);
    // Worded as in jobStateEntry, so a printer reads the same in the log whether the entry is
    // about it or about a job on it.
    entry.where = QStringLiteral("stampante %1").arg(printer);
    return entry;
}

} // namespace tablino
