/*
 * Draws through DrawingSurface into images and measures the ink left there, to pin how units,
 * points and line widths turn into pixels. The helpers differ in the surface they set up: page
 * uses the printed sheet's scale, window stretches a unit box over a preview, and narrowPage gives
 * a page whose x and y units differ in size. Each runs a draw callback and returns the image,
 * which the tests then probe by pixel or with inkBounds. Many tests draw at 254 dpi, where a unit
 * is one pixel and coordinates can be read straight off the image.
 */
#include "drawing/drawingsurface.h"
#include "drawing/previewimage.h"
#include "drawing/sheetpage.h"
#include "pagefixtures.h"

#include <QPainter>
#include <QtTest>

#include <functional>

using namespace tablino;

namespace {

// A4 page at `dpi` with the printed-sheet frame (2100 x 2970 units); at 254 dpi a unit is a pixel.
QImage page(int dpi, const std::function<void(DrawingSurface&)>& draw) {
    return renderSheetPage(dpi, [&](DrawingSurface& surface) {
        // Page drawings start from a thin line and plain weight; window and narrowPage set
        // neither.
        surface.setLineWidth(1);
        surface.setBold(false);
        draw(surface);
    });
}

// A preview-like window of its own size spanning a unit box, at 96 DPI.
QImage window(const QSize& pixels, const QSize& units, const std::function<void(DrawingSurface&)>& draw) {
    // 96 dpi is 96 / 0.0254, about 3780 dots per metre. The resolution has to be set before the
    // painter begins, because point sizes are turned into pixels through it.
    QImage image(pixels, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    // A new QImage holds undefined pixels, so without this fill the ink measurements would mean
    // nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawingSurface surface = DrawingSurface::window(painter, image.rect());
    surface.setWindowScale(units.width(), units.height());
    draw(surface);
    return image;
}

// A page at 254 dpi whose printable area spans the unit box with proportions of its own.
QImage narrowPage(const QSize& pixels, const QSize& units, const std::function<void(DrawingSurface&)>& draw) {
    QImage image(pixels, QImage::Format_RGB32);
    // 10000 dots per metre is exactly 254 dpi.
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawingSurface surface = DrawingSurface::page(painter, image.rect());
    surface.setPageScale(0, 0, units.width(), units.height());
    draw(surface);
    return image;
}

// An inch is 25.4 mm, so 50 pixels at 300 dpi make 4.23 mm.
double pixelsToMm(int pixels, int dpi) {
    return pixels * 25.4 / dpi;
}

} // namespace

class TestSurface : public QObject {
    Q_OBJECT

  private slots:
    void textStacksOneLineApart_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("8 pt") << 8;
        QTest::newRow("16 pt") << 16;
    }

    void textStacksOneLineApart() {
        QFETCH(int, points);
        double step = 0;
        const QImage image = page(254, [&](DrawingSurface& surface) {
            surface.setFontSize(points);
            // The line height depends on the font size just set, and is carried out of the
            // callback for the checks below.
            step = surface.lineHeight();
            surface.setCurrentY(300);
            surface.setCurrentX(500);
            surface.printText(QStringLiteral("H"));
            QCOMPARE(surface.currentX(), 0.0);
            // Only x is set again: printText has returned it to 0 and has itself moved y down one
            // line, which is the step being measured.
            surface.setCurrentX(500);
            surface.printText(QStringLiteral("H"));
        });
        // A full line (height and leading) of a sans-serif face is about 1.15 em.
        const double emUnits = points / 72.0 * 254;
        // At 8 points an em is 8 / 72 * 254 = 28.2 units, so the step must lie between about 29.6
        // and 36.7.
        QVERIFY2(step > 1.05 * emUnits && step < 1.3 * emUnits, qPrintable(QString::number(step)));

        // The two strips do not overlap, so each H is measured on its own.
        const QRect first = inkBounds(image, QRect(490, 290, 200, int(step) + 5));
        const QRect second = inkBounds(image, QRect(490, 300 + int(step) + 5, 200, int(step)));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // Ink tops are whole pixels while the step may be fractional, hence the tolerance.
        QVERIFY(qAbs(second.top() - first.top() - step) <= 1.5);
        // The text line's top is at current y: the capital stands a little below it.
        QVERIFY(first.top() > 300 && first.top() < 300 + 0.35 * emUnits);
        // The small allowance on the right is for the blank a glyph has before its first stem.
        QVERIFY(first.left() >= 500 && first.left() < 500 + 0.2 * emUnits);
    }

    void textWithoutCurrentXStartsAtTheLeftEdge() {
        const QImage image = page(254, [](DrawingSurface& surface) {
            surface.setFontSize(12);
            surface.setCurrentY(400);
            surface.setCurrentX(900);
            surface.printText(QStringLiteral("Ora"));
            surface.printText(QStringLiteral("MHz"));
        });
        // At 12 points an em is 42.3 units and a line about 49, so the second text begins near y
        // 449 and its capitals fall in this strip, clear of the first text.
        const QRect second = inkBounds(image, QRect(0, 450, 2100, 60));
        QVERIFY(!second.isEmpty());
        QVERIFY(second.left() < 15);
        QVERIFY(second.right() < 900);
    }

    // 12 points are 12 points on paper whatever the device's resolution, and on a preview window
    // whose unit box stretches x and y differently.
    void fontsKeepTheirTruePointSize_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("stretchedWindow");
        QTest::newRow("page at 300 dpi") << 300 << false;
        QTest::newRow("page at 600 dpi") << 600 << false;
        QTest::newRow("preview window at 96 dpi") << 96 << true;
    }

    void fontsKeepTheirTruePointSize() {
        QFETCH(int, dpi);
        QFETCH(bool, stretchedWindow);
        const auto draw = [](DrawingSurface& surface) {
            surface.setFontName(QStringLiteral("Microsoft Sans Serif"));
            surface.setFontSize(12);
            surface.setCurrentX(200);
            surface.setCurrentY(200);
            surface.printText(QStringLiteral("HHHH"));
        };
        // In the window an x unit is 547 / 2100 = 0.260 pixels and a y unit 613 / 2450 = 0.250. A
        // font scaled by units instead of by resolution would miss the millimetre bounds below.
        const QImage image =
            stretchedWindow ? window(QSize(547, 613), QSize(2100, 2450), draw) : page(dpi, draw);
        const QRect ink = inkBounds(image, image.rect());
        // Sans-serif capitals are about 0.7 em high: 12 pt is 4.23 mm, its capitals near 2.9 mm.
        const double capHeight = pixelsToMm(ink.height(), dpi);
        QVERIFY2(capHeight > 2.6 && capHeight < 3.3, qPrintable(QString::number(capHeight)));
        // Four capital H of about 0.72 em each give 2.9 em, near 12.2 mm at 12 points. Together
        // with the height this catches letters stretched in one direction only.
        const double width = pixelsToMm(ink.width(), dpi);
        QVERIFY2(width > 11 && width < 14.5, qPrintable(QString::number(width)));
    }

    void lineWidthsAreDotsOfA300DpiPage_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        // The width scales with dpi / 300: 2 dots become 4 pixels at 600 dpi and 1 pixel at 150
        // dpi.
        QTest::newRow("300 dpi") << 300 << 2;
        QTest::newRow("600 dpi") << 600 << 4;
        QTest::newRow("150 dpi keeps a hairline") << 150 << 1;
    }

    void lineWidthsAreDotsOfA300DpiPage() {
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        const QImage image = page(dpi, [](DrawingSurface& surface) {
            surface.setLineWidth(2);
            surface.drawLine(100, 1000, 2000, 1000);
        });
        const int middle = image.width() / 2;
        // A column one pixel wide across the middle of the page cuts the line away from its ends,
        // so the height of its ink is the line's thickness.
        QCOMPARE(inkBounds(image, QRect(middle, 0, 1, image.height())).height(), pixels);
    }

    void previewLinesAreScreenPixels() {
        // The page rule would give 2 * 96 / 300 = 0.64 pixels here; on a window a width of 2 stays
        // 2 pixels.
        const QImage image = window(QSize(400, 600), QSize(1350, 2400), [](DrawingSurface& surface) {
            surface.setLineWidth(2);
            surface.drawLine(100, 1200, 1200, 1200);
        });
        QCOMPARE(inkBounds(image, QRect(200, 0, 1, 600)).height(), 2);
    }

    void fills_data() {
        QTest::addColumn<bool>("filledBox");
        QTest::addColumn<int>("fillStyle");
        QTest::addColumn<QColor>("inside");
        QTest::newRow("box, transparent") << false << int(FillStyle::Transparent) << QColor(Qt::white);
        QTest::newRow("box, solid: fill colour") << false << int(FillStyle::Solid) << QColor(Qt::red);
        // The fill style and fill colour govern drawBox alone; a filled box shows the colour it
        // was given under either style.
        QTest::newRow("filled box, transparent: own colour")
            << true << int(FillStyle::Transparent) << QColor(50, 50, 150);
        QTest::newRow("filled box, solid: own colour")
            << true << int(FillStyle::Solid) << QColor(50, 50, 150);
    }

    void fills() {
        QFETCH(bool, filledBox);
        QFETCH(int, fillStyle);
        QFETCH(QColor, inside);
        const QImage image = page(254, [&](DrawingSurface& surface) {
            surface.setFillColour(Qt::red);
            surface.setFillStyle(FillStyle(fillStyle));
            if (filledBox)
                surface.drawFilledBox(500, 500, 900, 800, QColor(50, 50, 150));
            else
                surface.drawBox(500, 500, 900, 800);
        });
        // The centre of the box lies clear of its outline, and the second point lies past its
        // right edge at 900.
        QCOMPARE(image.pixelColor(700, 650), inside);
        QCOMPARE(image.pixelColor(1000, 650), QColor(Qt::white));
    }

    void solidFillStyleFillsFullCircles() {
        const QImage image = page(254, [](DrawingSurface& surface) {
            surface.setFillColour(QColor(224, 224, 224));
            surface.setFillStyle(FillStyle::Solid);
            surface.drawCircle(1000, 1000, 200);
        });
        QCOMPARE(image.pixelColor(1000, 1000), QColor(224, 224, 224));
        // The outline is drawn as well as the fill. Its rightmost point is 1000 + 200, and
        // rounding may put it on either of two pixels.
        QVERIFY(isInk(image.pixel(1200, 1000)) || isInk(image.pixel(1199, 1000)));
    }

    void arcRunsCounterClockwiseFromThreeOClock() {
        const QImage image = page(254, [](DrawingSurface& surface) {
            surface.setLineWidth(2);
            // The angles are in radians: 0.4 is about 23 degrees and 1.1 about 63.
            surface.drawCircle(1000, 1000, 300, std::nullopt, ArcAngles{0.4, 1.1});
        });
        const QRect ink = inkBounds(image, image.rect());
        QVERIFY(!ink.isEmpty());
        // Only the upper-right quadrant, between about 23 and 63 degrees above three o'clock.
        QVERIFY(ink.left() >= 1000 && ink.bottom() <= 1000);
        // The arc's upper end sets the left edge, 1000 + 300 * cos(1.1) = 1136, and its lower end
        // sets the bottom, 1000 - 300 * sin(0.4) = 883, as y grows downwards. Radii drawn to the
        // centre would pull the left edge to 1000 and fail here.
        QVERIFY(qAbs(ink.left() - (1000 + 300 * std::cos(1.1))) <= 3);
        QVERIFY(qAbs(ink.bottom() - (1000 - 300 * std::sin(0.4))) <= 3);
    }

    // The radius counts in x units. On a window, whose unit box stretches with it, the vertical radius
    // is aspect times the radius in y units, so a shape spans the units it is placed in; on a page it
    // is aspect times the horizontal one, so circles are round on paper even where the printable
    // area's proportions differ a little from the page scale's.
    void circleRadiiFollowTheSurface_data() {
        QTest::addColumn<bool>("onWindow");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<double>("width"); // pixels
        QTest::addColumn<double>("height");
        // 400 x 600 pixels spanning 1350 x 2400 units: an x unit 0.296 pixels, a y unit 0.25.
        QTest::newRow("window, circle") << true << 1.0 << 2 * 300 * 400 / 1350.0 << 2 * 300 * 600 / 2400.0;
        QTest::newRow("window, ellipse") << true << 0.5 << 2 * 300 * 400 / 1350.0 << 300 * 600 / 2400.0;
        // 2000 x 2970 pixels spanning 2100 x 2970 units.
        QTest::newRow("page, circle") << false << 1.0 << 2 * 300 * 2000 / 2100.0 << 2 * 300 * 2000 / 2100.0;
        QTest::newRow("page, ellipse") << false << 0.5 << 2 * 300 * 2000 / 2100.0 << 300 * 2000 / 2100.0;
    }

    void circleRadiiFollowTheSurface() {
        QFETCH(bool, onWindow);
        QFETCH(double, aspect);
        QFETCH(double, width);
        QFETCH(double, height);
        const auto draw = [&](DrawingSurface& surface) {
            surface.drawCircle(675, 1200, 300, std::nullopt, std::nullopt, aspect);
        };
        // The centre is the middle of the window's unit box, and the whole circle fits on either
        // surface, so no edge is clipped from the measurement.
        const QImage image = onWindow ? window(QSize(400, 600), QSize(1350, 2400), draw)
                                      : narrowPage(QSize(2000, 2970), QSize(2100, 2970), draw);
        const QRect ink = inkBounds(image, image.rect());
        QVERIFY2(qAbs(ink.width() - width) <= 2 && qAbs(ink.height() - height) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
    }

    void dottedOnlyAtWidthOne_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("gaps");
        QTest::newRow("width 1 dotted") << 1 << true;
        QTest::newRow("width 2 solid") << 2 << false;
    }

    void dottedOnlyAtWidthOne() {
        QFETCH(int, width);
        QFETCH(bool, gaps);
        const QImage image = page(300, [&](DrawingSurface& surface) {
            surface.setLineWidth(width);
            surface.setLineStyle(LineStyle::Dotted);
            surface.drawLine(200, 1000, 1800, 1000);
        });
        const QRect ink = inkBounds(image, QRect(0, 0, image.width(), image.height()));
        int blank = 0;
        // Counts the pixel columns without ink between the line's ends, leaving out 10 at each
        // side.
        for (int x = ink.left() + 10; x < ink.right() - 10; ++x) {
            if (inkBounds(image, QRect(x, ink.top(), 1, ink.height())).isEmpty())
                ++blank;
        }
        // The line is about 1600 * 300 / 254 = 1890 pixels long, so a dotted one needs more than
        // some 470 blank columns; a solid one has none.
        QCOMPARE(blank > ink.width() / 4, gaps);
    }

    void noBackgroundBehindText() {
        const QColor grey(224, 224, 224);
        const QImage image = page(254, [&](DrawingSurface& surface) {
            surface.drawFilledBox(100, 100, 1500, 300, grey);
            surface.setFontSize(18);
            surface.setCurrentX(150);
            surface.setCurrentY(120);
            surface.printText(QStringLiteral("MODULO MESSAGGIO"));
        });
        // The strip lies 10 units inside the box, which keeps the box's outline out of the text's
        // bounds.
        const QRect text = inkBounds(image, QRect(110, 110, 1380, 180));
        QVERIFY(!text.isEmpty());
        int white = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            // The comparison adds 1 for each pure white pixel. Glyph edges blend with the grey
            // below them, so white could only come from a background painted behind the text.
            for (int x = text.left(); x <= text.right(); ++x)
                white += image.pixelColor(x, y) == QColor(Qt::white);
        }
        QCOMPARE(white, 0);
    }
};

// Drawing text on an image needs the font support of a GUI application, so QTEST_GUILESS_MAIN
// would not do here.
QTEST_MAIN(TestSurface)
#include "test_surface.moc"
