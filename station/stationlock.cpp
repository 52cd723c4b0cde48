#include "stationlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tablino {

namespace {

Failure alreadyRunning(const QString& stationFolder) {
    return Failure{QStringLiteral("TABLINO è già in funzione nella cartella %1: una seconda copia "
                                  "stamperebbe ogni messaggio due volte.")
                       .arg(QDir::toNativeSeparators(stationFolder)),
                   FailureKind::InUse};
}

} // namespace

StationLock::StationLock(std::unique_ptr<QLockFile> file, int folderDescriptor)
    : file_(std::move(file))
    , folderDescriptor_(folderDescriptor) {}

StationLock::~StationLock() {
    ::close(folderDescriptor_); // ends the folder's lock
}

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
    // a second copy start. The kernel ends it with the process, as a power cut does.
    const int folder =
        ::open(QFile::encodeName(stationFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0 && ::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        ::close(folder);
        return alreadyRunning(stationFolder);
    }
    const QString path = QDir(stationFolder).filePath(stationLockName);
    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its process is gone, however long a station has been running.
    lock->setStaleLockTime(0);
    if (folder >= 0 && lock->tryLock(0))
        return std::make_shared<StationLock>(std::move(lock), folder);
    const bool held = folder >= 0 && lock->error() == QLockFile::LockFailedError;
    if (folder >= 0)
        ::close(folder);
    if (held)
        return alreadyRunning(stationFolder);
    return Failure{QStringLiteral("Non si può creare il file di blocco %1 nella cartella %2: senza di esso "
                                  "una seconda copia di TABLINO potrebbe stampare gli stessi messaggi.")
                       .arg(stationLockName, QDir::toNativeSeparators(stationFolder)),
                   FailureKind::NotWritten};
}

} // namespace tablino
