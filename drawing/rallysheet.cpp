/*
 * Draws the rally time sheet on a DrawingSurface, from constexpr tables of shapes and texts in the
 * sheet's own units; a table entry that differs between the printed page and the preview holds
 * both versions. drawRallySheet resets the surface's state, then draws the column headings and
 * frame, one of two headings, the grid of car blocks and last the values. The surface is shared
 * state: colour, fill, line style, bold and text size set by one step stay in force for the next,
 * so the order of the steps matters. The car blocks are one table drawn again and again, 300 units
 * further down each time.
 */
#include "rallysheet.h"

#include "sheettext.h"

#include <QColor>

#include <algorithm>

namespace tablino {

namespace {

// Colours are held as QRgb so that the tables below can be constexpr; drawOutline turns them into
// QColor.
constexpr QRgb black = qRgb(0, 0, 0);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb lightGrey = qRgb(224, 224, 224);
constexpr QRgb darkBlue = qRgb(50, 50, 150);

// A filled box brings its own colour and is drawn even while the fill style is transparent, as the
// grey cells are. The other closed shapes pass one colour only and leave their inside to the
// surface's fill state.
enum class Shape { Box, FilledBox, Line, Circle, Ellipse, Arc };

// Corners of a box or ends of a line; a circle's centre and radius.
struct Outline {
    // For a circle, ellipse or arc, x1 and y1 are the centre, x2 is the radius and y2 is not read.
    int x1, y1, x2, y2;
};

// Packs a circle into the four numbers of an Outline: circle(190, 214, 16) gives {190, 214, 16,
// 0}, and drawOutline takes the 16 back out of x2.
constexpr Outline circle(int centreX, int centreY, int radius) {
    return {centreX, centreY, radius, 0};
}

// Passed to drawCircle for Shape::Ellipse alone; circles and arcs go without an aspect.
constexpr double ellipseAspect = 0.5;

// Place and width go together because a rendering may need both changed: the emblem's thick
// diagonal is 67 wide in print but 8 in the preview, with slightly different ends.
struct Stroke {
    Outline at;
    int width;
};

// A change of the surface's state made just before a shape.
enum class Before { Nothing, FillWhite, FillTransparent, Dotted };

// A shape of a heading; the preview has its own coordinates and widths.
struct HeadingShape {
    Shape shape;
    QRgb colour;
    Stroke printed;
    Stroke preview;
    // The change is not undone after the shape. In the pictogram the first arc sets Dotted, and
    // the two arcs after it say Nothing and are dotted too, so moving or inserting an entry can
    // change its neighbours.
    Before before = Before::Nothing;
    // Read for Shape::Arc only; other shapes leave it at its default.
    ArcAngles arc = {};
};

// A cell of the grid, the same in both renderings but for the line width.
struct Cell {
    // A cell carries no width: the caller sets the line width once before drawing a whole table of
    // cells.
    Shape shape;
    QRgb colour;
    Outline at;
};

// One entry serves every block; drawCarBlocks adds the block's offset to y, and the text size
// comes from the SheetStyle.
struct RowLabel {
    const char* text;
    int x, y; // from the top of block 1
};

// The value is a pointer to a member, so the table says which field of the sheet goes beside which
// label without holding any data.
struct Identification {
    SheetText label;
    QString RallySheetData::*value;
    TextSpot printed;
    TextSpot preview;
};

// Both y values are those of block 1 as it lies on the sheet, where its top edge is at 750. A
// value at 780 therefore lands at 780 + 2 * 300 = 1380 in the third block.
struct BlockValue {
    QString RallyCarBlock::*value;
    TextSpot printed; // y from the top of block 1
    TextSpot preview;
};

// Each heading sits inside its column of headingFrame, in the row from 650 to 750: "h" at x 440
// belongs to the cell from 400 to 500.
constexpr SheetText columnHeadings[] = {
    {"N° di gara", {170, 680, 10}, {160, 680, 8}}, {"h", {440, 680, 10}, {440, 680, 10}},
    {"'", {545, 680, 10}, {545, 680, 10}},         {"''", {640, 680, 10}, {640, 680, 10}},
    {"1/", {730, 680, 10}, {730, 680, 10}},        {"Note", {950, 680, 10}, {950, 680, 10}},
};

// The column edges (150, 350, 400, 500, 600, 700, 800, 1200) are repeated in blockCells, and the
// heading row ends at 750, where block 1 begins; move an edge in both tables or the columns no
// longer meet. The last line parts the heading's picture from the identification on its right.
constexpr Cell headingFrame[] = {
    {Shape::Box, black, {150, 150, 1200, 650}}, {Shape::Box, black, {150, 650, 350, 750}},
    {Shape::Box, black, {350, 650, 400, 750}},  {Shape::Box, black, {400, 650, 500, 750}},
    {Shape::Box, black, {500, 650, 600, 750}},  {Shape::Box, black, {600, 650, 700, 750}},
    {Shape::Box, black, {700, 650, 800, 750}},  {Shape::Box, black, {800, 650, 1200, 750}},
    {Shape::Line, black, {700, 150, 700, 650}},
};

constexpr SheetText federationName[] = {
    {"Federazione", {420, 202, 10}, {440, 190, 7}},
    {"Italiana", {420, 232, 10}, {440, 220, 7}},
    {"Cronometristi", {420, 262, 10}, {440, 250, 7}},
};

// The white hole in the emblem's big circle, well inside it in both renderings.
constexpr Outline printedDisc = circle(341, 237, 12);
// The disc's centre is about 11.3 units from that of the big circle (349, 229). In print it
// reaches 11.3 + 12 = 23.3 of a radius of 31, in the preview 11.3 + 10 = 21.3 of 25; a larger disc
// or a smaller circle must keep that margin.
constexpr Outline previewDisc = circle(341, 237, 10);

// The federation's emblem, in drawing order: its white shapes cut into the blue ones before them.
constexpr HeadingShape emblem[] = {
    {Shape::FilledBox, darkBlue, {{174, 214, 202, 294}, 2}, {{174, 214, 202, 294}, 1}},
    {Shape::Circle, darkBlue, {circle(190, 214, 16), 2}, {circle(190, 214, 12), 1}},
    {Shape::FilledBox, darkBlue, {{190, 198, 221, 226}, 2}, {{190, 198, 221, 226}, 1}},
    {Shape::FilledBox, darkBlue, {{202, 240, 214, 268}, 2}, {{202, 240, 214, 268}, 1}},
    {Shape::FilledBox, darkBlue, {{221, 175, 249, 196}, 2}, {{221, 175, 249, 196}, 1}},
    {Shape::FilledBox, darkBlue, {{221, 196, 224, 218}, 2}, {{221, 196, 224, 218}, 1}},
    {Shape::FilledBox, darkBlue, {{246, 196, 249, 218}, 2}, {{246, 196, 249, 218}, 1}},
    {Shape::FilledBox, darkBlue, {{221, 218, 249, 294}, 2}, {{221, 218, 249, 294}, 1}},
    {Shape::Circle, darkBlue, {circle(265, 214, 16), 2}, {circle(265, 214, 12), 1}},
    {Shape::Circle, darkBlue, {circle(265, 278, 16), 2}, {circle(265, 278, 12), 1}},
    {Shape::FilledBox, darkBlue, {{249, 214, 278, 278}, 2}, {{249, 214, 278, 278}, 1}},
    {Shape::FilledBox, darkBlue, {{265, 198, 349, 226}, 2}, {{265, 198, 349, 226}, 1}},
    {Shape::FilledBox, darkBlue, {{265, 266, 305, 294}, 2}, {{265, 266, 299, 294}, 1}},
    {Shape::Circle, darkBlue, {circle(349, 229, 31), 2}, {circle(349, 229, 25), 1}},
    {Shape::Line, darkBlue, {{353, 255, 402, 304}, 67}, {{350, 255, 400, 305}, 8}},
    {Shape::Circle, white, {printedDisc, 1}, {previewDisc, 1}, Before::FillWhite},
    {Shape::FilledBox, darkBlue, {{380, 294, 414, 278}, 1}, {{380, 294, 414, 278}, 1}},
    {Shape::FilledBox, white, {{340, 294, 450, 354}, 1}, {{340, 300, 450, 354}, 1}},
    {Shape::FilledBox, white, {{336, 228, 341, 295}, 1}, {{336, 228, 341, 295}, 1}},
    {Shape::FilledBox, darkBlue, {{308, 226, 336, 294}, 1}, {{308, 226, 336, 294}, 1}},
    {Shape::Line, white, {{394, 274, 414, 294}, 5}, {{380, 260, 412, 300}, 1}},
};

// The preview's texts lie 10 units up and to the left of the printed ones. Their size, 7, is the
// last one set by this heading, and the preview's row labels take it over.
constexpr SheetText ellipseTexts[] = {
    {"G.P.C. 'Rovereta'", {295, 405, 10}, {285, 395, 7}},
    {"RADIOASSISTENZA", {255, 475, 10}, {245, 465, 7}},
    {"PACKET - RADIO", {275, 545, 10}, {265, 535, 7}},
};

// Centred on x 425, halfway between the frame's left edge at 150 and the dividing line at 700.
constexpr HeadingShape clubEllipse{
    Shape::Ellipse, black, {circle(425, 500, 250), 5}, {circle(425, 490, 230), 1}};

// These are the last texts of the club's heading, so the preview's row labels come out at their
// size, 8.
constexpr SheetText clubTexts[] = {
    {"G.P.C. 'Rovereta'", {160, 210, 10}, {160, 210, 8}},
    {"RADIOASSISTENZA", {330, 540, 10}, {330, 540, 8}},
    {"PACKET RADIO", {360, 590, 10}, {360, 590, 8}},
};

// Two masts with their radio sets, a computer and the radio waves, in drawing order.
constexpr HeadingShape pictogram[] = {
    {Shape::FilledBox, black, {{235, 605, 305, 625}, 2}, {{235, 605, 305, 625}, 1}},
    {Shape::FilledBox, white, {{238, 608, 275, 618}, 2}, {{238, 608, 275, 618}, 1}},
    {Shape::Line, black, {{235, 608, 215, 608}, 2}, {{235, 608, 215, 608}, 1}},
    {Shape::Line, black, {{215, 608, 215, 580}, 2}, {{215, 608, 215, 580}, 1}},
    {Shape::Line, black, {{215, 580, 215, 380}, 11}, {{215, 580, 215, 380}, 2}},
    {Shape::Line, black, {{175, 540, 255, 560}, 11}, {{175, 540, 255, 560}, 2}},
    {Shape::Line, black, {{175, 560, 255, 540}, 11}, {{175, 560, 255, 540}, 2}},
    {Shape::FilledBox, black, {{535, 405, 655, 440}, 11}, {{535, 405, 655, 440}, 2}},
    {Shape::Box, black, {{553, 336, 637, 392}, 14}, {{553, 336, 637, 392}, 2}, Before::FillTransparent},
    {Shape::FilledBox, white, {{610, 415, 640, 420}, 2}, {{610, 415, 640, 420}, 1}},
    {Shape::FilledBox, white, {{610, 430, 640, 435}, 2}, {{610, 430, 640, 435}, 1}},
    {Shape::FilledBox, black, {{450, 420, 510, 440}, 2}, {{450, 420, 510, 440}, 1}},
    {Shape::FilledBox, white, {{453, 423, 490, 433}, 2}, {{453, 423, 490, 433}, 1}},
    {Shape::Line, black, {{435, 430, 450, 430}, 2}, {{435, 430, 450, 430}, 1}},
    {Shape::Line, black, {{435, 430, 435, 322}, 2}, {{435, 430, 435, 322}, 1}},
    {Shape::Line, black, {{510, 430, 535, 430}, 2}, {{510, 430, 535, 430}, 1}},
    {Shape::Line, black, {{435, 372, 435, 172}, 11}, {{435, 372, 435, 172}, 2}},
    {Shape::Line, black, {{395, 352, 475, 332}, 11}, {{395, 352, 475, 332}, 2}},
    {Shape::Line, black, {{395, 332, 475, 352}, 11}, {{395, 332, 475, 352}, 2}},
    {Shape::Arc, black, {circle(90, 610, 300), 1}, {circle(120, 620, 260), 1}, Before::Dotted, {0.4, 1.1}},
    {Shape::Arc, black, {circle(90, 610, 330), 1}, {circle(120, 620, 290), 1}, Before::Nothing, {0.35, 1.15}},
    {Shape::Arc, black, {circle(90, 610, 360), 1}, {circle(120, 620, 320), 1}, Before::Nothing, {0.3, 1.2}},
};

constexpr int blockCount = rallyBlockCount;
// Equal to the height of blockCells, 1050 - 750, so each block's top edge falls on the bottom edge
// of the one before.
constexpr int blockHeight = 300;

// Each label starts 20 or 30 units inside its 100-unit row.
constexpr RowLabel rowLabels[] = {
    {"F", 365, 780},
    {"I", 370, 880},
    {"T", 365, 980},
};

// One car block from the top of block 1; the grey cells of row I lie 2 units inside theirs and go
// first, so the outlines stay visible.
constexpr Cell blockCells[] = {
    {Shape::FilledBox, lightGrey, {602, 852, 698, 948}},
    {Shape::FilledBox, lightGrey, {702, 852, 798, 948}},
    // race number, row label
    {Shape::Box, black, {150, 750, 350, 1050}},
    {Shape::Box, black, {350, 750, 400, 1050}},
    // row F
    {Shape::Box, black, {400, 750, 500, 850}},
    {Shape::Box, black, {500, 750, 600, 850}},
    {Shape::Box, black, {600, 750, 700, 850}},
    {Shape::Box, black, {700, 750, 800, 850}},
    // row I
    {Shape::Box, black, {400, 850, 500, 950}},
    {Shape::Box, black, {500, 850, 600, 950}},
    {Shape::Box, black, {600, 850, 700, 950}},
    {Shape::Box, black, {700, 850, 800, 950}},
    // row T
    {Shape::Box, black, {400, 950, 500, 1050}},
    {Shape::Box, black, {500, 950, 600, 1050}},
    {Shape::Box, black, {600, 950, 700, 1050}},
    {Shape::Box, black, {700, 950, 800, 1050}},
    // notes
    {Shape::Box, black, {800, 750, 1200, 1050}},
};

// The printed sheet number and stage number stand out at 18 pt, 20 units above their labels.
constexpr Identification identification[] = {
    {{"Foglio N° ", {720, 330, 12}, {720, 330, 10}, "Foglio N°"},
     &RallySheetData::sheetNumber,
     {1100, 310, 18},
     {1140, 330, 10}},
    {{"Crono stop PS N° ", {720, 400, 12}, {720, 400, 10}, "Crono stop PS N°"},
     &RallySheetData::stageNumber,
     {1100, 380, 18},
     {1140, 400, 10}},
    {{"Data:", {720, 470, 12}, {720, 470, 10}}, &RallySheetData::date, {950, 470, 12}, {930, 470, 10}},
};

// In reading order.
constexpr BlockValue blockValues[] = {
    {&RallyCarBlock::fHours, {420, 780, 12}, {420, 780, 10}},
    {&RallyCarBlock::fMinutes, {520, 780, 12}, {520, 780, 10}},
    {&RallyCarBlock::fSeconds, {620, 780, 12}, {620, 780, 10}},
    {&RallyCarBlock::fFraction, {720, 780, 12}, {720, 780, 10}},
    {&RallyCarBlock::fNote, {820, 780, 12}, {820, 780, 10}},
    {&RallyCarBlock::fSecondNote, {820, 830, 12}, {820, 830, 10}},
    {&RallyCarBlock::raceNumber, {220, 865, 18}, {190, 865, 16}},
    {&RallyCarBlock::iHours, {420, 880, 12}, {420, 880, 10}},
    {&RallyCarBlock::iMinutes, {520, 880, 12}, {520, 880, 10}},
    {&RallyCarBlock::iNote, {820, 880, 12}, {820, 880, 10}},
    {&RallyCarBlock::iSecondNote, {820, 930, 12}, {820, 930, 10}},
    {&RallyCarBlock::tHours, {420, 980, 12}, {420, 980, 10}},
    {&RallyCarBlock::tMinutes, {520, 980, 12}, {520, 980, 10}},
    {&RallyCarBlock::tSeconds, {620, 980, 12}, {620, 980, 10}},
    {&RallyCarBlock::tFraction, {720, 980, 12}, {720, 980, 10}},
    {&RallyCarBlock::tNote, {820, 980, 12}, {820, 980, 10}},
};

// What differs between the renderings in the frame, the blocks and the rows; the shapes of a
// heading bring their own widths.
struct SheetStyle {
    int frameWidth;
    int blockWidth;
    int rowLabelSize;
    bool boldRows; // row labels and values
};

constexpr SheetStyle printedFederation{2, 5, 10, true};
constexpr SheetStyle printedClub{2, 2, 10, false};
// The preview's row labels keep the size of the heading's last texts.
constexpr SheetStyle previewStyle{1, 1, sizeInForce, true};

// The preview has one style for both headings; only the printed page tells them apart.
const SheetStyle& styleFor(RallyHeading heading, bool printed) {
    if (!printed)
        return previewStyle;
    // Whatever is not Club gets the federation's style here, while drawRallySheet draws the club's
    // heading for whatever is not Federation. A further heading would need both places changed.
    return heading == RallyHeading::Club ? printedClub : printedFederation;
}

// Draws one table shape moved down by y0. For the round shapes only the centre moves, since x2 is
// a radius.
void drawOutline(DrawingSurface& surface, Shape shape, QRgb rgb, const Outline& at, int y0 = 0,
                 const ArcAngles& arc = {}) {
    const QColor colour(rgb);
    switch (shape) {
    case Shape::Box:
        surface.drawBox(at.x1, at.y1 + y0, at.x2, at.y2 + y0, colour);
        break;
    case Shape::FilledBox:
        surface.drawFilledBox(at.x1, at.y1 + y0, at.x2, at.y2 + y0, colour);
        break;
    case Shape::Line:
        surface.drawLine(at.x1, at.y1 + y0, at.x2, at.y2 + y0, colour);
        break;
    case Shape::Circle:
        surface.drawCircle(at.x1, at.y1 + y0, at.x2, colour);
        break;
    case Shape::Ellipse:
        // No angles, so the outline is closed; the aspect is what sets it apart from a circle.
        surface.drawCircle(at.x1, at.y1 + y0, at.x2, colour, std::nullopt, ellipseAspect);
        break;
    case Shape::Arc:
        surface.drawCircle(at.x1, at.y1 + y0, at.x2, colour, arc);
        break;
    }
}

// The state change comes first, because the shape that asks for it must already be drawn with it.
void drawHeadingShape(DrawingSurface& surface, const HeadingShape& shape, bool printed) {
    switch (shape.before) {
    case Before::Nothing:
        break;
    case Before::FillWhite:
        surface.setFillColour(Qt::white);
        break;
    case Before::FillTransparent:
        surface.setFillStyle(FillStyle::Transparent);
        break;
    case Before::Dotted:
        surface.setLineStyle(LineStyle::Dotted);
        break;
    }
    const Stroke& stroke = printed ? shape.printed : shape.preview;
    surface.setLineWidth(stroke.width);
    drawOutline(surface, shape.shape, shape.colour, stroke.at, 0, shape.arc);
}

void drawFederationHeading(DrawingSurface& surface, bool printed) {
    surface.setBold(false);
    surface.setForeColour(QColor(darkBlue));
    surface.setFillColour(QColor(darkBlue));
    // The emblem's circles are drawn with this solid dark blue fill until the white disc changes
    // the fill colour; no circle follows the disc, so the blue need not be set again.
    surface.setFillStyle(FillStyle::Solid);
    for (const SheetText& text : federationName)
        placeSheetText(surface, text, printed);
    for (const HeadingShape& shape : emblem)
        drawHeadingShape(surface, shape, printed);

    // The emblem leaves a solid white fill behind. The ellipse is drawn after the texts inside it,
    // and the blocks' boxes after their row labels, so the fill must be transparent from here on.
    surface.setBold(true);
    surface.setForeColour(Qt::black);
    surface.setFillColour(Qt::black);
    surface.setFillStyle(FillStyle::Transparent);
    for (const SheetText& text : ellipseTexts)
        placeSheetText(surface, text, printed);
    drawHeadingShape(surface, clubEllipse, printed);
}

void drawClubHeading(DrawingSurface& surface, bool printed) {
    surface.setBold(false);
    for (const SheetText& text : clubTexts)
        placeSheetText(surface, text, printed);
    // The pictogram's own FillTransparent entry ends this solid fill, and the car blocks rely on
    // it: drawCarBlocks does not set a fill style.
    surface.setFillStyle(FillStyle::Solid);
    for (const HeadingShape& shape : pictogram)
        drawHeadingShape(surface, shape, printed);
    // The page keeps the dotted style, which no 2-pixel line shows; the preview goes back to solid.
    if (printed) {
        surface.setLineWidth(2);
    } else {
        surface.setLineWidth(1);
        // drawCarBlocks sets the width but no line style, so without this the preview's 1-wide
        // cell outlines would be dotted like the radio waves.
        surface.setLineStyle(LineStyle::Solid);
        surface.setBold(true);
    }
}

// Draws the empty grid for every block, whether or not there is a car for it.
void drawCarBlocks(DrawingSurface& surface, const SheetStyle& style) {
    surface.setBold(style.boldRows);
    surface.setForeColour(Qt::black);
    surface.setLineWidth(style.blockWidth);
    for (int k = 0; k < blockCount; ++k) {
        // Block k starts k * 300 below block 1: for k = 2 the race number's box runs from 750 +
        // 600 = 1350 to 1650.
        const int y0 = blockHeight * k;
        for (const RowLabel& label : rowLabels)
            placeText(surface, QString::fromUtf8(label.text), {label.x, label.y, style.rowLabelSize}, y0);
        for (const Cell& cell : blockCells)
            drawOutline(surface, cell.shape, cell.colour, cell.at, y0);
    }
}

void drawValues(DrawingSurface& surface, const RallySheetData& sheet, const SheetStyle& style, bool printed) {
    // Also decides the weight of the identification labels, so on the printed club sheet they are
    // not bold either.
    surface.setBold(style.boldRows);
    for (const Identification& row : identification) {
        placeSheetText(surface, row.label, printed);
        // Member access binds tighter than .*, so this reads the sheet's field that row.value
        // points to.
        placeText(surface, sheet.*row.value, printed ? row.printed : row.preview);
    }
    // Cars beyond the last block are left out, and with fewer cars, or none, the remaining blocks
    // stay as an empty grid.
    const int blocks = std::min<int>(sheet.blocks.size(), blockCount);
    for (int k = 0; k < blocks; ++k) {
        for (const BlockValue& value : blockValues)
            placeText(surface, sheet.blocks[k].*value.value, printed ? value.printed : value.preview,
                      blockHeight * k);
    }
}

} // namespace

// The heading must be drawn before the car blocks, which in the preview take over its last text
// size, and the values come after the blocks so that no cell is drawn over them.
void drawRallySheet(DrawingSurface& surface, const RallySheetData& sheet, RallyHeading heading,
                    RallyRendering rendering) {
    const bool printed = rendering == RallyRendering::Printed;
    const SheetStyle& style = styleFor(heading, printed);

    // Everything the sheet changes on its way is set before use, so a second drawing on the same
    // surface comes out the same. Bold is on from the start, as the printed frame sets it.
    surface.setBold(true);
    surface.setForeColour(Qt::black);
    surface.setFillColour(Qt::black);
    surface.setFillStyle(FillStyle::Transparent);
    // The printed club heading leaves the surface dotted, so a later sheet on the same surface
    // needs this.
    surface.setLineStyle(LineStyle::Solid);
    // Only the preview paints a background, and it must come before everything else because it
    // covers the whole sheet.
    if (!printed) {
        surface.setLineWidth(1);
        // The white page over the whole unit box.
        surface.drawFilledBox(0, 0, rallyPreviewLayout.unitWidth, rallyPreviewLayout.unitHeight,
                              QColor(white));
    }

    // Drawn before the frame's boxes, which leave the texts visible because the fill was made
    // transparent above.
    for (const SheetText& text : columnHeadings)
        placeSheetText(surface, text, printed);
    surface.setLineWidth(style.frameWidth);
    for (const Cell& cell : headingFrame)
        drawOutline(surface, cell.shape, cell.colour, cell.at);

    if (heading == RallyHeading::Federation)
        drawFederationHeading(surface, printed);
    else
        drawClubHeading(surface, printed);

    drawCarBlocks(surface, style);
    drawValues(surface, sheet, style, printed);
}

} // namespace tablino
