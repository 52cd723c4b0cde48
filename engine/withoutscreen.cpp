/*
 * Runs the engine inside a bare event loop and turns its exit into an exit code. The station
 * folder's lock is taken first, then the station, the dispatch and the engine are built, each
 * holding references to those before it, so the order of declaration matters. Signals reach the
 * loop through a pipe: the handler writes a byte, a socket notifier wakes, and the application
 * quits. The engine's lines go to standard error through one function, which the start-up failures
 * use as well.
 */
#include "withoutscreen.h"

#include "jobdispatch.h"
#include "station.h"
#include "stationengine.h"

#include "station/stationfiles.h"
#include "station/stationlock.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTime>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace tablino {

namespace {

// Read end first, write end second. It is global because a signal handler is given no pointer to
// anything of ours.
int stopPipe[2] = {-1, -1};

void askToStop(int) {
    const char byte = 1;
    // Only a write is safe in a signal handler: the event loop reads it.
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

void sayOnStandardError(const QString& text) {
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + withShownTextPaths(text);
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

// SIGTERM (systemd's stop) and SIGINT (Ctrl+C) quit the event loop instead of killing the process.
bool stopOnSignals(QObject* owner) {
    // Non-blocking, so that a burst of signals filling the pipe cannot hang the handler.
    // Close-on-exec keeps both ends out of any program started from here.
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = askToStop;
    sigemptyset(&action.sa_mask);
    // The handlers go in last, when the pipe and its notifier exist: a signal arriving earlier
    // would have nowhere to write.
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

} // namespace

int runWithoutScreen(Edition edition, const QString& stationFolder, const StartOptions& options,
                     const QString& printer) {
    // Taken before the station is built, so a second copy on the same folder leaves with 1 having
    // printed nothing.
    const Result<std::shared_ptr<StationLock>> lock = lockStation(stationFolder);
    if (!lock) {
        sayOnStandardError(lock.errorMessage() + QStringLiteral(": questa copia si chiude senza stampare nulla"));
        return 1;
    }
    Station station(edition, stationFolder);
    station.lock = lock.value();
    // With no name given, the target keeps what its constructor found: a system printer or the PDF
    // folder.
    if (!printer.isEmpty())
        station.printTarget.usePrinter(printer, {});
    WindowlessDispatch dispatch(station);
    StartOptions running = options;
    running.startRunning = true;
    {
        StationEngine engine(station, dispatch, running);
        QObject::connect(&engine, &StationEngine::said, &engine, sayOnStandardError);
        if (!stopOnSignals(&engine)) {
            sayOnStandardError(QStringLiteral("SIGTERM e SIGINT non si possono intercettare: TABLINO non parte"));
            return 1;
        }
        sayOnStandardError(QStringLiteral("TABLINO senza schermo nella cartella %1, stampe su %2")
                               .arg(stationFolder, station.printTarget.describe()));
        // The signal said() is connected before this call, so what goes wrong while loading is
        // also printed.
        engine.start();
        QCoreApplication::exec();
        engine.stop();
        // Ending, the engine waits for the state file's last write.
    }
    sayOnStandardError(QStringLiteral("Fine: stato salvato in tablino.stato"));
    return 0;
}

} // namespace tablino
