#include "stationlock.h"

#include "hostfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tablino {

namespace {

Failure alreadyRunning(const QString& stationFolder) {
    return Failure{QStringLiteral("TABLINO è già in funzione nella cartella %1: una seconda copia "
                                  "stamperebbe ogni messaggio due volte.")
                       .arg(QDir::toNativeSeparators(stationFolder)),
                   FailureKind::InUse};
}

} // namespace

StationLock::StationLock(std::unique_ptr<QLockFile> file, std::unique_ptr<FolderLock> folder)
    : file_(std::move(file))
    , folder_(std::move(folder)) {}

// Here, where FolderLock is known.
StationLock::~StationLock() = default;

bool StationLock::remakeFileIfGone() {
    qint64 pid = 0;
    QString host;
    QString application;
    if (file_->getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid())
        return false;
    // Ours no longer: what stands at its name is removed with the old lock (a placeholder where
    // nothing does, which that removal expects) and the lock taken afresh.
    QFile placeholder(file_->fileName());
    if (!placeholder.exists())
        placeholder.open(QIODevice::WriteOnly);
    placeholder.close();
    file_->unlock();
    return file_->tryLock(0);
}

Result<std::shared_ptr<StationLock>> lockStation(const QString& stationFolder) {
    // The folder's own lock holds whatever becomes of tablino.lock: deleted, the file alone would let
    // a second copy start.
    auto folder = std::make_unique<FolderLock>(stationFolder);
    if (folder->state() == FolderLock::State::HeldByAnother)
        return alreadyRunning(stationFolder);
    const bool folderHeld = folder->state() == FolderLock::State::Held;
    const QString path = QDir(stationFolder).filePath(stationLockName);
    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its process is gone, however long a station has been running.
    lock->setStaleLockTime(0);
    if (folderHeld && lock->tryLock(0))
        return std::make_shared<StationLock>(std::move(lock), std::move(folder));
    if (folderHeld && lock->error() == QLockFile::LockFailedError)
        return alreadyRunning(stationFolder);
    return Failure{QStringLiteral("Non si può creare il file di blocco %1 nella cartella %2: senza di esso "
                                  "una seconda copia di TABLINO potrebbe stampare gli stessi messaggi.")
                       .arg(stationLockName, QDir::toNativeSeparators(stationFolder)),
                   FailureKind::NotWritten};
}

} // namespace tablino
