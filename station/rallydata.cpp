/*
 * Cuts the values of a RALLY sheet out of fixed lines and columns of a message text. The two file
 * readers differ only in how they find the text; both pass their result to rallySheetFrom, which
 * runs readLines and gathers the warnings. readLines walks up to five six-line blocks, guided by
 * the blockFields table, and notes how far it had to read. That lets a text ended early by its end
 * mark be told from one that is too short.
 */
#include "rallydata.h"

#include "result.h"
#include "stationfiles.h"

namespace tablino {

namespace {

// Columns counted from 1; one byte is one character of the Windows-1252 text.
struct Columns {
    int first;
    int last;
};

// Columns 48 to 49 become mid(47, 2). A line that ends earlier gives a shorter or empty value, not
// an error.
QString columnsOf(const QString& line, Columns columns) {
    return line.mid(columns.first - 1, columns.last - columns.first + 1);
}

constexpr Columns sheetNumberColumns{48, 49}; // line 2
constexpr Columns stageNumberColumns{48, 49}; // line 4
constexpr Columns dateColumns{9, 18};         // line 6
constexpr int firstBlockLine = 9;
constexpr int linesPerBlock = 6;

constexpr Columns hours{17, 18};
constexpr Columns minutes{24, 25};
constexpr Columns seconds{31, 32};
constexpr Columns fraction{38, 38};
constexpr Columns note{43, 54};
constexpr Columns raceNumberColumns{5, 7};

// The end mark is tested on the race number's columns of a block's fourth line, before anything of
// that line is taken; only capitals count.
constexpr int endMarkBlockLine = 4;
constexpr auto endMark = "LEF";

struct BlockField {
    int blockLine; // 1 to 6
    Columns columns;
    QString RallyCarBlock::*field;
};

// In reading order; block line 1 carries nothing.
constexpr BlockField blockFields[] = {
    {2, hours, &RallyCarBlock::fHours},
    {2, minutes, &RallyCarBlock::fMinutes},
    {2, seconds, &RallyCarBlock::fSeconds},
    {2, fraction, &RallyCarBlock::fFraction},
    {2, note, &RallyCarBlock::fNote},
    {3, note, &RallyCarBlock::fSecondNote},
    {4, raceNumberColumns, &RallyCarBlock::raceNumber},
    {4, hours, &RallyCarBlock::iHours},
    {4, minutes, &RallyCarBlock::iMinutes},
    {4, note, &RallyCarBlock::iNote},
    {5, note, &RallyCarBlock::iSecondNote},
    {6, hours, &RallyCarBlock::tHours},
    {6, minutes, &RallyCarBlock::tMinutes},
    {6, seconds, &RallyCarBlock::tSeconds},
    {6, fraction, &RallyCarBlock::tFraction},
    {6, note, &RallyCarBlock::tNote},
};

struct Reading {
    RallySheetData sheet;
    int linesNeeded = 0; // the last line the reading asked for
};

Reading readLines(const QStringList& lines) {
    Reading reading;
    RallySheetData& sheet = reading.sheet;
    // Lines are asked for in ascending order, so the latest number is also the highest. A line
    // past the end of the list reads as an empty string.
    const auto line = [&](int number) {
        reading.linesNeeded = number;
        return lines.value(number - 1);
    };
    sheet.sheetNumber = columnsOf(line(2), sheetNumberColumns);
    sheet.stageNumber = columnsOf(line(4), stageNumberColumns);
    sheet.date = columnsOf(line(6), dateColumns);
    for (int k = 0; k < rallyBlockCount; ++k) {
        RallyCarBlock& block = sheet.blocks.emplace_back();
        const int blockStart = firstBlockLine + linesPerBlock * k;
        for (int blockLine = 2; blockLine <= linesPerBlock; ++blockLine) {
            const QString text = line(blockStart + blockLine - 1);
            if (blockLine == endMarkBlockLine && columnsOf(text, raceNumberColumns) == QLatin1String(endMark))
                return reading;
            for (const BlockField& field : blockFields) {
                if (field.blockLine == blockLine)
                    block.*field.field = columnsOf(text, field.columns);
            }
        }
        block.complete = true;
    }
    return reading;
}

} // namespace

RallySheetData rallySheetFrom(const Result<TextLines>& read, const QString& name) {
    if (!read) {
        // Reading no lines at all meets no end mark, so the sheet gets five blank blocks, each
        // marked complete: the flag says nothing about whether values were present.
        RallySheetData sheet = readLines({}).sheet;
        sheet.warning = read.errorMessage();
        return sheet;
    }
    const QStringList& lines = read.value().lines;
    Reading reading = readLines(lines);
    QStringList warnings = read.value().warnings;
    // Compared with the lines actually asked for, not with 38: a text whose end mark is in the
    // second block needs only 18 lines.
    if (lines.size() < reading.linesNeeded)
        warnings << shortTextWarning(name, lines.size(), reading.linesNeeded);
    reading.sheet.warning = warnings.join(QStringLiteral("; "));
    return reading.sheet;
}

RallySheetData readRallySheet(const QString& stationFolder, const QString& textPath) {
    return rallySheetFrom(readMessageLines(stationFolder, textPath, rallyLineCount), textPath);
}

RallySheetData readRallySheetFromFile(const QString& hostPath) {
    return rallySheetFrom(readTextFileLines(hostPath, rallyLineCount), hostPath);
}

RallySheetData rallySheetFromLines(const QStringList& lines) {
    return readLines(lines).sheet;
}

} // namespace tablino
