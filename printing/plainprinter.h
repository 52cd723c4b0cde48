#pragma once

#include "drawing/plainlisting.h"
#include "printtarget.h"

#include "station/currentmessage.h"
#include "station/result.h"

#include <QString>

namespace tablino {

// Prints the message text line by line with header lines and left margin.
Result<Printed> printPlain(const PrintTarget& target, const QString& stationFolder,
                           const CurrentMessage& message, const PlainLayout& layout);

} // namespace tablino
