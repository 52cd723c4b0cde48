#pragma once

#include "drawing/sheetlayouts.h"

class QWidget;

namespace tablino {

// A rectangle in twips, inside a window's client area.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Twips to pixels by the logical DPI of the widget's screen; and back.
int twipsToPixels(const QWidget* widget, int twips);
int pixelsToTwips(const QWidget* widget, int pixels);

// How much larger than drawn a window's layout is, for a font larger than the usual one: 1 unless
// set. Every twips measure of the window and its controls is multiplied by it.
double layoutScale(const QWidget* widget);
// Sets the window's scale and places every control placed in twips inside it again; the window too,
// unless it keeps its size (one that fills the screen and lays its controls out from its size).
enum class WindowPlace { Scaled, Kept };
void setLayoutScale(QWidget* window, double scale, WindowPlace place = WindowPlace::Scaled);

enum class WindowSizing {
    Resizable,
    // Neither the operator nor the window manager resizes it.
    Fixed,
};

// Outer geometry of a top-level window, frame included where the platform draws one, kept within
// the screen's available area. Whatever the frame, the inside never gets smaller than the controls
// placed in it so far need, with a margin of 30 twips right and below. Until the frame is known
// (before the window manager has framed the window) the whole size goes to the inside; the inside
// is corrected once, as soon as the frame appears.
void placeInTwips(QWidget* window, int left, int top, int width, int height,
                  WindowSizing sizing = WindowSizing::Resizable);

// Geometry of a control inside its parent's client area.
void placeChildInTwips(QWidget* child, int left, int top, int width, int height);
void placeChildInTwips(QWidget* child, const TwipsRect& rect);

} // namespace tablino
