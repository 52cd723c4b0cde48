#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace tablino {

// A CUPS scheduler of the test's own: configuration, spool, logs and socket in a temporary folder,
// stopped with the fixture (and by the kernel should the test die). Its queues use the generic
// PostScript driver and print to /dev/null, or are raw queues writing to a file; the documents of
// every job stay in its spool. Runs as root (then its filters run as lp) or as a plain
// user. Every wait has a deadline; where cupsd cannot start, started() is false and whyNot() says why,
// and with TABLINO_REQUIRE_SCHEDULER=1 in the environment the running test fails as well.
class PrivateScheduler {
  public:
    // Operations nobody may ask of a scheduler built with Access::Refused.
    enum class Access { Open, Refused };
    static constexpr const char* refusedOperations =
        "CUPS-Get-Printers CUPS-Get-Default Get-Printer-Attributes Get-Jobs";

    explicit PrivateScheduler(Access access = Access::Open);
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    bool started() const { return whyNot_.isEmpty(); }
    QString whyNot() const { return whyNot_; }
    // The CUPS_SERVER value that reaches it: its socket.
    QString server() const;

    // Runs a CUPS command (lpadmin, lp, cupsdisable, …) against this scheduler; on failure returns
    // false and the command's words are in lastError().
    bool run(const QString& program, const QStringList& arguments);
    QString lastError() const { return lastError_; }
    // A queue, enabled and accepting jobs.
    bool addQueue(const QString& name);
    // A raw queue (documents reach the device as sent) whose device is the file `device`.
    bool addRawQueue(const QString& name, const QString& device);
    // The documents of the jobs the scheduler took, oldest first; kept after printing.
    QStringList jobDocuments() const;
    // Sets printer-state-reasons as a printer's backend reports them ("media-empty-error"); none clears them.
    bool setStateReasons(const QString& queue, const QStringList& reasons);
    // From now on a request carries `largestRequest` bytes at most (LimitRequestBody), 0 for any: a job
    // is still created, and a bigger document for it refused with 413. The scheduler restarts with it
    // and keeps its queues and jobs.
    bool limitRequests(qint64 largestRequest);
    // The scheduler stops answering without closing its socket, as a hung cupsd does; thaw() resumes it.
    void freeze();
    void thaw();

  private:
    QString path(const QString& name) const { return folder_.filePath(name); }
    // Starts cupsd; why it cannot, or empty.
    QString start(qint64 largestRequest);
    void stop();
    bool writeConfiguration(qint64 largestRequest);
    bool waitUntilAnswering();

    const Access access_;
    QTemporaryDir folder_;
    QProcess daemon_;
    QString whyNot_;
    QString lastError_;
};

// A port on 127.0.0.1 that takes every connection and never answers, like a hung scheduler.
class SilentScheduler {
  public:
    SilentScheduler();
    ~SilentScheduler();
    SilentScheduler(const SilentScheduler&) = delete;
    SilentScheduler& operator=(const SilentScheduler&) = delete;

    bool listening() const { return socket_ >= 0; }
    QString server() const;
    // Takes the connections made so far off the queue and counts them.
    int takeConnections();

  private:
    int socket_ = -1;
    quint16 port_ = 0;
};

// A port on 127.0.0.1 that takes every connection and answers one byte every 0.1 s, never finishing,
// like a scheduler stuck in a slow network. Served by a thread of its own.
class TricklingScheduler {
  public:
    TricklingScheduler();
    ~TricklingScheduler();
    TricklingScheduler(const TricklingScheduler&) = delete;
    TricklingScheduler& operator=(const TricklingScheduler&) = delete;

    bool listening() const { return socket_ >= 0; }
    QString server() const;
    // Connections it holds open now.
    int openConnections() const { return open_.load(); }

  private:
    void serve();

    int socket_ = -1;
    int stopPipe_[2] = {-1, -1};
    quint16 port_ = 0;
    std::atomic<int> open_{0};
    std::thread thread_;
};

// A port on 127.0.0.1 in front of a private scheduler's socket that passes everything through, but
// holds back for `hold` what the scheduler answers on a connection once the client has sent it more
// than a document's first bytes: the scheduler takes the whole job, and its answer comes late.
class HoldingProxy {
  public:
    HoldingProxy(const QString& schedulerSocket, std::chrono::milliseconds hold);
    ~HoldingProxy();
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    bool listening() const { return socket_ >= 0; }
    QString server() const;
    // Answers it held back so far.
    int heldAnswers() const { return held_.load(); }

  private:
    void serve();

    QByteArray schedulerSocket_;
    std::chrono::milliseconds hold_;
    int socket_ = -1;
    int stopPipe_[2] = {-1, -1};
    quint16 port_ = 0;
    std::atomic<int> held_{0};
    std::thread thread_;
};

// Threads and open files of this process, as the kernel lists them.
int threadCount();
int openFileCount();

// A 127.0.0.1 port where nothing listens, as when no scheduler runs.
QString absentScheduler();

// While it lives, libcups in this process asks `server`, with a home of its own (so no
// ~/.cups/lpoptions but the test's) and no LPDEST or PRINTER; the old environment comes back after.
class CupsClientScope {
  public:
    explicit CupsClientScope(const QString& server);
    ~CupsClientScope();
    CupsClientScope(const CupsClientScope&) = delete;
    CupsClientScope& operator=(const CupsClientScope&) = delete;

    // Writes the user's lpoptions file (~/.cups/lpoptions) with this text.
    bool writeUserOptions(const QByteArray& text) const;

  private:
    void set(const char* name, const std::optional<QByteArray>& value);

    QTemporaryDir home_;
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved_;
};

} // namespace tablino
