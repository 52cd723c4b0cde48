#pragma once

#include "noticewindow.h"

namespace tablino {

struct Station;

// The printing notice of a plain print: names the message going to the printer and closes itself
// 2 seconds after it opened. The club edition adds the message title.
class PlainPrintNotice : public NoticeWindow {
    Q_OBJECT

  public:
    explicit PlainPrintNotice(const Station& station);

    // Opens the notice for the Current message without waiting for it, and lets it be drawn before
    // the caller goes on to print.
    static void open(const Station& station);
};

} // namespace tablino
