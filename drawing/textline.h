#pragma once

class QPainter;
class QPointF;
class QString;

namespace tablino {

// Draws one line of text in the painter's font and pen, its baseline starting at `baseline`, as
// QPainter::drawText does, but without the glyphs of spaces. They carry no ink; in a PDF, though, Qt
// names the characters behind each glyph by the lowest code point its font engine maps to it, and the
// engine maps a tab to the space glyph of a font that has none, so every space of the page would be
// copied or searched as a tab. Readers take word gaps from the glyphs' positions, as in PDFs made by TeX.
void drawTextLine(QPainter& painter, const QPointF& baseline, const QString& text);

} // namespace tablino
