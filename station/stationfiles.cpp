#include "stationfiles.h"

#include "enumwords.h"
#include "hostfiles.h"
#include "nodaria/directoryrecord.h"
#include "nodaria/text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

namespace tablino {

namespace {

QString capitalised(const QString& word) {
    return word.left(1).toUpper() + word.mid(1).toLower();
}

// How a name from a Windows program is usually spelled on a case-sensitive disk, besides as given:
// in one case, capitalised, and with name and extension each in one of those.
QStringList otherLikelySpellings(const QString& name) {
    // These three take the whole name as one word, so a name without a dot such as "mail" still
    // gets "MAIL" and "Mail".
    QStringList spellings{name.toUpper(), name.toLower(), capitalised(name)};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // No dot gives -1 and a leading dot gives 0, which would leave an empty stem; both keep just
    // the whole-name spellings.
    if (dot > 0) {
        const QString stem = name.left(dot);
        const QString extension = name.mid(dot + 1);
        for (const QString& stemSpelling : {stem.toUpper(), stem.toLower(), capitalised(stem)}) {
            for (const QString& extensionSpelling :
                 {extension.toUpper(), extension.toLower(), capitalised(extension)})
                spellings << stemSpelling + QLatin1Char('.') + extensionSpelling;
        }
    }
    // The 3 + 9 spellings overlap, and the caller has already looked up the name as given. For
    // "nodaria.dms" 12 shrink to 9 and then to 8, each of which saves a look-up.
    spellings.removeDuplicates();
    spellings.removeAll(name);
    return spellings;
}

// A folder's names by their ASCII lower case, as read at one moment, with what the folder was then.
struct FolderListing {
    FolderStamp stamp;
    QHash<QByteArray, QByteArray> byLowerCase;
};

// NODARIA's names are ASCII, so ASCII letter case is the case.
std::optional<FolderListing> readListing(const QString& folder, const FolderStamp& before) {
    FolderListing listing{before, {}};
    const bool read = forEachNameIn(folder, [&listing](const char* name) {
        listing.byLowerCase.insert(QByteArray(name).toLower(), QByteArray(name));
        return true;
    });
    return read ? std::optional<FolderListing>(std::move(listing)) : std::nullopt;
}

// The folder read up to the first entry that matches.
std::optional<QString> scannedEntry(const QString& folder, const QByteArray& wanted) {
    std::optional<QString> found;
    forEachNameIn(folder, [&](const char* name) {
        if (qstricmp(name, wanted.constData()) == 0)
            found = QFile::decodeName(name);
        return !found;
    });
    return found;
}

// A name missing as spelled is looked for in the folder's listing, kept until the folder changes:
// the retries waiting for their texts then cost a stat each, not a read of the whole mail folder.
// A folder changed within the last two seconds is only scanned, since a change made within the same
// tick of the file system's clock would leave its time as the listing knew it.
std::optional<QString> listedEntry(const QString& folder, const QString& name) {
    static QMutex guard;
    static QHash<QByteArray, FolderListing> listings;
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray spelled = QFile::encodeName(name);
    const std::optional<FolderStamp> now = folderStamp(folder);
    if (!now)
        return std::nullopt;
    const QMutexLocker locked(&guard);
    auto kept = listings.find(path);
    if (kept == listings.end() || kept->stamp != *now) {
        if (kept != listings.end())
            listings.erase(kept);
        if (now->modifiedSeconds + 2 >= ::time(nullptr))
            return scannedEntry(folder, spelled);
        std::optional<FolderListing> read = readListing(folder, *now);
        if (!read)
            return std::nullopt;
        if (listings.size() >= 16)
            listings.clear(); // only a few folders are ever asked: the mail folder and its parents
        kept = listings.emplace(path, std::move(*read));
    }
    const auto found = kept->byLowerCase.constFind(spelled.toLower());
    if (found == kept->byLowerCase.constEnd())
        return std::nullopt;
    return QFile::decodeName(*found);
}

// The likely spellings cost a few file look-ups; only when all miss is the folder's listing asked.
QString matchingEntry(const QString& folder, const QString& name) {
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    for (const QString& spelling : otherLikelySpellings(name)) {
        if (QFileInfo::exists(dir.filePath(spelling)))
            return spelling;
    }
    return listedEntry(folder, name).value_or(name);
}

QString textName(const QString& textPath) {
    return QStringLiteral("Il testo del messaggio %1").arg(textPath);
}

// What the operator reads after a text's name when it is not opened, and what kind of failure it is.
struct Refusal {
    const char* words;
    FailureKind kind;
};
constexpr std::array<Named<ReadOpening, Refusal>, 6> refusals{{
    {ReadOpening::Opened, {"", FailureKind::Unspecified}},
    {ReadOpening::Missing, {" non esiste", FailureKind::Unspecified}},
    {ReadOpening::Unreadable, {" non si può leggere", FailureKind::Unspecified}},
    {ReadOpening::OutsideStation, {" non è un file della stazione", FailureKind::NotStationFile}},
    {ReadOpening::OtherNames,
     {" ha anche un altro nome (collegamento fisico): non lo leggo", FailureKind::NotStationFile}},
    {ReadOpening::NotRegular, {" non è un file normale", FailureKind::NotStationFile}},
}};
static_assert(inEnumOrder(refusals));

// Only a regular file is read, so that a FIFO or device put in a text's place can neither hang the
// tick nor be read; with a station folder, only a file of the station.
Status openRegularFile(QFile& file, const QString& path, const QString& name,
                       const QString& stationFolder = QString()) {
    const ReadOpening opening = openForReading(file, path, stationFolder);
    if (opening == ReadOpening::Opened)
        return success();
    return Failure{name + wordOf(refusals, opening, &Refusal::words), wordsOf(refusals, opening).kind};
}

// The line-end rule within the bounds; `name` introduces the warnings.
Result<TextLines> readLines(QFile& file, const QString& name, int maxLines) {
    // Zero is a real limit that yields no lines; a negative value selects the listing limit.
    const int lineLimit = maxLines >= 0 ? maxLines : listingLineLimit;
    TextLines text;
    // The partial line and its flags live outside the read loop, because a line or a CR LF pair
    // may straddle two buffers.
    QByteArray line;
    bool lineBegun = false;
    bool lineCut = false;
    int cutLines = 0;
    bool afterCr = false; // a CR ended the last line; a LF right after it belongs to that line end
    bool moreLines = false;
    qint64 bytesRead = 0;
    const auto endLine = [&] {
        text.lines.append(decode1252(line));
        line.clear();
        lineBegun = false;
        lineCut = false;
    };

    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (!moreLines) {
        // At the byte limit the read asks for nothing, and that ends the loop.
        const qint64 got =
            file.read(buffer.data(), std::min<qint64>(buffer.size(), textByteLimit - bytesRead));
        if (got <= 0)
            break;
        bytesRead += got;
        const char* at = buffer.constData();
        const char* const end = at + got;
        while (at < end) {
            // This comes before the line limit test: with a limit of 3 and a file of exactly three
            // CR LF lines, the last LF is dropped here and not taken for the start of a fourth
            // line.
            if (afterCr) {
                afterCr = false;
                if (*at == '\n') {
                    ++at;
                    continue;
                }
            }
            // Tested only when another byte is at hand and no line is open, so a file with exactly
            // the permitted number of lines is not reported as longer.
            if (!lineBegun && text.lines.size() >= lineLimit) {
                moreLines = true;
                break;
            }
            lineBegun = true;
            const auto* cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
            const char* const stop = cr ? cr : end;
            // With 65,530 bytes held and 10 more before the CR, room is 6: six bytes are kept,
            // four dropped and the line counted as cut. Later pieces of the same line find room 0
            // and add nothing, but the scan still goes on to its CR.
            const qsizetype room = longestTextLine - line.size();
            if (stop - at > room && !lineCut) {
                lineCut = true;
                ++cutLines;
            }
            line.append(at, std::min<qsizetype>(stop - at, room));
            at = stop;
            if (cr) {
                ++at;
                afterCr = true;
                endLine();
            }
        }
    }
    if (file.error() != QFileDevice::NoError)
        return Failure{name + QStringLiteral(" non si può leggere")};
    char oneMore = 0;
    // One byte past the limit tells a file of exactly 20 MB from a longer one.
    const bool moreBytes = !moreLines && bytesRead >= textByteLimit && file.read(&oneMore, 1) == 1;
    if (lineBegun)
        endLine();

    if (cutLines > 0)
        text.warnings << name + QStringLiteral(" ha righe oltre %1 caratteri (%2): tagliate")
                                    .arg(longestTextLine)
                                    .arg(cutLines);
    // A caller that asked for a number of lines expects the rest to be left, so only a listing
    // warns.
    if (moreLines && maxLines < 0)
        text.warnings
            << name + QStringLiteral(" ha più di %1 righe: lette solo le prime %1").arg(listingLineLimit);
    if (moreBytes)
        text.warnings << name + QStringLiteral(" supera %1 MB: letti solo i primi %1 MB")
                                    .arg(textByteLimit / (1024 * 1024));
    return text;
}

Result<TextLines> readRegularFile(const QString& path, const QString& name, int maxLines,
                                  const QString& stationFolder = QString()) {
    QFile file;
    if (const Status opened = openRegularFile(file, path, name, stationFolder); !opened)
        return opened.failure();
    return readLines(file, name, maxLines);
}

} // namespace

QString stationFilePath(const QString& stationFolder, const QString& nodariaPath) {
    QString path = stationFolder;
    const QStringList components = nodariaPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Each component is matched in the folder the previous one resolved to: with "MAIL" on disk,
    // "mail\00000123.MES" becomes MAIL/00000123.MES below the station.
    for (const QString& component : components)
        path = QDir(path).filePath(matchingEntry(path, component));
    return path;
}

void setMessageText(CurrentMessage& message, const QString& stationFolder, qint32 number) {
    message.textPath = messageTextPath(number);
    message.textFile = stationFilePath(stationFolder, message.textPath);
}

std::optional<QString> messageTextFile(const QString& stationFolder, qint32 number) {
    QString file = stationFilePath(stationFolder, messageTextPath(number));
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    return file;
}

QString shownPath(const QString& nodariaPath) {
    return QDir::toNativeSeparators(QString(nodariaPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString withShownTextPaths(const QString& text) {
    static const QRegularExpression textName(QStringLiteral("mail\\\\\\d{8}\\.MES"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString shown;
    // End of the text already copied; what lies between matches goes over unchanged, so other
    // backslashes stay.
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = textName.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        shown += text.mid(copied, match.capturedStart() - copied) + shownPath(match.captured());
        copied = match.capturedEnd();
    }
    return shown + text.mid(copied);
}

Result<TextLines> readMessageLines(const QString& stationFolder, const QString& textPath, int maxLines) {
    return readRegularFile(stationFilePath(stationFolder, textPath), textName(textPath), maxLines,
                           stationFolder);
}

Result<TextLines> readMessageText(const QString& stationFolder, const CurrentMessage& message, int maxLines) {
    return readRegularFile(message.textFile, textName(message.textPath), maxLines, stationFolder);
}

Status checkMessageText(const QString& stationFolder, const QString& hostFile, const QString& textPath) {
    QFile file;
    return openRegularFile(file, hostFile, textName(textPath), stationFolder);
}

Result<TextLines> readTextFileLines(const QString& hostPath, int maxLines) {
    return readRegularFile(hostPath, textName(QFileInfo(hostPath).fileName()), maxLines);
}

QString shortTextWarning(const QString& name, qsizetype lines, int linesNeeded) {
    return QStringLiteral("Il testo del messaggio %1 ha solo %2 righe su %3")
        .arg(name)
        .arg(lines)
        .arg(linesNeeded);
}

} // namespace tablino
