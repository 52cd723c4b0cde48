/*
 * Hands the station's current message to the sheet or printer its route calls for and reports the
 * result as a Dispatched. dispatch chooses the path; the handover tells it whether the cycle or a
 * reprint is asking, which decides if an open preview is reused or replaced. Plain messages go
 * through printPlain, which may first show a modal window where the operator can cancel. The
 * settings and the current message are shared through station_, so changes made here are seen by
 * the rest of the program.
 */
#include "dispatcher.h"

#include "form2.h"
#include "leggimsg.h"
#include "server/messagebase.h"
#include "server/plainprinter.h"
#include "server/settings.h"
#include "server/station.h"
#include "sheets/modrally.h"
#include "sheets/modulo.h"

namespace {

// A failure leaves where empty; a success can still bring a warning along.
Dispatched fromSheet(const Result<SheetPrinted>& printed) {
    Dispatched outcome;
    if (!printed) {
        outcome.failures << printed.errorMessage();
        return outcome;
    }
    outcome.where = printed.value().where;
    if (!printed.value().warning.isEmpty())
        outcome.warnings << printed.value().warning;
    return outcome;
}

void cleanAllFields(CurrentMessage& message) {
    for (QString* field : {&message.sender, &message.destination, &message.route, &message.title})
        *field = cleanField(*field);
}

} // namespace

Dispatcher::Dispatcher(Station& station, QWidget* owner)
    : station_(station)
    , owner_(owner) {}

// The previews are created without a parent, so nobody else deletes them with the dispatcher. The
// pointers are QPointers: one whose window is already gone is null, and deleting null does
// nothing.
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

// The cycle brings an open preview to the front and has it draw the new message; the reprint
// opens it anew.
template <typename Preview> void Dispatcher::showPreview(QPointer<Preview>& preview, Handover handover) {
    // Closes both previews, not just this one, and clears their pointers, so that the test below
    // finds null and creates a new window.
    if (handover == Handover::Reprint)
        closePreviews();
    if (!preview)
        preview = new Preview(station_);
    preview->show();
    preview->raise();
    preview->update();
}

Dispatched Dispatcher::dispatch(Route route, Handover handover, bool preview, const PlainFields& fields) {
    switch (route) {
    case Route::Prociv:
        if (preview && hasProcivPreview(station_.edition))
            showPreview(procivPreview_, handover);
        return fromSheet(MODULO::open(station_));
    case Route::Rally:
        if (!hasRallySheet(station_.edition))
            break;
        // Needed even when no preview is asked for, as showPreview is then not called.
        if (handover == Handover::Reprint)
            closePreviews();
        if (preview)
            showPreview(rallyPreview_, handover);
        return fromSheet(MODRALLY::open(station_));
    case Route::Plain:
        return printPlain(handover, preview, fields);
    case Route::None:
        break;
    }
    // An empty outcome, with neither a place nor a failure: nothing was printed, either for lack
    // of a route or because the edition has no rally sheet.
    return {};
}

Dispatched Dispatcher::printPlain(Handover handover, bool preview, const PlainFields& fields) {
    Dispatched outcome;
    // The notice is shown first, then the settings are read again so that a changed font counts
    // for this message. If that fails, the old ones stay and the outcome gets a warning, but
    // printing goes on.
    if (handover == Handover::Cycle) {
        Form2::open(station_);
        // The reprint has loaded the settings at its start.
        const Result<Settings> loaded = loadSettings(station_.folder);
        if (loaded)
            station_.settings = loaded.value();
        else
            outcome.warnings << loaded.errorMessage() +
                                    QStringLiteral(": stampato con le impostazioni in uso");
    }
    if (preview) {
        if (handover == Handover::Reprint) {
            closePreviews();
            cleanAllFields(station_.current);
        }
        Form4 window(station_, owner_);
        window.exec();
        // An empty text path after the window closes is the sign that the operator gave up.
        if (station_.current.textPath.isEmpty()) {
            outcome.cancelled = true;
            return outcome;
        }
    }
    // Built only now because the font comes from the settings reloaded above.
    const PlainLayout layout{fields.headerLines, fields.margin, station_.settings.fontName,
                             station_.settings.fontSize};
    // The leading :: selects the free function; without it the name would mean this method.
    const Result<QString> printed =
        ::printPlain(station_.printTarget, station_.folder, station_.current, layout);
    if (printed)
        outcome.where = printed.value();
    else
        outcome.failures << printed.errorMessage();
    return outcome;
}
