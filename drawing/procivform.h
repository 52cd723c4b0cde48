#pragma once

#include "drawingsurface.h"
#include "sheetlayouts.h"
#include "station/result.h"
#include "station/stationfiles.h"

#include <QString>
#include <QStringList>

namespace tablino {

// The "MODULO MESSAGGIO" form filled with the first 36 lines of a PROCIV message, line k in the
// place of entry k. The printed page and the preview have their own coordinates and sizes.
enum class ProcivRendering { Printed, Preview };

constexpr int procivEntryCount = 36;

struct ProcivEntries {
    QStringList lines; // at most 36; missing ones are drawn empty
    QString warning;   // what was missing from the message text; empty when nothing
};

// Line k of the message text is entry k, from lines already read (at most procivEntryCount, nothing
// trimmed) or the reason they could not be; `name` is the text's name in the warning. A missing or
// short text still gives a form.
ProcivEntries procivEntriesFrom(const Result<TextLines>& read, const QString& name);

// The whole form: boxes and rules, fixed texts, then the entries. The printed rendering expects the
// printed-sheet frame (page scale, line width 2, bold); the preview sets what it needs itself.
void drawProcivForm(DrawingSurface& surface, const QStringList& entries, ProcivRendering rendering);

// The preview window: at 0, 0, 8200 x 9200 twips outside, its inside spanning 2100 x 2450 units.
constexpr PreviewLayout procivPreviewLayout{8200, 9200, 2100, 2450};

} // namespace tablino
