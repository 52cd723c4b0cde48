#pragma once

#include "drawing/sheetkind.h"

#include <QWidget>

namespace tablino {

struct Station;

// The preview of a sheet: the Current message's sheet on screen, opened at 0, 0 with its outer size
// and drawn again from the message text at every repaint, so it follows the Current message. A
// missing or short text shows the sheet with what there is. When the user resizes it, the sheet's
// unit box keeps spanning the inside, so the sheet stretches with the window.
class SheetPreviewWindow : public QWidget {
    Q_OBJECT

  public:
    SheetPreviewWindow(const SheetKind& kind, const Station& station, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const SheetKind& kind_;
    const Station& station_;
};

} // namespace tablino
