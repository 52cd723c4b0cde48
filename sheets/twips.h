#pragma once

class QWidget;

// Window geometry is given in twips (1/1440 inch) and converted with the screen's logical DPI,
// so 15 twips make one pixel at 96 DPI.
int twipsToPixels(int twips, double logicalDpi);
// The same by the logical DPI of the widget's screen; and back.
int twipsToPixels(const QWidget* widget, int twips);
int pixelsToTwips(const QWidget* widget, int pixels);

// Outer geometry of a top-level window, frame included where the platform draws one. Until the
// frame is known (before the window manager has framed the window) the whole size goes to the
// inside; the inside is shrunk once, as soon as the frame appears.
void placeInTwips(QWidget* window, int left, int top, int width, int height);

// Geometry of a control inside its parent's client area.
void placeChildInTwips(QWidget* child, int left, int top, int width, int height);
