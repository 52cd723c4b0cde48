// The host's side of hostfiles.h on Linux: every call station/ makes to the system.

#include "hostfiles.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablino {

namespace {

QByteArray hostPath(const QString& path) {
    return QFile::encodeName(path);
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

// Judged by the file opened, not by its name, so a name swapped for a link between a look and the
// open cannot lead outside the station. A file that has other names (a hard link) may be any file of
// the disk.
ReadOpening stationFileCheck(int handle, const struct stat& status, const QString& stationFolder) {
    struct stat root {};
    if (::stat(hostPath(stationFolder).constData(), &root) != 0 || root.st_dev != status.st_dev ||
        !liesInside(openedFilePath(handle), stationFolder))
        return ReadOpening::OutsideStation;
    if (S_ISREG(status.st_mode) && status.st_nlink > 1)
        return ReadOpening::OtherNames;
    return ReadOpening::Opened;
}

} // namespace

bool syncToDisk(QFileDevice& file) {
    return file.flush() && ::fdatasync(file.handle()) == 0;
}

bool syncFolderOf(const QString& filePath) {
    const int fd =
        ::open(hostPath(QFileInfo(filePath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that cannot sync a folder keeps its names by its own rules.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// With the system's own calls: for a full mail folder QDirIterator's per-entry objects cost twice the
// reading itself.
bool forEachNameIn(const QString& folder, const std::function<bool(const char* name)>& visit) {
    DIR* entries = ::opendir(hostPath(folder).constData());
    if (!entries)
        return false;
    while (const dirent* entry = ::readdir(entries)) {
        if (!visit(entry->d_name))
            break;
    }
    ::closedir(entries);
    return true;
}

std::optional<FolderStamp> folderStamp(const QString& folder) {
    struct stat now {};
    if (::stat(hostPath(folder).constData(), &now) != 0)
        return std::nullopt;
    return FolderStamp{now.st_dev, now.st_ino, now.st_mtim.tv_sec, now.st_mtim.tv_nsec};
}

// Opened without waiting, and checked once open, so that a FIFO or device put in a text's place can
// neither hang the tick nor be read.
ReadOpening openForReading(QFile& file, const QString& path, const QString& stationFolder) {
    const int handle = ::open(hostPath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return errno == ENOENT ? ReadOpening::Missing : ReadOpening::Unreadable;
    struct stat status {};
    ReadOpening opening = ReadOpening::Opened;
    if (::fstat(handle, &status) != 0)
        opening = ReadOpening::Unreadable;
    else if (!stationFolder.isEmpty())
        opening = stationFileCheck(handle, status, stationFolder);
    if (opening == ReadOpening::Opened && !S_ISREG(status.st_mode))
        opening = ReadOpening::NotRegular;
    if (opening == ReadOpening::Opened &&
        !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        opening = ReadOpening::Unreadable;
    if (opening != ReadOpening::Opened)
        ::close(handle);
    return opening;
}

// O_NOFOLLOW refuses a link at the name itself; the checks on the file opened refuse anything but a
// plain file with that one name.
bool openForAppend(QFile& file, const QString& path) {
    const int fd =
        ::open(hostPath(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        !file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// flock, not fcntl's record locks: those a process loses when it closes any other handle on the
// folder. The kernel ends the lock with the process, as a power cut does.
FolderLock::FolderLock(const QString& folder) {
    const int handle = ::open(hostPath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        state_ = State::HeldByAnother;
        return;
    }
    handle_ = handle;
    state_ = State::Held;
}

FolderLock::~FolderLock() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_)); // ends the lock
}

} // namespace tablino
