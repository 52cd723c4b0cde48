/*
 * Turns a job's outcome, an examined record or a printer notice into one log entry with its
 * Italian wording. The builders stamp the current time themselves, and the two for messages fill
 * the entry by position, so their values must stay in the order of LogEntry's fields. Nothing is
 * written to disk here: the main window hands each finished entry to appendToLog.
 */
#include "logentries.h"

#include <QDateTime>
#include <QDir>

namespace tablino {

namespace {

QString routeName(Route route) {
    switch (route) {
    case Route::Prociv:
        return QStringLiteral("PROCIV");
    case Route::Rally:
        return QStringLiteral("RALLY");
    case Route::Plain:
        return QStringLiteral("testo");
    case Route::None:
        break;
    }
    return QStringLiteral("solo mostrato");
}

// Pending, Printing and ShownOnly share the last wording. The cases are listed without a default,
// so a compiler that warns about unhandled values can point here when a decision is added.
QString decisionName(Decision decision) {
    switch (decision) {
    case Decision::OwnSkipped:
        return QStringLiteral("saltato: proprio");
    case Decision::TextGivenUp:
        return QStringLiteral("saltato: testo mancante");
    case Decision::Pending:
    case Decision::Printing:
    case Decision::ShownOnly:
        break;
    }
    return QStringLiteral("solo mostrato");
}

// Failures outrank a cancellation, and warnings are appended to whichever text was chosen: no
// failure and one warning "X" give "stampato (attenzione: X)".
QString outcomeName(const Dispatched& outcome) {
    QString text = !outcome.failures.isEmpty()
                       ? QStringLiteral("non stampato: ") + outcome.failures.join(QStringLiteral("; "))
                   : outcome.cancelled ? QStringLiteral("non stampato: annullato nell'anteprima")
                                       : QStringLiteral("stampato");
    if (!outcome.warnings.isEmpty())
        text += QStringLiteral(" (attenzione: %1)").arg(outcome.warnings.join(QStringLiteral("; ")));
    return text;
}

} // namespace

QString jobEvent(JobSource source) {
    switch (source) {
    case JobSource::Retry:
        return QStringLiteral("nuovo tentativo");
    case JobSource::LateText:
        return QStringLiteral("testo in ritardo");
    case JobSource::NewRecord:
        break;
    }
    return QStringLiteral("esaminato");
}

LogEntry jobLogEntry(const QString& event, const CurrentMessage& message, Route route,
                     const Dispatched& outcome) {
    return {QDateTime::currentDateTime(),
            event,
            message.number,
            message.sender,
            message.destination,
            message.title,
            routeName(route),
            QDir::toNativeSeparators(outcome.where),
            outcomeName(outcome)};
}

// The problem text reaches the entry only for TextGivenUp; with another decision the outcome is
// the fixed "non stampato" and `problem` is dropped.
LogEntry examinedLogEntry(const ExaminedRecord& record, Decision decision, const QString& problem) {
    return {QDateTime::currentDateTime(),
            jobEvent(JobSource::NewRecord),
            record.number,
            record.sender,
            record.destination,
            record.title,
            decisionName(decision),
            QString(),
            decision == Decision::TextGivenUp ? problem : QStringLiteral("non stampato")};
}

// Fields are set by name here because a printer notice has no message: number, sender,
// destination, title and route keep their defaults.
LogEntry printerLogEntry(const QString& printer, const QString& text) {
    LogEntry entry;
    entry.when = QDateTime::currentDateTime();
    entry.event = QStringLiteral("stampante");
    entry.where = QStringLiteral("stampante %1").arg(printer);
    entry.outcome = text;
    return entry;
}

} // namespace tablino
