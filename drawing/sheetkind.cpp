#include "sheetkind.h"

#include "procivform.h"
#include "rallysheet.h"
#include "sheetpage.h"

#include "station/rallydata.h"
#include "station/stationfiles.h"

#include <QStringList>

namespace tablino {

namespace {

template <ProcivRendering rendering> QString drawProciv(DrawingSurface& surface, const MessageLines& text) {
    const ProcivEntries entries = procivEntriesFrom(text.lines, text.name);
    drawProcivForm(surface, entries.lines, rendering);
    return entries.warning;
}

template <RallyHeading heading, RallyRendering rendering>
QString drawRally(DrawingSurface& surface, const MessageLines& text) {
    const RallySheetData sheet = rallySheetFrom(text.lines, text.name);
    drawRallySheet(surface, sheet, heading, rendering);
    return sheet.warning;
}

// clang-format off
const SheetKind sheetKinds[] = {
    {"prociv", JobKind::Prociv, procivEntryCount, procivPreviewLayout, std::nullopt,
     drawProciv<ProcivRendering::Printed>, drawProciv<ProcivRendering::Preview>},
    {"rally", JobKind::Rally, rallyLineCount, rallyPreviewLayout, rallyPreviewBackground,
     drawRally<RallyHeading::Federation, RallyRendering::Printed>, drawRally<RallyHeading::Federation, RallyRendering::Preview>},
    {"rally-club", JobKind::Rally, rallyLineCount, rallyPreviewLayout, rallyPreviewBackground,
     drawRally<RallyHeading::Club, RallyRendering::Printed>, drawRally<RallyHeading::Club, RallyRendering::Preview>},
};
// clang-format on

} // namespace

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

QString drawSheetPage(QPainter& painter, const QRectF& printableArea, const SheetKind& kind,
                      const MessageLines& text) {
    QString warning;
    drawPrintedSheet(painter, printableArea,
                     [&](DrawingSurface& surface) { warning = kind.drawPrinted(surface, text); });
    return warning;
}

} // namespace tablino
