#pragma once

#include "noticewindow.h"

#include "drawing/sheetkind.h"
#include "printing/sheetprinter.h"
#include "station/result.h"

namespace tablino {

struct Station;

// The printing window of a sheet (PROCIV form or RALLY sheet): prints the Current message's sheet as
// one page while it opens, then shows which message went to the printer and closes itself 2 seconds
// after it was opened.
class SheetPrintingWindow : public NoticeWindow {
    Q_OBJECT

  public:
    SheetPrintingWindow(const SheetKind& kind, const Station& station);

    // Opens a window for the Current message and prints its page at once; every call prints its own
    // page, even while an earlier window is still showing. Returns where the page went and what was
    // missing from the message text; a failure is returned, and the window closes all the same.
    static Result<Printed> open(const SheetKind& kind, const Station& station);
};

} // namespace tablino
