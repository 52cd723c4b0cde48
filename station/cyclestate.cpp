/*
 * Turns a CycleState into lines of text and back, and keeps that text in the station folder.
 * saveState writes what formatState builds; loadState hands the bytes it reads to parseState, and
 * the word tables and field helpers between them keep both directions spelling alike. Reading is
 * strict: a line that does not decode in full makes the whole file damaged, so a caller gets a
 * complete state or a failure. A change to what is written therefore needs the same change in the
 * matching decode function.
 */
#include "cyclestate.h"

#include "hostfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <utility>

namespace tablino {

namespace {

// Compared whole on reading, so a file that begins with any other line is refused before its
// fields are looked at.
const QByteArray versionLine = "TABLINO stato 1";
// Far more than a state file of a few hundred retries needs; a larger file is not ours.
constexpr qint64 largestStateFile = 1 << 20;

struct Token {
    const char* word;
    Route route;
};
// Searched by route when writing and by word when reading; a changed word makes the lines already
// on disk unreadable.
constexpr std::array<Token, 3> routeWords{
    {{"prociv", Route::Prociv}, {"rally", Route::Rally}, {"testo", Route::Plain}}};

QByteArray routeWord(Route route) {
    for (const Token& token : routeWords) {
        if (token.route == route)
            return token.word;
    }
    // Not in routeWords, so routeOf refuses it: a line written with this word does not read back.
    return "nessuna";
}

constexpr std::array<std::pair<const char*, RetryReason>, 3> reasonWords{
    {{"fallito", RetryReason::JobFailed},
     {"testo-mancante", RetryReason::TextMissing},
     {"incerto", RetryReason::Uncertain}}};

QByteArray reasonWord(RetryReason reason) {
    for (const auto& [word, known] : reasonWords) {
        if (known == reason)
            return word;
    }
    return {};
}

// The match is exact, case included; nullopt makes the line holding the word count as damaged.
std::optional<RetryReason> reasonOf(const QByteArray& word) {
    for (const auto& [known, reason] : reasonWords) {
        if (word == known)
            return reason;
    }
    return std::nullopt;
}

std::optional<Route> routeOf(const QByteArray& word) {
    for (const Token& token : routeWords) {
        if (word == token.word)
            return token.route;
    }
    return std::nullopt;
}

const QByteArray followedWord = "segue";
const QByteArray cycleJobWord = "ciclo";
const QByteArray reprintJobWord = "ristampa";

// Every field carries a leading '=' so that an empty one still takes its place.
QByteArray encodeField(const QString& field) {
    // Percent-encoding leaves no space or line break in the value, so splitting on them stays
    // sound: "RALLY PROCIV" becomes "=RALLY%20PROCIV".
    return '=' + field.toUtf8().toPercentEncoding();
}

// A bare "=" is a valid empty field; a word without the sign is no field at all, and the two must
// stay distinct.
std::optional<QString> decodeField(const QByteArray& word) {
    if (!word.startsWith('='))
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(word.mid(1)));
}

// Both bounds are included. An empty word, stray characters or a value too big for 64 bits fail
// too, so callers may narrow the result to the range they asked for.
std::optional<qint64> decodeNumber(const QByteArray& word, qint64 lowest, qint64 highest) {
    bool ok = false;
    const qint64 value = word.toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

QByteArray encodeRecordFields(const DirectoryRecord& record) {
    return encodeField(record.sender) + ' ' + encodeField(record.destination) + ' ' +
           encodeField(record.route) + ' ' + encodeField(record.title);
}

// Sender, destination, route and title from four words, as encodeRecordFields wrote them.
std::optional<DirectoryRecord> decodeRecordFields(qint32 number, const QList<QByteArray>& words, int from) {
    // Callers check the number of words first, since at() must not be asked for a place past the
    // end of the list.
    const std::optional<QString> sender = decodeField(words.at(from));
    const std::optional<QString> destination = decodeField(words.at(from + 1));
    const std::optional<QString> route = decodeField(words.at(from + 2));
    const std::optional<QString> title = decodeField(words.at(from + 3));
    if (!sender || !destination || !route || !title)
        return std::nullopt;
    // The record takes its members in another order than the line has them: destination and route
    // come before sender here.
    return DirectoryRecord{number, *destination, *route, *sender, *title};
}

// "riprova NUMBER ROUTE REASON =SENDER =DESTINATION =ROUTE =TITLE", an uncertain job followed by
// "JOBID SINCE =PRINTER".
std::optional<RetryEntry> decodeRetry(const QList<QByteArray>& words) {
    // Eight words are the tag, number, route, reason and four record fields. This minimum makes
    // the reads below valid; the exact count depends on the reason and is checked once that is
    // known.
    if (words.size() < 8)
        return std::nullopt;
    const std::optional<qint64> number = decodeNumber(words.at(1), INT32_MIN, INT32_MAX);
    const std::optional<Route> route = routeOf(words.at(2));
    const std::optional<RetryReason> reason = reasonOf(words.at(3));
    if (!number || !route || !reason || words.size() != (*reason == RetryReason::Uncertain ? 11 : 8))
        return std::nullopt;
    const std::optional<DirectoryRecord> record = decodeRecordFields(static_cast<qint32>(*number), words, 4);
    if (!record)
        return std::nullopt;
    // What the line does not carry starts at zero or empty after a restart.
    RetryEntry entry{*record, *route, *reason, 0, 0, 0, QString(), 0};
    if (*reason == RetryReason::Uncertain) {
        const std::optional<qint64> jobId = decodeNumber(words.at(8), 0, INT32_MAX);
        const std::optional<qint64> since = decodeNumber(words.at(9), 0, INT64_MAX);
        const std::optional<QString> printer = decodeField(words.at(10));
        // An uncertain job without a printer name is refused, although decodeField accepts an
        // empty field.
        if (!jobId || !since || !printer || printer->isEmpty())
            return std::nullopt;
        entry.jobId = static_cast<int>(*jobId);
        entry.handedOverAt = *since;
        entry.printer = *printer;
    }
    return entry;
}

// "segue NUMBER ROUTE JOBID ciclo|ristampa =PRINTER =SENDER =DESTINATION =ROUTE =TITLE".
std::optional<FollowedJob> decodeFollowed(const QList<QByteArray>& words) {
    if (words.size() != 10)
        return std::nullopt;
    const std::optional<qint64> number = decodeNumber(words.at(1), INT32_MIN, INT32_MAX);
    const std::optional<Route> route = routeOf(words.at(2));
    // The id must be at least 1 here, while decodeRetry also takes 0.
    const std::optional<qint64> jobId = decodeNumber(words.at(3), 1, INT32_MAX);
    // Any other word gives false here as well, so the check below still has to ask for
    // cycleJobWord before false may mean a job of the cycle.
    const bool reprint = words.at(4) == reprintJobWord;
    const std::optional<QString> printer = decodeField(words.at(5));
    if (!number || !route || !jobId || (!reprint && words.at(4) != cycleJobWord) || !printer ||
        printer->isEmpty())
        return std::nullopt;
    const std::optional<DirectoryRecord> record = decodeRecordFields(static_cast<qint32>(*number), words, 6);
    if (!record)
        return std::nullopt;
    return FollowedJob{*record, *route, *printer, static_cast<int>(*jobId), reprint};
}

// The Damaged kind marks a file that was read but whose content is refused; failures to open or
// write are built without naming a kind.
Failure damaged(const QString& why) {
    return Failure{QStringLiteral("Il file di stato %1 è danneggiato (%2)").arg(stateFileName, why),
                   FailureKind::Damaged};
}

std::optional<SkippedRange> decodeSkipped(const QList<QByteArray>& words) {
    if (words.size() != 6)
        return std::nullopt;
    // The limit keeps a position multiplied by the 128 bytes of a record within 64 bits.
    const std::optional<qint64> position = decodeNumber(words.at(1), 0, INT64_MAX / 128);
    const std::optional<qint64> after = decodeNumber(words.at(2), INT32_MIN, INT32_MAX);
    const std::optional<qint64> first = decodeNumber(words.at(3), INT32_MIN, INT32_MAX);
    const std::optional<qint64> last = decodeNumber(words.at(4), INT32_MIN, INT32_MAX);
    // A range with nothing left to print has no place in the file, so a count of 0 is refused.
    const std::optional<qint64> count = decodeNumber(words.at(5), 1, INT64_MAX / 128);
    if (!position || !after || !first || !last || !count)
        return std::nullopt;
    return SkippedRange{*position, qint32(*after), qint32(*first), qint32(*last), *count};
}

} // namespace

// Position 3 with last number 7 and nothing else gives "TABLINO stato 1", "posizione 3", "ultimo
// 7" and "fine", each ended by a line break. parseState expects the first three in this order.
QByteArray formatState(const CycleState& state) {
    QByteArray bytes = versionLine + '\n';
    bytes += "posizione " + QByteArray::number(state.position) + '\n';
    bytes += "ultimo " + QByteArray::number(state.lastNumber) + '\n';
    for (const RetryEntry& entry : state.retries) {
        bytes += "riprova " + QByteArray::number(entry.record.number) + ' ' + routeWord(entry.route) + ' ' +
                 reasonWord(entry.reason) + ' ' + encodeRecordFields(entry.record);
        // decodeRetry wants exactly 11 words for this reason and 8 for the others, so these three
        // must be written for no other reason.
        if (entry.reason == RetryReason::Uncertain)
            bytes += ' ' + QByteArray::number(entry.jobId) + ' ' + QByteArray::number(entry.handedOverAt) +
                     ' ' + encodeField(entry.printer);
        bytes += '\n';
    }
    for (const FollowedJob& job : state.followed) {
        bytes += followedWord + ' ' + QByteArray::number(job.record.number) + ' ' + routeWord(job.route) +
                 ' ' + QByteArray::number(job.jobId) + ' ' + (job.reprint ? reprintJobWord : cycleJobWord) +
                 ' ' + encodeField(job.printer) + ' ' + encodeRecordFields(job.record) + '\n';
    }
    for (const SkippedRange& range : state.skipped)
        bytes += "saltati " + QByteArray::number(range.afterPosition) + ' ' +
                 QByteArray::number(range.afterNumber) + ' ' + QByteArray::number(range.firstNumber) + ' ' +
                 QByteArray::number(range.lastNumber) + ' ' + QByteArray::number(range.count) + '\n';
    // Zero means not said and is left out; parseState would refuse "tenuto 0".
    if (state.keptAtMs > 0)
        bytes += "tenuto " + QByteArray::number(state.keptAtMs) + '\n';
    return bytes + "fine\n";
}

Result<CycleState> parseState(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    // The smallest whole file splits into five pieces, the last one empty after the final line
    // break. The five takes down to "ultimo" rely on this check; an empty file gives one piece and
    // stops here.
    if (lines.size() < 5 || lines.takeFirst() != versionLine)
        return damaged(QStringLiteral("versione sconosciuta"));
    // The left side removes the empty last piece and only then does the right side see "fine", so
    // their order matters. A file cut just before its final line break already fails on the left.
    if (!lines.takeLast().isEmpty() || lines.takeLast() != "fine")
        return damaged(QStringLiteral("incompleto"));
    CycleState state;
    const QList<QByteArray> position = lines.takeFirst().split(' ');
    const QList<QByteArray> last = lines.takeFirst().split(' ');
    const std::optional<qint64> positionValue = position.size() == 2 && position.at(0) == "posizione"
                                                    ? decodeNumber(position.at(1), 0, INT64_MAX / 128)
                                                    : std::nullopt;
    const std::optional<qint64> lastValue = last.size() == 2 && last.at(0) == "ultimo"
                                                ? decodeNumber(last.at(1), INT32_MIN, INT32_MAX)
                                                : std::nullopt;
    if (!positionValue || !lastValue)
        return damaged(QStringLiteral("posizione"));
    state.position = *positionValue;
    state.lastNumber = static_cast<qint32>(*lastValue);
    // These lines may come in any order, and a repeated "tenuto" keeps the last value. A known
    // first word with bad fields leaves all four results empty and ends in the damaged branch, as
    // an empty line does.
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        const std::optional<RetryEntry> entry = words.at(0) == "riprova" ? decodeRetry(words) : std::nullopt;
        const std::optional<FollowedJob> followed =
            words.at(0) == followedWord ? decodeFollowed(words) : std::nullopt;
        const std::optional<qint64> keptAt = words.size() == 2 && words.at(0) == "tenuto"
                                                 ? decodeNumber(words.at(1), 1, INT64_MAX)
                                                 : std::nullopt;
        const std::optional<SkippedRange> skipped =
            words.at(0) == "saltati" ? decodeSkipped(words) : std::nullopt;
        if (entry)
            state.retries << *entry;
        else if (skipped)
            state.skipped << *skipped;
        else if (followed)
            state.followed << *followed;
        else if (keptAt)
            state.keptAtMs = *keptAt;
        else
            return damaged(QStringLiteral("riga «%1»").arg(QString::fromUtf8(line.left(40))));
    }
    return state;
}

Status saveState(const QString& stationFolder, const CycleState& state) {
    QSaveFile file(QDir(stationFolder).filePath(stateFileName));
    // The new name appears only with commit(); if opening or writing fails, the previous state
    // file stays as it was.
    const QByteArray bytes = formatState(state);
    // QSaveFile syncs the data before its rename; the folder is synced for the new name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Failure{QStringLiteral("Il file di stato %1 non si può scrivere (%2)")
                           .arg(stateFileName, file.errorString())};
    // By now the new file has already replaced the old one; a failure here says only that the name
    // may not survive a power cut.
    if (!syncFolderOf(file.fileName()))
        return Failure{
            QStringLiteral("Il file di stato %1 non è stato scritto sul disco").arg(stateFileName)};
    return success();
}

Result<std::optional<CycleState>> loadState(const QString& stationFolder) {
    QFile file(QDir(stationFolder).filePath(stateFileName));
    // No file is a success with an empty optional, so callers can tell a first run from a failure.
    if (!file.exists())
        return std::optional<CycleState>();
    // A folder or FIFO under this name is refused before open(), which could wait on a FIFO
    // without end.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("Il file di stato %1 non si può leggere").arg(stateFileName)};
    // One byte past the limit is enough to tell a file that is too large from one of exactly
    // 1048576 bytes, without reading the rest.
    const QByteArray bytes = file.read(largestStateFile + 1);
    if (bytes.size() > largestStateFile)
        return damaged(QStringLiteral("troppo grande"));
    const Result<CycleState> parsed = parseState(bytes);
    if (!parsed)
        return parsed.failure();
    return std::optional<CycleState>(parsed.value());
}

} // namespace tablino
