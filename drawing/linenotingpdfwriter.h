#pragma once

#include <QList>
#include <QPdfWriter>
#include <QString>

class QPainter;

namespace tablino {

// A line of text as drawTextLine drew it: its text and the glyph count of each glyph run it drew, in
// drawing order. Qt's PDF engine writes each glyph run as one text object, one glyph a step.
struct DrawnLine {
    QString text;
    QList<qsizetype> runGlyphs;
};
using PageLines = QList<DrawnLine>;

// A PDF writer that notes, page by page, the lines drawTextLine draws on it, so that once the file is
// written each line can carry its own text for readers that copy by the gaps between glyphs (see
// pdflinespans.h). Pages start where the job asks for one, whoever asks.
class LineNotingPdfWriter : public QPdfWriter {
  public:
    explicit LineNotingPdfWriter(QIODevice* device);

    bool newPage() override;

    // Notes the line on the page at hand, where the painter draws on such a writer; a painter on any
    // other device (an image, a preview window) notes nothing.
    static void noteLine(QPainter& painter, DrawnLine line);

    // One entry a page, the first page's first.
    const QList<PageLines>& pages() const { return pages_; }

  private:
    QList<PageLines> pages_{PageLines()};
};

} // namespace tablino
