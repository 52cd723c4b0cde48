#pragma once

#include <QString>

#include <chrono>
#include <memory>

// libcups's own names, declared here so that this header's users need not include CUPS.
typedef struct _http_s http_t; // NOLINT(bugprone-reserved-identifier)
typedef struct _ipp_s ipp_t;   // NOLINT(bugprone-reserved-identifier)

namespace tablino {

// How long any question to the print scheduler may take before we call it unanswered: short enough
// for a 5-second server tick, long enough for a busy scheduler.
constexpr std::chrono::milliseconds schedulerDeadline{3000};

// The scheduler's queue for a printer named "queue" or "queue/instance": an instance is only a set of
// options on this side, unknown to the scheduler.
QString queueName(const QString& printer);

// libcups's last error on this thread, the scheduler's answer or why none came, in Italian where its
// IPP status says it plainly (ippStatusText); `queue` is the queue the request was about, if any.
QString lastSchedulerError(const QString& queue = {});

struct IppDelete {
    void operator()(ipp_t* message) const;
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// A connection to the scheduler libcups would use (CUPS_SERVER, client.conf, else the local socket)
// on which no question lasts past the deadline: a silent scheduler is given up by libcups's own
// wait, and one that trickles its answer has its socket shut at the deadline, so a question never
// outlives it and neither threads nor sockets pile up. Failures are Italian clauses naming the
// scheduler, for the caller to put in a sentence.
class SchedulerConnection {
  public:
    explicit SchedulerConnection(std::chrono::milliseconds deadline);
    ~SchedulerConnection();
    SchedulerConnection(const SchedulerConnection&) = delete;
    SchedulerConnection& operator=(const SchedulerConnection&) = delete;

    bool connected() const { return http_ != nullptr; }
    // Nothing took the connection before the deadline: no scheduler runs there.
    bool unreachable() const { return unreachable_; }
    http_t* http() const { return http_; }
    // Sends the request and returns the response; null when there was none, failure() then says why.
    IppMessage ask(IppMessage request);
    // True for a response that answers the question; otherwise failure() says why not.
    bool accepted(ipp_t* response);
    // ipp://localhost/printers/NAME, which the scheduler takes for classes as well.
    QString queueUri(const QString& queue) const;

    // Set after a failed connection or question.
    QString failure() const { return failure_; }
    // True once connecting or a question failed, the deadline has passed, or libcups, using the
    // connection on its own (cupsGetDests2), gave up at the deadline.
    bool failed();

    static QString unansweredClause(std::chrono::milliseconds deadline);
    // The scheduler answered no (not allowed, bad request), and why (lastSchedulerError).
    static QString refusedClause();

  private:
    static int keepWaiting(http_t* http, void* connection);

    std::chrono::milliseconds deadline_;
    int watchTicket_ = 0;
    std::chrono::steady_clock::time_point giveUpAt_;
    bool gaveUp_ = false;
    bool unreachable_ = false;
    http_t* http_ = nullptr;
    QString failure_;
};

} // namespace tablino
