#pragma once

#include "currentmessage.h"
#include "edition.h"
#include "result.h"
#include "servercycle.h"

#include <QString>

#include <optional>

namespace tablino {

// A whole number, surrounding spaces allowed ("0042" is 42); nullopt for anything else.
std::optional<qint32> parseMessageNumber(const QString& answer);

// Copies the raw fields of the last record carrying this number into the Current message and sets
// number and text; a number that is not in the directory is a failure with its reason.
Status lookUpForReprint(const QString& stationFolder, qint32 number, CurrentMessage& current);

// By the first characters of the raw destination, letter case ignored.
Route reprintRoute(const QString& rawDestination, Edition edition);

} // namespace tablino
