#include "plainlisting.h"

#include "fontstandins.h"
#include "textline.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tablino {

namespace {

constexpr int tabWidth = 8;
constexpr int fallbackListingSize = 10;

bool printableSize(int fontSize) {
    return fontSize >= smallestListingSize && fontSize <= largestListingSize;
}

// Other sizes print at 10: above about 15,700 points QFont would draw nothing at all.
QFont listingFont(const PlainLayout& layout) {
    QFont font(fixedPitchFamily(layout.fontName));
    font.setPointSize(printableSize(layout.fontSize) ? layout.fontSize : fallbackListingSize);
    return font;
}

// The count runs from 1 to the number: 2.5 gives 2 lines, 0 or less none.
Result<int> headerLineCount(const QString& field) {
    bool ok = false;
    const double lines = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(lines))
        return Failure{QStringLiteral("Righe intestazione: «%1» non è un numero").arg(field)};
    return lines < 1 ? 0 : static_cast<int>(std::min(std::floor(lines), 1e6));
}

// The number the text begins with, spaces ignored; text that begins otherwise gives 0.
Result<int> marginSpaces(const QString& field) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n]"));
    QString text = field;
    text.remove(blanks);
    static const QRegularExpression leadingNumber(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    const double value =
        match.hasMatch()
            ? match.captured().replace(QLatin1Char('d'), QLatin1Char('e'), Qt::CaseInsensitive).toDouble()
            : 0.0;
    const double rounded = std::nearbyint(value); // a half to the even neighbour
    if (rounded < 0)
        return Failure{QStringLiteral("Margine sinistro: «%1» è negativo").arg(field)};
    return static_cast<int>(std::min(rounded, 1e6));
}

// Tabs stop every eight columns of the message line; other control characters are not printed.
QString printable(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        if (c == QLatin1Char('\t'))
            out += QString(tabWidth - out.size() % tabWidth, QLatin1Char(' '));
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

struct ListingFields {
    int headerLines = 0;
    int margin = 0;
};

Result<ListingFields> listingFields(const PlainLayout& layout) {
    const Result<int> headerLines = headerLineCount(layout.headerLinesField);
    if (!headerLines)
        return headerLines.failure();
    const Result<int> margin = marginSpaces(layout.marginField);
    if (!margin)
        return margin.failure();
    return ListingFields{headerLines.value(), margin.value()};
}

} // namespace

QString fontSizeWarning(int fontSize) {
    if (printableSize(fontSize))
        return {};
    return QStringLiteral("Dimensione del carattere %1 fuori misura (da %2 a %3 punti): stampato a %4")
        .arg(fontSize)
        .arg(smallestListingSize)
        .arg(largestListingSize)
        .arg(fallbackListingSize);
}

Status checkListingFields(const PlainLayout& layout) {
    const Result<ListingFields> fields = listingFields(layout);
    if (!fields)
        return fields.failure();
    return success();
}

Result<QStringList> drawPlainListing(QPainter& painter, const QRectF& printableArea,
                                     const QStringList& messageLines, const PlainLayout& layout,
                                     const std::function<bool()>& newPage) {
    Result<ListingFields> fields = listingFields(layout);
    if (!fields)
        return fields.failure();

    painter.save();
    painter.resetTransform(); // points are true points only on an unscaled device
    const QFont font = listingFont(layout);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, painter.device());
    const qreal step = metrics.lineSpacing();
    // Spaces beyond the right edge show nothing; a huge margin must not cost a huge string. At a very
    // low resolution a space may have no width at all, so the count stays a floating-point number
    // until it is within the margin's.
    const qreal spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));
    const qreal visibleColumns = spaceWidth > 0 ? printableArea.width() / spaceWidth + 1 : 1;
    // A margin past the page, or header lines past one, would print a blank page or thousands of them
    // and call it printed: they are cut to what leaves the text room on the page, and said so. (At a
    // resolution where a space or a line has no size, neither takes room.)
    QStringList cut;
    const int widestMargin = spaceWidth > 0
                                 ? std::max(0, int(std::floor(printableArea.width() / spaceWidth)) - 1)
                                 : fields.value().margin;
    if (fields.value().margin > widestMargin) {
        cut << QStringLiteral("Margine sinistro %1 oltre la larghezza della pagina: stampato a %2")
                   .arg(fields.value().margin)
                   .arg(widestMargin);
        fields.value().margin = widestMargin;
    }
    const int linesOnAPage = step > 0 ? std::max(1, int(std::floor(printableArea.height() / step)))
                                      : fields.value().headerLines + 1;
    if (fields.value().headerLines > linesOnAPage - 1) {
        cut << QStringLiteral("Righe intestazione %1 oltre una pagina: stampate %2")
                   .arg(fields.value().headerLines)
                   .arg(linesOnAPage - 1);
        fields.value().headerLines = linesOnAPage - 1;
    }
    const QString spaces(static_cast<int>(std::min<qreal>(fields.value().margin, visibleColumns)),
                         QLatin1Char(' '));
    // Nor is the part of a long line past the edge drawn: 64 KiB lines would cost seconds a page.
    // Twice the columns leave room for characters narrower than a space.
    const auto drawnColumns = static_cast<qsizetype>(std::min<qreal>(2 * visibleColumns, 1e6));

    qreal y = printableArea.top();
    const auto roomForLine = [&] {
        if (y > printableArea.top() && y + step > printableArea.bottom()) {
            if (!newPage())
                return false;
            y = printableArea.top();
        }
        return true;
    };
    bool more = true;
    for (int i = 0; i < fields.value().headerLines && (more = roomForLine()); ++i)
        y += step;
    for (qsizetype i = 0; more && i < messageLines.size() && (more = roomForLine()); ++i) {
        drawTextLine(painter, QPointF(printableArea.left(), y + metrics.ascent()),
                     (spaces + printable(messageLines[i])).left(drawnColumns));
        y += step;
    }
    painter.restore();
    return cut;
}

} // namespace tablino
