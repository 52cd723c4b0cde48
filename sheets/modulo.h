#pragma once

#include "noticewindow.h"
#include "server/result.h"
#include "sheetprinter.h"

struct Station;

// The PROCIV printing window: prints the Current message's form as one page while it opens, then
// shows which message went to the printer and closes itself 2 seconds after it was opened.
class MODULO : public NoticeWindow {
    Q_OBJECT

  public:
    explicit MODULO(const Station& station);

    // Opens a window for the Current message and prints its page at once; returns where the page went
    // and what was missing from the message text. A failure is returned, and the window closes all the same.
    static Result<SheetPrinted> open(Station& station);

    Result<SheetPrinted> printPage(const Station& station);
};
