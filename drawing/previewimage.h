#pragma once

#include "drawingsurface.h"
#include "sheetlayouts.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <functional>
#include <optional>

class QPainter;

namespace tablino {

using SheetDrawing = std::function<void(DrawingSurface&)>;

// A preview's sheet over the whole of `inside` (device pixels), its unit box spanning it.
void drawPreviewInside(QPainter& painter, const QRectF& inside, const PreviewLayout& layout,
                       const SheetDrawing& drawSheet);

// The inside a preview shows when it opens, drawn by the same code as the window, for the renderer and
// tests: the whole outer size (no frame), at 96 DPI. Without a background, the system's window colour.
QImage renderPreview(const PreviewLayout& layout, std::optional<QColor> background,
                     const SheetDrawing& drawSheet);

} // namespace tablino
