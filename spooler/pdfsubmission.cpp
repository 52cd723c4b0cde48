#include "pdfsubmission.h"

#include <QDateTime>
#include <QFile>

#include <cups/cups.h>

namespace tablino {

namespace {

QString lastErrorClause(const QByteArray& queue) {
    return QStringLiteral("il servizio di stampa CUPS ha rifiutato la stampa: %1")
        .arg(lastSchedulerError(QString::fromUtf8(queue)));
}

// The scheduler said no, so nothing of this job can print.
Submission refused(QString clause) {
    return {HandOverEnd::Failed, 0, std::move(clause), 0};
}

// Create-Job on our own connection: libcups's cupsCreateJob first looks the queue up on a connection
// of its own, which no deadline of ours would end. 0 when no job was created.
int createJob(SchedulerConnection& connection, const QByteArray& queue, const QByteArray& title,
              const JobOptions& options) {
    IppMessage request(ippNewRequest(IPP_OP_CREATE_JOB));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 connection.queueUri(QString::fromUtf8(queue)).toUtf8().constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cups_option_t* cupsOptions = nullptr;
    int optionCount = 0;
    for (const auto& [name, value] : options)
        optionCount = cupsAddOption(name.constData(), value.constData(), optionCount, &cupsOptions);
    cupsEncodeOptions2(request.get(), optionCount, cupsOptions, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request.get(), optionCount, cupsOptions, IPP_TAG_JOB);
    cupsFreeOptions(optionCount, cupsOptions);
    const IppMessage response = connection.ask(std::move(request));
    if (!response || connection.failed() || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return 0;
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    return id ? ippGetInteger(id, 0) : 0;
}

} // namespace

Submission submitPdf(const QString& printer, const QString& file, const QString& title,
                     const JobOptions& options, std::chrono::milliseconds deadline) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Non si può leggere il file di stampa %1").arg(file));
    const qint64 startedAt = QDateTime::currentSecsSinceEpoch();
    SchedulerConnection connection(deadline);
    if (!connection.connected())
        return refused(connection.failure());
    const QByteArray queue = queueName(printer).toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = createJob(connection, queue, jobTitle, options);
    if (job == 0) {
        // A request without its answer may still have created the job: only its name can find it.
        if (connection.failed())
            return {HandOverEnd::Uncertain, 0, connection.failure(), startedAt};
        return refused(lastErrorClause(queue));
    }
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
    if (finished && !connection.failed())
        return {HandOverEnd::Sent, job, QString(), startedAt};
    // Past the deadline the document may have arrived whole all the same: the job is asked about later.
    if (connection.failed())
        return {HandOverEnd::Uncertain, job, connection.failure(), startedAt};
    const QString clause = lastErrorClause(queue);
    cupsCancelJob2(connection.http(), queue.constData(), job, 0);
    return {HandOverEnd::Failed, job, clause, startedAt};
}

} // namespace tablino
