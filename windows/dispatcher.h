#pragma once

#include "sheetpreviewwindow.h"

#include "engine/jobdispatch.h"
#include "station/servercycle.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace tablino {

struct Station;

// Opens the windows that preview and print the Current message on its route. Keeps the PROCIV and
// RALLY previews, one of each at most, across messages.
class Dispatcher : public JobDispatch {
  public:
    // Modal windows open over `owner`.
    Dispatcher(Station& station, QWidget* owner);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // `preview`: "Anteprima" ticked (the cycle's decision on its path); an edition without the
    // preview of a route opens none.
    Dispatched dispatch(Route route, Handover handover, bool preview, const PlainFields& fields) override;

    void closePreviews() override;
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
