/*
 * Finds an earlier message in the directory so that it can be printed again. recentMessages builds
 * the labels to offer, reprintNumber turns a chosen label or a typed number back into a message
 * number, and lookUpForReprint fills the Current message from that number's record. reprintRoute
 * then chooses the sheet from the raw destination. Each directory operation opens the file afresh,
 * so nothing is shared between calls.
 */
#include "reprint.h"

#include "messagedirectory.h"
#include "stationfiles.h"

namespace tablino {

std::optional<qint32> parseMessageNumber(const QString& answer) {
    bool ok = false;
    // toInt reads decimal and also clears ok when the value does not fit 32 bits; a minus sign is
    // accepted.
    const qint32 number = answer.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

Result<QList<ReprintChoice>> recentMessages(const QString& stationFolder, int count) {
    MessageDirectory directory(stationFolder);
    if (!directory.opened())
        return directory.opened().failure();
    QList<ReprintChoice> choices;
    const qint64 newest = directory.wholeRecords();
    // With 100 records and a count of 30 this reads 100 down to 71; with only 10, k >= 1 ends it
    // at the first record.
    for (qint64 k = newest; k >= 1 && k > newest - count; --k) {
        const Result<DirectoryRecord> read = directory.record(k);
        if (!read)
            return read.failure();
        const DirectoryRecord& record = read.value();
        // One arg call with all four values fills the places together, so a "%1" inside a title is
        // not taken for a placeholder.
        choices.append(
            {record.number, QStringLiteral("%1 · %2 → %3 · %4")
                                .arg(QString::number(record.number), upToFirstNul(record.sender),
                                     upToFirstNul(record.destination), upToFirstNul(record.title))});
    }
    return choices;
}

std::optional<qint32> reprintNumber(const QString& answer, const QList<ReprintChoice>& choices) {
    for (const ReprintChoice& choice : choices)
        if (choice.label == answer)
            return choice.number;
    // A label that was edited no longer equals any choice and, not being a plain number, gives
    // nullopt.
    return parseMessageNumber(answer);
}

Status lookUpForReprint(const QString& stationFolder, qint32 number, CurrentMessage& current) {
    // A copy of the bytes, since the pointer given to the visitor is valid only during the call. A
    // match always stores 128 bytes, so empty means not found.
    QByteArray last;
    {
        MessageDirectory directory(stationFolder);
        if (!directory.opened())
            return directory.opened();
        // Every record is looked at: when several carry the number, the last one wins.
        const Status scanned = directory.forEachRecord([&](const char* record) {
            if (recordNumber(record) == number)
                last = QByteArray(record, recordLength);
        });
        if (!scanned)
            return scanned;
    }
    if (last.isEmpty())
        return Failure{QStringLiteral("Il messaggio %1 non è nella directory dei messaggi").arg(number)};
    const DirectoryRecord found = decodeRecord(last);
    // The Current message is first touched here: a failed read or an unknown number leaves it as
    // it was.
    current.number = number;
    current.sender = found.sender;
    current.destination = found.destination;
    current.route = found.route;
    current.title = found.title;
    setMessageText(current, stationFolder, number);
    return success();
}

// Only the beginning counts, so NUL fill or further letters after the prefix do not matter. A
// RALLY destination in an edition without that sheet goes out as Plain.
Route reprintRoute(const QString& rawDestination, Edition edition) {
    if (rawDestination.left(6).compare(QLatin1String("PROCIV"), Qt::CaseInsensitive) == 0)
        return Route::Prociv;
    if (hasRallySheet(edition) &&
        rawDestination.left(5).compare(QLatin1String("RALLY"), Qt::CaseInsensitive) == 0)
        return Route::Rally;
    return Route::Plain;
}

} // namespace tablino
