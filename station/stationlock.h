#pragma once

#include "result.h"

#include <QLockFile>
#include <QString>

#include <memory>

namespace tablino {

// The lock file a running TABLINO holds in its station folder.
inline const QString stationLockName = QStringLiteral("tablino.lock");

// Takes the station folder for this process, so that no second TABLINO prints the same messages
// again. A lock left by a process that has died is taken over; one held by a live process, or one
// that cannot be created, is a failure with its Italian reason. The lock lasts as long as the
// returned object.
Result<std::shared_ptr<QLockFile>> lockStation(const QString& stationFolder);

} // namespace tablino
