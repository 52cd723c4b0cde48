/*
 * Drives the station's printing: on each timer tick it tends the folder and the printer, lets the
 * cycle choose a message, prints it, and puts the outcome in the log, the saved state and the
 * status line. Questions and jobs for the print service run on the spooler's worker and come back
 * through continuations or signals, so a job may end long after runCycle() or reprintNumber() has
 * returned. cycleRunning_ and reprintRunning_ mark such work until endPrinting() clears them, and
 * jobInHand_ holds back the state file meanwhile. start() comes first, and until startCycle() has
 * succeeded a tick only tries it again.
 */
#include "stationengine.h"

#include "logentries.h"
#include "printerhealth.h"
#include "station.h"

#include "spooler/queuemargins.h"
#include "station/cyclestate.h"
#include "station/logwords.h"
#include "station/messagedirectory.h"
#include "station/reprint.h"
#include "station/settings.h"
#include "station/stationfiles.h"
#include "station/stationlog.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace tablino {

StationEngine::StationEngine(Station& station, JobDispatch& dispatch, const StartOptions& options,
                             QObject* parent)
    : QObject(parent)
    , station_(station)
    , dispatch_(dispatch)
    , options_(options)
    , cycleTimer_(new QTimer(this))
    , cycle_(station.edition)
    , printerHealth_(new PrinterHealth(spooler_, this))
    , jobFollower_(new JobFollower(
          spooler_, [this] { return nowMs_(); }, this))
    , stateWriter_(new StateWriter(station.folder, this)) {
    // The timer is only set up here; setRunning() starts it. The follower was given a function
    // that reads nowMs_ at each call, so it keeps the same time as the cycle's retries.
    cycleTimer_->setObjectName(QStringLiteral("cycleTimer"));
    cycleTimer_->setInterval(options.tickIntervalMs);
    connect(cycleTimer_, &QTimer::timeout, this, &StationEngine::runCycle);
    connect(printerHealth_, &PrinterHealth::changed, this, &StationEngine::showPrinterHealth);
    connect(jobFollower_, &JobFollower::news, this, &StationEngine::showFollowedJob);
    connect(jobFollower_, &JobFollower::settled, this, &StationEngine::takeSettled);
    connect(stateWriter_, &StateWriter::failed, this, &StationEngine::stateNotWritten);
    clock_.start();
}

StationEngine::~StationEngine() = default;

// Gathers the problems instead of stopping at the first: with unreadable settings, a wrong folder
// or an unreadable state the station still starts, on defaults or from the new messages, and says
// it all in one status line.
void StationEngine::start() {
    QStringList problems;
    const Result<Settings> loaded = loadAtStartup(station_.folder, station_.edition);
    if (loaded)
        station_.settings = loaded.value();
    else
        problems << loaded.errorMessage() + QStringLiteral(": uso le impostazioni predefinite");
    const QString folderProblem = wrongFolderProblem(station_.folder);
    directoryMissing_ = !folderProblem.isEmpty();
    if (directoryMissing_)
        problems << folderProblem;
    // Starting the server from the command line implies resuming, even when resume itself was not
    // asked for.
    cycleStart_.resume = options_.resume || options_.startRunning;
    jobFollower_->setStallLimit(options_.stallLimitMs);
    if (const Result<std::optional<CycleState>> saved = loadState(station_.folder)) {
        cycleStart_.saved = saved.value();
        // Jobs a scheduler took are followed whether or not the old messages are printed.
        if (cycleStart_.saved) {
            // These must be followed before startCycle() below: it ends in keepState(), which
            // writes the follower's list, and a list still empty would wipe the last run's jobs
            // from the state file.
            for (const FollowedJob& job : cycleStart_.saved->followed)
                jobFollower_->follow(job);
        }
    } else
        problems << saved.errorMessage() + QStringLiteral(": parto dai messaggi nuovi");
    if (const QString started = startCycle(); !started.isEmpty())
        problems << started;
    offerSkipped();
    // last() is meant to be startCycle()'s own error text, so nothing may be added to the problems
    // between that call and this line.
    if (!cycleStarted_)
        problems.last() += QStringLiteral(": riprovo al prossimo ciclo");
    if (const QString printer = station_.printTarget.systemPrinterProblem(); !printer.isEmpty())
        problems << printer + QStringLiteral(": stampante di sistema sconosciuta, la richiedo a ogni stampa");
    say(problems.join(QStringLiteral("; ")));
    learnMargins();
    if (options_.startRunning)
        setRunning(true);
}

void StationEngine::say(const QString& text) {
    if (!text.isEmpty())
        emit said(text);
}

// Without a liveFields_ function to ask, the stored settings stand in, with both flags off.
LiveFields StationEngine::liveFields() const {
    if (liveFields_)
        return liveFields_();
    const Settings& settings = station_.settings;
    return {settings.destinations, false, false, settings.headerLines, settings.leftMargin};
}

// The timer's own state is the running flag, so asking for the state it already has emits nothing.
// Stopping prevents further ticks but does not call back a job that the worker already has.
void StationEngine::setRunning(bool running) {
    if (running == cycleTimer_->isActive())
        return;
    if (running)
        cycleTimer_->start();
    else
        cycleTimer_->stop();
    emit runningChanged(running);
}

bool StationEngine::running() const {
    return cycleTimer_->isActive();
}

void StationEngine::stop() {
    setRunning(false);
    dispatch_.closePreviews();
}

// Once the skipped messages are being printed an empty list goes out, so that they are not offered
// a second time.
void StationEngine::offerSkipped() {
    emit skippedChanged(cycle_.printingSkipped() ? QList<SkippedRange>() : cycle_.skipped());
}

void StationEngine::reprint(qint32 number) {
    // A cycle printing now ends first: both jobs print, one after the other.
    if (printing()) {
        // A nested event loop: the caller waits, but the worker's answers are still delivered.
        // Blocking the thread instead would keep the running job's continuation from ever being
        // called, and the wait would not end.
        QEventLoop waiting;
        connect(this, &StationEngine::printingEnded, &waiting, [&] {
            if (!printing())
                waiting.quit();
        });
        waiting.exec();
    }
    reprintNumber(number);
}

void StationEngine::failReprint(const QString& reason) {
    say(QStringLiteral("Ristampa non riuscita: ") + reason);
    emit reprintFailed(reason);
}

// Returns false while an earlier question is out, and then the callback is dropped, not queued.
// Otherwise it runs later on the engine's thread, or not at all if the engine is destroyed first.
bool StationEngine::askForPrinters(std::function<void(const PrinterList&)> then) {
    if (askingForPrinters_)
        return false;
    askingForPrinters_ = true;
    spooler_.ask([] { return discoverPrinters(); }).then(this, [this, then = std::move(then)](const PrinterList& system) {
        // Cleared before the callback, so that the callback may itself ask again.
        askingForPrinters_ = false;
        then(system);
    });
    return true;
}

// One tick prints at most one message. A tick that falls while something is printing is simply
// skipped, since the directory is looked at again on the next one.
void StationEngine::runCycle() {
    if (printing())
        return;
    // Each return below passes through endPrinting(cycleRunning_), here or at the end of
    // endCycleJob(). A new way out must do the same, to clear the flag and wake a waiting
    // reprint().
    cycleRunning_ = true;
    keepLockFile();
    checkStationFolder();
    askForSystemPrinter();
    learnMargins();
    settleUncertainJob();
    // Until the directory has been read once, the messages already in it are not known: reading it
    // now keeps them from being printed as new.
    if (!cycleStarted_) {
        const QString started = startCycle();
        say(cycleStarted_ && started.isEmpty()
                       ? QStringLiteral("Directory dei messaggi letta: il server parte da qui")
                       : started);
        offerSkipped();
        return endPrinting(cycleRunning_);
    }
    // Read once per tick, so that the message is chosen and laid out with the same fields even if
    // they are edited in between.
    const LiveFields fields = liveFields();
    const TickInputs inputs{fields.destinations, fields.preview, fields.printOwn, station_.settings.callsign,
                            nowMs_()};
    const TickResult result = cycle_.tick(station_.folder, inputs, station_.current);
    emit ticked(result);
    offerSkipped();
    const Status abandonedLogged = logAbandoned();
    // True means that the job from the last run has been dealt with, logged and saved there, so
    // nothing is dispatched.
    if (printedBeforeInterruption(result))
        return endPrinting(cycleRunning_);
    if (result.route != Route::None) {
        // Stays set until endCycleJob(): while the worker has the job, showFollowedJob() or
        // takeSettled() may run and call keepState().
        jobInHand_ = true;
        emit printingMessage(station_.current);
        // A copy, since the job's end is logged from it later, and station_.current is shared with
        // the windows and could hold another message by then.
        const CurrentMessage message = station_.current;
        const Dispatched outcome =
            dispatch_.dispatch(result.route, Handover::Cycle, result.openPreview, plainFields(fields));
        // A hand-over without failures still has to be sent by the worker, so the tick ends in the
        // continuation. Any other outcome is already final and ends here.
        if (outcome.handOver && outcome.failures.isEmpty())
            return handOver(outcome, [this, result, message](const Dispatched& sent) {
                endCycleJob(result, message, sent);
            });
        return endCycleJob(result, message, outcome);
    }
    QStringList status;
    Status logged = success();
    if (result.problem)
        status << *result.problem;
    // A record still Pending gets no log line; its problem, if there is one, is only shown in the
    // status line.
    if (result.examined && result.decision != Decision::Pending)
        logged = appendToLog(station_.folder, examinedLogEntry(*result.examined, result.decision,
                                                               result.problem.value_or(QString())));
    keepState();
    if (!logged)
        status << logged.errorMessage();
    else if (!abandonedLogged)
        status << abandonedLogged.errorMessage();
    say(status.join(QStringLiteral("; ")));
    watchPrinter(WatchOccasion::Tick);
    endPrinting(cycleRunning_);
}

// Closes a cycle's job, whether it ended within the tick or came back from the worker. The cycle
// and the follower must learn the outcome before keepState(), so that the saved state has the job
// in its new place.
void StationEngine::endCycleJob(const TickResult& result, const CurrentMessage& message,
                             const Dispatched& outcome) {
    // Cleared first, or keepState() below would return without writing.
    jobInHand_ = false;
    const std::optional<Submission>& submission = outcome.submission;
    // The order of the tests matters. handOver() has already turned a failed submission into an
    // entry in failures, so it is caught by the first test, and a submission that gets to the last
    // one without being Sent counts as Uncertain. No submission at all, with no failure and no
    // cancelling, means the job ended without the scheduler and counts as Printed.
    const JobOutcome job = !outcome.failures.isEmpty()            ? JobOutcome::Failed
                           : outcome.cancelled                    ? JobOutcome::Cancelled
                           : !submission                          ? JobOutcome::Printed
                           : submission->end == HandOverEnd::Sent ? JobOutcome::Sent
                                                                  : JobOutcome::Uncertain;
    QStringList status;
    status << wordOf(sourceWords, result.source, &SourceWords::statusPrefix) +
                  outcomeText(message.number, outcome);
    const Status logged =
        appendToLog(station_.folder, jobLogEntry(wordOf(sourceWords, result.source, &SourceWords::event),
                                                 message, result.route, outcome));
    const QString printer = outcome.handOver ? outcome.handOver->printer : QString();
    // 0 stands for an unknown id, either because nothing was submitted or because the scheduler
    // gave none.
    const int jobId = submission ? submission->jobId : 0;
    const qint64 startedAt = submission ? submission->startedAt : 0;
    if (const QString retry = cycle_.jobDone(job, nowMs_(), {jobId, printer, startedAt}); !retry.isEmpty())
        status.last() += QStringLiteral(" (%1)").arg(retry);
    // Only a job known to be sent is followed from here; an uncertain one is first asked about by
    // settleUncertainJob(). The final false says it is no reprint, so showFollowedJob() may have
    // it tried again.
    if (job == JobOutcome::Sent)
        jobFollower_->follow({recordOf(message), result.route, printer, jobId, false});
    keepState();
    if (!logged)
        status << logged.errorMessage();
    say(status.join(QStringLiteral("; ")));
    watchPrinter(WatchOccasion::JobEnded);
    endPrinting(cycleRunning_);
}

// Decides what to do with a job resumed from the last run that may have been printed after its
// state was saved. Returns true when the job is settled or left to the scheduler's answer, false
// when runCycle() should print it as usual. It relies on tick() having just loaded the message
// into station_.current.
bool StationEngine::printedBeforeInterruption(const TickResult& result) {
    // Only a state that says when it was kept tells an earlier run's PDF from this one's.
    if (!result.fromLastRun || result.route == Route::None || !cycleStart_.saved ||
        cycleStart_.saved->keptAtMs <= 0)
        return false;
    // A second's margin, since a file's time may lag the clock by a few milliseconds.
    const QDateTime keptAt = QDateTime::fromMSecsSinceEpoch(cycleStart_.saved->keptAtMs - 1000);
    const CurrentMessage& message = station_.current;
    const QString printer = station_.printTarget.printerName();
    QString said;
    QString where;
    QString outcome;
    // No printer name means the output is a PDF, and the file itself is the proof. For a printer
    // the job is filed as uncertain, and settleUncertainJob() asks on a later tick. Both look back
    // to keptAt: a state kept at 10500 ms gives 9500 ms for the file search, and second 9 for the
    // scheduler, as the fraction is dropped.
    if (printer.isEmpty()) {
        const std::optional<QString> file =
            station_.printTarget.pdfPrintedSince(message.number, jobKindFor(result.route), keptAt);
        if (!file)
            return false;
        cycle_.jobDone(JobOutcome::Printed, nowMs_());
        where = *file;
        outcome = QStringLiteral("già stampato prima dell'interruzione");
        said =
            QStringLiteral("Messaggio %1 già stampato prima dell'interruzione nel file %2: non lo ristampo")
                .arg(message.number)
                .arg(QDir::toNativeSeparators(*file));
    } else {
        // Asked at once by the job's name among the scheduler's jobs since then, as for a hand-over
        // whose end was not heard; sent again only if it is not there.
        cycle_.jobDone(JobOutcome::Uncertain, nowMs_() - RetryList::retryIntervalMs,
                       {0, printer, keptAt.toSecsSinceEpoch()});
        where = QStringLiteral("stampante %1").arg(printer);
        outcome = QStringLiteral("forse già stampato prima dell'interruzione: lo chiedo a «%1»").arg(printer);
        said = QStringLiteral("Messaggio %1 forse già stampato prima dell'interruzione: lo chiedo a «%2»")
                   .arg(message.number)
                   .arg(printer);
    }
    QStringList status{wordOf(sourceWords, result.source, &SourceWords::statusPrefix) + said};
    if (const Status logged = appendToLog(
            station_.folder, messageLogEntry(wordOf(sourceWords, result.source, &SourceWords::event), message,
                                             result.route, where, outcome));
        !logged)
        status << logged.errorMessage();
    keepState();
    say(status.join(QStringLiteral("; ")));
    return true;
}

// Sends the job on the worker and calls `done` back on the engine's thread, for a failed
// submission too. The caller must have checked that outcome.handOver is set, as it is dereferenced
// here. The shared pointer in the first lambda keeps the hand-over alive until the worker has
// finished with it.
void StationEngine::handOver(Dispatched outcome, std::function<void(const Dispatched&)> done) {
    const std::shared_ptr<const PrinterHandOver> job = outcome.handOver;
    spooler_.ask([job] { return handOverNow(*job); })
        .then(this, [outcome, done = std::move(done)](const Submission& submission) mutable {
            outcome.submission = submission;
            // Copied into failures so that endCycleJob() and the reprint treat a failed submission
            // like a job that failed before it was sent.
            if (submission.end == HandOverEnd::Failed)
                outcome.failures << submission.failure;
            done(outcome);
        });
}

// Goes on after a line that cannot be written, so that the other entries still get theirs, and
// returns the last failure.
Status StationEngine::logAbandoned() {
    Status logged = success();
    for (const RetryEntry& entry : cycle_.takeAbandoned()) {
        if (const Status line = appendToLog(station_.folder, abandonedLogEntry(entry)); !line)
            logged = line;
    }
    return logged;
}

// The flag must fall before the signal: the slot in reprint() tests printing() at once, and would
// go on waiting if it still found the flag set.
void StationEngine::endPrinting(bool& running) {
    running = false;
    emit printingEnded();
}

void StationEngine::learnMargins() {
    const QString printer = station_.printTarget.printerName();
    const QSizeF paper = station_.printTarget.paperMillimetres();
    // Asked again when the dialog changes the paper: a queue's margins may differ from paper to paper.
    if (printer.isEmpty() || std::pair(printer, paper) == marginsAsked_)
        return;
    // Remembers what was asked, not what was answered, so a printer that gives no margins is not
    // asked again, nor complained about, on each tick.
    marginsAsked_ = std::pair(printer, paper);
    spooler_.ask([printer, paper] { return askQueueMargins(printer, paper); })
        .then(this, [this, paper](const QueueMargins& margins) {
            // The paper is the one the question was about, since another may have been chosen
            // while the answer was on its way. A missing answer is passed on as well.
            station_.printTarget.takeQueueMargins(margins.printer, paper, margins.millimetres);
            if (!margins.millimetres)
                say(QStringLiteral("La stampante «%1» non dice la sua area stampabile (%2): impagino con "
                                   "%3 mm di margine per lato")
                        .arg(margins.printer, margins.failure)
                        .arg(PrintTarget::defaultMarginMillimetres));
        });
}

void StationEngine::askForSystemPrinter() {
    if (station_.printTarget.systemPrinterProblem().isEmpty())
        return;
    // If a question is already out this call does nothing, and the next tick tries again for as
    // long as the problem lasts.
    askForPrinters([this](const PrinterList& system) {
        // The operator may have chosen a printer meanwhile.
        if (!station_.printTarget.systemPrinterProblem().isEmpty())
            station_.printTarget.useSystemPrinter(system);
    });
}

// Settles one uncertain job at a time; another that is due waits for a later tick.
void StationEngine::settleUncertainJob() {
    if (jobFollower_->settling())
        return;
    if (const std::optional<RetryEntry> due = cycle_.uncertainDue(nowMs_()))
        jobFollower_->settle(*due);
}

// Takes the scheduler's answer about an uncertain job. If the cycle does not accept it for this
// number and job id, nothing is followed, logged or shown.
void StationEngine::takeSettled(const RetryEntry& job, bool taken, int jobId) {
    if (!cycle_.settleUncertain(job.record.number, job.jobId, taken, nowMs_()))
        return;
    const qint32 number = job.record.number;
    QString said;
    if (taken) {
        // Follows the id that came with the answer, not job.jobId, which may be 0:
        // printedBeforeInterruption() files its jobs without an id.
        jobFollower_->follow({job.record, job.route, job.printer, jobId, false});
        said = QStringLiteral("Messaggio %1: «%2» l'aveva ricevuto, non lo rimando")
                   .arg(number)
                   .arg(job.printer) +
               jobIdText(jobId);
    } else {
        said = QStringLiteral("Messaggio %1: «%2» non l'aveva ricevuto per intero, lo rimando")
                   .arg(number)
                   .arg(job.printer);
    }
    QStringList status{said};
    if (const Status logged = appendToLog(station_.folder, settledLogEntry(job, taken, jobId)); !logged)
        status << logged.errorMessage();
    keepState();
    say(status.join(QStringLiteral("; ")));
}

// Reports a followed job's later state. An aborted or lost job goes back to the cycle to be tried
// again, unless it was a reprint, which is only reported.
void StationEngine::showFollowedJob(const FollowedJob& job, const JobNews& news) {
    QStringList status{followedStatusText(job, news)};
    if ((news.phase == JobPhase::Aborted || news.phase == JobPhase::Lost) && !job.reprint) {
        cycle_.retryLostJob(job.record, job.route, nowMs_());
        // Both constants are in milliseconds: an interval of 30000 would read as 30 s, and a
        // window of 600000 as 10 minutes. Whole-number division drops any remainder.
        status.last() += QStringLiteral(" (nuovo tentativo fra %1 s, per %2 minuti)")
                             .arg(RetryList::retryIntervalMs / 1000)
                             .arg(RetryList::retryWindowMs / 60000);
    }
    if (const Status logged = appendToLog(station_.folder, followedLogEntry(job, news)); !logged)
        status << logged.errorMessage();
    keepState();
    say(status.join(QStringLiteral("; ")));
}

// Called by start() and then by each tick until it succeeds. The text returned is the error after
// a failure and a report, possibly empty, after a success, so callers must test cycleStarted_ and
// not the text.
QString StationEngine::startCycle() {
    cycleStart_.nowMs = nowMs_();
    const Result<StartReport> started = cycle_.start(station_.folder, cycleStart_);
    // Must be set before keepState() below, which writes nothing while it is false.
    cycleStarted_ = started.ok();
    if (!started)
        return started.errorMessage();
    QStringList status;
    if (const QString report = startReportText(started.value(), cycleStart_); !report.isEmpty())
        status << report;
    if (const int removed = station_.printTarget.removeLeftoverParts(); removed > 0)
        status << (removed == 1 ? QStringLiteral("rimosso 1 file .part di una stampa interrotta")
                                : QStringLiteral("rimossi %1 file .part di stampe interrotte").arg(removed));
    keepState();
    return status.join(QStringLiteral("; "));
}

// Prints nothing itself: it releases the skipped messages to the ticks that follow. The text is
// made first, from the list as it was offered.
void StationEngine::printSkipped() {
    const QString skipped = skippedText(cycle_.skipped());
    cycle_.printSkipped();
    offerSkipped();
    say(QStringLiteral("Stampo %1, uno per ciclo, dopo i messaggi nuovi").arg(skipped));
}

void StationEngine::dismissSkipped() {
    // dismissSkipped() hands back the ranges it gives up, which the log line and the status line
    // then name.
    const QString skipped = skippedText(cycle_.dismissSkipped());
    const Status logged =
        appendToLog(station_.folder, stationLogEntry(QStringLiteral("ignorati"),
                                                     QStringLiteral("non stampati, per scelta: ") + skipped));
    keepState();
    offerSkipped();
    const QString said = QStringLiteral("Non stampo %1").arg(skipped);
    say(logged ? said : said + QStringLiteral("; ") + logged.errorMessage());
}

// Called after whatever may change the cycle's position or lists, and often with nothing new, so
// it writes only when the contents differ from the last ones given to the writer.
void StationEngine::keepState() {
    // The job in hand is past the saved position and in no list yet: written now, a state file would
    // lose it to a crash. Its end writes the state.
    if (jobInHand_)
        return;
    // Until the cycle knows its place in the directory, the saved place is the only one there is.
    if (!cycleStarted_)
        return;
    CycleState state = cycle_.state();
    state.followed = jobFollower_->jobs();
    // Formatted before keptAtMs is filled in below. With the present time in the text, each call
    // would look like a change and the file would be written on every tick.
    const QByteArray bytes = formatState(state);
    if (bytes == keptState_)
        return;
    // Noted before the write is known to have worked; stateNotWritten() clears it if it fails.
    keptState_ = bytes;
    // A job the last run may have printed after its state was kept is still to come: this state
    // keeps that run's time, or a later start would take that job's PDF for an older one.
    state.keptAtMs = cycle_.holdsLastRunsJobs() && cycleStart_.saved ? cycleStart_.saved->keptAtMs
                                                                     : QDateTime::currentMSecsSinceEpoch();
    // keptAtMs is time since the epoch, not nowMs_(), because a later run compares it with the
    // times of PDF files and of the scheduler's jobs.
    stateWriter_->write(state);
}

void StationEngine::stateNotWritten(const QString& reason) {
    keptState_.clear(); // the next change tries again
    say(reason);
}

// Prints one message by number, outside the cycle's order. Each way out calls endPrinting() before
// failReprint(), so that a listener that keeps the operator waiting does not hold up the next
// cycle.
void StationEngine::reprintNumber(qint32 number) {
    reprintRunning_ = true;
    if (const Status found = lookUpForReprint(station_.folder, number, station_.current); !found) {
        endPrinting(reprintRunning_);
        return failReprint(found.errorMessage());
    }
    emit printingMessage(station_.current);
    if (!QFileInfo(station_.current.textFile).isFile()) {
        endPrinting(reprintRunning_);
        return failReprint(QStringLiteral("Il testo del messaggio %1 (%2) non c'è")
                                        .arg(number)
                                        .arg(station_.current.textPath));
    }
    const CurrentMessage message = station_.current;
    const Route route = reprintRoute(message.destination, station_.edition);
    // Captures copies of the message and the route, as it may run after this method has returned,
    // when the worker has sent the job.
    const auto reprinted = [this, message, route](const Dispatched& outcome) {
        QString said = outcomeText(message.number, outcome);
        if (const Status logged = appendToLog(
                station_.folder, jobLogEntry(QStringLiteral("ristampa"), message, route, outcome));
            !logged)
            said += QStringLiteral("; ") + logged.errorMessage();
        const std::optional<Submission>& submission = outcome.submission;
        // A reprint whose hand-over is uncertain is followed by its id, when the scheduler gave one:
        // the follower says whether it prints.
        if (submission && submission->end != HandOverEnd::Failed && submission->jobId > 0) {
            // A submission exists only after handOver(), so outcome.handOver is set here. The
            // final true marks a reprint, which keeps showFollowedJob() from having it tried
            // again.
            jobFollower_->follow(
                {recordOf(message), route, outcome.handOver->printer, submission->jobId, true});
            // Needed only in this branch: a reprint that is not followed changes nothing in the
            // saved state.
            keepState();
        }
        say(said);
        watchPrinter(WatchOccasion::JobEnded);
        endPrinting(reprintRunning_);
        // The box waits for the operator; the station goes on meanwhile.
        if (!outcome.failures.isEmpty())
            failReprint(outcome.failures.join(QLatin1Char('\n')));
        else if (submission && submission->end == HandOverEnd::Uncertain && submission->jobId == 0)
            failReprint(submission->failure);
    };
    // jobInHand_ is left alone, because a reprint does not move the cycle's place in the directory
    // and a state written meanwhile loses no message.
    const Dispatched outcome =
        dispatch_.dispatch(route, Handover::Reprint, liveFields().preview, plainFields(liveFields()));
    if (outcome.handOver && outcome.failures.isEmpty())
        return handOver(outcome, reprinted);
    reprinted(outcome);
}

// Does nothing when this run holds no lock. Otherwise it logs and speaks only on a tick where the
// file had to be made again.
void StationEngine::keepLockFile() {
    if (!station_.lock || !station_.lock->remakeFileIfGone())
        return;
    const QString said = QStringLiteral("Il file di blocco %1 era sparito o cambiato: rifatto (la cartella "
                                        "resta bloccata per questa copia)")
                             .arg(stationLockName);
    const Status logged = appendToLog(station_.folder, stationLogEntry(QStringLiteral("blocco"), said));
    say(logged ? said : said + QStringLiteral("; ") + logged.errorMessage());
}

void StationEngine::checkStationFolder() {
    const QString problem = wrongFolderProblem(station_.folder);
    // Speaks only when the state changes. If the directory vanishes, isEmpty() is false while
    // directoryMissing_ is still false: they are equal, so the change is reported. On the next
    // tick the flag is true, the two differ, and nothing is said.
    if (problem.isEmpty() != directoryMissing_)
        return;
    directoryMissing_ = !problem.isEmpty();
    say(directoryMissing_
                   ? problem
                   : QStringLiteral("Directory dei messaggi %1 trovata nella cartella %2")
                         .arg(shownPath(directoryPath), QDir::toNativeSeparators(station_.folder)));
}

void StationEngine::watchPrinter(WatchOccasion occasion) {
    // PDF files have no queue to watch.
    if (const QString printer = station_.printTarget.printerName(); !printer.isEmpty())
        printerHealth_->check(printer, occasion);
}

void StationEngine::showPrinterHealth(const QString& printer, const QString& text) {
    QString said = text;
    // The log gets the printer's text alone; a failure to write it is added to the status line
    // only.
    if (const Status logged = appendToLog(station_.folder, printerLogEntry(printer, text)); !logged)
        said += QStringLiteral("; ") + logged.errorMessage();
    say(said);
}

} // namespace tablino
