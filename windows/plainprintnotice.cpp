#include "plainprintnotice.h"

#include "engine/station.h"
#include "windowlook.h"

#include <QCoreApplication>

namespace tablino {

namespace {

NoticeLayout layoutFor(Edition edition) {
    NoticeLayout layout{"Stampa", 3840, 975, TwipsRect{240, 360, 3495, 255}, std::nullopt};
    if (noticeShowsTitle(edition))
        layout.titleLine = TwipsRect{240, 600, 3495, 255};
    return layout;
}

} // namespace

PlainPrintNotice::PlainPrintNotice(const Station& station)
    : NoticeWindow(layoutFor(station.edition)) {
    showMessage(station.current.number, station.current.title);
}

void PlainPrintNotice::open(const Station& station) {
    auto* notice = new PlainPrintNotice(station);
    notice->show();
    // Only drawing and timers: a click must not reach the main window in the middle of a tick.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tablino
