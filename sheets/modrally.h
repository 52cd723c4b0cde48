#pragma once

#include "noticewindow.h"
#include "server/result.h"
#include "sheetprinter.h"

struct Station;

// The RALLY printing window: prints the Current message's timing sheet as one page while it opens,
// in the heading of the station's edition, then shows which message went to the printer and closes
// itself 2 seconds after it was opened.
class MODRALLY : public NoticeWindow {
    Q_OBJECT

  public:
    explicit MODRALLY(const Station& station);

    // Opens a window for the Current message and prints its page at once; every call prints its own
    // page, even while an earlier window is still showing. Returns where the page went and what was
    // missing from the message text; a failure is returned, and the window closes all the same.
    static Result<SheetPrinted> open(Station& station);

    Result<SheetPrinted> printPage(const Station& station);
};
