#pragma once

#include "followedjob.h"
#include "result.h"
#include "retrylist.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tablino {

// The state file in the station folder: where the cycle stood in the directory and what it still
// had to retry, so that a later run can go on from there.
inline const QString stateFileName = QStringLiteral("tablino.stato");

// Messages that arrived while TABLINO was closed and a plain start skipped, offered to print until
// printed or dismissed: the records after the place (afterPosition, afterNumber) up to lastNumber.
struct SkippedRange {
    qint64 afterPosition = 0;
    qint32 afterNumber = 0;
    qint32 firstNumber = 0; // as the operator reads it: the first record still to go
    qint32 lastNumber = 0;
    qint64 count = 0; // records still to go, as counted when the range was made or last moved
};

struct CycleState {
    qint64 position = 0;   // records examined
    qint32 lastNumber = 0; // the number of the record at that position, when position > 0
    QList<RetryEntry> retries;
    QList<FollowedJob> followed;
    QList<SkippedRange> skipped;
    // When the run asked for this state to be kept, or the last run's time while a job of that run
    // may still come (ms since the epoch; 0: not said): every job started after it is one the state
    // does not know of.
    qint64 keptAtMs = 0;
};

// A text file: a version line, "posizione N", "ultimo N", one "riprova" line per retry entry and one
// "segue" line per followed job, with their fields percent-encoded, one "saltati" line per skipped
// range, "tenuto N" when said, and "fine",
// so that a cut file never reads as whole.
QByteArray formatState(const CycleState& state);
Result<CycleState> parseState(const QByteArray& bytes);

// Written to a temporary file and renamed over the old one: a kill leaves the old or the new file.
Status saveState(const QString& stationFolder, const CycleState& state);
// nullopt when there is no state file yet.
Result<std::optional<CycleState>> loadState(const QString& stationFolder);

} // namespace tablino
