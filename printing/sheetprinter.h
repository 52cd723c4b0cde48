#pragma once

#include "drawing/sheetkind.h"
#include "printtarget.h"

#include "station/result.h"

#include <QString>

namespace tablino {

// One page of the sheet from its message text, as a fresh job.
Result<Printed> printSheet(const PrintTarget& target, qint32 number, const SheetKind& kind,
                           const MessageLines& text);

} // namespace tablino
