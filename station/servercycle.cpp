#include "servercycle.h"

#include "messagedirectory.h"
#include "stationfiles.h"

namespace tablino {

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
    if (upper == QLatin1String("RALLY") && hasRallySheet(edition_))
        return Route::Rally;
    // A substring search, not a word match: ALL is found inside "RALLY PROCIV".
    if ((QStringLiteral("  ") + inputs.destinations.toUpper()).contains(upper))
        return Route::Plain;
    return Route::None;
}

bool ServerCycle::textReady(const QString& stationFolder, qint32 number, qint64 nowMs, TickResult& result) {
    const qint64 record = lastExamined_ + 1;
    const QString textPath = messageTextPath(number);
    if (messageTextExists(stationFolder, textPath)) {
        waitingRecord_ = 0;
        return true;
    }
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
    if (const std::optional<DirectoryRecord> record = nextRecord(stationFolder, result))
        handleRecord(stationFolder, *record, inputs, current, result);
    return result;
}

std::optional<DirectoryRecord> ServerCycle::nextRecord(const QString& stationFolder, TickResult& result) {
    MessageDirectory directory(stationFolder);
    if (!directory.opened()) {
        result.problem = directory.opened().errorMessage();
        return std::nullopt;
    }
    result.recordCountText = recordCountText(directory.length());
    if (directory.length() == 0) {
        lastExamined_ = 0;
        waitingRecord_ = 0;
        return std::nullopt;
    }

    const qint64 whole = directory.wholeRecords();
    if (whole > 0) {
        const Result<DirectoryRecord> newest = directory.record(whole);
        if (!newest) {
            result.problem = newest.errorMessage();
            return std::nullopt;
        }
        result.newestNumber = newest.value().number;
    }
    // Nothing new, or the directory has shrunk.
    if (directory.length() <= lastExamined_ * recordLength) {
        lastExamined_ = whole;
        waitingRecord_ = 0;
        return std::nullopt;
    }
    // The next record is still being appended.
    if (lastExamined_ >= whole)
        return std::nullopt;

    const Result<DirectoryRecord> read = directory.record(lastExamined_ + 1);
    if (!read) {
        result.problem = read.errorMessage();
        return std::nullopt;
    }
    return read.value();
}

void ServerCycle::handleRecord(const QString& stationFolder, const DirectoryRecord& record,
                               const TickInputs& inputs, CurrentMessage& current, TickResult& result) {
    result.examined = ExaminedRecord{record.number, record.sender, record.destination, record.title};

    const QString sender = cleanField(record.sender);
    const QString destination = cleanField(record.destination);
    const Route route = routeFor(destination, inputs);
    const bool ownSkipped = !inputs.printOwn && inputs.callsign.toUpper() == sender.toUpper();
    if (route == Route::None || ownSkipped) {
        ++lastExamined_;
        return;
    }
    if (!textReady(stationFolder, record.number, inputs.nowMs, result))
        return;
    ++lastExamined_;

    current.number = record.number;
    current.sender = sender;
    current.destination = destination;
    current.route = record.route;
    current.title = record.title;
    current.textPath = messageTextPath(record.number);
    result.route = route;
    result.openPreview = inputs.preview && (route != Route::Prociv || hasProcivPreview(edition_));
}

} // namespace tablino
