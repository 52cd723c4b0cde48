#pragma once

#include "result.h"
#include "stationfiles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tablino {

// One car of a RALLY timing report: its race number and the rows F, I and T, each value a substring
// of its line copied unchanged (spaces kept). Row I has no seconds and no fraction, row T no second
// note.
struct RallyCarBlock {
    QString fHours;
    QString fMinutes;
    QString fSeconds;
    QString fFraction;
    QString fNote;
    QString fSecondNote;
    QString raceNumber;
    QString iHours;
    QString iMinutes;
    QString iNote;
    QString iSecondNote;
    QString tHours;
    QString tMinutes;
    QString tSeconds;
    QString tFraction;
    QString tNote;
    // False for the block whose fourth line carries the end mark: it holds row F only.
    bool complete = false;
};

constexpr int rallyBlockCount = 5;
// Five complete blocks end at this line; nothing after it is read.
constexpr int rallyLineCount = 38;

struct RallySheetData {
    QString sheetNumber;
    QString stageNumber;
    QString date;
    QList<RallyCarBlock> blocks; // 1 to 5, in message order
    QString warning;             // what was missing from the message text; empty when nothing
};

// The sheet's values by line and column. Missing lines read as empty, so a missing or short text
// still gives a sheet, with a warning saying what was missing.
RallySheetData readRallySheet(const QString& stationFolder, const QString& textPath);
// The same from lines already read (at most rallyLineCount) or the reason they could not be; `name`
// is the text's name in the warning.
RallySheetData rallySheetFrom(const Result<TextLines>& read, const QString& name);
// The same from an ordinary file path (the page renderer's message files).
RallySheetData readRallySheetFromFile(const QString& hostPath);
// The same from lines already read (no warning).
RallySheetData rallySheetFromLines(const QStringList& lines);

} // namespace tablino
