#pragma once

class QPainter;
class QPointF;
class QString;

namespace tablino {

// Draws one line of text in the painter's font and pen, its baseline starting at `baseline`, as
// QPainter::drawText does, spaces included: Ghostscript and MuPDF copy a PDF page's spaces, single or
// in runs, from the glyphs of spaces (poppler only from the gaps between words, so a PDF job's writer
// notes the line, to give it its text once the file is written).
void drawTextLine(QPainter& painter, const QPointF& baseline, const QString& text);

} // namespace tablino
