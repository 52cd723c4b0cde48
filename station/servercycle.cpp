#include "servercycle.h"

#include "messagedirectory.h"
#include "stationfiles.h"

#include <QFileInfo>

namespace tablino {

namespace {

// Where the cycle goes on when the record it examined last is no longer where it was: after the last
// record carrying its number or, when none does, after the last record with a lower number (NODARIA's
// numbers only grow); 0 when every record is newer.
Result<qint64> placeAfterNumber(MessageDirectory& directory, qint32 number) {
    qint64 position = 0;
    qint64 carrying = 0;
    qint64 lower = 0;
    const Status read = directory.forEachRecord([&](const char* record) {
        ++position;
        const qint32 recorded = recordNumber(record);
        if (recorded == number)
            carrying = position;
        else if (recorded < number)
            lower = position;
    });
    if (!read)
        return read.failure();
    return carrying > 0 ? carrying : lower;
}

} // namespace

ServerCycle::ServerCycle(Edition edition)
    : edition_(edition) {}

Status ServerCycle::start(const QString& stationFolder) {
    MessageDirectory directory(stationFolder);
    if (!directory.opened())
        return directory.opened();
    // A record NODARIA is still appending counts as new, so it is not lost when it completes.
    lastExamined_ = directory.wholeRecords();
    lastExaminedNumber_ = 0;
    if (lastExamined_ > 0) {
        const Result<DirectoryRecord> last = directory.record(lastExamined_);
        if (!last)
            return last.failure();
        lastExaminedNumber_ = last.value().number;
    }
    waitingRecord_ = 0;
    return success();
}

qint64 ServerCycle::lastExamined() const {
    return lastExamined_;
}

qint32 ServerCycle::lastExaminedNumber() const {
    return lastExaminedNumber_;
}

void ServerCycle::markExamined(const DirectoryRecord& record) {
    ++lastExamined_;
    lastExaminedNumber_ = record.number;
    waitingRecord_ = 0;
}

bool ServerCycle::resynchronise(MessageDirectory& directory, TickResult& result) {
    if (lastExamined_ == 0)
        return false;
    if (lastExamined_ <= directory.wholeRecords()) {
        const Result<DirectoryRecord> last = directory.record(lastExamined_);
        if (!last) {
            result.problem = last.errorMessage();
            return true;
        }
        if (last.value().number == lastExaminedNumber_)
            return false;
    }
    const Result<qint64> place = placeAfterNumber(directory, lastExaminedNumber_);
    if (!place) {
        result.problem = place.errorMessage();
        return true;
    }
    waitingRecord_ = 0;
    lastExamined_ = place.value();
    if (lastExamined_ > 0) {
        const Result<DirectoryRecord> found = directory.record(lastExamined_);
        if (!found) {
            result.problem = found.errorMessage();
            return true;
        }
        lastExaminedNumber_ = found.value().number;
    }
    result.problem = lastExamined_ > 0
                         ? QStringLiteral("Directory dei messaggi riscritta da NODARIA: riprendo dopo il "
                                          "messaggio %1")
                               .arg(lastExaminedNumber_)
                         : QStringLiteral("Directory dei messaggi riscritta da NODARIA: riprendo dal primo "
                                          "messaggio");
    return true;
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

ServerCycle::TextWait ServerCycle::waitForText(const QString& stationFolder, qint32 number, qint64 nowMs,
                                               QString& textFile, TickResult& result) {
    const qint64 record = lastExamined_ + 1;
    const QString textPath = messageTextPath(number);
    textFile = stationFilePath(stationFolder, textPath);
    if (QFileInfo(textFile).isFile())
        return TextWait::Ready;
    if (waitingRecord_ != record || waitingNumber_ != number) {
        waitingRecord_ = record;
        waitingNumber_ = number;
        waitingSinceMs_ = nowMs;
    }
    if (nowMs - waitingSinceMs_ < textWaitMs) {
        result.problem =
            QStringLiteral("In attesa del testo del messaggio %1 (%2)...").arg(number).arg(textPath);
        return TextWait::Waiting;
    }
    result.problem = QStringLiteral("Testo del messaggio %1 non trovato: messaggio non stampato").arg(number);
    return TextWait::GivenUp;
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
    // Missing or empty, for a moment or for good: the records examined stay examined.
    const qint64 whole = directory.wholeRecords();
    if (whole == 0)
        return std::nullopt;

    const Result<DirectoryRecord> newest = directory.record(whole);
    if (!newest) {
        result.problem = newest.errorMessage();
        return std::nullopt;
    }
    result.newestNumber = newest.value().number;
    // After a purge or a rewrite the next tick goes on from the place found again.
    if (resynchronise(directory, result))
        return std::nullopt;
    // Nothing new, or the next record is still being appended.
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
        markExamined(record);
        return;
    }
    QString textFile;
    const TextWait text = waitForText(stationFolder, record.number, inputs.nowMs, textFile, result);
    if (text == TextWait::Waiting)
        return;
    markExamined(record);
    if (text == TextWait::GivenUp)
        return;

    current.number = record.number;
    current.sender = sender;
    current.destination = destination;
    current.route = record.route;
    current.title = record.title;
    current.textPath = messageTextPath(record.number);
    current.textFile = textFile;
    result.route = route;
    result.openPreview = inputs.preview && (route != Route::Prociv || hasProcivPreview(edition_));
}

} // namespace tablino
