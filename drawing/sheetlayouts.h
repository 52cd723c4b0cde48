#pragma once

#include <QtGlobal>

#include <optional>

namespace tablino {

// Window geometry is given in twips (1/1440 inch) and converted with the screen's logical DPI,
// so 15 twips make one pixel at 96 DPI.
constexpr int twipsPerInch = 1440;
inline int twipsToPixels(int twips, double logicalDpi) {
    return qRound(twips * logicalDpi / twipsPerInch);
}

// A rectangle in twips, inside a window's client area.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A self-closing printing notice: its caption, outer size in twips, and where its two lines sit
// (the progress line "Stampa del messaggio N in corso..." and the message title), where it has them.
struct NoticeLayout {
    const char* caption = ""; // UTF-8
    int width = 0;
    int height = 0;
    std::optional<TwipsRect> progressLine;
    std::optional<TwipsRect> titleLine;
};

// Where a preview opens and the unit box its inside spans.
struct PreviewLayout {
    int widthTwips = 0; // outer size
    int heightTwips = 0;
    int unitWidth = 0;
    int unitHeight = 0;
};

} // namespace tablino
