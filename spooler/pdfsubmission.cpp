#include "pdfsubmission.h"

#include "answerwithin.h"

#include <QFile>

#include <cups/cups.h>

namespace tablino {

namespace {

// The connection gives up at the deadline by itself; the caller waits a little longer, so that a
// document the scheduler took at the last moment is not reported as lost and printed again.
constexpr std::chrono::milliseconds answerMargin{500};

QString lastErrorClause() {
    return QStringLiteral("il servizio di stampa CUPS ha rifiutato la stampa: %1")
        .arg(QString::fromUtf8(cupsLastErrorString()));
}

Submission submit(const QString& printer, const QString& file, const QString& title,
                  const JobOptions& options, std::chrono::milliseconds deadline) {
    Submission result;
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) {
        result.failure = QStringLiteral("Non si può leggere il file di stampa %1").arg(file);
        return result;
    }
    SchedulerConnection connection(deadline);
    if (!connection.connected()) {
        result.failure = connection.failure();
        return result;
    }
    const QByteArray queue = queueName(printer).toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    cups_option_t* cupsOptions = nullptr;
    int optionCount = 0;
    for (const auto& [name, value] : options)
        optionCount = cupsAddOption(name.constData(), value.constData(), optionCount, &cupsOptions);
    const int job =
        cupsCreateJob(connection.http(), queue.constData(), jobTitle.constData(), optionCount, cupsOptions);
    cupsFreeOptions(optionCount, cupsOptions);
    if (job == 0) {
        result.failure = connection.failed() ? connection.failure() : lastErrorClause();
        return result;
    }
    // A job created after the caller stopped waiting gets no document: it is reported unprinted and
    // will be tried again, so it must never print.
    bool sent = !connection.failed() &&
                cupsStartDocument(connection.http(), queue.constData(), job, jobTitle.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    while (sent && !pdf.atEnd()) {
        const QByteArray chunk = pdf.read(64 * 1024);
        sent = !chunk.isEmpty() && cupsWriteRequestData(connection.http(), chunk.constData(),
                                                        size_t(chunk.size())) == HTTP_STATUS_CONTINUE;
    }
    const bool finished = sent && !connection.failed() &&
                          cupsFinishDocument(connection.http(), queue.constData()) == IPP_STATUS_OK;
    if (finished && !connection.failed()) {
        result.jobId = job;
        return result;
    }
    result.failure = connection.failed() ? connection.failure() : lastErrorClause();
    if (!connection.failed())
        cupsCancelJob2(connection.http(), queue.constData(), job, 0);
    return result;
}

} // namespace

Submission submitPdf(const QString& printer, const QString& file, const QString& title,
                     const JobOptions& options, std::chrono::milliseconds deadline) {
    Submission unanswered;
    unanswered.failure = SchedulerConnection::unansweredClause(deadline);
    return answerWithin<Submission>(
        deadline + answerMargin, [=] { return submit(printer, file, title, options, deadline); }, unanswered);
}

} // namespace tablino
