/*
 * Shows a sheet's on-screen preview by rereading the message text, turning it into values and
 * drawing them on each paint event; no parsed state is kept. The sheet kind and the station are
 * held by reference, so both must outlive the window.
 */
#include "sheetpreviewwindow.h"

#include "engine/station.h"
#include "windowlook.h"
#include "windowplacement.h"

#include "drawing/previewimage.h"

#include <QPainter>

namespace tablino {

SheetPreviewWindow::SheetPreviewWindow(const SheetKind& kind, const Station& station, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , kind_(kind)
    , station_(station) {
    // Closing the window also deletes it, so it has to be created with new, and a pointer kept
    // elsewhere dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kind.job == JobKind::Rally ? QStringLiteral("Anteprima RALLY")
                                              : QStringLiteral("Anteprima PROCIV"));
    // Without a colour of its own, the system's standard window background.
    if (kind.previewBackground)
        paintBackground(this, *kind.previewBackground);
    placeInTwips(this, 0, 0, kind.preview.widthTwips, kind.preview.heightTwips);
}

void SheetPreviewWindow::paintEvent(QPaintEvent*) {
    const SheetValues values = kind_.readValues(readSheetText(kind_, station_.folder, station_.current));
    QPainter painter(this);
    drawPreviewInside(painter, rect(), kind_.preview,
                      [&](DrawingSurface& surface) { kind_.drawPreview(surface, values); });
}

} // namespace tablino
