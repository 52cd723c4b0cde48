#include "procivform.h"

#include "sheettext.h"
#include "station/stationfiles.h"

namespace tablino {

namespace {

// Decides how a row's corners are read: a box uses them as opposite corners, a rule as the two
// ends of one straight line. The rules are B23, B40 and B41; B23 stands at 1205, five units right
// of the boxes ending at 1200, and so makes a double line with their edge.
enum class Shape { Box, Rule };

// In the tables x1, y1 is the upper left and x2, y2 the lower right, with y growing down the
// sheet. A rule has one pair equal: B23 keeps x at 1205 and is upright, B41 keeps y at 2245 and
// lies flat.
struct Corners {
    int x1, y1, x2, y2;
};

// Neighbouring boxes share their edges by repeating the same number, as B2 ends at x 500 where B3
// begins. Moving an edge therefore means changing each box that touches it, in both sets of
// corners, or the grid shows a gap or a doubled line.
struct FormLine {
    Shape shape;
    Corners printed;
    Corners preview;
};

// Holds no font size, unlike TextSpot, because printed entries share one size that is added when
// they are drawn. A y of nextLine places the entry below the text before it instead of at a fixed
// height.
struct EntrySpot {
    int x, y;
};

// Printed entries are all 12 points.
struct EntryPlace {
    EntrySpot printed;
    // The preview needs a size for each entry: 10 for entries 19 to 31, the address and message
    // rows, and 8 for the small boxes around them.
    TextSpot preview;
};

// The same size as the printed captions T29 to T33. Entry 19 starts at the height of "DA:" (1250),
// and entries 20 to 22 follow by nextLine as the captions do, so a different size here could put
// them out of step with "A:", "PERCO:" and "PROTOCOLLO:".
constexpr int printedEntrySize = 12;

// The grid in drawing order; the preview leaves out the page's top margin (400 units higher) and
// keeps only the lower strip of the identification number's box.
constexpr FormLine formLines[] = {
    {Shape::Box, {150, 500, 1950, 2800}, {150, 100, 1950, 2400}},      // the whole form
    {Shape::Box, {150, 500, 500, 600}, {150, 100, 500, 200}},          // the empty box before the title
    {Shape::Box, {500, 500, 1500, 600}, {500, 100, 1500, 200}},        // the title
    {Shape::Box, {150, 600, 1500, 700}, {150, 200, 1500, 300}},        // the emergency
    {Shape::Box, {150, 700, 600, 750}, {150, 300, 600, 350}},          // the qualification's heading
    {Shape::Box, {600, 700, 1500, 750}, {600, 300, 1500, 350}},        // the centre's space, its heading
    {Shape::Box, {1500, 500, 1950, 750}, {1500, 300, 1950, 350}},      // the identification number
    {Shape::Box, {150, 750, 600, 900}, {150, 350, 600, 500}},          // the qualification: PA - P - U - O
    {Shape::Box, {600, 750, 1950, 900}, {600, 350, 1950, 500}},        // the centre's space: CT, CTM, RM
    {Shape::Box, {150, 900, 600, 950}, {150, 500, 600, 550}},          // the precedence's heading
    {Shape::Box, {600, 900, 1200, 950}, {600, 500, 1200, 550}},        // the secrecy's heading
    {Shape::Box, {1200, 900, 1950, 950}, {1200, 500, 1950, 550}},      // the centre's second heading
    {Shape::Box, {150, 950, 375, 1050}, {150, 550, 375, 650}},         // "Ordinario"
    {Shape::Box, {375, 950, 600, 1050}, {375, 550, 600, 650}},         // "Urgente"
    {Shape::Box, {150, 1050, 375, 1100}, {150, 650, 375, 700}},        // the mark under "Ordinario"
    {Shape::Box, {375, 1050, 600, 1100}, {375, 650, 600, 700}},        // the mark under "Urgente"
    {Shape::Box, {600, 950, 800, 1050}, {600, 550, 800, 650}},         // "Non classificato"
    {Shape::Box, {800, 950, 1000, 1050}, {800, 550, 1000, 650}},       // "Riservato"
    {Shape::Box, {1000, 950, 1200, 1050}, {1000, 550, 1200, 650}},     // "Segreto"
    {Shape::Box, {600, 1050, 800, 1100}, {600, 650, 800, 700}},        // the mark under "Non classificato"
    {Shape::Box, {800, 1050, 1000, 1100}, {800, 650, 1000, 700}},      // the mark under "Riservato"
    {Shape::Box, {1000, 1050, 1200, 1100}, {1000, 650, 1200, 700}},    // the mark under "Segreto"
    {Shape::Rule, {1205, 900, 1205, 1100}, {1205, 500, 1205, 700}},    // the centre's doubled left edge
    {Shape::Box, {1205, 900, 1950, 950}, {1205, 500, 1950, 550}},      // the centre's second heading again
    {Shape::Box, {1205, 950, 1350, 1050}, {1205, 550, 1350, 650}},     // the reception time's heading
    {Shape::Box, {1350, 950, 1550, 1050}, {1350, 550, 1550, 650}},     // the transmission time's heading
    {Shape::Box, {1550, 950, 1950, 1050}, {1550, 550, 1950, 650}},     // the transmission system's heading
    {Shape::Box, {1550, 1050, 1650, 1100}, {1550, 650, 1650, 700}},    // "Tele"
    {Shape::Box, {1650, 1050, 1750, 1100}, {1650, 650, 1750, 700}},    // "Fono"
    {Shape::Box, {1750, 1050, 1850, 1100}, {1750, 650, 1850, 700}},    // "Cor"
    {Shape::Box, {1850, 1050, 1950, 1100}, {1850, 650, 1950, 700}},    // "Fax"
    {Shape::Box, {150, 1100, 600, 1200}, {150, 700, 600, 800}},        // the date
    {Shape::Box, {600, 1100, 1200, 1200}, {600, 700, 1200, 800}},      // the time
    {Shape::Box, {1205, 1050, 1350, 1200}, {1205, 650, 1350, 800}},    // the reception time
    {Shape::Box, {1350, 1050, 1550, 1200}, {1350, 650, 1550, 800}},    // the transmission time
    {Shape::Box, {1550, 1100, 1650, 1200}, {1550, 700, 1650, 800}},    // the mark under "Tele"
    {Shape::Box, {1650, 1100, 1750, 1200}, {1650, 700, 1750, 800}},    // the mark under "Fono"
    {Shape::Box, {1750, 1100, 1850, 1200}, {1750, 700, 1850, 800}},    // the mark under "Cor"
    {Shape::Box, {1850, 1100, 1950, 1200}, {1850, 700, 1950, 800}},    // the mark under "Fax"
    {Shape::Rule, {1200, 2210, 1900, 2210}, {1200, 1810, 1900, 1810}}, // the signature's line
    {Shape::Rule, {150, 2245, 1950, 2245}, {150, 1845, 1950, 1845}},   // the rule under the message text
    {Shape::Box, {150, 2250, 450, 2450}, {150, 1850, 450, 2050}},      // the key
    {Shape::Box, {450, 2250, 1100, 2450}, {450, 1850, 1100, 2050}},    // the authorising person's approval
    {Shape::Box, {1100, 2250, 1950, 2450}, {1100, 1850, 1950, 2050}},  // the receiving body's signature
    {Shape::Box, {150, 2450, 450, 2650}, {150, 2050, 450, 2250}},      // the operator's space
    {Shape::Box, {450, 2450, 850, 2500}, {450, 2050, 850, 2100}},      // the reception's heading
    {Shape::Box, {450, 2500, 650, 2650}, {450, 2100, 650, 2250}},      // the reception's MHz
    {Shape::Box, {650, 2500, 850, 2650}, {650, 2100, 850, 2250}},      // the reception's operator
    {Shape::Box, {850, 2450, 1250, 2500}, {850, 2050, 1250, 2100}},    // the transmission's heading
    {Shape::Box, {850, 2500, 1050, 2650}, {850, 2100, 1050, 2250}},    // the transmission's MHz
    {Shape::Box, {1050, 2500, 1250, 2650}, {1050, 2100, 1250, 2250}},  // the transmission's operator
    {Shape::Box, {1250, 2450, 1950, 2500}, {1250, 2050, 1950, 2100}},  // the notes' heading
    {Shape::Box, {1250, 2500, 1950, 2650}, {1250, 2100, 1950, 2250}},  // the notes
    {Shape::Box, {150, 2650, 510, 2800}, {150, 2250, 510, 2400}},      // the monitoring values' heading
    {Shape::Box, {510, 2650, 870, 2800}, {510, 2250, 870, 2400}},      // QRM disturbances
    {Shape::Box, {870, 2650, 1230, 2800}, {870, 2250, 1230, 2400}},    // QRN interference
    {Shape::Box, {1230, 2650, 1590, 2800}, {1230, 2250, 1590, 2400}},  // Santiago
    {Shape::Box, {1590, 2650, 1950, 2800}, {1590, 2250, 1950, 2400}},  // Radio
};

constexpr SheetText fixedTexts[] = {
    // The heading: title and identification number.
    {"MODULO MESSAGGIO", {650, 510, 18}, {650, 110, 12}},
    {"Emergenza:", {170, 610, 10}, {170, 210, 8}},
    {"N° di identificazione:", {1510, 510, 10}, {1510, 110, 8}},
    // The transmission's qualification and the centre's space.
    {"Qualifica di TRASMISSIONE", {200, 710, 8}, {195, 310, 6}},
    {"Spazio riservato al centro trasmissioni, Stazione, Radiomobile, ecc.", {620, 710, 8}, {615, 310, 6}},
    {"PA - P - U - O", {180, 750, 18}, {180, 350, 12}},
    {"CT, CTM, RM", {650, 750, 18}, {650, 350, 12}},
    {"Località:", {650, 860, 8}, {650, 440, 8}},
    // Precedence, secrecy, the centre's times and the transmission system.
    {"Qualifica di precedenza", {230, 910, 8}, {180, 500, 8}},
    {"Classifica di segretezza", {740, 910, 8}, {710, 500, 8}},
    {"Spazio riservato al centro trasmissioni", {1350, 910, 8}, {1270, 500, 8}},
    {"Ordinario", {200, 960, 8}, {195, 560, 8}},
    {"Urgente", {435, 960, 8}, {425, 560, 8}},
    {"Non", {670, 960, 8}, {670, 560, 8}},
    {"classificato", {635, 1000, 8}, {610, 600, 8}},
    {"Riservato", {840, 960, 8}, {830, 560, 8}},
    {"Segreto", {1050, 960, 8}, {1045, 560, 8}},
    {"Ora di", {1230, 960, 8}, {1230, 560, 6}},
    {"ricezione", {1220, 1000, 8}, {1220, 600, 6}},
    {"Ora di", {1400, 960, 8}, {1400, 560, 6}},
    {"trasmissione", {1360, 1000, 8}, {1370, 600, 6}},
    {"Sistema di trasmissione", {1600, 960, 8}, {1600, 560, 6}},
    {"Tele", {1570, 1060, 8}, {1570, 660, 6}},
    {"Fono", {1670, 1060, 8}, {1670, 660, 6}},
    {"Cor", {1775, 1060, 8}, {1775, 660, 6}},
    {"Fax", {1875, 1060, 8}, {1875, 660, 6}},
    // The date and time, then the address and the text.
    {"Data:", {170, 1110, 8}, {170, 710, 8}},
    {"Ora:", {620, 1110, 8}, {620, 710, 8}},
    {"DA:", {250, 1250, 12}, {250, 850, 10}},
    {"A:", {250, nextLine, 12}, {250, nextLine, 10}},
    {"PERCO:", {250, nextLine, 12}, {250, nextLine, 10}},
    {"PROTOCOLLO:", {250, nextLine, 12}, {250, nextLine, 10}},
    {"TESTO:", {250, nextLine, 12}, {250, nextLine, 10}},
    // The signature, the key, the approval and the receiving body's signature.
    {"Firmato", {1200, 2100, 12}, {1200, 1700, 10}},
    {"Chiave", {250, 2260, 8}, {250, 1860, 8}},
    {"Visto di chi autorizza il messaggio", {570, 2260, 8}, {490, 1860, 8}},
    {"Firma dell'ente a cui si consegna il messaggio", {1270, 2260, 8}, {1125, 1860, 8}},
    {"DATA             /         /                  ORA",
     {1120, 2390, 8},
     {1110, 1990, 8},
     "DATA          /       /              ORA"},
    // The operator's space: reception, transmission, notes.
    {"Spazio", {260, 2460, 8}, {260, 2050, 8}},
    {"ad", {285, 2510, 8}, {285, 2100, 8}},
    {"uso", {280, 2560, 8}, {280, 2150, 8}},
    {"dell'operatore", {210, 2610, 8}, {200, 2200, 8}},
    {"Ricezione", {600, 2460, 8}, {600, 2050, 8}},
    {"MHz", {510, 2510, 8}, {510, 2110, 8}},
    {"Operatore", {680, 2510, 8}, {665, 2110, 8}},
    {"Trasmissione", {970, 2460, 8}, {960, 2050, 8}},
    {"MHz", {920, 2510, 8}, {920, 2110, 8}},
    {"Operatore", {1080, 2510, 8}, {1060, 2110, 8}},
    {"NOTE", {1550, 2460, 8}, {1550, 2050, 8}},
    // The monitoring values.
    {"Valori da riportare per", {200, 2655, 8}, {200, 2255, 6}},
    {"il monitoraggio", {230, 2690, 8}, {230, 2290, 6}},
    {"della zona oggetto", {210, 2725, 8}, {210, 2325, 6}},
    {"dell'esercitazione", {220, 2760, 8}, {220, 2360, 6}},
    {"Disturbi", {630, 2660, 8}, {630, 2260, 6}},
    {"QRM", {640, 2690, 8}, {640, 2290, 6}},
    {"Disturbi da interferenze", {900, 2660, 8}, {900, 2260, 6}},
    {"QRN", {1000, 2690, 8}, {1000, 2290, 6}},
    {"Santiago", {1350, 2660, 8}, {1350, 2260, 6}},
    {"Radio", {1720, 2660, 8}, {1720, 2260, 6}},
};

// Entry k is line k of the message text.
constexpr EntryPlace entryPlaces[procivEntryCount] = {
    {{400, 610}, {430, 210, 8}},            // 1
    {{1600, 610}, {1600, 210, 8}},          // 2
    {{200, 810}, {200, 400, 8}},            // 3
    {{320, 810}, {320, 400, 8}},            // 4
    {{430, 810}, {405, 400, 8}},            // 5
    {{540, 810}, {510, 400, 8}},            // 6
    {{668, 810}, {668, 400, 8}},            // 7
    {{828, 810}, {818, 400, 8}},            // 8
    {{978, 810}, {958, 400, 8}},            // 9
    {{800, 850}, {830, 440, 8}},            // 10
    {{250, 1055}, {250, 650, 8}},           // 11
    {{460, 1055}, {460, 650, 8}},           // 12
    {{680, 1055}, {680, 650, 8}},           // 13
    {{880, 1055}, {880, 650, 8}},           // 14
    {{1080, 1055}, {1080, 650, 8}},         // 15
    {{270, 1140}, {300, 730, 8}},           // 16
    {{720, 1140}, {750, 730, 8}},           // 17
    {{1400, 1140}, {1400, 730, 8}},         // 18
    {{600, 1250}, {650, 850, 10}},          // 19
    {{600, nextLine}, {650, nextLine, 10}}, // 20
    {{600, nextLine}, {650, nextLine, 10}}, // 21
    {{600, nextLine}, {650, nextLine, 10}}, // 22
    {{250, nextLine}, {250, nextLine, 10}}, // 23
    {{250, nextLine}, {250, nextLine, 10}}, // 24
    {{250, nextLine}, {250, nextLine, 10}}, // 25
    {{250, nextLine}, {250, nextLine, 10}}, // 26
    {{250, nextLine}, {250, nextLine, 10}}, // 27
    {{250, nextLine}, {250, nextLine, 10}}, // 28
    {{250, nextLine}, {250, nextLine, 10}}, // 29
    {{250, nextLine}, {250, nextLine, 10}}, // 30
    {{250, nextLine}, {250, nextLine, 10}}, // 31
    {{1200, 2150}, {1200, 1760, 8}},        // 32
    {{520, 2310}, {500, 1950, 8}},          // 33
    {{460, 2580}, {460, 2170, 8}},          // 34
    {{660, 2580}, {660, 2170, 8}},          // 35
    {{1270, 2580}, {1270, 2170, 8}},        // 36
};

// After entry 22 (the "PROTOCOLLO:" row) empty lines separate the address from the message text.
constexpr int lastAddressEntry = 22;

// Gathers what differs between the two renderings apart from coordinates and font sizes, so that
// the drawing code needs no further branches for it.
struct RenderingStyle {
    int lineWidth;
    bool boldFixedTexts;
    int emptyLinesAfterAddress;
};

// Two empty lines put entry 23 two rows below "TESTO:". Counting rows from "DA:" as 1,
// "PROTOCOLLO:" and entry 22 are on row 4, "TESTO:" is on row 5, rows 5 and 6 are skipped for the
// entries, and entry 23 lands on row 7.
constexpr RenderingStyle printedStyle{2, true, 2};
// One empty line is the least that works: "TESTO:" and entry 23 both start at x 250, so with none
// the message text would be drawn over the caption.
constexpr RenderingStyle previewStyle{1, false, 1};

} // namespace

// A missing or short text still gives a form: the lines that exist, the rest empty.
ProcivEntries procivEntriesFrom(const Result<TextLines>& read, const QString& name) {
    // The error message takes the place of the warning, so a caller that shows the warning also
    // reports the failed read. The list stays empty and each entry is then drawn blank.
    if (!read)
        return {{}, read.errorMessage()};
    // The lines are taken as they are, neither padded nor cut to the number of entries;
    // drawProcivForm copes with either length.
    ProcivEntries entries{read.value().lines, {}};
    QStringList warnings = read.value().warnings;
    // Only a short text is reported here. Lines beyond the last entry add no warning, although the
    // form has no place for them and does not draw them.
    if (entries.lines.size() < procivEntryCount)
        warnings << shortTextWarning(name, entries.lines.size(), procivEntryCount);
    // Warnings from the read come first and the short-text one last. With nothing to report the
    // joined string is empty, which is how a complete text is recognised.
    entries.warning = warnings.join(QStringLiteral("; "));
    return entries;
}

// Expects a surface that is ready to draw on, and neither starts nor ends a page. It changes the
// surface's line width and bold setting and does not put them back: bold is on when it returns,
// whichever rendering was asked for.
void drawProcivForm(DrawingSurface& surface, const QStringList& entries, ProcivRendering rendering) {
    const bool printed = rendering == ProcivRendering::Printed;
    // Both choices are constants that outlive the call, so the reference stays valid and nothing
    // is copied.
    const RenderingStyle& style = printed ? printedStyle : previewStyle;

    surface.setLineWidth(style.lineWidth);
    // The grid goes first so that captions and entries lie over its lines. Some boxes overlap on
    // purpose of the table, such as B1, which frames the whole form from 500 to 2800 in print and
    // from 100 to 2400 in the preview.
    for (const FormLine& line : formLines) {
        const Corners& at = printed ? line.printed : line.preview;
        if (line.shape == Shape::Box)
            surface.drawBox(at.x1, at.y1, at.x2, at.y2);
        else
            surface.drawLine(at.x1, at.y1, at.x2, at.y2);
    }

    // Has to be set before the captions, since the spots carry a size but no weight. In the
    // preview this turns bold off.
    surface.setBold(style.boldFixedTexts);
    for (const SheetText& text : fixedTexts)
        placeSheetText(surface, text, printed);

    // Entries are bold in both renderings. For print this changes nothing, but without it the
    // preview's entries would keep the light weight of its captions.
    surface.setBold(true);
    // Runs over the places rather than the lines, so the form is always gone through to its end
    // and surplus lines are left out. The count runs from 0, while the table's remarks number the
    // entries from 1.
    for (int k = 0; k < procivEntryCount; ++k) {
        const EntryPlace& place = entryPlaces[k];
        // Brings both renderings to the same type, so one call can place either. Entry 1 goes to
        // 400, 610 at size 12 in print and to 430, 210 at size 8 in the preview.
        const TextSpot spot =
            printed ? TextSpot{place.printed.x, place.printed.y, printedEntrySize} : place.preview;
        // value() gives an empty string past the end of the list, where an index would be out of
        // range. An empty entry is still passed on, not skipped, because entries 20 to 31 take
        // their height from the calls before them.
        placeText(surface, entries.value(k), spot);
        // True once, at k = 21, after entry 22 is placed and before entry 23, whose nextLine then
        // counts from below the gap. Entries from 32 on have fixed heights and are not moved by
        // it.
        if (k + 1 == lastAddressEntry) {
            for (int empty = 0; empty < style.emptyLinesAfterAddress; ++empty)
                surface.printEmptyLine();
        }
    }
}

} // namespace tablino
