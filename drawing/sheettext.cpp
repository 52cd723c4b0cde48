/*
 * Puts a sheet's texts on the surface: placeSheetText picks the wording and spot for the
 * rendering, and placeText sets size and position, then prints.
 */
#include "sheettext.h"

namespace tablino {

void placeText(DrawingSurface& surface, const QString& text, const TextSpot& spot, int yOffset) {
    if (spot.size != sizeInForce)
        surface.setFontSize(spot.size);
    surface.setCurrentX(spot.x);
    // With nextLine the surface's current y stands and yOffset is ignored.
    if (spot.y != nextLine)
        surface.setCurrentY(spot.y + yOffset);
    surface.printText(text);
}

void placeSheetText(DrawingSurface& surface, const SheetText& text, bool printed) {
    const char* words = !printed && text.previewText ? text.previewText : text.text;
    placeText(surface, QString::fromUtf8(words), printed ? text.printed : text.preview);
}

} // namespace tablino
