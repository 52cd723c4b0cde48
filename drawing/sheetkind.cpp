/*
 * Keeps the table of printed sheets and picks the one that a route, an edition or a name calls
 * for. Each entry pairs a reader, which turns message lines into values, with two drawers that
 * take those values for the page or the preview. On the way to output, text goes from
 * readSheetText or readSheetTextFile through valuesForOutput to drawSheetPage, with the same kind
 * at each step.
 */
#include "sheetkind.h"

#include "rallysheet.h"
#include "sheetpage.h"

#include <QStringList>

namespace tablino {

namespace {

SheetValues readProciv(const MessageLines& text) {
    return procivEntriesFrom(text.lines, text.name);
}

SheetValues readRally(const MessageLines& text) {
    return rallySheetFrom(text.lines, text.name);
}

template <ProcivRendering rendering> void drawProciv(DrawingSurface& surface, const SheetValues& values) {
    drawProcivForm(surface, std::get<ProcivEntries>(values).lines, rendering);
}

// SheetDrawer has no parameter for heading or rendering, so each combination is an instantiation
// of its own. std::get throws std::bad_variant_access when the values came from the other reader.
template <RallyHeading heading, RallyRendering rendering>
void drawRally(DrawingSurface& surface, const SheetValues& values) {
    drawRallySheet(surface, std::get<RallySheetData>(values), heading, rendering);
}

// clang-format off
const SheetKind sheetKinds[] = {
    {"prociv", JobKind::Prociv, procivEntryCount, procivPreviewLayout, std::nullopt,
     readProciv, drawProciv<ProcivRendering::Printed>, drawProciv<ProcivRendering::Preview>},
    {"rally", JobKind::Rally, rallyLineCount, rallyPreviewLayout, rallyPreviewBackground,
     readRally, drawRally<RallyHeading::Federation, RallyRendering::Printed>, drawRally<RallyHeading::Federation, RallyRendering::Preview>},
    {"rally-club", JobKind::Rally, rallyLineCount, rallyPreviewLayout, rallyPreviewBackground,
     readRally, drawRally<RallyHeading::Club, RallyRendering::Printed>, drawRally<RallyHeading::Club, RallyRendering::Preview>},
};
// clang-format on

} // namespace

// Entries are found by position, here and in rallySheet, so reordering the table means changing
// these indexes: 0 is "prociv", 1 "rally", 2 "rally-club".
const SheetKind& procivSheet() {
    return sheetKinds[0];
}

const SheetKind& rallySheet(Edition edition) {
    return hasClubRallyHeading(edition) ? sheetKinds[2] : sheetKinds[1];
}

const SheetKind* sheetKindFor(Route route, Edition edition) {
    if (route == Route::Prociv)
        return &procivSheet();
    if (route == Route::Rally && hasRallySheet(edition))
        return &rallySheet(edition);
    return nullptr;
}

const SheetKind* findSheetKind(const QString& name) {
    for (const SheetKind& kind : sheetKinds) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

QStringList sheetKindNames() {
    QStringList names;
    for (const SheetKind& kind : sheetKinds)
        names << QLatin1String(kind.name);
    return names;
}

MessageLines readSheetText(const SheetKind& kind, const QString& stationFolder,
                           const CurrentMessage& message) {
    return {readMessageText(stationFolder, message, kind.textLines), message.textPath};
}

MessageLines readSheetTextFile(const SheetKind& kind, const QString& hostPath) {
    return {readTextFileLines(hostPath, kind.textLines), hostPath};
}

// The generic lambda compiles only while both alternatives of SheetValues have a warning member of
// the same type.
QString sheetWarning(const SheetValues& values) {
    return std::visit([](const auto& read) { return read.warning; }, values);
}

Result<SheetValues> valuesForOutput(const SheetKind& kind, const MessageLines& text) {
    // The failure has to be caught here, since the readers accept failed lines and still give a
    // sheet.
    if (!text.lines)
        return text.lines.failure();
    return kind.readValues(text);
}

void drawSheetPage(QPainter& painter, const QRectF& printableArea, const SheetKind& kind,
                   const SheetValues& values) {
    drawPrintedSheet(painter, printableArea,
                     [&](DrawingSurface& surface) { kind.drawPrinted(surface, values); });
}

} // namespace tablino
