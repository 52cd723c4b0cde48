/*
 * Claims a station folder through a lock file and hands the held lock to the caller, whose last
 * shared pointer releases it.
 */
#include "stationlock.h"

#include <QDir>

namespace tablino {

Result<std::shared_ptr<QLockFile>> lockStation(const QString& stationFolder) {
    const QString path = QDir(stationFolder).filePath(stationLockName);
    auto lock = std::make_shared<QLockFile>(path);
    // Stale only when its process is gone, however long a station has been running.
    lock->setStaleLockTime(0);
    // Zero wait: a folder already taken is reported at once.
    if (lock->tryLock(0))
        return lock;
    // This error means another holder; the remaining ones mean the lock file could not be made,
    // which gets its own reason.
    if (lock->error() == QLockFile::LockFailedError)
        return Failure{QStringLiteral("TABLINO è già in funzione nella cartella %1: una seconda copia "
                                      "stamperebbe ogni messaggio due volte.")
                           .arg(QDir::toNativeSeparators(stationFolder))};
    return Failure{QStringLiteral("Non si può creare il file di blocco %1 nella cartella %2: senza di esso "
                                  "una seconda copia di TABLINO potrebbe stampare gli stessi messaggi.")
                       .arg(stationLockName, QDir::toNativeSeparators(stationFolder))};
}

} // namespace tablino
