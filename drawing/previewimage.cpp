/*
 * Draws a preview's sheet through a window surface scaled to the layout's own units, either on a
 * caller's painter or on a fresh image filled with the background first.
 */
#include "previewimage.h"

#include "sheetpage.h"

#include <QPainter>
#include <QPalette>

namespace tablino {

void drawPreviewInside(QPainter& painter, const QRectF& inside, const PreviewLayout& layout,
                       const SheetDrawing& drawSheet) {
    DrawingSurface surface = DrawingSurface::window(painter, inside);
    surface.setWindowScale(layout.unitWidth, layout.unitHeight);
    drawSheet(surface);
}

QImage renderPreview(const PreviewLayout& layout, std::optional<QColor> background,
                     const SheetDrawing& drawSheet) {
    constexpr int screenDpi = 96;
    // The palette is read even when a background is given, because value_or evaluates its argument
    // beforehand.
    QImage image = filledImage(
        QSize(twipsToPixels(layout.widthTwips, screenDpi), twipsToPixels(layout.heightTwips, screenDpi)),
        screenDpi, background.value_or(QPalette().color(QPalette::Window)));
    QPainter painter(&image);
    drawPreviewInside(painter, image.rect(), layout, drawSheet);
    return image;
}

} // namespace tablino
