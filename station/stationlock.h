#pragma once

#include "result.h"

#include <QLockFile>
#include <QString>

#include <memory>

namespace tablino {

class FolderLock;

// The lock file a running TABLINO holds in its station folder.
inline const QString stationLockName = QStringLiteral("tablino.lock");

// What a running TABLINO holds on its station folder: the lock file, which says who runs there, and
// a lock on the folder itself, which no one can delete or replace while TABLINO runs.
class StationLock {
  public:
    StationLock(std::unique_ptr<QLockFile> file, std::unique_ptr<FolderLock> folder);
    ~StationLock();
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;

    // The lock file deleted or replaced while TABLINO runs says nothing to whoever looks: it is made
    // again. True when it had to be (the folder's lock held meanwhile).
    bool remakeFileIfGone();

  private:
    std::unique_ptr<QLockFile> file_;
    std::unique_ptr<FolderLock> folder_;
};

// Takes the station folder for this process, so that no second TABLINO prints the same messages
// again, even when tablino.lock has been deleted meanwhile. A lock left by a process that has died is
// taken over; one held by a live process, or one that cannot be created, is a failure with its Italian
// reason. The lock lasts as long as the returned object.
Result<std::shared_ptr<StationLock>> lockStation(const QString& stationFolder);

} // namespace tablino
