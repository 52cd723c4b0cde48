#include "linespans.h"

#include <QByteArrayView>
#include <QtEndian>

namespace tablino {

namespace {

// A glyph run as Qt writes it, each operator on a line of its own: `q`, the pen's colour and state,
// `BT`, the font and text matrix, one `Td … Tj` a glyph, `ET`, `Q`. Offsets in the page's drawing.
struct TextObject {
    qsizetype saved = 0;    // where the last `q` line before it starts; -1 where there is none
    qsizetype begins = 0;   // where its `BT` line starts
    qsizetype ends = 0;     // past its `ET` line
    qsizetype restored = 0; // past its `Q` line
    qsizetype glyphs = 0;
};

// A page's text objects in drawing order; nullopt where one is written otherwise (Qt's synthesized
// bold, say, draws its glyphs twice inside one).
std::optional<QList<TextObject>> textObjects(QByteArrayView content) {
    QList<TextObject> objects;
    qsizetype at = 0;
    // The line past `at`, `at` moved past it; empty at the end.
    const auto nextLine = [&] {
        const qsizetype end = content.indexOf('\n', at);
        const qsizetype stop = end < 0 ? content.size() : end;
        const QByteArrayView line = content.sliced(at, stop - at);
        at = end < 0 ? content.size() : end + 1;
        return line;
    };
    qsizetype lastSave = -1;
    while (at < content.size()) {
        const qsizetype lineStart = at;
        const QByteArrayView line = nextLine();
        if (line == "q") {
            lastSave = lineStart;
        } else if (line == "BT") {
            if (!nextLine().endsWith(" Tm"))
                return std::nullopt;
            TextObject object{lastSave, lineStart, 0, 0, 0};
            QByteArrayView glyph = nextLine();
            for (; glyph.endsWith("> Tj"); glyph = nextLine())
                ++object.glyphs;
            object.ends = at;
            if (glyph != "ET" || nextLine() != "Q")
                return std::nullopt;
            object.restored = at;
            objects << object;
        }
    }
    return objects;
}

// The opening of a span whose copied text is `text`: as a UTF-16 hex string, which no character of a
// message can end early. A control character is copied as a space: a tab is drawn as one, the others
// as a blank or a missing glyph's box, and none belongs in a reader's copy.
QByteArray spanOpening(QString text) {
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    QByteArray utf16(text.size() * 2, Qt::Uninitialized);
    qToBigEndian<char16_t>(text.utf16(), text.size(), utf16.data());
    return "/Span <</ActualText <feff" + utf16.toHex() + ">>> BDC\n";
}

} // namespace

std::optional<QByteArray> withLineSpans(const QByteArray& content, const PageLines& lines) {
    const std::optional<QList<TextObject>> objects = textObjects(content);
    if (!objects)
        return std::nullopt;
    QByteArray spanned;
    spanned.reserve(content.size() + content.size() / 4);
    qsizetype copied = 0;
    qsizetype next = 0; // the first text object no line has claimed
    for (const DrawnLine& line : lines) {
        if (line.runGlyphs.isEmpty())
            continue;
        const qsizetype first = next;
        for (const qsizetype glyphs : line.runGlyphs) {
            // A line's runs are drawn one right after the other: nothing but a run's own `q` and state
            // stands between one run's `Q` and the next run's `BT`.
            if (next == objects->size() || objects->at(next).glyphs != glyphs ||
                (next > first && objects->at(next).saved != objects->at(next - 1).restored))
                return std::nullopt;
            ++next;
        }
        // The span ends inside the last run's `q`, where its font is still the text's: poppler places
        // the copied text by the font and text matrix in force at the span's end.
        const qsizetype from = objects->at(first).begins;
        const qsizetype to = objects->at(next - 1).ends;
        spanned += QByteArrayView(content).sliced(copied, from - copied);
        spanned += spanOpening(line.text);
        spanned += QByteArrayView(content).sliced(from, to - from);
        spanned += "EMC\n";
        copied = to;
    }
    if (next != objects->size())
        return std::nullopt;
    spanned += QByteArrayView(content).sliced(copied);
    return spanned;
}

} // namespace tablino
