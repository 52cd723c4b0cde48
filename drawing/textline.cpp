#include "textline.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace tablino {

void drawTextLine(QPainter& painter, const QPointF& baseline, const QString& text) {
    // Shaped as drawText shapes it, so every glyph keeps its place, kerning against spaces included.
    QTextLayout layout(text, painter.font(), painter.device());
    // Kept after the layout, the shaped glyphs serve the runs too: otherwise each line is shaped twice.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine(); // given no width, one line holds the whole text
    layout.endLayout();

    for (QGlyphRun run : layout.glyphRuns()) {
        const quint32 space = run.rawFont().glyphIndexesForString(QStringLiteral(" ")).value(0);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        QList<quint32> inked;
        QList<QPointF> inkedPositions;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (space != 0 && glyphs[i] == space) // 0, the missing-character box, is ink
                continue;
            inked << glyphs[i];
            // Run positions stand on the line's baseline at its ascent.
            inkedPositions << QPointF(positions[i].x(), positions[i].y() - line.ascent());
        }
        run.setGlyphIndexes(inked);
        run.setPositions(inkedPositions);
        painter.drawGlyphRun(baseline, run);
    }
}

} // namespace tablino
