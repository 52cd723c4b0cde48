#include "schedulerconnection.h"

#include <QLocale>

#include <cups/cups.h>

namespace tablino {

namespace {

// How often a wait stops to look at the deadline.
constexpr double waitSlice = 0.2;

// The scheduler as libcups names it: a socket path, or host and port.
QString schedulerName() {
    const QString server = QString::fromUtf8(cupsServer());
    return server.startsWith(QLatin1Char('/')) ? server : QStringLiteral("%1:%2").arg(server).arg(ippPort());
}

// A station runs unattended: nobody is there to type a password, and libcups would otherwise ask for
// one on the terminal it was started from and wait there for ever.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

} // namespace

void IppDelete::operator()(ipp_t* message) const {
    ippDelete(message);
}

SchedulerConnection::SchedulerConnection(std::chrono::milliseconds deadline)
    : deadline_(deadline)
    , giveUpAt_(std::chrono::steady_clock::now() + deadline) {
    cupsSetPasswordCB2(&noPassword, nullptr);
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(deadline.count()), nullptr);
    if (!http_) {
        // libcups's reason for a refused connection is misleading ("Host is down"): name the scheduler only.
        unreachable_ = std::chrono::steady_clock::now() < giveUpAt_;
        failure_ =
            unreachable_
                ? QStringLiteral("il servizio di stampa CUPS (%1) non è raggiungibile").arg(schedulerName())
                : unansweredClause(deadline_);
        return;
    }
    httpSetTimeout(http_, waitSlice, &SchedulerConnection::keepWaiting, this);
}

SchedulerConnection::~SchedulerConnection() {
    httpClose(http_);
}

int SchedulerConnection::keepWaiting(http_t*, void* connection) {
    auto* self = static_cast<SchedulerConnection*>(connection);
    self->gaveUp_ = std::chrono::steady_clock::now() >= self->giveUpAt_;
    return self->gaveUp_ ? 0 : 1;
}

IppMessage SchedulerConnection::ask(IppMessage request) {
    if (!http_)
        return nullptr;
    IppMessage response(cupsDoRequest(http_, request.release(), "/"));
    if (failed())
        return nullptr;
    if (!response)
        failure_ = httpGetStatus(http_) >= HTTP_STATUS_BAD_REQUEST
                       ? refusedClause()
                       : QStringLiteral("il servizio di stampa CUPS (%1) non ha risposto alla richiesta: %2")
                             .arg(schedulerName(), QString::fromUtf8(cupsLastErrorString()));
    return response;
}

bool SchedulerConnection::accepted(ipp_t* response) {
    if (!response)
        return false;
    if (ippGetStatusCode(response) < IPP_STATUS_ERROR_BAD_REQUEST)
        return true;
    failure_ = refusedClause();
    return false;
}

QString SchedulerConnection::refusedClause() {
    return QStringLiteral("il servizio di stampa CUPS (%1) ha rifiutato la richiesta: %2")
        .arg(schedulerName(), QString::fromUtf8(cupsLastErrorString()));
}

bool SchedulerConnection::failed() {
    // libcups may connect again and repeat a request after a wait it gave up: what comes after the
    // deadline comes too late for the caller, who has stopped waiting.
    if (gaveUp_ || std::chrono::steady_clock::now() >= giveUpAt_)
        failure_ = unansweredClause(deadline_);
    return !failure_.isEmpty();
}

QString SchedulerConnection::queueUri(const QString& queue) const {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.toUtf8().constData());
    return QString::fromUtf8(uri);
}

QString queueName(const QString& printer) {
    return printer.section(QLatin1Char('/'), 0, 0);
}

QString SchedulerConnection::unansweredClause(std::chrono::milliseconds deadline) {
    return QStringLiteral("il servizio di stampa CUPS non ha risposto entro %1 s")
        .arg(QLocale(QLocale::Italian).toString(deadline.count() / 1000.0));
}

} // namespace tablino
