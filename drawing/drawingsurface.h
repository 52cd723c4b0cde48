#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QFontMetricsF;
class QPainter;

namespace tablino {

// Line widths are dots of a page at this resolution whatever the device's own, and printers run at it.
constexpr int pageDpi = 300;

enum class FillStyle { Transparent, Solid };
enum class LineStyle { Solid, Dotted };

// The arc part of a circle: radians, counter-clockwise as seen on the page from three o'clock.
struct ArcAngles {
    double start = 0;
    double end = 0;
};

// The page-drawing model every sheet draws through: a printer page (or an image standing in for
// one) or the inside of a preview window, addressed in whole logical units, with the state of a
// classic printer object (current x/y, font, colours, line width and style, fill).
//
// Fonts are true points on every device and whatever the unit mapping; line widths are dots of a
// 300-dpi page on paper, whatever the device's resolution, and screen pixels in a preview.
class DrawingSurface {
  public:
    // printableArea in device pixels.
    static DrawingSurface page(QPainter& painter, const QRectF& printableArea);
    // The inside of a preview window, in its device pixels.
    static DrawingSurface window(QPainter& painter, const QRectF& inside);

    void setPageScale(int x1, int y1, int x2, int y2);
    void setWindowScale(int width, int height);

    // Every surface starts in the sheets' face, sheetFontName.
    void setFontName(const QString& name);
    void setFontSize(int points);
    void setBold(bool bold);
    void setForeColour(const QColor& colour);
    void setFillColour(const QColor& colour);
    void setFillStyle(FillStyle style);
    void setLineWidth(int pixels);
    void setLineStyle(LineStyle style);
    void setCurrentX(double x);
    void setCurrentY(double y);

    double currentX() const;
    // One full line of the current font (height plus leading) in units.
    double lineHeight() const;

    // Draws at (current x, current y), top-left of the text line, no background, no clipping;
    // then x goes back to 0 and y down one line height.
    void printText(const QString& text);
    void printEmptyLine();

    void drawLine(int x1, int y1, int x2, int y2, std::optional<QColor> colour = std::nullopt);
    // Outline; filled with the fill colour while the fill style is solid.
    void drawBox(int x1, int y1, int x2, int y2, std::optional<QColor> colour = std::nullopt);
    // Filled with its own line colour, whatever the fill style.
    void drawFilledBox(int x1, int y1, int x2, int y2, std::optional<QColor> colour = std::nullopt);
    // Radius in x units; aspect = vertical / horizontal radius; with arc, only that arc is drawn. On a
    // page the vertical radius is the same length as the horizontal one times the aspect, so circles
    // are round on paper; on a window it is aspect times the radius in y units, so a shape spans
    // the units the preview places it in however the window stretches x and y.
    void drawCircle(int centreX, int centreY, int radius, std::optional<QColor> colour = std::nullopt,
                    std::optional<ArcAngles> arc = std::nullopt, double aspect = 1.0);

  private:
    DrawingSurface(QPainter& painter, const QRectF& area, double lineWidthScale, bool circlesRoundOnDevice);

    double deviceX(double x) const;
    double deviceY(double y) const;
    QRectF deviceRect(int x1, int y1, int x2, int y2) const;
    QFont currentFont() const;
    double lineHeight(const QFontMetricsF& metrics) const;
    void startNextLine(double height);
    void useLinePen(const QColor& colour);
    void useFillBrush();

    QPainter* painter_;
    QRectF area_;           // device pixels
    double lineWidthScale_; // device pixels per dot of a 300-dpi page; 1 in a preview
    // A page's unit box has the paper's proportions (tenths of a millimetre on A4), off only by the
    // device's rounding of its page to whole pixels or points; a window's stretches over its inside.
    bool circlesRoundOnDevice_;
    double unitLeft_ = 0;
    double unitTop_ = 0;
    double unitWidth_; // until a scale is set, one unit is one device pixel
    double unitHeight_;
    double currentX_ = 0;
    double currentY_ = 0;
    QString fontFamily_;
    int fontSize_ = 8;
    bool bold_ = false;
    QColor foreColour_ = Qt::black;
    QColor fillColour_ = Qt::black;
    FillStyle fillStyle_ = FillStyle::Transparent;
    int lineWidth_ = 1;
    LineStyle lineStyle_ = LineStyle::Solid;
};

} // namespace tablino
