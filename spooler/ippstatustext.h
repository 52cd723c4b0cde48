#pragma once

#include <QString>

namespace tablino {

// Said both of a job the printer could not print and of a job the scheduler refused.
inline constexpr const char* documentFormatRefused = "formato del documento non accettato";
inline constexpr const char* documentUnprintable = "documento non stampabile";

// Why the scheduler said no, or why a request got no answer, from its IPP status (an ipp_status_t):
// in Italian where the status says it plainly, naming `queue` where the request was about one (empty
// when it named none); otherwise `schedulerText`, the scheduler's or libcups's own words for it.
QString ippStatusText(int status, const QString& queue, const QString& schedulerText);

} // namespace tablino
