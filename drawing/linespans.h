#pragma once

#include "linenotingpdfwriter.h"

#include <QByteArray>

#include <optional>

namespace tablino {

// The drawing of one page, as Qt's PDF engine writes it (inflated), with the text objects of each of
// the page's lines inside a marked-content span whose ActualText is the line's text: poppler copies
// that text, spaces and all, where it would copy one space per gap between glyphs; readers that copy
// the glyphs themselves read the same. Nullopt, and the page is best left as written, where the
// page's text objects are not the lines' glyph runs one for one and glyph for glyph (text drawn by
// other means, a font Qt draws as paths), since a span on the wrong glyphs would copy wrong text.
std::optional<QByteArray> withLineSpans(const QByteArray& content, const PageLines& lines);

} // namespace tablino
