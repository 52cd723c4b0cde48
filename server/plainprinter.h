#pragma once

#include "currentmessage.h"
#include "printtarget.h"
#include "result.h"

#include <QString>

// The live fields and the font the plain listing uses.
struct PlainLayout {
    QString headerLinesField; // Text1
    QString marginField;      // Text3
    QString fontName;
    int fontSize = 10;
};

// Prints the message text line by line with header lines and left margin; returns where the
// pages went (printer name or PDF file).
Result<QString> printPlain(const PrintTarget& target, const QString& stationFolder,
                           const CurrentMessage& message, const PlainLayout& layout);
