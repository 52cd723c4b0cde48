#include "drawing/previewimage.h"
#include "drawing/rallysheet.h"
#include "drawing/sheetpage.h"
#include "pagefixtures.h"
#include "station/stationwriter.h"
#include "tools/feed/samples.h"

#include <QtMath>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tablino;

Q_DECLARE_METATYPE(RallyHeading)
Q_DECLARE_METATYPE(RallyRendering)

namespace {

const QColor previewBackground(rallyPreviewBackground);

// The printed page at 254 dpi is one pixel per unit; the preview image maps its unit box over its pixels.
struct Rendered {
    QImage image;
    double pixelsPerUnitX;
    double pixelsPerUnitY;

    QPoint at(double x, double y) const {
        return QPoint(qFloor(x * pixelsPerUnitX), qFloor(y * pixelsPerUnitY));
    }
    // The pixels of a rectangle given in units.
    QRect area(double x1, double y1, double x2, double y2) const { return QRect(at(x1, y1), at(x2, y2)); }
    QRgb pixel(double x, double y) const { return image.pixel(at(x, y)); }
};

Rendered render(const RallySheetData& sheet, RallyHeading heading, RallyRendering rendering,
                const QColor& background = previewBackground) {
    const auto draw = [&](DrawingSurface& surface) { drawRallySheet(surface, sheet, heading, rendering); };
    if (rendering == RallyRendering::Printed)
        return {renderSheetPage(254, draw), 1.0, 1.0};
    const QImage image = renderPreview(rallyPreviewLayout, background, draw);
    return {image, double(image.width()) / rallyPreviewLayout.unitWidth,
            double(image.height()) / rallyPreviewLayout.unitHeight};
}

bool isBluish(QRgb pixel) {
    return qBlue(pixel) - qRed(pixel) > 30;
}

// The demo station's RALLY message: three cars, the end mark in block 4.
RallySheetData sampleSheet() {
    return rallySheetFromLines(sampleMessage(SampleKind::Rally).text.split('\n'));
}

RallySheetData blankSheet() {
    return rallySheetFromLines(QStringList(rallyLineCount, QString()));
}

// Five full cars whose notes fill their 12 columns.
RallySheetData fullSheet() {
    RallySheetData sheet;
    sheet.sheetNumber = QStringLiteral("88");
    sheet.stageNumber = QStringLiteral("88");
    sheet.date = QStringLiteral("28/08/2088");
    for (int k = 0; k < rallyBlockCount; ++k) {
        const QString w(12, QLatin1Char('8'));
        sheet.blocks.append(
            {"88", "88", "88", "8", w, w, "888", "88", "88", w, w, "88", "88", "88", "8", w, true});
    }
    return sheet;
}

void addEveryEditionAndRendering() {
    QTest::addColumn<RallyHeading>("heading");
    QTest::addColumn<RallyRendering>("rendering");
    QTest::newRow("main, printed") << RallyHeading::Federation << RallyRendering::Printed;
    QTest::newRow("main, preview") << RallyHeading::Federation << RallyRendering::Preview;
    QTest::newRow("club, printed") << RallyHeading::Club << RallyRendering::Printed;
    QTest::newRow("club, preview") << RallyHeading::Club << RallyRendering::Preview;
}

} // namespace

class TestRallySheet : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { requireFonts(); }
    void emblemColourOnlyInMainEdition_data() { addEveryEditionAndRendering(); }
    void emblemColourOnlyInMainEdition();
    void fixedSheetWithBlankMessage_data() { addEveryEditionAndRendering(); }
    void fixedSheetWithBlankMessage();
    void gridWidthByEdition_data();
    void gridWidthByEdition();
    void nothingOutsideTheSheet_data() { addEveryEditionAndRendering(); }
    void nothingOutsideTheSheet();
    void numbersStandOutOnlyOnPaper_data();
    void numbersStandOutOnlyOnPaper();
    void clubArcsAreDotted_data();
    void clubArcsAreDotted();
    void clubArcsFollowTheirRadii_data() { clubArcsAreDotted_data(); }
    void clubArcsFollowTheirRadii();
    void headingEllipseSpansItsUnits_data();
    void headingEllipseSpansItsUnits();
    void previewPageCoversTheInside_data();
    void previewPageCoversTheInside();
    void headingCellsOverTheirColumns_data() { addEveryEditionAndRendering(); }
    void headingCellsOverTheirColumns();
    void valuesInTheirCells_data();
    void valuesInTheirCells();
    void secondDrawingOnTheSameSurfaceIsTheSame_data() { addEveryEditionAndRendering(); }
    void secondDrawingOnTheSameSurfaceIsTheSame();
};

void TestRallySheet::emblemColourOnlyInMainEdition() {
    QFETCH(RallyHeading, heading);
    QFETCH(RallyRendering, rendering);
    const Rendered page = render(sampleSheet(), heading, rendering);

    const QRgb darkBlue = qRgb(50, 50, 150);
    const int blue =
        countPixels(page.image, [&](QRgb pixel) { return (pixel & 0xffffff) == (darkBlue & 0xffffff); });
    const QRect bluish = pixelBounds(page.image, page.image.rect(), isBluish);
    if (heading == RallyHeading::Club) {
        QCOMPARE(blue, 0);
        QVERIFY(bluish.isNull());
        return;
    }
    QVERIFY2(blue > 5000 * page.pixelsPerUnitX * page.pixelsPerUnitY, qPrintable(QString::number(blue)));
    // Emblem and federation name, inside the left part of the heading frame.
    QVERIFY(page.area(150, 150, 700, 400).contains(bluish));
}

void TestRallySheet::fixedSheetWithBlankMessage() {
    QFETCH(RallyHeading, heading);
    QFETCH(RallyRendering, rendering);
    const Rendered page = render(blankSheet(), heading, rendering);

    // Labels of the identification area.
    QVERIFY(!pixelBounds(page.image, page.area(720, 330, 900, 380), isInk).isNull());
    QVERIFY(!pixelBounds(page.image, page.area(720, 400, 1000, 450), isInk).isNull());
    QVERIFY(!pixelBounds(page.image, page.area(720, 470, 800, 520), isInk).isNull());
    // Column headings.
    QVERIFY(!pixelBounds(page.image, page.area(160, 680, 340, 740), isInk).isNull());
    QVERIFY(!pixelBounds(page.image, page.area(950, 680, 1100, 740), isInk).isNull());
    // "RADIOASSISTENZA" of the club heading.
    const QRect clubText =
        heading == RallyHeading::Club ? page.area(330, 540, 550, 580) : page.area(255, 475, 550, 520);
    QVERIFY(!pixelBounds(page.image, clubText, isInk).isNull());

    for (int k = 0; k < rallyBlockCount; ++k) {
        const int y0 = 300 * k;
        QVERIFY2(page.pixel(650, 900 + y0) == qRgb(224, 224, 224),
                 qPrintable(QStringLiteral("block %1").arg(k + 1)));
        QVERIFY(page.pixel(750, 900 + y0) == qRgb(224, 224, 224));
        // No grey in the other cells of row I, nor in row F.
        QVERIFY(page.pixel(450, 900 + y0) == qRgb(255, 255, 255));
        QVERIFY(page.pixel(650, 800 + y0) == qRgb(255, 255, 255));
        // Row labels F, I, T.
        for (const int row : {780, 880, 980})
            QVERIFY(!pixelBounds(page.image, page.area(360, row + y0, 398, row + y0 + 45), isInk).isNull());
        // Grid: the bottom edge of the block across the race-number cell, and the grey cells' outlines.
        QVERIFY(!pixelBounds(page.image, page.area(240, 1045 + y0, 260, 1055 + y0), isInk).isNull());
        QVERIFY(!pixelBounds(page.image, page.area(645, 848 + y0, 655, 852 + y0), isInk).isNull());
        // Empty cells hold no ink: nothing was read.
        QVERIFY(pixelBounds(page.image, page.area(160, 760 + y0, 340, 1040 + y0), isInk).isNull());
        QVERIFY(pixelBounds(page.image, page.area(810, 760 + y0, 1190, 1040 + y0), isInk).isNull());
    }
}

void TestRallySheet::gridWidthByEdition_data() {
    QTest::addColumn<RallyHeading>("heading");
    QTest::addColumn<RallyRendering>("rendering");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("maxWidth");
    // Printer dots of a 300-dpi page on the 254-dpi image: 5 dots = 4.2 pixels, 2 dots = 1.7.
    QTest::newRow("main, printed: 5") << RallyHeading::Federation << RallyRendering::Printed << 4 << 5;
    QTest::newRow("club, printed: 2 and solid") << RallyHeading::Club << RallyRendering::Printed << 1 << 2;
    QTest::newRow("main, preview: 1") << RallyHeading::Federation << RallyRendering::Preview << 1 << 1;
    QTest::newRow("club, preview: 1") << RallyHeading::Club << RallyRendering::Preview << 1 << 1;
}

void TestRallySheet::gridWidthByEdition() {
    QFETCH(RallyHeading, heading);
    QFETCH(RallyRendering, rendering);
    QFETCH(int, minWidth);
    QFETCH(int, maxWidth);
    const Rendered page = render(blankSheet(), heading, rendering);

    // The rule between rows F and I of the last block, across the hours cell: no gap anywhere (solid),
    // as thick as the width asks.
    const QRect rule = page.area(410, 2040, 490, 2060);
    for (int x = rule.left(); x <= rule.right(); ++x) {
        int thickness = 0;
        for (int y = rule.top(); y <= rule.bottom(); ++y)
            thickness += isInk(page.image.pixel(x, y)) ? 1 : 0;
        QVERIFY2(thickness >= minWidth && thickness <= maxWidth,
                 qPrintable(QStringLiteral("x %1: %2 pixels").arg(x).arg(thickness)));
    }
}

void TestRallySheet::nothingOutsideTheSheet() {
    QFETCH(RallyHeading, heading);
    QFETCH(RallyRendering, rendering);
    const Rendered page = render(fullSheet(), heading, rendering);

    // The widest line (5 dots) reaches a few units beyond the sheet's edges; nothing else does.
    const QRect sheet = page.area(150, 150, 1200, 2250).adjusted(-4, -4, 4, 4);
    const QRect drawn =
        pixelBounds(page.image, page.image.rect(), [](QRgb pixel) { return pixel != qRgb(255, 255, 255); });
    QVERIFY2(sheet.contains(drawn), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(drawn.x())
                                                   .arg(drawn.y())
                                                   .arg(drawn.width())
                                                   .arg(drawn.height())));
    QVERIFY(drawn.bottom() >= page.at(0, 2248).y());
}

void TestRallySheet::numbersStandOutOnlyOnPaper_data() {
    QTest::addColumn<RallyRendering>("rendering");
    QTest::addColumn<double>("minRatio");
    QTest::addColumn<double>("maxRatio");
    // 18 pt beside 12 pt on paper; in the preview the sheet number is 10 pt like its label.
    QTest::newRow("printed") << RallyRendering::Printed << 1.3 << 1.7;
    QTest::newRow("preview") << RallyRendering::Preview << 0.8 << 1.2;
}

void TestRallySheet::numbersStandOutOnlyOnPaper() {
    QFETCH(RallyRendering, rendering);
    QFETCH(double, minRatio);
    QFETCH(double, maxRatio);
    const Rendered page = render(fullSheet(), RallyHeading::Federation, rendering);

    // The digits of the sheet number against the capital F of its label.
    const QRect number = pixelBounds(page.image, page.area(1090, 290, 1195, 380), isInk);
    const QRect capitalF = pixelBounds(page.image, page.area(715, 320, 735, 390), isInk);
    QVERIFY(!number.isNull() && !capitalF.isNull());
    const double ratio = double(number.height()) / capitalF.height();
    QVERIFY2(ratio >= minRatio && ratio <= maxRatio, qPrintable(QString::number(ratio)));
    // On paper the number stands higher than its label.
    if (rendering == RallyRendering::Printed)
        QVERIFY(number.top() < capitalF.top());

    // The race number against the hours of row I beside it (16 pt beside 10 pt in the preview).
    const QRect race = pixelBounds(page.image, page.area(160, 760, 340, 1040), isInk);
    const QRect hours = pixelBounds(page.image, page.area(410, 860, 490, 940), isInk);
    QVERIFY(double(race.height()) / hours.height() > 1.3);
}

void TestRallySheet::clubArcsAreDotted_data() {
    QTest::addColumn<RallyRendering>("rendering");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QList<int>>("radii");
    QTest::newRow("printed") << RallyRendering::Printed << QPoint(90, 610) << QList<int>{300, 330, 360};
    QTest::newRow("preview") << RallyRendering::Preview << QPoint(120, 620) << QList<int>{260, 290, 320};
}

void TestRallySheet::clubArcsAreDotted() {
    QFETCH(RallyRendering, rendering);
    QFETCH(QPoint, centre);
    QFETCH(QList<int>, radii);
    const Rendered page = render(blankSheet(), RallyHeading::Club, rendering);

    for (const int radius : radii) {
        // Along the middle of the arc, in steps of about one pixel, looking across the arc: a solid arc
        // inks some 80 % of the steps, a dotted one about a third. The radius counts in x units across
        // and in y units up.
        const double pixels = radius * page.pixelsPerUnitX;
        const QPointF middle(centre.x() * page.pixelsPerUnitX, centre.y() * page.pixelsPerUnitY);
        int inked = 0;
        int steps = 0;
        for (double angle = 0.55; angle < 0.95; angle += 0.7 / pixels, ++steps) {
            const QPointF outwards(qCos(angle), -qSin(angle));
            const QPointF onArc = middle + QPointF(outwards.x() * radius * page.pixelsPerUnitX,
                                                   outwards.y() * radius * page.pixelsPerUnitY);
            bool ink = false;
            for (double across = -1.5; across <= 1.5; across += 0.5)
                ink = ink || isInk(page.image.pixel((onArc + outwards * across).toPoint()));
            inked += ink ? 1 : 0;
        }
        const double share = double(inked) / steps;
        QVERIFY2(share > 0.15 && share < 0.6,
                 qPrintable(QStringLiteral("radius %1: %2").arg(radius).arg(share)));
    }
}

void TestRallySheet::clubArcsFollowTheirRadii() {
    QFETCH(RallyRendering, rendering);
    QFETCH(QPoint, centre);
    QFETCH(QList<int>, radii);
    const Rendered page = render(blankSheet(), RallyHeading::Club, rendering);

    // In the part of the ring that all three arcs cross and nothing else touches, every ink pixel lies
    // on one of them, its distance from the centre counted in x units across and y units up; however
    // the preview stretches its units, the arcs land where its coordinates put them.
    const int outer = radii.last() + 20;
    QList<int> inkOnArc(radii.size(), 0);
    QStringList strays;
    const QRect around = page.area(centre.x(), centre.y() - outer, centre.x() + outer, centre.y());
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            const double across = (x + 0.5) / page.pixelsPerUnitX - centre.x();
            const double up = centre.y() - (y + 0.5) / page.pixelsPerUnitY;
            const double angle = std::atan2(up, across);
            const double distance = std::hypot(across, up);
            if (angle < 0.45 || angle > 1.05 || distance < radii.first() - 20 || distance > outer ||
                !isInk(page.image.pixel(x, y)))
                continue;
            const auto nearest = std::min_element(radii.cbegin(), radii.cend(), [&](int a, int b) {
                return qAbs(distance - a) < qAbs(distance - b);
            });
            // How far the pixel's centre lies off the arc, across it, in pixels.
            const double miss = qAbs(distance - *nearest) * std::hypot(qCos(angle) * page.pixelsPerUnitX,
                                                                       qSin(angle) * page.pixelsPerUnitY);
            if (miss <= 1)
                ++inkOnArc[nearest - radii.cbegin()];
            else
                strays << QStringLiteral("(%1, %2) at %3").arg(x).arg(y).arg(distance, 0, 'f', 1);
        }
    }
    QVERIFY2(strays.isEmpty(), qPrintable(strays.mid(0, 5).join(QStringLiteral(", "))));
    // Each dotted arc inks at least a fifth of its length there.
    for (int k = 0; k < radii.size(); ++k) {
        const double lengthInPixels = 0.6 * radii[k] * std::min(page.pixelsPerUnitX, page.pixelsPerUnitY);
        QVERIFY2(inkOnArc[k] > 0.2 * lengthInPixels,
                 qPrintable(QStringLiteral("radius %1: %2 pixels").arg(radii[k]).arg(inkOnArc[k])));
    }
}

void TestRallySheet::headingEllipseSpansItsUnits_data() {
    QTest::addColumn<RallyRendering>("rendering");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("radius");
    QTest::addColumn<double>("halfLineWidth"); // pixels
    // Aspect 0.5: on paper x 175 to 675 and y 375 to 625 (5 dots of a 300-dpi page, 4.2 pixels); in
    // the preview x 195 to 655 and y 375 to 605, whatever the window does to the units' proportions.
    QTest::newRow("printed") << RallyRendering::Printed << QPoint(425, 500) << 250 << 2.1;
    QTest::newRow("preview") << RallyRendering::Preview << QPoint(425, 490) << 230 << 0.5;
}

void TestRallySheet::headingEllipseSpansItsUnits() {
    QFETCH(RallyRendering, rendering);
    QFETCH(QPoint, centre);
    QFETCH(int, radius);
    QFETCH(double, halfLineWidth);
    const Rendered page = render(blankSheet(), RallyHeading::Federation, rendering);

    // Through the middle of the ellipse, within the heading frame: the club texts lie inside it, the
    // emblem and the federation name above and left of these strips.
    const QRect upDown = pixelBounds(page.image, page.area(420, 358, 430, 645), isInk);
    const QRect across = pixelBounds(page.image, page.area(160, centre.y() - 5, 690, centre.y() + 5), isInk);
    const QRectF expected(QPointF((centre.x() - radius) * page.pixelsPerUnitX,
                                  (centre.y() - radius / 2.0) * page.pixelsPerUnitY),
                          QPointF((centre.x() + radius) * page.pixelsPerUnitX,
                                  (centre.y() + radius / 2.0) * page.pixelsPerUnitY));
    // Pixel centres against the ellipse's line.
    const QRectF found(QPointF(across.left() + 0.5, upDown.top() + 0.5),
                       QPointF(across.right() + 0.5, upDown.bottom() + 0.5));
    const double tolerance = halfLineWidth + 1;
    const auto describe = [](const QRectF& r) {
        return QStringLiteral("x %1 to %2, y %3 to %4")
            .arg(r.left(), 0, 'f', 1)
            .arg(r.right(), 0, 'f', 1)
            .arg(r.top(), 0, 'f', 1)
            .arg(r.bottom(), 0, 'f', 1);
    };
    QVERIFY2(qAbs(found.left() - expected.left()) <= tolerance &&
                 qAbs(found.right() - expected.right()) <= tolerance &&
                 qAbs(found.top() - expected.top()) <= tolerance &&
                 qAbs(found.bottom() - expected.bottom()) <= tolerance,
             qPrintable(QStringLiteral("ink %1, ellipse %2").arg(describe(found), describe(expected))));
}

void TestRallySheet::previewPageCoversTheInside_data() {
    QTest::addColumn<RallyHeading>("heading");
    QTest::newRow("main") << RallyHeading::Federation;
    QTest::newRow("club") << RallyHeading::Club;
}

void TestRallySheet::previewPageCoversTheInside() {
    QFETCH(RallyHeading, heading);
    // A window background that no black-on-white text can produce.
    const QRgb magenta = qRgb(255, 0, 255);
    const Rendered page = render(sampleSheet(), heading, RallyRendering::Preview, QColor(magenta));
    QCOMPARE(countPixels(page.image, [&](QRgb pixel) { return pixel == magenta; }), 0);
    // The margin left and above the sheet is white.
    QVERIFY(pixelBounds(page.image, page.area(0, 0, 145, 2400), [](QRgb pixel) {
                return pixel != qRgb(255, 255, 255);
            }).isNull());
}

// Across the row of column headings, under their words, the only rules are the cells' edges, where the
// car blocks have theirs.
void TestRallySheet::headingCellsOverTheirColumns() {
    QFETCH(RallyHeading, heading);
    QFETCH(RallyRendering, rendering);
    const Rendered page = render(blankSheet(), heading, rendering);

    const int y = page.at(0, 738).y();
    QList<double> rules; // the middle of each run of ink, in units
    int runStart = -1;
    for (int x = page.at(140, 0).x(); x <= page.at(1210, 0).x(); ++x) {
        const bool ink = isInk(page.image.pixel(x, y));
        if (ink && runStart < 0)
            runStart = x;
        if (!ink && runStart >= 0) {
            rules << (runStart + x) / 2.0 / page.pixelsPerUnitX;
            runStart = -1;
        }
    }
    const QList<int> edges{150, 350, 400, 500, 600, 700, 800, 1200};
    QString found;
    for (const double rule : rules)
        found += QStringLiteral(" %1").arg(rule, 0, 'f', 1);
    QVERIFY2(rules.size() == edges.size(), qPrintable(found));
    // Within a pixel and a half of the edge, as the lines' widths round.
    const double tolerance = 1.5 / page.pixelsPerUnitX + 3;
    for (qsizetype k = 0; k < edges.size(); ++k)
        QVERIFY2(qAbs(rules[k] - edges[k]) <= tolerance, qPrintable(found));
}

void TestRallySheet::valuesInTheirCells_data() {
    QTest::addColumn<RallyRendering>("rendering");
    QTest::addColumn<int>("raceDigitFrom"); // units: two spaces into the race-number cell
    QTest::newRow("printed") << RallyRendering::Printed << 240;
    QTest::newRow("preview") << RallyRendering::Preview << 220;
}

void TestRallySheet::valuesInTheirCells() {
    QFETCH(RallyRendering, rendering);
    QFETCH(int, raceDigitFrom);
    // Car 1 of the sample: race number "  7", row F 10 31 05 4, row I 10 33, row T 00 02 47 6.
    const Rendered page = render(sampleSheet(), RallyHeading::Federation, rendering);
    const auto inkIn = [&](int x1, int y1, int x2, int y2) {
        return !pixelBounds(page.image, page.area(x1 + 4, y1 + 4, x2 - 4, y2 - 4), isInk).isNull();
    };
    for (const int y : {750, 850, 950}) {
        QVERIFY(inkIn(400, y, 500, y + 100)); // hours of F, I, T
        QVERIFY(inkIn(500, y, 600, y + 100));
    }
    for (const int y : {750, 950}) {
        QVERIFY(inkIn(600, y, 700, y + 100)); // seconds and fraction of F and T
        QVERIFY(inkIn(700, y, 800, y + 100));
    }
    QVERIFY(!inkIn(600, 850, 700, 950)); // row I has no seconds
    // "  7": the digit two character widths to the right of the cell's text position.
    const QRect race = pixelBounds(page.image, page.area(160, 760, 340, 1040), isInk);
    QVERIFY2(race.left() > page.at(raceDigitFrom, 0).x(),
             qPrintable(QString::number(race.left() / page.pixelsPerUnitX)));
    // The end mark in block 4: only its row F values (empty there), the grid stays empty.
    QVERIFY(!inkIn(400, 1650, 500, 1750));
    QVERIFY(!inkIn(150, 1650, 350, 1950));
}

void TestRallySheet::secondDrawingOnTheSameSurfaceIsTheSame() {
    QFETCH(RallyHeading, heading);
    QFETCH(RallyRendering, rendering);
    const RallySheetData sheet = sampleSheet();
    const auto once = [&](DrawingSurface& surface) { drawRallySheet(surface, sheet, heading, rendering); };
    // The other heading first leaves its own state behind (colours, widths, dotted style, sizes).
    const RallyHeading other = heading == RallyHeading::Club ? RallyHeading::Federation : RallyHeading::Club;
    const auto afterAnother = [&](DrawingSurface& surface) {
        drawRallySheet(surface, blankSheet(), other, rendering);
        if (rendering == RallyRendering::Printed)
            surface.drawFilledBox(0, 0, 2100, 2970, QColor(Qt::white));
        drawRallySheet(surface, sheet, heading, rendering);
    };
    if (rendering == RallyRendering::Printed) {
        QVERIFY(renderSheetPage(100, once) == renderSheetPage(100, afterAnother));
    } else {
        QVERIFY(renderPreview(rallyPreviewLayout, previewBackground, once) ==
                renderPreview(rallyPreviewLayout, previewBackground, afterAnother));
    }
}

QTEST_MAIN(TestRallySheet)
#include "test_rallysheet.moc"
