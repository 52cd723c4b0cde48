#include "form2.h"

#include "look.h"
#include "server/station.h"

#include <QCoreApplication>

namespace {

NoticeLayout layoutFor(Edition edition) {
    NoticeLayout layout{QStringLiteral("Stampa"),       3840,         975,
                        TwipsRect{240, 360, 3495, 255}, std::nullopt, NoticeFrame::SmallFixed};
    if (noticeShowsTitle(edition))
        layout.label2 = TwipsRect{240, 600, 3495, 255};
    return layout;
}

} // namespace

Form2::Form2(const Station& station)
    : NoticeWindow(layoutFor(station.edition)) {
    setWindowIcon(noticeIcon());
    showMessage(station.current.number, station.current.title);
}

void Form2::open(const Station& station) {
    auto* notice = new Form2(station);
    notice->show();
    // Only drawing and timers: a click must not reach the main window in the middle of a tick.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
