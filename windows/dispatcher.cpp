#include "dispatcher.h"

#include "plainpreviewdialog.h"
#include "plainprintnotice.h"
#include "sheetprintingwindow.h"
#include "engine/station.h"

#include "printing/plainprinter.h"
#include "station/stationfiles.h"

namespace tablino {

Dispatcher::Dispatcher(Station& station, QWidget* owner)
    : station_(station)
    , owner_(owner) {}

Dispatcher::~Dispatcher() {
    delete procivPreview_;
    delete rallyPreview_;
}

void Dispatcher::closePreviews() {
    // A closed preview is deleted later; forget it now, so that the next opening makes a new one.
    for (QWidget* preview : {static_cast<QWidget*>(procivPreview_), static_cast<QWidget*>(rallyPreview_)}) {
        if (preview)
            preview->close();
    }
    procivPreview_ = nullptr;
    rallyPreview_ = nullptr;
}

// Brings an open preview to the front and has it draw the new message.
void Dispatcher::showPreview(const SheetKind& kind) {
    QPointer<SheetPreviewWindow>& preview = kind.job == JobKind::Prociv ? procivPreview_ : rallyPreview_;
    if (!preview)
        preview = new SheetPreviewWindow(kind, station_);
    preview->show();
    preview->raise();
    preview->update();
}

Dispatched Dispatcher::dispatch(Route route, Handover handover, bool preview, const PlainFields& fields) {
    if (const SheetKind* kind = sheetKindFor(route, station_.edition))
        return printSheet(*kind, handover, preview && hasPreview(route, station_.edition));
    if (route == Route::Plain)
        return printPlain(handover, preview, fields);
    return {};
}

Dispatched Dispatcher::printSheet(const SheetKind& kind, Handover handover, bool preview) {
    // A reprint opens its preview anew; a reprinted RALLY sheet closes the previews whether it shows
    // its own or not.
    if (handover == Handover::Reprint && (preview || kind.job == JobKind::Rally))
        closePreviews();
    if (preview)
        showPreview(kind);
    return dispatchedFrom(SheetPrintingWindow::open(kind, station_));
}

Dispatched Dispatcher::printPlain(Handover handover, bool preview, const PlainFields& fields) {
    Dispatched outcome;
    if (handover == Handover::Cycle)
        PlainPrintNotice::open(station_);
    outcome.warnings = reloadSettingsForListing(station_, handover);
    // Read once: what the preview shows is what prints.
    const Result<TextLines> text = readMessageText(station_.folder, station_.current);
    if (preview) {
        if (handover == Handover::Reprint)
            closePreviews();
        cleanForPlainPreview(station_.current);
        PlainPreviewDialog window(station_.current, text, owner_);
        window.exec();
        if (window.cancelled()) {
            // An empty text path is the Current message's "do not print".
            station_.current.textPath.clear();
            station_.current.textFile.clear();
            outcome.cancelled = true;
            return outcome;
        }
    }
    const PlainLayout layout{fields.headerLines, fields.leftMargin, station_.settings.fontName,
                             station_.settings.fontSize};
    Dispatched printed =
        dispatchedFrom(tablino::printPlain(station_.printTarget, station_.current.number, text, layout));
    printed.warnings = outcome.warnings + printed.warnings;
    return printed;
}

} // namespace tablino
