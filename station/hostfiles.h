#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QFile;
class QFileDevice;

namespace tablino {

// What station/ asks of the host's file system beyond what Qt says: files opened only when safe to
// read or append to, data and names kept through a power cut, a folder's names and the station's
// lock. hostfiles_posix.cpp is the one file of station/ that calls the system; another host
// compiles a twin of it instead, and the callers stay as they are.

// A power cut keeps only what reached the disk, in no particular order: a file that takes its name
// by a rename must have its data synced first, and its folder after, or the name may survive without
// the data, or the data without the name.

// Syncs an open file's data to the disk; false when the disk says it could not keep it.
bool syncToDisk(QFileDevice& file);
// Syncs the folder holding `filePath`, so a rename or a new name in it is kept.
bool syncFolderOf(const QString& filePath);

// Hands `visit` the names in `folder`, in the disk's own order and spelled as QFile::encodeName
// spells them, until it returns false; false when the folder cannot be read.
bool forEachNameIn(const QString& folder, const std::function<bool(const char* name)>& visit);

// What a folder is at one moment: the same stamp later is the same folder with the same names, as
// far as its modification time can tell.
struct FolderStamp {
    quint64 device = 0;
    quint64 node = 0;
    qint64 modifiedSeconds = 0; // since the epoch
    qint64 modifiedNanoseconds = 0;

    bool operator==(const FolderStamp& other) const {
        return device == other.device && node == other.node && modifiedSeconds == other.modifiedSeconds &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FolderStamp& other) const { return !(*this == other); }
};
// nullopt when the folder is not there or cannot be looked at.
std::optional<FolderStamp> folderStamp(const QString& folder);

// How opening a file for reading went.
enum class ReadOpening {
    Opened,
    Missing,
    Unreadable,
    OutsideStation, // not on the station's disk, or not below its folder
    OtherNames,     // a regular file with more than one name (a hard link)
    NotRegular,     // a folder, FIFO, device, ...
};

// Opens `path` into `file` for reading, only when it is a regular file. With a station folder, only a
// file of the station is: a regular file below the folder, on its disk, with no other name (a link
// within the station is followed). The file opened is judged, not its name.
ReadOpening openForReading(QFile& file, const QString& path, const QString& stationFolder = QString());

// Opens `path` into `file` for appending, made when it is not there, never through a link: only a
// regular file with no other name is, so an append can never reach a file outside the station.
bool openForAppend(QFile& file, const QString& path);

// The lock a running TABLINO takes on its station folder itself, held while this object lives.
class FolderLock {
  public:
    enum class State {
        Held,
        HeldByAnother,  // or the host refuses to lock the folder at all
        FolderUnopened, // no lock taken
    };

    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }

  private:
    qintptr handle_ = -1; // the host's handle on the folder while the lock is held
    State state_ = State::FolderUnopened;
};

} // namespace tablino
