#pragma once

#include "drawing/plainlisting.h"
#include "printtarget.h"

#include "station/currentmessage.h"
#include "station/result.h"
#include "station/stationfiles.h"

#include <QString>

namespace tablino {

// Prints the message text line by line with header lines and left margin.
Result<Printed> printPlain(const PrintTarget& target, const QString& stationFolder,
                           const CurrentMessage& message, const PlainLayout& layout);
// The same for a text already read (as the preview showed it); a text that could not be read fails
// the print with its reason.
Result<Printed> printPlain(const PrintTarget& target, qint32 number, const Result<TextLines>& text,
                           const PlainLayout& layout);

} // namespace tablino
