#pragma once

#include "drawing/sheetkind.h"
#include "printtarget.h"

#include "station/result.h"

#include <QString>

namespace tablino {

// Where a sheet went, and what was missing from its message text (empty when nothing).
struct SheetPrinted {
    QString where;
    QString warning;
};

// One page of the sheet from its message text, as a fresh job.
Result<SheetPrinted> printSheet(const PrintTarget& target, qint32 number, const SheetKind& kind,
                                const MessageLines& text);

} // namespace tablino
