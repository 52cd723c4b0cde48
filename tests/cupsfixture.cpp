#include "cupsfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tablino {

namespace {

// Each limit holds for one wait, not for a whole operation: start() may spend startSeconds on the
// process and as much again on the first answer, and stop() may spend stopSeconds both before and
// after the kill.
constexpr int startSeconds = 20;
constexpr int commandSeconds = 30;
constexpr int stopSeconds = 10;

// cupsd and lpadmin usually live in an sbin folder, which a plain user's PATH often leaves out, so
// those folders are tried second. The result is empty when neither search finds the program.
QString findProgram(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty()
               ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
               : found;
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The last 2000 bytes at most: a log of 5000 bytes is read from 3000, one of 300 from its start.
// The text may begin in the middle of a line, and is empty when the log cannot be opened.
QString tail(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    file.seek(qMax<qint64>(0, size - 2000));
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

// A socket bound to a free port of 127.0.0.1, or -1.
int boundSocket(quint16* port) {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return -1;
    // The port stays 0, which asks the kernel for a free one; getsockname then tells which it
    // gave. On failure *port is left alone, so callers that start from 0 keep 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socketFd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return socketFd;
}

} // namespace

PrivateScheduler::PrivateScheduler(Access access)
    : access_(access) {
    // 0 sets no request limit. qFail below records a failure but does not leave the constructor or
    // the test function, so a test still has to look at started().
    whyNot_ = start(0);
    // A run that must reach the scheduler (the arm64 one under qemu) fails here instead of skipping.
    if (!whyNot_.isEmpty() && qEnvironmentVariableIntValue("TABLINO_REQUIRE_SCHEDULER") == 1)
        QTest::qFail(
            qPrintable(
                QStringLiteral("TABLINO_REQUIRE_SCHEDULER=1 and no private CUPS scheduler: %1").arg(whyNot_)),
            __FILE__, __LINE__);
}

// Returns at the first obstacle with its reason, and an empty string stands for success; started()
// relies on that. It runs again after stop() when limitRequests() changes the configuration, in
// the same folder.
QString PrivateScheduler::start(qint64 largestRequest) {
    const QString cupsd = findProgram(QStringLiteral("cupsd"));
    if (cupsd.isEmpty() || findProgram(QStringLiteral("lpadmin")).isEmpty())
        return QStringLiteral("cupsd or lpadmin is not installed (Debian packages cups, cups-client)");
    // The terminating null has to fit as well, hence >=. On Linux sun_path has 108 bytes, so a
    // path of 107 passes and one of 108 is turned down.
    if (server().toLocal8Bit().size() >= int(sizeof(sockaddr_un::sun_path)))
        return QStringLiteral("the socket path %1 is too long for a Unix socket (TMPDIR)").arg(server());
    if (!folder_.isValid() || !writeConfiguration(largestRequest))
        return QStringLiteral("cannot write a scheduler configuration in %1").arg(folder_.path());
    daemon_.setProgram(cupsd);
    // -f keeps cupsd in the foreground, so daemon_ follows the server itself and not a parent that
    // exits after forking. stop(), freeze() and thaw() need that process id.
    daemon_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("etc/cupsd.conf")),
                          QStringLiteral("-s"), path(QStringLiteral("etc/cups-files.conf"))});
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should the test die, the kernel ends the scheduler with it.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The kernel ties PR_SET_PDEATHSIG to the thread that made the child, not to the whole
    // process. A fixture must therefore be built, and restarted, on a thread that lives as long as
    // the scheduler is needed.
    daemon_.start();
    if (!daemon_.waitForStarted(startSeconds * 1000))
        return QStringLiteral("cupsd does not start: %1").arg(daemon_.errorString());
    if (!waitUntilAnswering())
        return QStringLiteral("cupsd does not answer on %1: %2")
            .arg(server(), tail(path(QStringLiteral("log/error_log"))));
    return {};
}

PrivateScheduler::~PrivateScheduler() {
    stop();
}

void PrivateScheduler::stop() {
    // Besides saving the wait, this keeps thaw() from running with process id 0, which kill()
    // takes as the caller's own process group.
    if (daemon_.state() == QProcess::NotRunning)
        return;
    // A process halted by SIGSTOP does not act on SIGTERM until it is continued; without this a
    // frozen scheduler would use up the whole wait and be killed.
    thaw();
    daemon_.terminate();
    if (!daemon_.waitForFinished(stopSeconds * 1000)) {
        daemon_.kill();
        daemon_.waitForFinished(stopSeconds * 1000);
    }
}

QString PrivateScheduler::server() const {
    return path(QStringLiteral("cups.sock"));
}

bool PrivateScheduler::writeConfiguration(qint64 largestRequest) {
    // Filters run as lp when the scheduler runs as root: they must reach the spool.
    QFile::setPermissions(folder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    // mkpath makes the parents too, so etc and spool come into being here; etc must exist before
    // the two configuration files are written at the end.
    for (const char* folder : {"etc/ppd", "spool/tmp", "cache", "state", "log"}) {
        if (!QDir(folder_.path()).mkpath(QLatin1String(folder)))
            return false;
    }
    // getgrgid returns null when the group has no entry, as may happen in a container. The name
    // lives in static storage and is copied at once.
    const group* ownGroup = ::getgrgid(::getgid());
    const QByteArray root = folder_.path().toLocal8Bit();
    // The paths all lead into the temporary folder, so a system scheduler's files are not touched.
    // FileDevice Yes is what lets the queues of addQueue() and addRawQueue() have file: devices.
    const QByteArray files = "ServerRoot " + root +
                             "/etc\n"
                             "RequestRoot " +
                             root +
                             "/spool\n"
                             "TempDir " +
                             root +
                             "/spool/tmp\n"
                             "CacheDir " +
                             root +
                             "/cache\n"
                             "StateDir " +
                             root +
                             "/state\n"
                             "ErrorLog " +
                             root +
                             "/log/error_log\n"
                             "AccessLog " +
                             root +
                             "/log/access_log\n"
                             "PageLog " +
                             root +
                             "/log/page_log\n"
                             "Printcap " +
                             root +
                             "/printcap\n"
                             "FileDevice Yes\n"
                             "SystemGroup " +
                             QByteArray(ownGroup ? ownGroup->gr_name : "root") + "\n";
    // No authentication anywhere, the socket is reachable by this test only; a refusing scheduler
    // wants a user that does not exist.
    const QByteArray refusals = access_ == Access::Refused ? QByteArray("  <Limit ") + refusedOperations +
                                                                 ">\n    AuthType Basic\n    Require user "
                                                                 "tablino-nessuno\n  </Limit>\n"
                                                           : QByteArray();
    const QByteArray limit =
        largestRequest > 0 ? "LimitRequestBody " + QByteArray::number(largestRequest) + "\n" : QByteArray();
    // The socket is the only Listen line, so no TCP port is opened. PreserveJobFiles keeps the
    // documents that jobDocuments() lists after printing. An operation named in the refusing Limit
    // follows that one, and the others fall under Limit All.
    const QByteArray daemon = "Listen " + server().toLocal8Bit() +
                              "\n"
                              "LogLevel warn\n" +
                              limit +
                              "PreserveJobFiles Yes\n"
                              "Browsing No\n"
                              "WebInterface No\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n"
                              "  JobPrivateAccess all\n  JobPrivateValues none\n"
                              "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n" +
                              refusals +
                              "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                              "</Policy>\n";
    // Both files are written anew at each start, which is how a new request limit gets in. The
    // queues and jobs cupsd saved beside them are left alone and come back after a restart.
    return writeFile(path(QStringLiteral("etc/cups-files.conf")), files) &&
           writeFile(path(QStringLiteral("etc/cupsd.conf")), daemon);
}

bool PrivateScheduler::waitUntilAnswering() {
    const QDeadlineTimer deadline(startSeconds * 1000);
    while (!deadline.hasExpired() && daemon_.state() == QProcess::Running) {
        // After a restart a socket file may be left from before, so its presence alone proves
        // nothing; lpstat has to succeed too. The deadline is looked at between rounds, and a
        // running lpstat has its own limit in run().
        if (QFile::exists(server()) && run(QStringLiteral("lpstat"), {QStringLiteral("-r")}))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// CUPS_SERVER goes into the command's environment only, so the test process keeps its own setting.
// lastError_ changes at each call: after a command that ended it holds its standard error, even if
// it succeeded.
bool PrivateScheduler::run(const QString& program, const QStringList& arguments) {
    QProcess command;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), server());
    command.setProcessEnvironment(environment);
    // A program that was not found gives an empty name here; the start then fails and is reported
    // below like any other failed start.
    command.start(findProgram(program), arguments);
    if (!command.waitForStarted(commandSeconds * 1000)) {
        lastError_ = QStringLiteral("%1 does not start: %2").arg(program, command.errorString());
        return false;
    }
    if (!command.waitForFinished(commandSeconds * 1000)) {
        command.kill();
        command.waitForFinished(stopSeconds * 1000);
        lastError_ = QStringLiteral("%1 did not end within %2 s").arg(program).arg(commandSeconds);
        return false;
    }
    lastError_ = QString::fromLocal8Bit(command.readAllStandardError()).trimmed();
    // An exit code means something only after a normal exit, so a command ended by a signal is
    // ruled out first.
    return command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0;
}

// The place of -E matters: after -p it enables the queue and makes it accept jobs, while before -p
// lpadmin would take it as a request for encryption.
bool PrivateScheduler::addQueue(const QString& name) {
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file:///dev/null"), QStringLiteral("-m"),
                QStringLiteral("drv:///sample.drv/generic.ppd")});
}

bool PrivateScheduler::addRawQueue(const QString& name, const QString& device) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"),
                                           QStringLiteral("-v"), QStringLiteral("file://") + device});
}

QStringList PrivateScheduler::jobDocuments() const {
    // Spool names are d, the job number in five digits or more, and the document's number.
    const QDir spool(path(QStringLiteral("spool")));
    QStringList documents;
    // The zero padding makes name order the same as job order: d00009-001 comes before d00010-001.
    // The pattern leaves out the control files, whose names begin with c.
    for (const QString& name : spool.entryList({QStringLiteral("d*-*")}, QDir::Files, QDir::Name))
        documents << spool.filePath(name);
    return documents;
}

// Sends CUPS-Add-Modify-Printer over a connection of its own to the scheduler's socket, so neither
// CUPS_SERVER nor a CupsClientScope has a say in where it goes.
bool PrivateScheduler::setStateReasons(const QString& queue, const QStringList& reasons) {
    http_t* http = httpConnect2(server().toLocal8Bit().constData(), 0, nullptr, AF_LOCAL,
                                HTTP_ENCRYPTION_NEVER, 1, commandSeconds * 1000, nullptr);
    if (!http) {
        lastError_ = QStringLiteral("cannot connect to %1").arg(server());
        return false;
    }
    httpSetTimeout(http, commandSeconds, nullptr, nullptr);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    QList<QByteArray> keywords;
    for (const QString& reason : reasons)
        keywords.append(reason.toUtf8());
    // The attribute needs at least one value, and "none" is the IPP keyword for a printer with no
    // reasons.
    if (keywords.isEmpty())
        keywords.append("none");
    // These pointers lead into the byte arrays of keywords, which must stay alive and unchanged
    // until ippAddStrings has read them.
    QList<const char*> values;
    for (const QByteArray& keyword : keywords)
        values.append(keyword.constData());
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", int(values.size()),
                  nullptr, values.constData());
    // cupsDoRequest frees the request whatever the outcome, so only the response is deleted below.
    ipp_t* response = cupsDoRequest(http, request, "/admin/");
    // IPP success codes lie below the first client error, 0x0400, so an answer such as "ok, but
    // some attributes ignored" (0x0001) counts as done. No response at all counts as failure.
    const bool done = response && ippGetStatusCode(response) < IPP_STATUS_ERROR_BAD_REQUEST;
    lastError_ = done ? QString() : QString::fromUtf8(cupsLastErrorString());
    ippDelete(response);
    httpClose(http);
    return done;
}

bool PrivateScheduler::limitRequests(qint64 largestRequest) {
    // A restart, not a reload on SIGHUP: cupsd may still answer the old way for a while after the
    // signal, and nothing outside tells when the reload is done.
    stop();
    whyNot_ = start(largestRequest);
    // run() has overwritten lastError_ with what lpstat said while the start was awaited; this
    // puts the start's own reason there, or clears it.
    lastError_ = whyNot_;
    return started();
}

// Needs a running scheduler. SIGSTOP cannot be caught, and the kernel still completes connections
// to the listening socket, so clients connect and then wait for an answer.
void PrivateScheduler::freeze() {
    ::kill(pid_t(daemon_.processId()), SIGSTOP);
}

void PrivateScheduler::thaw() {
    ::kill(pid_t(daemon_.processId()), SIGCONT);
}

SilentScheduler::SilentScheduler() {
    socket_ = boundSocket(&port_);
    // Connections complete in the kernel's backlog and nobody ever reads them; counting them never waits.
    if (socket_ >= 0 && (::listen(socket_, 64) != 0 || ::fcntl(socket_, F_SETFL, O_NONBLOCK) != 0)) {
        ::close(socket_);
        socket_ = -1;
    }
}

SilentScheduler::~SilentScheduler() {
    if (socket_ >= 0)
        ::close(socket_);
}

// Counts the connections made since the last call: after three clients connect it returns 3, then
// 0. Taking a connection also closes it, so a client still waiting on it sees its end. The
// non-blocking socket makes accept4 fail once the queue is empty, which ends the loop.
int SilentScheduler::takeConnections() {
    int taken = 0;
    while (socket_ >= 0) {
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
            break;
        ::close(connection);
        ++taken;
    }
    return taken;
}

QString SilentScheduler::server() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

namespace {

// A listening socket on 127.0.0.1 and a pipe whose write end stops the serving thread.
int listeningSocket(quint16* port, int stopPipe[2]) {
    const int socketFd = boundSocket(port);
    if (socketFd < 0)
        return -1;
    if (::listen(socketFd, 64) != 0 || ::pipe2(stopPipe, O_CLOEXEC) != 0) {
        ::close(socketFd);
        return -1;
    }
    return socketFd;
}

// A negative socket means the constructor started no thread, so there is nothing to join or close.
void stopServing(int& socketFd, int stopPipe[2], std::thread& thread) {
    if (socketFd < 0)
        return;
    const char stop = 's';
    if (::write(stopPipe[1], &stop, 1) != 1)
        qWarning("cannot stop a test scheduler's thread");
    // The thread still uses these descriptors until it returns. Closing them before the join could
    // let it poll or accept on a number already given to another file.
    thread.join();
    for (int* fd : {&socketFd, &stopPipe[0], &stopPipe[1]}) {
        ::close(*fd);
        *fd = -1;
    }
}

} // namespace

TricklingScheduler::TricklingScheduler() {
    // The thread starts last, when the port, the pipe and the socket it reads are set. On failure
    // socket_ is -1, and listening() tells the test.
    socket_ = listeningSocket(&port_, stopPipe_);
    if (socket_ >= 0)
        thread_ = std::thread([this] { serve(); });
}

TricklingScheduler::~TricklingScheduler() {
    stopServing(socket_, stopPipe_, thread_);
}

QString TricklingScheduler::server() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

// One thread serves all connections in rounds. poll waits 100 ms at most, and each round sends
// every client one byte; data from a client or a new connection ends the wait early, so such
// rounds are shorter.
void TricklingScheduler::serve() {
    // The last header is left open on purpose: after these 56 bytes 'x' follows without end, so
    // the client never gets to the end of the headers. At ten bytes a second that point comes
    // after about 5.6 s.
    static const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nX-Slow: ";
    struct Connection {
        int fd;
        qsizetype sent;
    };
    std::vector<Connection> connections;
    for (;;) {
        // Entry 0 is the stop pipe and entry 1 the listening socket. The list is built again each
        // round because connections come and go; the clients' entries only wake poll, and the loop
        // below tries them all.
        std::vector<pollfd> watched{{stopPipe_[0], POLLIN, 0}, {socket_, POLLIN, 0}};
        for (const Connection& connection : connections)
            watched.push_back({connection.fd, POLLIN, 0});
        ::poll(watched.data(), watched.size(), 100);
        if (watched[0].revents)
            break;
        if (watched[1].revents & POLLIN) {
            const int accepted = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (accepted >= 0)
                connections.push_back({accepted, 0});
        }
        // Whatever the client sends is read and dropped; one byte of the answer goes out per round.
        for (std::size_t index = 0; index < connections.size();) {
            Connection& connection = connections[index];
            char buffer[4096];
            const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            const char next = connection.sent < answer.size() ? answer.at(connection.sent) : 'x';
            // recv gives 0 when the client has closed and -1 when there is just nothing to read,
            // so only 0 ends the connection at this point; a reset shows when send fails.
            // MSG_NOSIGNAL turns SIGPIPE into that failure, which would otherwise end the test.
            const bool closed = got == 0 || ::send(connection.fd, &next, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0;
            if (closed) {
                ::close(connection.fd);
                // Erasing moves the next connection to this index, so index is not advanced.
                connections.erase(connections.begin() + std::ptrdiff_t(index));
                continue;
            }
            ++connection.sent;
            ++index;
        }
        // Published once a round, so openConnections() may trail a connect or a close by a round.
        open_ = int(connections.size());
    }
    for (const Connection& connection : connections)
        ::close(connection.fd);
    open_ = 0;
}

HoldingProxy::HoldingProxy(const QString& schedulerSocket, std::chrono::milliseconds hold)
    : schedulerSocket_(schedulerSocket.toLocal8Bit())
    , hold_(hold) {
    socket_ = listeningSocket(&port_, stopPipe_);
    if (socket_ >= 0)
        thread_ = std::thread([this] { serve(); });
}

HoldingProxy::~HoldingProxy() {
    stopServing(socket_, stopPipe_, thread_);
}

QString HoldingProxy::server() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

// Each client gets its own connection to the scheduler, and bytes are copied both ways. What the
// client sends goes on at once; only the scheduler's answers can wait in held. poll returns after
// 50 ms at the latest, which is how closely a release time is met.
void HoldingProxy::serve() {
    // More than any request but a document: the IPP requests of a job are a few hundred bytes.
    constexpr qint64 documentBytes = 4096;
    using Clock = std::chrono::steady_clock;
    struct Pair {
        int client;
        int scheduler;
        qint64 fromClient = 0;
        QByteArray held; // the scheduler's answer, kept until releaseAt
        std::optional<Clock::time_point> releaseAt;
        bool open = true;
    };
    std::vector<Pair> pairs;
    const auto closePair = [](Pair& pair) {
        ::close(pair.client);
        ::close(pair.scheduler);
    };
    for (;;) {
        std::vector<pollfd> watched{{stopPipe_[0], POLLIN, 0}, {socket_, POLLIN, 0}};
        for (const Pair& pair : pairs) {
            watched.push_back({pair.client, POLLIN, 0});
            watched.push_back({pair.scheduler, POLLIN, 0});
        }
        ::poll(watched.data(), watched.size(), 50);
        if (watched[0].revents)
            break;
        // Only the pairs that were polled are looked at; a pair that ends is closed after the round.
        const auto now = Clock::now();
        for (std::size_t index = 0; index < pairs.size(); ++index) {
            Pair& pair = pairs[index];
            // Pair 0 has entries 2 and 3, pair 1 has 4 and 5. This match holds because pairs are
            // removed and added only after the loop.
            const pollfd& fromClient = watched[2 + 2 * index];
            const pollfd& fromScheduler = watched[3 + 2 * index];
            char buffer[65536];
            if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::recv(pair.client, buffer, sizeof buffer, MSG_DONTWAIT);
                // An end or error on the client's side gives got <= 0 and ends the pair, and an
                // answer still held for it is dropped. The max below keeps a -1 out of the byte
                // count.
                pair.open = got > 0 && ::send(pair.scheduler, buffer, size_t(got), MSG_NOSIGNAL) == got;
                pair.fromClient += std::max<ssize_t>(got, 0);
            }
            if (pair.open && (fromScheduler.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::recv(pair.scheduler, buffer, sizeof buffer, MSG_DONTWAIT);
                pair.open = got > 0;
                if (pair.open) {
                    // With a hold of 2000 ms, the answer to a request of 300 bytes goes out in the
                    // same round. After a document of 20000 bytes the total is 20300, above 4096,
                    // so the next answer sets releaseAt two seconds ahead and is counted.
                    // releaseAt is never cleared: later answers on that connection wait for the
                    // same moment at most and are not counted again.
                    if (pair.fromClient > documentBytes && !pair.releaseAt) {
                        pair.releaseAt = now + hold_;
                        ++held_;
                    }
                    pair.held.append(buffer, got);
                }
            }
            // Runs in each round, not only when the scheduler sent something, because a held
            // answer usually falls due when both sides are quiet.
            if (pair.open && !pair.held.isEmpty() && (!pair.releaseAt || now >= *pair.releaseAt)) {
                pair.open = ::send(pair.client, pair.held.constData(), size_t(pair.held.size()),
                                   MSG_NOSIGNAL) == pair.held.size();
                pair.held.clear();
            }
        }
        // remove_if calls the predicate exactly once for each pair, so the two descriptors of an
        // ended pair are closed once.
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [&](Pair& pair) {
                                       if (!pair.open)
                                           closePair(pair);
                                       return !pair.open;
                                   }),
                    pairs.end());
        // Accepting comes after the loop and the removal, so a new pair is first looked at in the
        // next round, when it has poll entries.
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
            const int scheduler = ::socket(AF_LOCAL, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_LOCAL;
            // qstrncpy ends the path with a null byte even if it has to cut it.
            qstrncpy(address.sun_path, schedulerSocket_.constData(), sizeof address.sun_path);
            if (client >= 0 && scheduler >= 0 &&
                ::connect(scheduler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                pairs.push_back({client, scheduler, 0, {}, std::nullopt, true});
            } else {
                ::close(client);
                ::close(scheduler);
            }
        }
    }
    for (Pair& pair : pairs)
        closePair(pair);
}

int threadCount() {
    // Linux keeps one folder per thread in /proc/self/task, the main thread's among them, so the
    // count is at least 1.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

int openFileCount() {
    // Sockets and pipes are not regular files, and QDir lists them only with QDir::System.
    // Descriptors open on folders are left out, among them the one used to read this list.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The socket is bound but never listens, and is closed before returning, so a connection to the
// port is refused at once instead of hanging as with SilentScheduler.
QString absentScheduler() {
    quint16 port = 0;
    const int socketFd = boundSocket(&port);
    if (socketFd >= 0)
        ::close(socketFd);
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

CupsClientScope::CupsClientScope(const QString& server) {
    set("CUPS_SERVER", server.toLocal8Bit());
    set("HOME", home_.path().toLocal8Bit());
    set("LPDEST", std::nullopt);
    set("PRINTER", std::nullopt);
}

CupsClientScope::~CupsClientScope() {
    // Undone from the last change to the first, so a name set twice ends with the value it had
    // before the first change. This body runs before home_ is destroyed, so HOME is restored
    // before its folder is removed.
    while (!saved_.isEmpty()) {
        const auto [name, value] = saved_.takeLast();
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

// Saves the old value before changing it. nullopt stands for a variable that was not set, which is
// kept apart from one set to an empty text, so the destructor can bring back either.
void CupsClientScope::set(const char* name, const std::optional<QByteArray>& value) {
    saved_.append(
        {name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// A new home has no .cups folder, so it is made first; mkpath also succeeds when it is already
// there. A second call replaces the earlier text.
bool CupsClientScope::writeUserOptions(const QByteArray& text) const {
    return QDir(home_.path()).mkpath(QStringLiteral(".cups")) &&
           writeFile(QDir(home_.path()).filePath(QStringLiteral(".cups/lpoptions")), text);
}

} // namespace tablino
