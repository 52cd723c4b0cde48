#pragma once

#include "currentmessage.h"
#include "printtarget.h"
#include "result.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QRectF;

// The live fields and the font the plain listing uses.
struct PlainLayout {
    QString headerLinesField; // Text1
    QString marginField;      // Text3
    QString fontName;
    int fontSize = 10;
};

// Draws the listing (header lines, margin, one printed line per text line) from the top of the
// printable area, asking newPage() whenever the next line would pass the bottom; a newPage that
// returns false ends the listing there (an image holds one page). Fonts are true points on the
// painter's device. Fails on a header-lines field that is not a number or a negative margin.
Status drawPlainListing(QPainter& painter, const QRectF& printableArea, const QStringList& messageLines,
                        const PlainLayout& layout, const std::function<bool()>& newPage);

// Prints the message text line by line with header lines and left margin; returns where the
// pages went (printer name or PDF file).
Result<QString> printPlain(const PrintTarget& target, const QString& stationFolder,
                           const CurrentMessage& message, const PlainLayout& layout);
