#include "schedulerconnection.h"

#include "ippstatustext.h"

#include <QLocale>

#include <cups/cups.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>

namespace tablino {

namespace {

// Shuts the socket of every connection still open past its deadline. libcups's wait only gives up
// on silence: a scheduler sending one byte at a time would hold a question for as long as it likes.
// One thread for the whole process, started with the first connection.
class DeadlineWatch {
  public:
    static DeadlineWatch& instance() {
        static DeadlineWatch watch;
        return watch;
    }

    int watch(http_t* http, std::chrono::steady_clock::time_point deadline) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const int ticket = ++lastTicket_;
        watched_.emplace(ticket, Watched{http, deadline});
        woken_.notify_one();
        return ticket;
    }

    // Once this returns, the connection is never touched again.
    void forget(int ticket) {
        const std::lock_guard<std::mutex> lock(mutex_);
        watched_.erase(ticket);
    }

  private:
    struct Watched {
        http_t* http;
        std::chrono::steady_clock::time_point deadline;
    };
    // libcups may connect again inside a request: a connection past its deadline is shut again at
    // every look, whatever socket it holds by then.
    static constexpr std::chrono::milliseconds lookAgain{100};

    DeadlineWatch()
        : thread_([this] { run(); }) {}
    ~DeadlineWatch() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        woken_.notify_one();
        thread_.join();
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            const auto now = std::chrono::steady_clock::now();
            auto next = now + std::chrono::hours(1);
            for (const auto& [ticket, watched] : watched_) {
                if (watched.deadline <= now) {
                    shut(watched.http);
                    next = std::min(next, now + lookAgain);
                } else {
                    next = std::min(next, watched.deadline);
                }
            }
            woken_.wait_until(lock, next);
        }
    }

    // Shutting, not closing, a socket wakes the question's wait and leaves the descriptor to libcups,
    // which closes it, so no other file can take its number meanwhile.
    static void shut(http_t* http) {
        const int socket = httpGetFd(http);
        struct stat status {};
        if (socket >= 0 && fstat(socket, &status) == 0 && S_ISSOCK(status.st_mode))
            ::shutdown(socket, SHUT_RDWR);
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    std::map<int, Watched> watched_;
    int lastTicket_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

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
    // libcups keeps the scheduler's name per thread once read; the spooler's worker lives for the whole
    // run, so it reads CUPS_SERVER and client.conf afresh for every question, as a new thread would.
    cupsSetServer(nullptr);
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
    watchTicket_ = DeadlineWatch::instance().watch(http_, giveUpAt_);
}

SchedulerConnection::~SchedulerConnection() {
    if (http_)
        DeadlineWatch::instance().forget(watchTicket_);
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
                             .arg(schedulerName(), lastSchedulerError());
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
        .arg(schedulerName(), lastSchedulerError());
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

QString lastSchedulerError(const QString& queue) {
    return ippStatusText(cupsLastError(), queue, QString::fromUtf8(cupsLastErrorString()));
}

QString queueName(const QString& printer) {
    return printer.section(QLatin1Char('/'), 0, 0);
}

QString SchedulerConnection::unansweredClause(std::chrono::milliseconds deadline) {
    return QStringLiteral("il servizio di stampa CUPS non ha risposto entro %1 s")
        .arg(QLocale(QLocale::Italian).toString(deadline.count() / 1000.0));
}

} // namespace tablino
