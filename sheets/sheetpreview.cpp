/*
 * Draws a sheet in a window or into an image through one shared path, so both come out alike. The
 * shared function maps the layout's unit box onto the area it is given and then calls the owner's
 * drawing function, which works in those units whatever the pixel size.
 */
#include "sheetpreview.h"

#include "twips.h"

#include <QPainter>
#include <QPalette>

#include <utility>

namespace {

// The scale must be set before drawSheet runs, since the sheet's coordinates are in those units.
void drawInside(QPainter& painter, const QRectF& inside, int unitWidth, int unitHeight,
                const SheetDrawing& drawSheet) {
    DrawingSurface surface = DrawingSurface::window(painter, inside);
    surface.setWindowScale(unitWidth, unitHeight);
    drawSheet(surface);
}

} // namespace

SheetPreview::SheetPreview(const QString& caption, const PreviewLayout& layout, SheetDrawing drawSheet,
                           QWidget* parent)
    : QWidget(parent, Qt::Window)
    , unitWidth_(layout.unitWidth)
    , unitHeight_(layout.unitHeight)
    , drawSheet_(std::move(drawSheet)) {
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    placeInTwips(this, 0, 0, layout.widthTwips, layout.heightTwips);
}

void SheetPreview::setBackgroundColour(const QColor& colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
    setAutoFillBackground(true);
}

void SheetPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // rect() is the current inside without the frame, which is why the sheet follows a resize.
    drawInside(painter, rect(), unitWidth_, unitHeight_, drawSheet_);
}

QImage renderPreview(const PreviewLayout& layout, std::optional<QColor> background,
                     const SheetDrawing& drawSheet) {
    constexpr double screenDpi = 96;
    QImage image(twipsToPixels(layout.widthTwips, screenDpi), twipsToPixels(layout.heightTwips, screenDpi),
                 QImage::Format_RGB32);
    // 96 / 0.0254 is about 3779.5, rounded to 3780 dots per metre.
    const int dotsPerMeter = qRound(screenDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(background.value_or(QPalette().color(QPalette::Window)));
    QPainter painter(&image);
    drawInside(painter, image.rect(), layout.unitWidth, layout.unitHeight, drawSheet);
    return image;
}
