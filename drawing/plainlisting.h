#pragma once

#include "station/result.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QRectF;

namespace tablino {

// The live fields and the font the plain listing uses.
struct PlainLayout {
    QString headerLinesField; // blank lines before the text, as typed in the main window
    QString marginField;      // spaces before every line, as typed in the main window
    QString fontName;
    int fontSize = 10;
};

// The font sizes the listing prints, in points; it prints any other at 10.
constexpr int smallestListingSize = 1;
constexpr int largestListingSize = 200;
// What the listing says of a font size it does not print; empty for one it does.
QString fontSizeWarning(int fontSize);

// Fails where drawPlainListing would, before anything is drawn.
Status checkListingFields(const PlainLayout& layout);

// Draws the listing (header lines, margin, one printed line per text line) from the top of the
// printable area, asking newPage() whenever the next line would pass the bottom; a newPage that
// returns false ends the listing there (an image holds one page). Fonts are true points on the
// painter's device. Fails on a header-lines field that is not a number or a negative margin. Header
// lines beyond a page, or a margin that leaves no room for a character, are cut to what fits: the
// result names each field so cut (empty when none was).
Result<QStringList> drawPlainListing(QPainter& painter, const QRectF& printableArea,
                                     const QStringList& messageLines, const PlainLayout& layout,
                                     const std::function<bool()>& newPage);

} // namespace tablino
