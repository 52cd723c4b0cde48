#include "stationfiles.h"

#include "directoryrecord.h"
#include "text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablino {

namespace {

QString capitalised(const QString& word) {
    return word.left(1).toUpper() + word.mid(1).toLower();
}

// How a name from a Windows program is usually spelled on a case-sensitive disk, besides as given:
// in one case, capitalised, and with name and extension each in one of those.
QStringList otherLikelySpellings(const QString& name) {
    QStringList spellings{name.toUpper(), name.toLower(), capitalised(name)};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString stem = name.left(dot);
        const QString extension = name.mid(dot + 1);
        for (const QString& stemSpelling : {stem.toUpper(), stem.toLower(), capitalised(stem)}) {
            for (const QString& extensionSpelling :
                 {extension.toUpper(), extension.toLower(), capitalised(extension)})
                spellings << stemSpelling + QLatin1Char('.') + extensionSpelling;
        }
    }
    spellings.removeDuplicates();
    spellings.removeAll(name);
    return spellings;
}

// A folder's names by their ASCII lower case, as read at one moment, with what the folder was then.
struct FolderListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    QHash<QByteArray, QByteArray> byLowerCase;
};

bool sameFolder(const FolderListing& listing, const struct stat& now) {
    return listing.device == now.st_dev && listing.inode == now.st_ino &&
           listing.modified.tv_sec == now.st_mtim.tv_sec && listing.modified.tv_nsec == now.st_mtim.tv_nsec;
}

// The folder's names in the disk's own order, until `visit(name)` says it has what it wants; false when the
// folder cannot be read. With the system's own calls: for a full mail folder QDirIterator's per-entry
// objects cost twice the reading itself.
template <typename Visit> bool readEntries(const QByteArray& folder, const Visit& visit) {
    DIR* entries = ::opendir(folder.constData());
    if (!entries)
        return false;
    while (const dirent* entry = ::readdir(entries)) {
        if (!visit(entry->d_name))
            break;
    }
    ::closedir(entries);
    return true;
}

// NODARIA's names are ASCII, so ASCII letter case is the case.
std::optional<FolderListing> readListing(const QByteArray& folder, const struct stat& before) {
    FolderListing listing{before.st_dev, before.st_ino, before.st_mtim, {}};
    const bool read = readEntries(folder, [&listing](const char* name) {
        listing.byLowerCase.insert(QByteArray(name).toLower(), QByteArray(name));
        return true;
    });
    return read ? std::optional<FolderListing>(std::move(listing)) : std::nullopt;
}

// The folder read up to the first entry that matches.
std::optional<QString> scannedEntry(const QByteArray& folder, const QByteArray& wanted) {
    std::optional<QString> found;
    readEntries(folder, [&](const char* name) {
        if (::strcasecmp(name, wanted.constData()) == 0)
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
    struct stat now {};
    if (::stat(path.constData(), &now) != 0)
        return std::nullopt;
    const QMutexLocker locked(&guard);
    auto kept = listings.find(path);
    if (kept == listings.end() || !sameFolder(*kept, now)) {
        if (kept != listings.end())
            listings.erase(kept);
        if (now.st_mtim.tv_sec + 2 >= ::time(nullptr))
            return scannedEntry(path, spelled);
        std::optional<FolderListing> read = readListing(path, now);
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

// Where the file open on `handle` really is; empty when the system cannot say.
QString openedFilePath(int handle) {
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(handle)).symLinkTarget();
}

bool liesInside(const QString& realPath, const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (realPath.isEmpty() || root.isEmpty())
        return false;
    const QString relative = QDir(root).relativeFilePath(realPath);
    return relative != QLatin1String("..") && !relative.startsWith(QLatin1String("../")) &&
           !QDir::isAbsolutePath(relative);
}

// A text is judged by the file opened, not by its name, so a name swapped for a link between a look
// and the open cannot lead outside the station. A link within the station is followed; a file that
// has other names (a hard link) may be any file of the disk, and is refused.
Status checkStationFile(int handle, const struct stat& status, const QString& stationFolder,
                        const QString& name) {
    struct stat root {};
    const QByteArray folder = QFile::encodeName(stationFolder);
    if (::stat(folder.constData(), &root) != 0 || root.st_dev != status.st_dev ||
        !liesInside(openedFilePath(handle), stationFolder))
        return Failure{name + QStringLiteral(" non è un file della stazione"), FailureKind::NotStationFile};
    if (S_ISREG(status.st_mode) && status.st_nlink > 1)
        return Failure{name + QStringLiteral(" ha anche un altro nome (collegamento fisico): non lo leggo"),
                       FailureKind::NotStationFile};
    return success();
}

// Opened without waiting, and checked once open, so that a FIFO or device put in a text's place can
// neither hang the tick nor be read. With a station folder, only a file of the station is.
Status openRegularFile(QFile& file, const QString& path, const QString& name,
                       const QString& stationFolder = QString()) {
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return Failure{
            name + (errno == ENOENT ? QStringLiteral(" non esiste") : QStringLiteral(" non si può leggere"))};
    struct stat status {};
    Status usable = success();
    if (::fstat(handle, &status) != 0)
        usable = Failure{name + QStringLiteral(" non si può leggere")};
    else if (!stationFolder.isEmpty())
        usable = checkStationFile(handle, status, stationFolder, name);
    if (usable && !S_ISREG(status.st_mode))
        usable = Failure{name + QStringLiteral(" non è un file normale"), FailureKind::NotStationFile};
    if (usable && !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        usable = Failure{name + QStringLiteral(" non si può leggere")};
    if (!usable)
        ::close(handle);
    return usable;
}

// The line-end rule within the bounds; `name` introduces the warnings.
Result<TextLines> readLines(QFile& file, const QString& name, int maxLines) {
    const int lineLimit = maxLines >= 0 ? maxLines : listingLineLimit;
    TextLines text;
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
            if (afterCr) {
                afterCr = false;
                if (*at == '\n') {
                    ++at;
                    continue;
                }
            }
            if (!lineBegun && text.lines.size() >= lineLimit) {
                moreLines = true;
                break;
            }
            lineBegun = true;
            const auto* cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
            const char* const stop = cr ? cr : end;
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
    const bool moreBytes = !moreLines && bytesRead >= textByteLimit && file.read(&oneMore, 1) == 1;
    if (lineBegun)
        endLine();

    if (cutLines > 0)
        text.warnings << name + QStringLiteral(" ha righe oltre %1 caratteri (%2): tagliate")
                                    .arg(longestTextLine)
                                    .arg(cutLines);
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
