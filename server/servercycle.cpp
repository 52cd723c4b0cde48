/*
 * Turns the growth of NODARIA's directory into print decisions. lastExamined_ counts the records
 * already dealt with, so the next one is lastExamined_ + 1; without a call to start first, ticking
 * begins at record 1 and old messages are handled again. A tick reads that record, picks a route
 * from its destination, looks for its text file and then fills the caller's Current message. The
 * count moves on when a record is skipped, accepted or given up, and stays put while its text is
 * awaited.
 */
#include "servercycle.h"

#include "messagebase.h"
#include "stationfiles.h"

ServerCycle::ServerCycle(Edition edition)
    : edition_(edition) {}

Status ServerCycle::start(const QString& stationFolder) {
    const MessageDirectory directory(stationFolder);
    if (!directory.opened())
        return directory.opened();
    // A record NODARIA is still appending counts as new, so it is not lost when it completes.
    lastExamined_ = directory.wholeRecords();
    waitingRecord_ = 0;
    return success();
}

qint64 ServerCycle::lastExamined() const {
    return lastExamined_;
}

Route ServerCycle::routeFor(const QString& destination, const TickInputs& inputs) const {
    const QString upper = destination.toUpper();
    if (upper == QLatin1String("PROCIV"))
        return Route::Prociv;
    // In an edition with no RALLY sheet this destination goes on to the operator's list, where a
    // match prints it as plain text.
    if (upper == QLatin1String("RALLY") && hasRallySheet(edition_))
        return Route::Rally;
    // A substring search, not a word match: ALL is found inside "RALLY PROCIV".
    if ((QStringLiteral("  ") + inputs.destinations.toUpper()).contains(upper))
        return Route::Plain;
    return Route::None;
}

// False covers two outcomes: lastExamined_ unchanged means the record is tried again, advanced
// means it was given up. With a wait begun at 1000 ms, a tick at 30999 still waits and one at
// 31000 gives up.
bool ServerCycle::textReady(const QString& stationFolder, qint32 number, qint64 nowMs, TickResult& result) {
    const qint64 record = lastExamined_ + 1;
    const QString textPath = messageTextPath(number);
    if (messageTextExists(stationFolder, textPath)) {
        waitingRecord_ = 0;
        return true;
    }
    // Comparing the number as well restarts the clock when the same position now holds another
    // message. Positions start at 1, so 0 can stand for no wait.
    if (waitingRecord_ != record || waitingNumber_ != number) {
        waitingRecord_ = record;
        waitingNumber_ = number;
        waitingSinceMs_ = nowMs;
    }
    if (nowMs - waitingSinceMs_ < textWaitMs) {
        result.problem =
            QStringLiteral("In attesa del testo del messaggio %1 (%2)...").arg(number).arg(textPath);
        return false;
    }
    waitingRecord_ = 0;
    lastExamined_ = record;
    result.problem = QStringLiteral("Testo del messaggio %1 non trovato: messaggio non stampato").arg(number);
    return false;
}

TickResult ServerCycle::tick(const QString& stationFolder, const TickInputs& inputs,
                             CurrentMessage& current) {
    TickResult result;
    MessageDirectory directory(stationFolder);
    if (!directory.opened()) {
        result.problem = directory.opened().errorMessage();
        return result;
    }
    result.recordCountText = recordCountText(directory.length());
    if (directory.length() == 0) {
        lastExamined_ = 0;
        waitingRecord_ = 0;
        return result;
    }

    const qint64 whole = directory.wholeRecords();
    if (whole > 0) {
        const Result<DirectoryRecord> newest = directory.record(whole);
        if (!newest) {
            result.problem = newest.errorMessage();
            return result;
        }
        result.newestNumber = newest.value().number;
    }
    // Nothing new, or the directory has shrunk.
    if (directory.length() <= lastExamined_ * recordLength) {
        // With 128-byte records and ten examined, a length of 1280 leaves the count at 10, while
        // 640 sets it back to 5, so records appended after the shrink are handled.
        lastExamined_ = whole;
        waitingRecord_ = 0;
        return result;
    }
    // The next record is still being appended.
    if (lastExamined_ >= whole)
        return result;

    const Result<DirectoryRecord> read = directory.record(lastExamined_ + 1);
    directory.close();
    if (!read) {
        result.problem = read.errorMessage();
        return result;
    }
    const DirectoryRecord& record = read.value();
    result.examined = ExaminedRecord{record.number, record.sender, record.destination, record.title};

    const QString sender = cleanField(record.sender);
    const QString destination = cleanField(record.destination);
    const Route route = routeFor(destination, inputs);
    const bool ownSkipped = !inputs.printOwn && inputs.callsign.toUpper() == sender.toUpper();
    if (route == Route::None || ownSkipped) {
        // Counted as dealt with, otherwise this record would hold up those behind it.
        ++lastExamined_;
        return result;
    }
    if (!textReady(stationFolder, record.number, inputs.nowMs, result))
        return result;
    ++lastExamined_;

    const bool preview = inputs.preview && (route != Route::Prociv || hasProcivPreview(edition_));
    // A plain preview gets its route and title cleaned; in the other cases both stay as read from
    // the record.
    const bool cleanAll = route == Route::Plain && preview;
    current.number = record.number;
    current.sender = sender;
    current.destination = destination;
    current.route = cleanAll ? cleanField(record.route) : record.route;
    current.title = cleanAll ? cleanField(record.title) : record.title;
    current.textPath = messageTextPath(record.number);
    result.route = route;
    result.openPreview = preview;
    return result;
}
