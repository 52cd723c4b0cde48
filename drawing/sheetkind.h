#pragma once

#include "drawingsurface.h"
#include "printjob.h"
#include "procivform.h"
#include "sheetlayouts.h"

#include "station/edition.h"
#include "station/rallydata.h"
#include "station/result.h"
#include "station/route.h"
#include "station/stationfiles.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class QPainter;
class QRectF;

namespace tablino {

// A sheet's message text as read: the lines the sheet needs, or why there are none, and the name the
// warnings give the text.
struct MessageLines {
    Result<TextLines> lines;
    QString name;
};

// A sheet's values as its message text gives them, read before anything is drawn: the PROCIV form's
// entries or the RALLY sheet's values, each with what was missing from the text.
using SheetValues = std::variant<ProcivEntries, RallySheetData>;

// Reads a sheet's values from its message text; a missing or short text still gives a sheet.
using SheetReader = SheetValues (*)(const MessageLines& text);
// Draws the values its kind read; the printed drawing expects the printed-sheet frame.
using SheetDrawer = void (*)(DrawingSurface& surface, const SheetValues& values);

// Everything that tells one printed sheet from another: the printing window, the preview window,
// the job and the drawing all take one of these.
struct SheetKind {
    const char* name; // as tablino-render names it
    JobKind job;
    int textLines; // the sheet reads no further into its message text
    PreviewLayout preview;
    std::optional<QColor> previewBackground; // nullopt: the system's window background
    SheetReader readValues;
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

// What was missing from the message text the values were read from; empty when nothing.
QString sheetWarning(const SheetValues& values);

// The values of a sheet written to a file (a job, a rendered page), read before the file exists: a text
// that cannot be read gives no sheet, since an empty form marked printed would lose the message.
Result<SheetValues> valuesForOutput(const SheetKind& kind, const MessageLines& text);

// The kind's printed sheet in the printed-sheet frame, on a page whose printable area is in device
// pixels.
void drawSheetPage(QPainter& painter, const QRectF& printableArea, const SheetKind& kind,
                   const SheetValues& values);

} // namespace tablino
