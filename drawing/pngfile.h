#pragma once

#include <QString>

class QImage;

namespace tablino {

// Writes a page as PNG with libpng: every row with the same filter and zlib's fastest level, where
// Qt's writer tries each filter on every row (most of its time on a 300-dpi page) and cannot be told
// otherwise. Grey pages stay 8-bit grey; any other image is written as 8-bit RGB, with its
// resolution. False when the file could not be written whole.
bool writePngFile(const QImage& image, const QString& path);

} // namespace tablino
