/*
 * Maps a sheet's logical units onto a rectangle of device pixels and draws text, lines, boxes and
 * circles there through a borrowed QPainter, which must outlive the surface. Setters only store
 * state; the drawing methods turn it into a font, pen or brush as they draw, so a change affects
 * only what comes after it. Positions are converted with the scale in force at that moment, so the
 * scale has to be set before drawing in sheet units. Text moves the current position on, while
 * shapes leave it alone.
 */
#include "drawingsurface.h"

#include "fontstandins.h"
#include "textline.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <algorithm>

namespace tablino {

namespace {

// Where a sheet's face is not installed the nearest stand-in keeps widths and line heights close to
// the original.
QString sheetFamily(const QString& name) {
    return installedFamily(name).value_or(name);
}

} // namespace

DrawingSurface::DrawingSurface(QPainter& painter, const QRectF& area, double lineWidthScale,
                               bool circlesRoundOnDevice)
    : painter_(&painter)
    , area_(area)
    , lineWidthScale_(lineWidthScale)
    , circlesRoundOnDevice_(circlesRoundOnDevice)
    , unitWidth_(area.width())
    , unitHeight_(area.height())
    , fontFamily_(sheetFamily(QLatin1String(sheetFontName))) {
    // Every position is mapped here, so that fonts keep their true point size on the device.
    painter_->resetTransform();
    painter_->setBackgroundMode(Qt::TransparentMode);
}

// Line widths follow the device's resolution: at 600 dpi the factor is 2, so a 3-dot line is 6
// pixels wide and looks the same on paper.
DrawingSurface DrawingSurface::page(QPainter& painter, const QRectF& printableArea) {
    return DrawingSurface(painter, printableArea, painter.device()->logicalDpiX() / double(pageDpi), true);
}

DrawingSurface DrawingSurface::window(QPainter& painter, const QRectF& inside) {
    return DrawingSurface(painter, inside, 1.0, false);
}

void DrawingSurface::setPageScale(int x1, int y1, int x2, int y2) {
    // An empty range would make the mapping divide by zero, so such a call leaves the previous
    // scale in force.
    if (x1 == x2 || y1 == y2)
        return;
    unitLeft_ = x1;
    unitTop_ = y1;
    unitWidth_ = x2 - x1;
    unitHeight_ = y2 - y1;
}

void DrawingSurface::setWindowScale(int width, int height) {
    setPageScale(0, 0, width, height);
}

void DrawingSurface::setFontName(const QString& name) {
    fontFamily_ = sheetFamily(name);
}
void DrawingSurface::setFontSize(int points) {
    fontSize_ = points;
}
void DrawingSurface::setBold(bool bold) {
    bold_ = bold;
}
void DrawingSurface::setForeColour(const QColor& colour) {
    foreColour_ = colour;
}
void DrawingSurface::setFillColour(const QColor& colour) {
    fillColour_ = colour;
}
void DrawingSurface::setFillStyle(FillStyle style) {
    fillStyle_ = style;
}
void DrawingSurface::setLineWidth(int pixels) {
    lineWidth_ = pixels;
}
void DrawingSurface::setLineStyle(LineStyle style) {
    lineStyle_ = style;
}
void DrawingSurface::setCurrentX(double x) {
    currentX_ = x;
}
void DrawingSurface::setCurrentY(double y) {
    currentY_ = y;
}

double DrawingSurface::currentX() const {
    return currentX_;
}

// With an area 2480 pixels wide starting at 0 and a scale from 0 to 2100, x = 1050 lands on pixel
// 1240. Results aren't rounded, so small errors don't add up across a sheet.
double DrawingSurface::deviceX(double x) const {
    return area_.left() + (x - unitLeft_) * area_.width() / unitWidth_;
}

double DrawingSurface::deviceY(double y) const {
    return area_.top() + (y - unitTop_) * area_.height() / unitHeight_;
}

// Normalising lets callers give the two corners in either order.
QRectF DrawingSurface::deviceRect(int x1, int y1, int x2, int y2) const {
    return QRectF(QPointF(deviceX(x1), deviceY(y1)), QPointF(deviceX(x2), deviceY(y2))).normalized();
}

QFont DrawingSurface::currentFont() const {
    QFont font(fontFamily_);
    font.setPointSize(fontSize_);
    font.setBold(bold_);
    // Unhinted advances scale linearly, so a text is as wide on paper as in the preview's proportions.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double DrawingSurface::lineHeight() const {
    return lineHeight(QFontMetricsF(currentFont(), painter_->device()));
}

// Converts pixels back to units, the inverse of deviceY's scaling: a 50-pixel line on an area 3508
// pixels high and 2970 units tall is about 42.3 units.
double DrawingSurface::lineHeight(const QFontMetricsF& metrics) const {
    return metrics.lineSpacing() * unitHeight_ / area_.height();
}

void DrawingSurface::printText(const QString& text) {
    const QFont font = currentFont();
    const QFontMetricsF metrics(font, painter_->device());
    painter_->setFont(font);
    painter_->setPen(foreColour_);
    // The current y is the top of the line but the text is placed by its baseline, hence the added
    // ascent. The metrics are taken for the painter's device, so they match its resolution.
    drawTextLine(*painter_, QPointF(deviceX(currentX_), deviceY(currentY_) + metrics.ascent()), text);
    startNextLine(lineHeight(metrics));
}

void DrawingSurface::printEmptyLine() {
    startNextLine(lineHeight());
}

void DrawingSurface::startNextLine(double height) {
    currentY_ += height;
    // Back to unit 0, which is the left edge only when the scale starts at 0.
    currentX_ = 0;
}

void DrawingSurface::useLinePen(const QColor& colour) {
    // Widths are device dots of a 300-dpi page (screen pixels in a preview); never thinner than a hairline.
    QPen pen(colour);
    pen.setCosmetic(true);
    // At 150 dpi a 1-dot line would be 0.5 pixels wide and is raised to 1; a 4-dot line becomes 2.
    pen.setWidthF(std::max(1.0, lineWidth_ * lineWidthScale_));
    // Dots apply only at width 1; a wider line is drawn solid even in the dotted style. Flat caps
    // keep the gaps open, where square caps would lengthen each dot into them.
    const bool dotted = lineStyle_ == LineStyle::Dotted && lineWidth_ == 1;
    pen.setStyle(dotted ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(dotted ? Qt::FlatCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
}

void DrawingSurface::drawLine(int x1, int y1, int x2, int y2, std::optional<QColor> colour) {
    useLinePen(colour.value_or(foreColour_));
    painter_->drawLine(QPointF(deviceX(x1), deviceY(y1)), QPointF(deviceX(x2), deviceY(y2)));
}

void DrawingSurface::useFillBrush() {
    painter_->setBrush(fillStyle_ == FillStyle::Solid ? QBrush(fillColour_) : QBrush(Qt::NoBrush));
}

void DrawingSurface::drawBox(int x1, int y1, int x2, int y2, std::optional<QColor> colour) {
    useLinePen(colour.value_or(foreColour_));
    useFillBrush();
    painter_->drawRect(deviceRect(x1, y1, x2, y2));
}

void DrawingSurface::drawFilledBox(int x1, int y1, int x2, int y2, std::optional<QColor> colour) {
    const QColor own = colour.value_or(foreColour_);
    useLinePen(own);
    // The brush stays on the painter afterwards, so the other filled shapes set their own before
    // drawing.
    painter_->setBrush(own);
    painter_->drawRect(deviceRect(x1, y1, x2, y2));
}

void DrawingSurface::drawCircle(int centreX, int centreY, int radius, std::optional<QColor> colour,
                                std::optional<ArcAngles> arc, double aspect) {
    const QPaintDevice* device = painter_->device();
    const double horizontal = radius * area_.width() / unitWidth_;
    // On a page the vertical radius comes from the horizontal one, corrected for unequal
    // resolutions: 100 pixels across at 600 by 300 dpi gives 50 down, the same length on paper. In
    // a window it follows the y scale instead.
    const double vertical = circlesRoundOnDevice_
                                ? aspect * horizontal * device->logicalDpiY() / device->logicalDpiX()
                                : aspect * radius * area_.height() / unitHeight_;
    const QPointF centre(deviceX(centreX), deviceY(centreY));
    const QRectF bounds(centre.x() - horizontal, centre.y() - vertical, 2 * horizontal, 2 * vertical);

    useLinePen(colour.value_or(foreColour_));
    if (arc) {
        // An arc that passes three o'clock ends at a smaller angle than it starts: from 3π/2 to
        // π/2 the span is -π, made π by adding a full turn. Equal angles give the whole circle.
        double span = arc->end - arc->start;
        if (span <= 0)
            span += 2 * M_PI;
        // Qt counts 1/16 degree counter-clockwise from three o'clock as seen, like the sheets.
        painter_->drawArc(bounds, qRound(qRadiansToDegrees(arc->start) * 16),
                          qRound(qRadiansToDegrees(span) * 16));
        // An arc has no interior, so the fill brush is left out.
        return;
    }
    useFillBrush();
    painter_->drawEllipse(bounds);
}

} // namespace tablino
