#pragma once

#include "sheetpreviewwindow.h"

#include "printing/printtarget.h"
#include "station/servercycle.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace tablino {

struct Station;

// Who hands the Current message over: the server cycle shows the printing notice on the plain path
// and keeps an open preview; the reprint shows no notice and opens its previews afresh.
enum class Handover { Cycle, Reprint };

// The main window's fields the plain printing reads, as typed.
struct PlainFields {
    QString headerLines;
    QString leftMargin;
};

// What became of one message.
struct Dispatched {
    QString where;          // the printer or PDF file the page went to; empty when none
    bool cancelled = false; // left with "Esci" in the plain preview
    QStringList failures;   // the page did not go out, and why
    QStringList warnings;   // it went out, but something was missing or assumed
    // A printer's job, drawn and still to be handed to the printer's queue.
    std::shared_ptr<const PrinterHandOver> handOver;
    // What the printer's scheduler said of the hand-over, once it is over.
    std::optional<Submission> submission;
};

// Opens the windows that preview and print the Current message on its route. Keeps the PROCIV and
// RALLY previews, one of each at most, across messages.
class Dispatcher {
  public:
    // Modal windows open over `owner`.
    Dispatcher(Station& station, QWidget* owner);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // `preview`: "Anteprima" ticked (the cycle's decision on its path); an edition without the
    // preview of a route opens none.
    Dispatched dispatch(Route route, Handover handover, bool preview, const PlainFields& fields);

    void closePreviews();
    SheetPreviewWindow* procivPreview() const { return procivPreview_; }
    SheetPreviewWindow* rallyPreview() const { return rallyPreview_; }

  private:
    void showPreview(const SheetKind& kind);
    Dispatched printSheet(const SheetKind& kind, Handover handover, bool preview);
    Dispatched printPlain(Handover handover, bool preview, const PlainFields& fields);

    Station& station_;
    QWidget* const owner_;
    QPointer<SheetPreviewWindow> procivPreview_;
    QPointer<SheetPreviewWindow> rallyPreview_;
};

} // namespace tablino
