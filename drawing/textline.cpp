#include "textline.h"

#include "linenotingpdfwriter.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace tablino {

namespace {

// Glyphs `from` to `to` (not included) of a run, their positions on the line's baseline.
QGlyphRun partOf(QGlyphRun run, qsizetype from, qsizetype to, qreal ascent) {
    const QList<QPointF> positions = run.positions();
    QList<QPointF> onBaseline;
    onBaseline.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        onBaseline << QPointF(positions[i].x(), positions[i].y() - ascent);
    run.setGlyphIndexes(run.glyphIndexes().mid(from, to - from));
    run.setPositions(onBaseline);
    return run;
}

} // namespace

void drawTextLine(QPainter& painter, const QPointF& baseline, const QString& text) {
    // Shaped as drawText shapes it, so every glyph keeps its place, kerning against spaces included.
    QTextLayout layout(text, painter.font(), painter.device());
    // Kept after the layout, the shaped glyphs serve the runs too: otherwise each line is shaped twice.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine(); // given no width, one line holds the whole text
    layout.endLayout();

    DrawnLine drawn{text, {}};
    const auto drawRun = [&](const QGlyphRun& part) {
        painter.drawGlyphRun(baseline, part);
        drawn.runGlyphs << part.glyphIndexes().size();
    };
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // Qt's PDF engine places a run's first glyph by its page position, written to fewer decimals
        // the farther right it is, and each next glyph by its exact step from the one before. A run's
        // leading spaces go in a run of their own, so its first visible glyph is still the first glyph
        // placed, at the very numbers it had when spaces were not drawn.
        // (A face without a space glyph gives 0, the missing-character box: ink.)
        const quint32 space = run.rawFont().glyphIndexesForString(QStringLiteral(" ")).value(0);
        const QList<quint32> glyphs = run.glyphIndexes();
        qsizetype firstInk = 0;
        while (space != 0 && firstInk < glyphs.size() && glyphs[firstInk] == space)
            ++firstInk;
        if (firstInk > 0)
            drawRun(partOf(run, 0, firstInk, line.ascent()));
        if (firstInk < glyphs.size())
            drawRun(partOf(run, firstInk, glyphs.size(), line.ascent()));
    }
    LineNotingPdfWriter::noteLine(painter, std::move(drawn));
}

} // namespace tablino
