#pragma once

#include "drawingsurface.h"

#include <QString>

namespace tablino {

// A y of nextLine stacks the text one line height of its size below the text before; a size of
// sizeInForce keeps the size that text left.
constexpr int nextLine = -1;
constexpr int sizeInForce = 0;

// Where a sheet places a text: its top-left corner in units and its size in points.
struct TextSpot {
    int x = 0;
    int y = 0;
    int size = sizeInForce;
};

// A fixed text of a sheet, with its printed and preview places side by side.
struct SheetText {
    const char* text; // UTF-8
    TextSpot printed;
    TextSpot preview;
    const char* previewText = nullptr; // where the preview words it differently
};

// yOffset moves a text placed at a given y (a car block below the first, say).
void placeText(DrawingSurface& surface, const QString& text, const TextSpot& spot, int yOffset = 0);
void placeSheetText(DrawingSurface& surface, const SheetText& text, bool printed);

} // namespace tablino
