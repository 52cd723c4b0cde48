#pragma once

#include "drawingsurface.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

// Where a preview opens and the unit box its inside spans.
struct PreviewLayout {
    int widthTwips = 0; // outer size
    int heightTwips = 0;
    int unitWidth = 0;
    int unitHeight = 0;
};

using SheetDrawing = std::function<void(DrawingSurface&)>;

// A preview window: opens at 0, 0 with its outer size and draws its sheet over the whole inside at
// every repaint, through the owner's function (which re-reads what it shows). When the user resizes
// it, the unit box keeps spanning the inside, so the sheet stretches with the window.
class SheetPreview : public QWidget {
    Q_OBJECT

  public:
    SheetPreview(const QString& caption, const PreviewLayout& layout, SheetDrawing drawSheet,
                 QWidget* parent = nullptr);

    // Without one, the system's standard window background.
    void setBackgroundColour(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const int unitWidth_;
    const int unitHeight_;
    const SheetDrawing drawSheet_;
};

// The inside a preview shows when it opens, drawn by the same code as the window, for the renderer and
// tests: the whole outer size (no frame), at 96 DPI.
QImage renderPreview(const PreviewLayout& layout, std::optional<QColor> background,
                     const SheetDrawing& drawSheet);
