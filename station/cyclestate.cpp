/*
 * Turns the cycle's position, last number and retry list into lines of text and back, and keeps
 * that text in the station folder. Saving runs formatState and writes the result through
 * QSaveFile; loading reads a bounded number of bytes and gives them to parseState, which takes the
 * fixed lines off both ends and passes what remains to decodeRetry. Reading is all or nothing: one
 * line that does not fit makes the whole file a failure. Writer and reader share the version line
 * and the route and reason words, so a change there affects both directions.
 */
#include "cyclestate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace tablino {

namespace {

const QByteArray versionLine = "TABLINO stato 1";
// Far more than a state file of a few hundred retries needs; a larger file is not ours.
constexpr qint64 largestStateFile = 1 << 20;

struct Token {
    const char* word;
    Route route;
};
constexpr std::array<Token, 3> routeWords{
    {{"prociv", Route::Prociv}, {"rally", Route::Rally}, {"testo", Route::Plain}}};

// A route outside the table gets a word that decodeRetry refuses, so an entry must carry one of
// the three listed routes to be read back.
QByteArray routeWord(Route route) {
    for (const Token& token : routeWords) {
        if (token.route == route)
            return token.word;
    }
    return "nessuna";
}

QByteArray reasonWord(RetryReason reason) {
    return reason == RetryReason::JobFailed ? "fallito" : "testo-mancante";
}

// Every field carries a leading '=' so that an empty one still takes its place.
QByteArray encodeField(const QString& field) {
    // Percent-encoding also turns spaces and line breaks inside a field into %20 and %0A, so the
    // splits on ' ' and '\n' in the reader cut only between fields and lines.
    return '=' + field.toUtf8().toPercentEncoding();
}

// A lone "=" is a valid empty field; nullopt means the mark itself is missing.
std::optional<QString> decodeField(const QByteArray& word) {
    if (!word.startsWith('='))
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(word.mid(1)));
}

// Both bounds are inclusive. Callers pass the qint32 limits where they later narrow the value, so
// those casts lose nothing.
std::optional<qint64> decodeNumber(const QByteArray& word, qint64 lowest, qint64 highest) {
    bool ok = false;
    const qint64 value = word.toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<RetryEntry> decodeRetry(const QList<QByteArray>& words) {
    // The keyword, number, route, reason and four encoded fields make eight words; an empty field
    // still counts because of its '='.
    if (words.size() != 8)
        return std::nullopt;
    RetryEntry entry;
    const std::optional<qint64> number = decodeNumber(words.at(1), INT32_MIN, INT32_MAX);
    // None stands for "no word matched" until the check below, which refuses the line.
    entry.route = Route::None;
    for (const Token& token : routeWords) {
        if (words.at(2) == token.word)
            entry.route = token.route;
    }
    const bool failed = words.at(3) == reasonWord(RetryReason::JobFailed);
    if (!failed && words.at(3) != reasonWord(RetryReason::TextMissing))
        return std::nullopt;
    entry.reason = failed ? RetryReason::JobFailed : RetryReason::TextMissing;
    const std::optional<QString> sender = decodeField(words.at(4));
    const std::optional<QString> destination = decodeField(words.at(5));
    const std::optional<QString> route = decodeField(words.at(6));
    const std::optional<QString> title = decodeField(words.at(7));
    if (!number || entry.route == Route::None || !sender || !destination || !route || !title)
        return std::nullopt;
    // The braces follow the member order of DirectoryRecord, where sender comes after destination
    // and route, while the line holds sender first. All four are strings, so a swap would compile
    // unnoticed.
    entry.record = {static_cast<qint32>(*number), *destination, *route, *sender, *title};
    return entry;
}

Failure damaged(const QString& why) {
    return Failure{QStringLiteral("Il file di stato %1 è danneggiato (%2)").arg(stateFileName, why)};
}

} // namespace

QByteArray formatState(const CycleState& state) {
    QByteArray bytes = versionLine + '\n';
    bytes += "posizione " + QByteArray::number(state.position) + '\n';
    bytes += "ultimo " + QByteArray::number(state.lastNumber) + '\n';
    for (const RetryEntry& entry : state.retries) {
        const DirectoryRecord& record = entry.record;
        bytes += "riprova " + QByteArray::number(record.number) + ' ' + routeWord(entry.route) + ' ' +
                 reasonWord(entry.reason) + ' ' + encodeField(record.sender) + ' ' +
                 encodeField(record.destination) + ' ' + encodeField(record.route) + ' ' +
                 encodeField(record.title) + '\n';
    }
    return bytes + "fine\n";
}

Result<CycleState> parseState(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    // Five is the least a whole file splits into: version, "posizione", "ultimo", "fine" and the
    // empty piece after the final newline. The size test comes first so that the takes below never
    // meet an empty list.
    if (lines.size() < 5 || lines.takeFirst() != versionLine)
        return damaged(QStringLiteral("versione sconosciuta"));
    // A file cut even just before its last newline ends in "fine" instead of an empty piece, and
    // is refused.
    if (!lines.takeLast().isEmpty() || lines.takeLast() != "fine")
        return damaged(QStringLiteral("incompleto"));
    CycleState state;
    const QList<QByteArray> position = lines.takeFirst().split(' ');
    const QList<QByteArray> last = lines.takeFirst().split(' ');
    // The upper limit keeps position times 128, the length of a directory record, within qint64.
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
    // Only retry lines are left by now, possibly none. A blank line among them splits into one
    // empty word and is refused too.
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        const std::optional<RetryEntry> entry = words.at(0) == "riprova" ? decodeRetry(words) : std::nullopt;
        if (!entry)
            return damaged(QStringLiteral("riga «%1»").arg(QString::fromUtf8(line.left(40))));
        state.retries << *entry;
    }
    return state;
}

Status saveState(const QString& stationFolder, const CycleState& state) {
    QSaveFile file(QDir(stationFolder).filePath(stateFileName));
    const QByteArray bytes = formatState(state);
    // The order matters: commit() is reached only after every byte was accepted. When an earlier
    // step fails, the QSaveFile is destroyed uncommitted and the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Failure{QStringLiteral("Il file di stato %1 non si può scrivere (%2)")
                           .arg(stateFileName, file.errorString())};
    return success();
}

Result<std::optional<CycleState>> loadState(const QString& stationFolder) {
    QFile file(QDir(stationFolder).filePath(stateFileName));
    // A missing file is a success without a value, so callers can tell a first run from an
    // unreadable state.
    if (!file.exists())
        return std::optional<CycleState>();
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("Il file di stato %1 non si può leggere").arg(stateFileName)};
    // One byte more than the limit is enough to recognise a file that is too large without loading
    // all of it.
    const QByteArray bytes = file.read(largestStateFile + 1);
    if (bytes.size() > largestStateFile)
        return damaged(QStringLiteral("troppo grande"));
    const Result<CycleState> parsed = parseState(bytes);
    if (!parsed)
        return parsed.failure();
    return std::optional<CycleState>(parsed.value());
}

} // namespace tablino
