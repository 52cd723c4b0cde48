/*
 * Walks NODARIA's message directory tick by tick and decides what becomes of the next record:
 * shown, waited for, refused or handed to the caller for printing. start() sets the place from a
 * saved state or from the directory's end; tick() then reads the directory, gives a due retry its
 * turn, and turns to the skipped ranges when no new record is at hand. The place is a position
 * plus the number read there, which is how a rewritten directory is noticed. The caller prints and
 * reports back through jobDone(), which feeds the retry list; state() is to be saved after that.
 */
#include "servercycle.h"

#include "messagedirectory.h"
#include "stationfiles.h"

#include <algorithm>
#include <utility>

namespace tablino {

namespace {

// A record's position and the number it carries; position 0 is before the first record.
struct NumberedPosition {
    qint64 position = 0;
    qint32 number = 0;
};

// Where the cycle goes on when the record it examined last is no longer where it was: after the last
// record carrying its number or, when none does, after the last record with a lower number (NODARIA's
// numbers only grow); position 0 when every record is newer.
Result<NumberedPosition> placeAfterNumber(MessageDirectory& directory, qint32 number) {
    qint64 position = 0;
    qint64 carrying = 0;
    // Stays at position 0, number 0 when no lower number is met. Both candidates are overwritten
    // as the scan goes on, so the last match in directory order wins. With records 118, 119, 121
    // and number 120, nothing carries 120 and the result is position 2, number 119.
    NumberedPosition lower;
    const Status read = directory.forEachRecord([&](const char* record) {
        ++position;
        const qint32 recorded = recordNumber(record);
        if (recorded == number)
            carrying = position;
        else if (recorded < number)
            lower = {position, recorded};
    });
    if (!read)
        return read.failure();
    return carrying > 0 ? NumberedPosition{carrying, number} : lower;
}

// The record at `position`, read for the tick; a record that cannot be read is said in its status line.
std::optional<DirectoryRecord> recordForTick(MessageDirectory& directory, qint64 position,
                                             TickResult& result) {
    const Result<DirectoryRecord> read = directory.record(position);
    if (!read) {
        // The caller's place does not move on this path, so the same record is tried again on a
        // later tick.
        result.problem = read.errorMessage();
        return std::nullopt;
    }
    return read.value();
}

} // namespace

QString skippedText(const QList<SkippedRange>& skipped) {
    qint64 count = 0;
    QStringList numbers;
    for (const SkippedRange& range : skipped) {
        // The total comes from the counts kept in the ranges, not from the distance between first
        // and last number. Ranges 120-122 (count 3) and 130 (count 1) give 4 messages, listed as
        // "120-122, 130".
        count += range.count;
        numbers << (range.count == 1 ? QString::number(range.firstNumber)
                                     : QStringLiteral("%1-%2").arg(range.firstNumber).arg(range.lastNumber));
    }
    const QString listed = numbers.join(QStringLiteral(", "));
    return count == 1 ? QStringLiteral("1 messaggio arrivato mentre TABLINO era chiuso (n. %1)").arg(listed)
                      : QStringLiteral("%1 messaggi arrivati mentre TABLINO era chiuso (n. %2)")
                            .arg(count)
                            .arg(listed);
}

QString startReportText(const StartReport& report, const CycleStart& how) {
    // Without a saved state a plain start is silent, while a resume has to say that it could not
    // go back to anything.
    if (!how.saved)
        return how.resume
                   ? QStringLiteral("Nessuno stato salvato (%1): parto dai messaggi nuovi").arg(stateFileName)
                   : QString();
    // A plain start offers what it skipped in the window; only a resume reports here.
    if (!how.resume)
        return QString();
    QString arrived;
    // The position and number before the range are left at zero because skippedText reads just the
    // first number, last number and count.
    if (report.arrivedWhileClosed > 0)
        arrived = skippedText(
            {SkippedRange{0, 0, report.firstArrived, report.lastArrived, report.arrivedWhileClosed}});
    QStringList said;
    if (report.rewritten)
        said << (report.resumedAfter != 0
                     ? QStringLiteral("Directory dei messaggi riscritta mentre TABLINO era chiuso: riprendo "
                                      "dopo il messaggio %1")
                           .arg(report.resumedAfter)
                     : QStringLiteral("Directory dei messaggi riscritta mentre TABLINO era chiuso: riprendo "
                                      "dal primo messaggio"));
    said << (arrived.isEmpty()
                 ? QStringLiteral("Ripresa: nessun messaggio arrivato mentre TABLINO era chiuso")
                 : QStringLiteral("Ripresa: ") + arrived + QStringLiteral(", uno per ciclo"));
    if (!how.saved->skipped.isEmpty())
        said << QStringLiteral("poi i saltati a un avvio precedente: ") + skippedText(how.saved->skipped);
    if (!how.saved->retries.isEmpty())
        said << QStringLiteral("%1 messaggi da ritentare").arg(how.saved->retries.size());
    return said.join(QStringLiteral("; "));
}

ServerCycle::ServerCycle(Edition edition)
    : edition_(edition) {}

Result<ServerCycle::Place> ServerCycle::findPlace(MessageDirectory& directory, qint64 position, qint32 number,
                                                  qint32 newestNumber) {
    // Nothing before the place means nothing to compare, so it cannot have moved. This also
    // settles a rewrite that left only newer records: once the place is set to 0, the next tick
    // accepts it and goes on to read record 1.
    if (position == 0)
        return Place{};
    const qint64 whole = directory.wholeRecords();
    // The caller has already read the last record, so on an idle tick its number confirms the
    // place without another read.
    if (position == whole && newestNumber == number)
        return Place{position, number, false};
    if (position < whole) {
        const Result<DirectoryRecord> there = directory.record(position);
        if (!there)
            return there.failure();
        if (there.value().number == number)
            return Place{position, number, false};
    }
    // Reached when the position lies past the end or the record there carries another number. If
    // the place was position 500, number 120, and the directory now has 20 records ending in 118,
    // 119, 121, the result is position 19, number 119, moved, and 121 is examined next.
    const Result<NumberedPosition> found = placeAfterNumber(directory, number);
    if (!found)
        return found.failure();
    return Place{found.value().position, found.value().number, true};
}

Result<StartReport> ServerCycle::start(const QString& stationFolder, const CycleStart& how) {
    MessageDirectory directory(stationFolder);
    if (!directory.opened())
        return directory.opened().failure();
    // A record NODARIA is still appending counts as new, so it is not lost when it completes.
    const qint64 whole = directory.wholeRecords();
    // An empty directory where the last run had examined records is not there yet (NODARIA rewriting
    // it, a disk not mounted): starting from it would move the saved place to its beginning, and every
    // old message would print again once it is back. The start waits for a record.
    if (whole == 0 && how.saved && how.saved->position > 0)
        return Failure{
            QStringLiteral("La directory dei messaggi %1 è vuota, ma TABLINO ne aveva già esaminato "
                           "%2 messaggi: aspetto che NODARIA la scriva")
                .arg(directoryPath)
                .arg(how.saved->position)};
    // The end of the directory is the place of a plain start. In an empty directory it stays
    // position 0, number 0, so the first record to appear is examined.
    Place end{whole, 0, false};
    if (whole > 0) {
        const Result<DirectoryRecord> last = directory.record(whole);
        if (!last)
            return last.failure();
        end.number = last.value().number;
    }
    StartReport report;
    Place from = end;
    QList<SkippedRange> skipped = how.saved ? how.saved->skipped : QList<SkippedRange>();
    if (how.saved) {
        // The place is looked up for a plain start too, because that is how the records it is
        // about to skip are counted.
        const Result<Place> left =
            findPlace(directory, how.saved->position, how.saved->lastNumber, end.number);
        if (!left)
            return left.failure();
        report.rewritten = left.value().moved;
        report.resumedAfter = left.value().number;
        // With a saved place of position 100, number 119, and 103 whole records ending at 122,
        // this gives 3 arrived, from 120 to 122. A resume then starts at position 100; a plain
        // start stays at 103 and adds a skipped range that begins after position 100.
        report.arrivedWhileClosed = whole - left.value().position;
        if (report.arrivedWhileClosed > 0) {
            const Result<DirectoryRecord> first = directory.record(left.value().position + 1);
            if (!first)
                return first.failure();
            report.firstArrived = first.value().number;
            report.lastArrived = end.number;
        }
        if (how.resume)
            from = left.value();
        else if (report.arrivedWhileClosed > 0)
            skipped.append(SkippedRange{left.value().position, left.value().number, report.firstArrived,
                                        end.number, report.arrivedWhileClosed});
    }
    // Every read that can fail lies above this line. A failed start therefore leaves the cycle's
    // members as they were, and start() can be called again.
    lastExamined_ = from.position;
    lastExaminedNumber_ = from.number;
    waitingNumber_.reset();
    handedOver_.reset();
    lastTickRetried_ = false;
    // Retries come back only on a resume; otherwise the list is restored from an empty one. The
    // skipped ranges, by contrast, are kept either way, and a resume also begins printing them.
    retries_.restore(how.resume && how.saved ? how.saved->retries : QList<RetryEntry>(), how.nowMs);
    skipped_ = skipped;
    printingSkipped_ = how.resume;
    lastRunNewest_.reset();
    // Left unset without a saved state, in which case neither fromLastRun nor holdsLastRunsJobs
    // can be true.
    if (how.saved)
        lastRunNewest_ = end.number;
    return report;
}

qint64 ServerCycle::lastExamined() const {
    return lastExamined_;
}

bool ServerCycle::holdsLastRunsJobs() const {
    if (!lastRunNewest_)
        return false;
    const qint32 newest = *lastRunNewest_;
    const QList<RetryEntry> retries = retries_.entries();
    // Compares numbers and not positions, so the answer still holds after a rewrite. If the last
    // run's newest was 122, it stays true while the place is at 121, or while a retry of 122 or a
    // range beginning at 122 or lower remains.
    return lastExaminedNumber_ < newest ||
           std::any_of(retries.begin(), retries.end(),
                       [newest](const RetryEntry& entry) { return entry.record.number <= newest; }) ||
           std::any_of(skipped_.begin(), skipped_.end(),
                       [newest](const SkippedRange& range) { return range.firstNumber <= newest; });
}

CycleState ServerCycle::state() const {
    // A job handed over and not yet reported is not in this snapshot, though its record already
    // counts as examined. Saving before jobDone() would leave a failed job out of the saved
    // retries.
    CycleState state;
    state.position = lastExamined_;
    state.lastNumber = lastExaminedNumber_;
    state.retries = retries_.entries();
    state.skipped = skipped_;
    return state;
}

void ServerCycle::markExamined(const DirectoryRecord& record) {
    // Advances by exactly one, so the record must be the one right after the place, as nextRecord
    // returns it. Calling this for a retry or a skipped record would pair a position with the
    // wrong number, and the next tick would take it for a rewrite.
    ++lastExamined_;
    lastExaminedNumber_ = record.number;
    waitingNumber_.reset();
}

bool ServerCycle::resynchronise(MessageDirectory& directory, qint32 newestNumber, TickResult& result) {
    const Result<Place> place = findPlace(directory, lastExamined_, lastExaminedNumber_, newestNumber);
    // A failed search also returns true: the place is unchanged but unconfirmed, so no record may
    // be examined on this tick.
    if (!place) {
        result.problem = place.errorMessage();
        return true;
    }
    if (!place.value().moved)
        return false;
    // The record after the place may now be a different one, so a wait begun for the old one must
    // not count against it.
    waitingNumber_.reset();
    lastExamined_ = place.value().position;
    lastExaminedNumber_ = place.value().number;
    result.problem = lastExamined_ > 0
                         ? QStringLiteral("Directory dei messaggi riscritta da NODARIA: riprendo dopo il "
                                          "messaggio %1")
                               .arg(lastExaminedNumber_)
                         : QStringLiteral("Directory dei messaggi riscritta da NODARIA: riprendo dal primo "
                                          "messaggio");
    return true;
}

QString ServerCycle::jobDone(JobOutcome outcome, qint64 nowMs, const SchedulerJob& job) {
    if (!handedOver_)
        return {};
    RetryEntry entry = *handedOver_;
    // Taken out before the outcome is looked at, so a second report for the same hand-over does
    // nothing.
    handedOver_.reset();
    if (outcome == JobOutcome::Uncertain) {
        // A job that was already a retry keeps the time it carries. A new, skipped or late-text
        // job has it set to the moment of this outcome.
        if (handedSource_ != JobSource::Retry)
            entry.sinceMs = nowMs;
        retries_.addUncertain(entry, job.id, job.printer, job.startedAt, nowMs);
        return QStringLiteral("chiedo a CUPS fra %1 s se l'ha ricevuto, prima di rimandarlo")
            .arg(RetryList::retryIntervalMs / 1000);
    }
    // Printed, Sent and Cancelled need no further step here: the entry is dropped and not tried
    // again.
    if (outcome != JobOutcome::Failed)
        return {};
    // These two sources come from the directory and enter the list here for the first time;
    // entries that came out of the list go through failedAgain, which says whether another attempt
    // is allowed.
    if (handedSource_ == JobSource::NewRecord || handedSource_ == JobSource::Skipped) {
        retries_.add(entry.record, entry.route, RetryReason::JobFailed, nowMs);
        return QStringLiteral("nuovo tentativo fra %1 s, per %2 minuti")
            .arg(RetryList::retryIntervalMs / 1000)
            .arg(RetryList::retryWindowMs / 60000);
    }
    if (retries_.failedAgain(entry, nowMs))
        return QStringLiteral("nuovo tentativo fra %1 s").arg(RetryList::retryIntervalMs / 1000);
    abandoned_ << entry;
    return QStringLiteral("nessun altro tentativo dopo %1 minuti").arg(RetryList::retryWindowMs / 60000);
}

QList<RetryEntry> ServerCycle::takeAbandoned() {
    // Empties the list as it returns it, so each entry is reported once.
    return std::exchange(abandoned_, {});
}

void ServerCycle::retryLostJob(const DirectoryRecord& record, Route route, qint64 nowMs) {
    retries_.add(record, route, RetryReason::JobFailed, nowMs);
}

Route ServerCycle::routeFor(const QString& destination, const TickInputs& inputs) const {
    const QString upper = destination.toUpper();
    if (upper == QLatin1String("PROCIV"))
        return Route::Prociv;
    // In an edition without the rally sheet, RALLY falls through to the search below and prints as
    // plain text if the operator's destinations contain it.
    if (upper == QLatin1String("RALLY") && hasRallySheet(edition_))
        return Route::Rally;
    // A substring search, not a word match: ALL is found inside "RALLY PROCIV".
    if ((QStringLiteral("  ") + inputs.destinations.toUpper()).contains(upper))
        return Route::Plain;
    return Route::None;
}

ServerCycle::TextWait ServerCycle::textNow(const QString& stationFolder, qint32 number, QString& textFile,
                                           TickResult& result) {
    const std::optional<QString> found = messageTextFile(stationFolder, number);
    // Sets no problem text, since each caller words a missing file differently: still waiting, or
    // left to the retry list.
    if (!found)
        return TextWait::GivenUp;
    if (const std::optional<QString> refused = refusedText(stationFolder, *found, number)) {
        result.problem = refused;
        return TextWait::Refused;
    }
    textFile = *found;
    return TextWait::Ready;
}

ServerCycle::TextWait ServerCycle::waitForText(const QString& stationFolder, qint32 number, qint64 nowMs,
                                               QString& textFile, TickResult& result) {
    if (const TextWait now = textNow(stationFolder, number, textFile, result); now != TextWait::GivenUp)
        return now;
    // An empty waitingNumber_ also differs from the number, so the clock starts on the first tick
    // that misses the text. Later ticks for the same message keep that start.
    if (waitingNumber_ != number) {
        waitingNumber_ = number;
        waitingSinceMs_ = nowMs;
    }
    const QString textPath = messageTextPath(number);
    // A wait begun at 1000 ms still holds at 30999 and ends at 31000, because the difference must
    // be below 30000.
    if (nowMs - waitingSinceMs_ < textWaitMs) {
        result.problem =
            QStringLiteral("In attesa del testo del messaggio %1 (%2)...").arg(number).arg(textPath);
        return TextWait::Waiting;
    }
    result.problem = QStringLiteral("Testo del messaggio %1 non trovato: messaggio non stampato").arg(number);
    return TextWait::GivenUp;
}

std::optional<QString> ServerCycle::refusedText(const QString& stationFolder, const QString& textFile,
                                                qint32 number) {
    // A text that is not a file of the station will not become one: refused at once, never retried.
    const Status usable = checkMessageText(stationFolder, textFile, messageTextPath(number));
    // A failure that may pass is not a refusal: the message goes on as if its text were usable,
    // and a later print error is left to the job's outcome.
    if (usable || !usable.failure().lasting())
        return std::nullopt;
    return QStringLiteral("Messaggio %1 non stampato: ").arg(number) +
           withShownTextPaths(usable.errorMessage());
}

TickResult ServerCycle::tick(const QString& stationFolder, const TickInputs& inputs,
                             CurrentMessage& current) {
    TickResult result;
    handedOver_.reset();
    // Read before the retries get their turn, so the record count, the newest number and the place
    // are refreshed on retry ticks too. Reading does not advance the place: a record passed over
    // for a retry is read again next tick.
    const std::optional<DirectoryRecord> record = nextRecord(stationFolder, result);
    // Expired entries leave the list before takeDue is asked. They are added to abandoned_ for the
    // caller's log and to any problem already set.
    for (const RetryEntry& expired : retries_.takeExpired(inputs.nowMs)) {
        abandoned_ << expired;
        const QString gone = QStringLiteral("Testo del messaggio %1 non arrivato entro %2 minuti: messaggio "
                                            "non stampato")
                                 .arg(expired.record.number)
                                 .arg(RetryList::retryWindowMs / 60000);
        result.problem = result.problem ? *result.problem + QStringLiteral("; ") + gone : gone;
    }
    // While records wait, a retry takes every other tick at most, so both go on.
    const bool retryTurn = !lastTickRetried_ || !record;
    lastTickRetried_ = false;
    if (retryTurn) {
        if (const std::optional<RetryEntry> due = retries_.takeDue(stationFolder, inputs.nowMs)) {
            lastTickRetried_ = true;
            const JobSource source =
                due->reason == RetryReason::TextMissing ? JobSource::LateText : JobSource::Retry;
            // Hides the directory record of the same name: inside this block the fields are those
            // of the retry.
            const DirectoryRecord& record = due->record;
            const QString textFile = stationFilePath(stationFolder, messageTextPath(record.number));
            if (const std::optional<QString> refused = refusedText(stationFolder, textFile, record.number)) {
                result.problem =
                    result.problem ? *result.problem + QStringLiteral("; ") + *refused : *refused;
                result.examined =
                    ExaminedRecord{record.number, record.sender, record.destination, record.title};
                result.decision = Decision::TextRefused;
                return result;
            }
            handOver(*due, source, textFile, inputs, current, result);
            return result;
        }
    }
    if (record) {
        // A new record has priority; a skipped one is looked for only when nextRecord returned
        // nothing.
        handleRecord(stationFolder, *record, inputs, current, result);
    } else if (printingSkipped_ && !skipped_.isEmpty()) {
        if (const std::optional<DirectoryRecord> skipped = nextSkippedRecord(stationFolder, result))
            handleRecord(stationFolder, *skipped, inputs, current, result, JobSource::Skipped);
    }
    return result;
}

std::optional<DirectoryRecord> ServerCycle::nextSkippedRecord(const QString& stationFolder,
                                                              TickResult& result) {
    MessageDirectory directory(stationFolder);
    const qint64 whole = directory.opened() ? directory.wholeRecords() : 0;
    if (whole == 0)
        return std::nullopt;
    const std::optional<DirectoryRecord> newest = recordForTick(directory, whole, result);
    if (!newest)
        return std::nullopt;
    // This reference is not to be used after removeFirst(), which destroys the range it names; the
    // code below returns without touching it again.
    SkippedRange& range = skipped_.first();
    // Found again by number, as the cycle's own place is, when NODARIA rewrote the directory.
    const Result<Place> place = findPlace(directory, range.afterPosition, range.afterNumber, newest->number);
    if (!place) {
        result.problem = place.errorMessage();
        return std::nullopt;
    }
    // When a range turns out to be over, the call returns nothing, and the next range waits for a
    // later tick.
    if (place.value().position >= whole) {
        skipped_.removeFirst(); // the range ran to the directory's end
        return std::nullopt;
    }
    const std::optional<DirectoryRecord> next = recordForTick(directory, place.value().position + 1, result);
    if (!next)
        return std::nullopt;
    // What was left of the range is no longer in the directory, and this record lies beyond it.
    if (next->number > range.lastNumber) {
        skipped_.removeFirst();
        return std::nullopt;
    }
    // The range moves on before the message is handled; a missing text or failed job is then kept
    // by the retry list. A range after position 100, number 119, for 120-122 (count 3) returns 120
    // and becomes after 101, number 120, for 121-122 (count 2).
    range.afterPosition = place.value().position + 1;
    range.afterNumber = next->number;
    range.firstNumber = range.afterNumber + 1; // NODARIA numbers its messages one after another
    if (--range.count <= 0 || range.afterNumber >= range.lastNumber)
        skipped_.removeFirst();
    return next;
}

QList<SkippedRange> ServerCycle::dismissSkipped() {
    printingSkipped_ = false;
    return std::exchange(skipped_, {});
}

std::optional<DirectoryRecord> ServerCycle::nextRecord(const QString& stationFolder, TickResult& result) {
    MessageDirectory directory(stationFolder);
    if (!directory.opened()) {
        result.problem = directory.opened().errorMessage();
        return std::nullopt;
    }
    result.recordCountText = recordCountText(directory.length());
    // Missing or empty, for a moment or for good: the records examined stay examined.
    const qint64 whole = directory.wholeRecords();
    // Must come before resynchronise: a search in an empty directory ends at position 0, which
    // would make every old message new again when the records return.
    if (whole == 0)
        return std::nullopt;

    const std::optional<DirectoryRecord> newest = recordForTick(directory, whole, result);
    if (!newest)
        return std::nullopt;
    result.newestNumber = newest->number;
    // After a purge or a rewrite the next tick goes on from the place found again.
    if (resynchronise(directory, newest->number, result))
        return std::nullopt;
    // Nothing new, or the next record is still being appended.
    if (lastExamined_ >= whole)
        return std::nullopt;
    return recordForTick(directory, lastExamined_ + 1, result);
}

void ServerCycle::handleRecord(const QString& stationFolder, const DirectoryRecord& record,
                               const TickInputs& inputs, CurrentMessage& current, TickResult& result,
                               JobSource source) {
    const bool skippedRecord = source == JobSource::Skipped;
    result.examined = ExaminedRecord{record.number, record.sender, record.destination, record.title};

    const QString sender = cleanField(record.sender);
    const QString destination = cleanField(record.destination);
    const Route route = routeFor(destination, inputs);
    // The comparison ignores case. An own message still counts as examined, so it is passed over
    // once and not met again on the next tick.
    const bool ownSkipped = !inputs.printOwn && inputs.callsign.toUpper() == sender.toUpper();
    if (route == Route::None || ownSkipped) {
        result.decision = route == Route::None ? Decision::ShownOnly : Decision::OwnSkipped;
        if (!skippedRecord)
            markExamined(record);
        return;
    }
    QString textFile;
    // An old message's text is there or not; the retry list looks for a missing one.
    const TextWait text = skippedRecord
                              ? textNow(stationFolder, record.number, textFile, result)
                              : waitForText(stationFolder, record.number, inputs.nowMs, textFile, result);
    // Returns before markExamined, so the same record comes back next tick and later ones queue
    // behind it, which keeps the printing in order. The decision stays Pending.
    if (text == TextWait::Waiting)
        return;
    // From here the record is not read again from the directory; whatever goes wrong with its text
    // or job is left to the retry list.
    if (!skippedRecord)
        markExamined(record);
    if (text == TextWait::Refused) {
        result.decision = Decision::TextRefused;
        return;
    }
    if (text == TextWait::GivenUp) {
        // waitForText has already filled the problem when its time ran out; a skipped record gets
        // here without that wait and usually needs its own words.
        if (!result.problem)
            result.problem =
                QStringLiteral("Testo del messaggio %1 non trovato: lo cerco ancora per %2 minuti")
                    .arg(record.number)
                    .arg(RetryList::retryWindowMs / 60000);
        result.decision = Decision::TextGivenUp;
        retries_.add(record, route, RetryReason::TextMissing, inputs.nowMs);
        return;
    }
    result.decision = Decision::Printing;
    // The entry is built in full although nothing has failed yet, so that jobDone() can pass it to
    // the retry list if the outcome calls for it.
    handOver({record, route, RetryReason::JobFailed, 0, 0, 0, QString(), 0}, source, textFile, inputs,
             current, result);
}

void ServerCycle::handOver(const RetryEntry& job, JobSource source, const QString& textFile,
                           const TickInputs& inputs, CurrentMessage& current, TickResult& result) {
    const DirectoryRecord& record = job.record;
    current.number = record.number;
    // Cleaned here for the Current message, while ExaminedRecord keeps the raw fields.
    current.sender = cleanField(record.sender);
    current.destination = cleanField(record.destination);
    current.route = record.route;
    current.title = record.title;
    current.textPath = messageTextPath(record.number);
    current.textFile = textFile;
    result.route = job.route;
    result.source = source;
    result.openPreview = inputs.preview && hasPreview(job.route, edition_);
    // Numbers up to the newest one found at start count: with 122 as newest, 121 is marked and 123
    // is not.
    result.fromLastRun = lastRunNewest_ && record.number <= *lastRunNewest_;
    // Kept as a copy for jobDone(), which needs the source as well to tell a first failure from a
    // repeated one.
    handedOver_ = job;
    handedSource_ = source;
}

} // namespace tablino
