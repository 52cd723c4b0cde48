#pragma once

#include "drawingsurface.h"
#include "printjob.h"
#include "sheetlayouts.h"

#include "station/edition.h"
#include "station/result.h"
#include "station/route.h"
#include "station/stationfiles.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;
class QRectF;

namespace tablino {

// A sheet's message text as read: the lines the sheet needs, or why there are none, and the name the
// warnings give the text.
struct MessageLines {
    Result<TextLines> lines;
    QString name;
};

// Draws a sheet from its message text; returns what was missing from the text, empty when nothing.
// The printed drawing expects the printed-sheet frame.
using SheetDrawer = QString (*)(DrawingSurface& surface, const MessageLines& text);

// Everything that tells one printed sheet from another: the printing window, the preview window,
// the job and the drawing all take one of these.
struct SheetKind {
    const char* name; // as tablino-render names it
    JobKind job;
    int textLines; // the sheet reads no further into its message text
    PreviewLayout preview;
    std::optional<QColor> previewBackground; // nullopt: the system's window background
    SheetDrawer drawPrinted;
    SheetDrawer drawPreview;
};

// The PROCIV form, the RALLY sheet with the federation heading, the RALLY sheet with the club's.
const SheetKind& procivSheet();
const SheetKind& rallySheet(Edition edition);
// The sheet a route is printed on in an edition; nullptr where the route prints no sheet.
const SheetKind* sheetKindFor(Route route, Edition edition);
// By tablino-render's name; nullptr when there is none.
const SheetKind* findSheetKind(const QString& name);
QStringList sheetKindNames();

// The lines the sheet needs of a message text in the station, by NODARIA's name for it.
MessageLines readSheetText(const SheetKind& kind, const QString& stationFolder,
                           const CurrentMessage& message);
// The same for an ordinary file.
MessageLines readSheetTextFile(const SheetKind& kind, const QString& hostPath);

// The kind's printed sheet in the printed-sheet frame, on a page whose printable area is in device
// pixels; returns what was missing from the text, empty when nothing.
QString drawSheetPage(QPainter& painter, const QRectF& printableArea, const SheetKind& kind,
                      const MessageLines& text);

} // namespace tablino
