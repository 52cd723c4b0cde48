#pragma once

#include "currentmessage.h"
#include "edition.h"
#include "result.h"
#include "servercycle.h"

#include <QList>
#include <QString>

#include <optional>

namespace tablino {

// A whole number, surrounding spaces allowed ("0042" is 42); nullopt for anything else.
std::optional<qint32> parseMessageNumber(const QString& answer);

// A message the reprint prompt offers, with the line it shows ("1234 · IW1QXY → PROCIV · titolo").
struct ReprintChoice {
    qint32 number = 0;
    QString label;
};

// The last `count` whole records of the directory, newest first; only those are read.
Result<QList<ReprintChoice>> recentMessages(const QString& stationFolder, int count = 30);

// The number of the offered message the answer names, or else the number typed as parseMessageNumber
// reads it.
std::optional<qint32> reprintNumber(const QString& answer, const QList<ReprintChoice>& choices);

// Copies the raw fields of the last record carrying this number into the Current message and sets
// number and text; a number that is not in the directory is a failure with its reason.
Status lookUpForReprint(const QString& stationFolder, qint32 number, CurrentMessage& current);

// By the first characters of the raw destination, letter case ignored.
Route reprintRoute(const QString& rawDestination, Edition edition);

} // namespace tablino
