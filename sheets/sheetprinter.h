#pragma once

#include "drawingsurface.h"
#include "server/printtarget.h"
#include "server/result.h"

#include <QString>

#include <functional>

// Where a sheet went, and what was missing from its message text (empty when nothing).
struct SheetPrinted {
    QString where;
    QString warning;
};

// The frame every printed sheet shares: a fresh job, line width 2, page scale (0,0)-(2100,2970),
// bold on, the sheet, end of document.
Result<QString> printSheet(const PrintTarget& target, qint32 number, JobKind kind,
                           const std::function<void(DrawingSurface&)>& drawSheet);
