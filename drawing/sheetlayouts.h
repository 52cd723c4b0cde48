#pragma once

#include <QtGlobal>

namespace tablino {

// Window geometry is given in twips (1/1440 inch) and converted with the screen's logical DPI,
// so 15 twips make one pixel at 96 DPI.
constexpr int twipsPerInch = 1440;
inline int twipsToPixels(int twips, double logicalDpi) {
    return qRound(twips * logicalDpi / twipsPerInch);
}

// Where a preview opens and the unit box its inside spans; kept with the drawing, since tablino-render
// draws the inside a preview window shows when it opens.
struct PreviewLayout {
    int widthTwips = 0; // outer size
    int heightTwips = 0;
    int unitWidth = 0;
    int unitHeight = 0;
};

} // namespace tablino
