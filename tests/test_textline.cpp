#include "drawing/linenotingpdfwriter.h"
#include "drawing/pagerender.h"
#include "drawing/pdflinespans.h"
#include "drawing/pdfspacenames.h"
#include "drawing/printjob.h"
#include "drawing/textline.h"
#include "fixtures.h"
#include "pagefixtures.h"
#include "station/nodaria/text1252.h"
#include "station/stationwriter.h"
#include "tools/feed/samples.h"

#include <QPainter>

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablino;

namespace {

// Where the bodies of a PDF's streams lie in the file, and whether each is compressed.
struct StreamPlace {
    qsizetype from = 0;
    qsizetype size = 0;
    bool compressed = false;
};

QList<StreamPlace> streamPlaces(const QByteArray& pdf) {
    QList<StreamPlace> places;
    static const QRegularExpression start(QStringLiteral("<<([^>]*)>>\\s*stream\\r?\\n"));
    const QString latin = QString::fromLatin1(pdf);
    for (const QRegularExpressionMatch& match : start.globalMatch(latin)) {
        const qsizetype end = pdf.indexOf("endstream", match.capturedEnd());
        if (end < 0)
            break;
        places << StreamPlace{match.capturedEnd(), end - match.capturedEnd(),
                              match.captured(1).contains(QLatin1String("/FlateDecode"))};
    }
    return places;
}

QByteArray inflated(const QByteArray& deflated) {
    // qUncompress wants the inflated size first: any guess serves, it grows as needed
    return qUncompress(QByteArray("\0\0\x10\0", 4) + deflated);
}

// The bodies of a PDF's streams, compressed ones inflated: Qt writes its fonts' ToUnicode maps as
// plain text, its pages' drawing compressed.
QList<QByteArray> streamBodies(const QByteArray& pdf) {
    QList<QByteArray> streams;
    for (const StreamPlace& place : streamPlaces(pdf)) {
        const QByteArray body = pdf.mid(place.from, place.size);
        streams << (place.compressed ? inflated(body) : body);
    }
    return streams;
}

// The places of the pages' drawings, in page order: Qt begins each by setting its graphics state.
QList<StreamPlace> drawingPlaces(const QByteArray& pdf) {
    QList<StreamPlace> drawings;
    for (const StreamPlace& place : streamPlaces(pdf)) {
        if (place.compressed && inflated(pdf.mid(place.from, place.size)).startsWith("/GSa gs"))
            drawings << place;
    }
    return drawings;
}

// The texts a page's drawing gives its spans to copy, in order.
QStringList spanTexts(const QByteArray& drawing) {
    static const QRegularExpression span(QStringLiteral("/Span <</ActualText <feff([0-9a-f]*)>>> BDC\\n"));
    QStringList texts;
    for (const QRegularExpressionMatch& match : span.globalMatch(QString::fromLatin1(drawing))) {
        const QByteArray utf16 = QByteArray::fromHex(match.captured(1).toLatin1());
        QString text;
        for (qsizetype i = 0; i + 1 < utf16.size(); i += 2)
            text += QChar(char16_t(uchar(utf16[i]) << 8 | uchar(utf16[i + 1])));
        texts << text;
    }
    return texts;
}

// What is wrong with a PDF's cross-reference table, as a reader that trusts it finds: each object
// where its entry says, the table where startxref says, each stream as long as its Length object
// says. Empty when nothing.
QString crossReferenceFault(const QByteArray& pdf) {
    const qsizetype mark = pdf.lastIndexOf("startxref\n");
    const qsizetype xref = pdf.mid(mark + 10, 20).split('\n').value(0).trimmed().toLongLong();
    if (mark < 0 || !pdf.mid(xref).startsWith("xref\n0 "))
        return QStringLiteral("startxref points at no table");
    const qsizetype count = pdf.mid(xref + 7, 20).split('\n').value(0).toLongLong();
    const qsizetype entries = pdf.indexOf('\n', xref + 5) + 1;
    QHash<int, qsizetype> offsets;
    for (int object = 0; object < count; ++object) {
        const QByteArray entry = pdf.mid(entries + object * 20, 20);
        if (entry.at(17) != 'n')
            continue;
        offsets[object] = entry.left(10).toLongLong();
        if (!pdf.mid(offsets[object]).startsWith(QByteArray::number(object) + " 0 obj\n"))
            return QStringLiteral("object %1 is not where its entry says").arg(object);
    }
    static const QRegularExpression stream(QStringLiteral("/Length (\\d+) 0 R\n[^>]*>>\nstream\n"));
    for (const QRegularExpressionMatch& match : stream.globalMatch(QString::fromLatin1(pdf))) {
        const int lengthObject = match.captured(1).toInt();
        const QByteArray heading = QByteArray::number(lengthObject) + " 0 obj\n";
        const qsizetype length =
            pdf.mid(offsets.value(lengthObject) + heading.size(), 20).split('\n').value(0).toLongLong();
        if (!pdf.mid(match.capturedEnd() + length).startsWith("\nendstream"))
            return QStringLiteral("the stream of length object %1 is not that long").arg(lengthObject);
    }
    return {};
}

// Where the glyphs of a PDF's pages stand, in drawing order: Qt places each glyph of a text by a step
// from the one before, exactly the sums of the steps as written (in billionths, its finest decimal).
QList<QPair<qint64, qint64>> glyphPlaces(const QByteArray& pdf) {
    const auto billionths = [](const QString& number) {
        const QStringList parts = number.split(QLatin1Char('.'));
        const qint64 whole = parts[0].toLongLong();
        const qint64 fraction = parts.value(1).leftJustified(9, QLatin1Char('0')).toLongLong();
        return whole * 1000000000 + (number.startsWith(QLatin1Char('-')) ? -fraction : fraction);
    };
    static const QRegularExpression text(QStringLiteral("BT\\n(.*?)ET\\n"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression step(QStringLiteral("(-?[0-9.]+) (-?[0-9.]+) Td <[0-9A-F]+> Tj"));
    QList<QPair<qint64, qint64>> places;
    for (const QByteArray& stream : streamBodies(pdf)) {
        for (const QRegularExpressionMatch& block : text.globalMatch(QString::fromLatin1(stream))) {
            QPair<qint64, qint64> place;
            for (const QRegularExpressionMatch& glyph : step.globalMatch(block.captured(1))) {
                place.first += billionths(glyph.captured(1));
                place.second += billionths(glyph.captured(2));
                places << place;
            }
        }
    }
    return places;
}

// What the ToUnicode maps of a PDF's fonts give for their glyphs, .notdef left out: the characters a
// reader copies or searches for.
QString copiedCharacters(const QByteArray& pdf) {
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QString characters;
    for (const QByteArray& stream : streamBodies(pdf)) {
        if (!stream.contains("begincmap"))
            continue;
        bool inRanges = false;
        bool inChars = false;
        for (const QByteArray& line : stream.split('\n')) {
            inRanges = (inRanges || line.endsWith("beginbfrange")) && !line.startsWith("endbfrange");
            inChars = (inChars || line.endsWith("beginbfchar")) && !line.startsWith("endbfchar");
            QList<uint> codes;
            for (const QRegularExpressionMatch& match : hex.globalMatch(QString::fromLatin1(line)))
                codes << match.captured(1).toUInt(nullptr, 16);
            const int sources = inRanges ? 2 : 1;
            if ((!inRanges && !inChars) || codes.size() <= sources || codes.first() == 0)
                continue;
            // A range with one destination counts up from it; otherwise each glyph has its own.
            if (inRanges && codes.size() == 3) {
                for (uint glyph = codes[0]; glyph <= codes[1]; ++glyph)
                    characters += QChar(char16_t(codes[2] + glyph - codes[0]));
            } else {
                for (qsizetype i = sources; i < codes.size(); ++i)
                    characters += QChar(char16_t(codes[i]));
            }
        }
    }
    return characters;
}

// The message `text` drawn as a page of `kind` into a PDF in `dir`: the PDF's path.
Result<QString> renderedPdf(const QTemporaryDir& dir, const QString& kind, QString text) {
    const QString message = dir.filePath(QStringLiteral("00000123.MES"));
    QFile file(message);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(encode1252(text.replace('\n', QStringLiteral("\r\n")))) < 0)
        return Failure{QStringLiteral("%1 not written").arg(message)};
    file.close();
    const QString output = dir.filePath(QStringLiteral("page.pdf"));
    const Result<QString> rendered = renderPage({kind, false, 150, message, output});
    if (!rendered)
        return rendered.failure();
    return output;
}

// The lines of `text` drawn straight through drawTextLine onto a PDF job's page, in the listing's
// face, one under the other: for characters no message can hold (its text is Windows-1252). The
// PDF's path.
Result<QString> drawnPdf(const QString& pdfFile, const QString& text) {
    const PrintJob job = pdfJob(pdfFile);
    const Status printed = runJob(job, [&](QPainter& painter) {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSize(10);
        painter.setFont(font);
        const qreal step = QFontMetricsF(font, painter.device()).lineSpacing();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            drawTextLine(painter, QPointF(200, 300 + i * step), lines[i]);
        return success();
    });
    if (!printed)
        return printed.failure();
    return pdfFile;
}

// A PDF of two pages, their lines drawn through drawTextLine on a writer that notes them, and what it
// noted; `drawnOtherwise`, when not empty, is drawn on the second page by QPainter::drawText.
struct NotedPdf {
    QByteArray bytes;
    QList<PageLines> pages;
};

NotedPdf notedPdf(const QString& drawnOtherwise = {}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    LineNotingPdfWriter writer(&buffer);
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSize(10);
    painter.setFont(font);
    drawTextLine(painter, QPointF(100, 100), QStringLiteral("  Prima  riga"));
    drawTextLine(painter, QPointF(100, 150), QString()); // an empty line draws no glyph
    painter.drawRect(QRectF(100, 170, 400, 20));         // and a box between two lines
    drawTextLine(painter, QPointF(100, 250), QStringLiteral("Seconda"));
    writer.newPage();
    drawTextLine(painter, QPointF(100, 100), QStringLiteral("Terza   riga  "));
    if (!drawnOtherwise.isEmpty())
        painter.drawText(QPointF(100, 200), drawnOtherwise);
    painter.end();
    return {buffer.data(), writer.pages()};
}

// `written` in a file given to spanPdfLines with `pages`: its answer, and in `after` the file as it
// is then.
bool spannedInFile(const QByteArray& written, const QList<PageLines>& pages, QByteArray& after) {
    QTemporaryDir dir;
    QFile pdf(dir.filePath(QStringLiteral("page.pdf")));
    if (!pdf.open(QIODevice::ReadWrite) || pdf.write(written) != written.size())
        return false;
    const bool spanned = spanPdfLines(pdf, pages);
    after = pdf.seek(0) ? pdf.readAll() : QByteArray();
    return spanned;
}

QByteArray drawing(const QByteArray& pdf, const StreamPlace& place) {
    return inflated(pdf.mid(place.from, place.size));
}

// A page's drawing without its spans' operators.
QByteArray withoutSpans(const QByteArray& drawing) {
    static const QRegularExpression span(QStringLiteral("/Span <<[^\\n]*>> BDC\\n|EMC\\n"));
    return QString::fromLatin1(drawing).remove(span).toLatin1();
}

} // namespace

class TestTextLine : public QObject {
    Q_OBJECT

  private slots:
    // Drawn run by run, its leading spaces apart, a line's glyphs stand where QPainter::drawText puts
    // them: kerning against spaces, runs of spaces and baselines between pixels included.
    void drawsWhatDrawTextDraws_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QPointF>("baseline");
        QTest::addColumn<QString>("text");
        QTest::newRow("sans, page") << "Liberation Sans" << 12 << true << 254 << QPointF(40.3, 80.7)
                                    << "Crono stop PS N° A T Y V 'Rovereta'";
        QTest::newRow("sans, preview") << "Liberation Sans" << 7 << false << 96 << QPointF(10.6, 20.2)
                                       << "G.P.C. 'Rovereta'  PACKET - RADIO";
        QTest::newRow("mono, listing") << "Liberation Mono" << 10 << false << 150 << QPointF(0, 31.4)
                                       << "   Ritrovo:       ore 8.00  AV To";
    }

    void drawsWhatDrawTextDraws() {
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(bool, bold);
        QFETCH(int, dpi);
        QFETCH(QPointF, baseline);
        QFETCH(QString, text);
        QFont font(family);
        font.setPointSize(points);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        // Both images come from this one function with the same font, pen and resolution, so a
        // difference between them can come from the drawing call alone.
        const auto draw = [&](const std::function<void(QPainter&)>& drawLine) {
            QImage image(1400, 120, QImage::Format_RGB32);
            // The resolution is set before the painter opens because it turns points into pixels:
            // 254 / 0.0254 is 10000 dots per metre, at which 12 points are 42 pixels.
            const int dotsPerMeter = qRound(dpi / 0.0254);
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            drawLine(painter);
            return image;
        };
        const QImage expected = draw([&](QPainter& painter) { painter.drawText(baseline, text); });
        const QImage drawn = draw([&](QPainter& painter) { drawTextLine(painter, baseline, text); });
        // Two blank images would be equal as well, so the reference has to show ink before the
        // comparison means anything.
        QVERIFY(inkPixels(expected) > 100);
        QVERIFY(drawn == expected);
    }

    // Drawn into a PDF, the visible glyphs after a line's leading spaces are written at the very numbers
    // they have drawn without those spaces: Qt writes a text's first place, far right on the page, to
    // fewer decimals than the steps after it.
    void leadingSpacesMoveNoGlyph() {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSize(10);
        const auto places = [&](qreal x, const QString& text) {
            QBuffer pdf;
            pdf.open(QIODevice::WriteOnly);
            QPdfWriter writer(&pdf);
            writer.setResolution(1200);
            QPainter painter(&writer);
            painter.setFont(font);
            drawTextLine(painter, QPointF(x, 500), text);
            painter.end();
            return glyphPlaces(pdf.data());
        };
        const QString word = QStringLiteral("Doppio");
        const QString spaces(5, QLatin1Char(' '));
        // An odd 64th of a dot, which takes six decimals, at four digits of dots.
        const qreal x = 1234 + 1.0 / 64;
        QBuffer unwritten;
        QPdfWriter measure(&unwritten);
        measure.setResolution(1200);
        const qreal wordX = x + QFontMetricsF(font, &measure).horizontalAdvance(spaces);
        const QList<QPair<qint64, qint64>> alone = places(wordX, word);
        const QList<QPair<qint64, qint64>> afterSpaces = places(x, spaces + word);
        QCOMPARE(alone.size(), word.size());
        QCOMPARE(afterSpaces.size(), spaces.size() + word.size());
        QCOMPARE(afterSpaces.mid(spaces.size()), alone);
    }

    // The glyphs of a page's fonts are named by no control character (a space's glyph is named space,
    // never tab), on sheets and plain listings alike.
    void copiedTextReadsAsPrinted_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sample");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("PROCIV") << "prociv" << int(SampleKind::Prociv) << "Spazio riservato al centro";
        QTest::newRow("RALLY") << "rally" << int(SampleKind::Rally) << "Crono stop PS";
        QTest::newRow("club RALLY") << "rally-club" << int(SampleKind::Rally) << "Crono stop PS";
        QTest::newRow("plain listing") << "testo" << int(SampleKind::Plain) << "Buongiorno a tutti,";
    }

    void copiedTextReadsAsPrinted() {
        QFETCH(QString, kind);
        QFETCH(int, sample);
        QFETCH(QString, phrase);
        QTemporaryDir dir;
        const Result<QString> rendered = renderedPdf(dir, kind, sampleMessage(SampleKind(sample)).text);
        QVERIFY2(rendered.ok(), qPrintable(rendered.errorMessage()));
        const QString& output = rendered.value();

        QFile pdf(output);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString characters = copiedCharacters(pdf.readAll());
        QVERIFY2(characters.size() > 20, qPrintable(characters));
        for (const QChar c : characters)
            QVERIFY2(c.category() != QChar::Other_Control,
                     qPrintable(
                         QStringLiteral("U+%1 in the text layer").arg(c.unicode(), 4, 16, QLatin1Char('0'))));

        if (!canReadPdfText())
            QSKIP("pdftotext (poppler-utils) is missing: the words' gaps are not read back");
        QVERIFY2(pdfText(output).simplified().contains(phrase), qPrintable(pdfText(output)));
    }

    // Text copied from a page gives back the message's spaces, single and in runs, leading and
    // trailing, its letters and never a tab: from a listing and from a sheet's field. Ghostscript and
    // MuPDF copy the spaces' glyphs; poppler, which makes one space of any gap between words, copies
    // each line's own text, given with the line. Ghostscript sets a sheet's text to its place on the
    // line with spaces of its own, so there a field's leading and trailing spaces are not told from
    // those.
    void copiedTextKeepsSpaces_data() {
        QTest::addColumn<QString>("kind");       // a page of tablino-render, or "drawn" (drawnPdf)
        QTest::addColumn<QString>("message");    // its first line the listing's, its first field the form's
        QTest::addColumn<QStringList>("reader"); // %1 the PDF
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("copied"); // its first word finds its line
        QTest::addColumn<bool>("aloneOnItsLine");
        const QStringList ghostscript{
            "gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", "%1"};
        const QStringList muPdf{"mutool", "draw", "-q", "-F", "txt", "%1"};
        const QStringList poppler{"pdftotext", "%1", "-"};
        const auto withNextLine = [](const QString& first) {
            return first + QStringLiteral("\nuna riga  normale");
        };
        const QString listed = QStringLiteral("  Doppio  spazio   e triplo.  ");
        const QString field = QStringLiteral(" Doppio  spazio   e triplo. ");
        QTest::newRow("listing, Ghostscript")
            << "testo" << withNextLine(listed) << ghostscript << "ghostscript" << listed << true;
        QTest::newRow("listing, MuPDF")
            << "testo" << withNextLine(listed) << muPdf << "mupdf-tools" << listed << true;
        QTest::newRow("listing, poppler")
            << "testo" << withNextLine(listed) << poppler << "poppler-utils" << listed << true;
        // Poppler's fixed-pitch mode, at the cell of the listing's 10-point face, copies the line's text too.
        QTest::newRow("listing, poppler by cells")
            << "testo" << withNextLine(listed) << QStringList{"pdftotext", "-fixed", "6", "%1", "-"}
            << "poppler-utils" << listed << true;
        const QString accented = QStringLiteral("  Perché  già   così, è là.  ");
        QTest::newRow("listing with accents, poppler")
            << "testo" << withNextLine(accented) << poppler << "poppler-utils" << accented << true;
        QTest::newRow("listing with accents, Ghostscript")
            << "testo" << withNextLine(accented) << ghostscript << "ghostscript" << accented << true;
        QTest::newRow("PROCIV field, Ghostscript")
            << "prociv" << withNextLine(field) << ghostscript << "ghostscript" << field << false;
        QTest::newRow("PROCIV field, MuPDF")
            << "prociv" << withNextLine(field) << muPdf << "mupdf-tools" << field << true;
        QTest::newRow("PROCIV field, poppler")
            << "prociv" << withNextLine(field) << poppler << "poppler-utils" << field << false;
        // A tab is drawn as a space and copied as one.
        QTest::newRow("PROCIV field with a tab, poppler")
            << "prociv" << withNextLine(QStringLiteral("Ore\t8.00  fine")) << poppler << "poppler-utils"
            << "Ore 8.00  fine" << false;
        // The first car's note, columns 43 to 54 of the line after the block's first.
        const QString note = QStringLiteral(" Doppio  tre");
        const QString rally =
            QString(9, QLatin1Char('\n')) + QStringLiteral("F") + QString(41, QLatin1Char(' ')) + note;
        QTest::newRow("RALLY note, poppler")
            << "rally" << rally << poppler << "poppler-utils" << note << false;
        QTest::newRow("RALLY note, Ghostscript")
            << "rally" << rally << ghostscript << "ghostscript" << note.trimmed() << false;
        // A character the listing's face lacks is drawn in another face, in a glyph run of its own,
        // drawn after the runs of the line's own face.
        const QString mixed = QStringLiteral("  Fatto \u2713  e   fatto.  ");
        QTest::newRow("another face, poppler")
            << "drawn" << withNextLine(mixed) << poppler << "poppler-utils" << mixed << true;
    }

    void copiedTextKeepsSpaces() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QStringList, reader);
        QFETCH(QString, package);
        QFETCH(QString, copied);
        QFETCH(bool, aloneOnItsLine);
        if (QStandardPaths::findExecutable(reader.first()).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (%2): the page's text is not read back")
                                 .arg(reader.first(), package)));
        QTemporaryDir dir;
        const Result<QString> rendered = kind == QLatin1String("drawn")
                                             ? drawnPdf(dir.filePath(QStringLiteral("page.pdf")), message)
                                             : renderedPdf(dir, kind, message);
        QVERIFY2(rendered.ok(), qPrintable(rendered.errorMessage()));
        if (message.contains(QChar(0x2713))) {
            QVERIFY(!QRawFont::fromFont(QFont(QStringLiteral("Liberation Mono"))).supportsCharacter(0x2713));
            QFile pdf(rendered.value());
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            if (pdf.readAll().count("/FontFile2") < 2)
                QSKIP(
                    "no installed face has \u2713 (fonts-dejavu-core): the line has no run of another face");
        }

        QProcess process;
        const QStringList arguments = reader.mid(1).replaceInStrings(QStringLiteral("%1"), rendered.value());
        process.start(reader.first(), arguments);
        QVERIFY2(process.waitForFinished(60000), qPrintable(reader.first()));
        QCOMPARE(process.exitCode(), 0);
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(!text.contains(QLatin1Char('\t')), qPrintable(text));
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
        const QString firstWord = copied.simplified().section(QLatin1Char(' '), 0, 0);
        const auto copiedLine = std::find_if(lines.begin(), lines.end(),
                                             [&](const QString& each) { return each.contains(firstWord); });
        QVERIFY2(copiedLine != lines.end(), qPrintable(text));
        if (aloneOnItsLine)
            QCOMPARE(*copiedLine, copied);
        else
            QVERIFY2(copiedLine->contains(copied), qPrintable(*copiedLine));
    }

    // Each line noted on a page is spanned with its text, page by page, and nothing else of the file
    // changes: each page draws what it drew, every object is where the rebuilt cross-reference table
    // says, each stream as long as its length says.
    void spansEveryNotedLine() {
        const NotedPdf written = notedPdf();
        QCOMPARE(written.pages.size(), 2);
        QByteArray after;
        QVERIFY(spannedInFile(written.bytes, written.pages, after));
        QCOMPARE(crossReferenceFault(written.bytes), QString());
        QCOMPARE(crossReferenceFault(after), QString());
        QVERIFY(after.endsWith("%%EOF\n"));
        const QList<StreamPlace> before = drawingPlaces(written.bytes);
        const QList<StreamPlace> spanned = drawingPlaces(after);
        QCOMPARE(spanned.size(), 2);
        QCOMPARE(spanTexts(drawing(after, spanned[0])), (QStringList{"  Prima  riga", "Seconda"}));
        QCOMPARE(spanTexts(drawing(after, spanned[1])), QStringList{"Terza   riga  "});
        for (qsizetype page = 0; page < 2; ++page)
            QCOMPARE(withoutSpans(drawing(after, spanned[page])), drawing(written.bytes, before[page]));
    }

    // A page whose text objects are not its noted lines, one for one and glyph for glyph, is left as
    // written, byte for byte; the other page still gets its spans.
    void leavesUnmatchedPageAsWritten_data() {
        QTest::addColumn<QString>("drawnOtherwise");
        QTest::addColumn<int>("notedPage"); // whose lines are noted with `runs`; -1 none
        QTest::addColumn<QList<QList<qsizetype>>>("runs");
        QTest::addColumn<int>("unmatchedPage");
        // The first page's lines, "  Prima  riga" (its leading spaces and the rest), an empty line and
        // "Seconda", are drawn as {2, 11}, {} and {7}, with a box before "Seconda".
        using Runs = QList<QList<qsizetype>>;
        QTest::newRow("a run fewer") << QString() << 0 << Runs{{13}, {}, {7}} << 0;
        QTest::newRow("a run more") << QString() << 0 << Runs{{2, 11, 7}, {}, {7}} << 0;
        QTest::newRow("a line's runs across a box") << QString() << 0 << Runs{{2, 11, 7}, {}, {}} << 0;
        QTest::newRow("a glyph more") << QString() << 1 << Runs{{15}} << 1;
        QTest::newRow("a line not noted") << QString() << 1 << Runs{{}} << 1;
        QTest::newRow("a text drawn otherwise") << QStringLiteral("Altro") << -1 << Runs() << 1;
    }

    void leavesUnmatchedPageAsWritten() {
        QFETCH(QString, drawnOtherwise);
        QFETCH(int, notedPage);
        QFETCH(QList<QList<qsizetype>>, runs);
        QFETCH(int, unmatchedPage);
        NotedPdf written = notedPdf(drawnOtherwise);
        QCOMPARE(written.pages.size(), 2);
        QCOMPARE(written.pages[0].size(), 3);
        QCOMPARE(written.pages[0][0].runGlyphs, (QList<qsizetype>{2, 11}));
        for (qsizetype line = 0; notedPage >= 0 && line < runs.size(); ++line)
            written.pages[notedPage][line].runGlyphs = runs[line];
        QByteArray after;
        QVERIFY(spannedInFile(written.bytes, written.pages, after));
        QCOMPARE(crossReferenceFault(after), QString());
        const StreamPlace before = drawingPlaces(written.bytes)[unmatchedPage];
        const QList<StreamPlace> spanned = drawingPlaces(after);
        QCOMPARE(after.mid(spanned[unmatchedPage].from, spanned[unmatchedPage].size),
                 written.bytes.mid(before.from, before.size));
        QVERIFY(!spanTexts(drawing(after, spanned[1 - unmatchedPage])).isEmpty());
    }

    // A file of more pages than were noted, or whose every page is unmatched, is left as written.
    void leavesFileOfOtherPagesAsWritten() {
        const NotedPdf written = notedPdf();
        QByteArray after;
        QVERIFY(spannedInFile(written.bytes, written.pages.first(1), after));
        QCOMPARE(after, written.bytes);
        QList<PageLines> unmatched = written.pages;
        for (PageLines& page : unmatched)
            page.first().runGlyphs << 1;
        QVERIFY(spannedInFile(written.bytes, unmatched, after));
        QCOMPARE(after, written.bytes);
    }

    // A file cut short or damaged where the spans are made gives false, and is not written.
    void damagedFileIsNotRead_data() {
        QTest::addColumn<QByteArray>("written");
        const QByteArray pdf = notedPdf().bytes;
        const StreamPlace first = drawingPlaces(pdf).value(0);
        QVERIFY(first.size > 40);
        QTest::newRow("cut inside a page's drawing") << pdf.left(first.from + first.size / 2);
        QByteArray damaged = pdf;
        for (qsizetype at = first.from + first.size / 2; at < first.from + first.size / 2 + 8; ++at)
            damaged[at] = char(damaged[at] ^ 0x55);
        QTest::newRow("a page's drawing damaged") << damaged;
        // Its length object says half its length and the stream ends there, everything else in place.
        const qsizetype lengthKey = pdf.lastIndexOf("/Length ", first.from);
        const QByteArray lengthObject = pdf.mid(lengthKey + 8, 20).split(' ').value(0);
        const qsizetype lengthAt = pdf.indexOf("\n" + lengthObject + " 0 obj\n") + lengthObject.size() + 8;
        const QByteArray digits = pdf.mid(lengthAt, 20).split('\n').value(0);
        QCOMPARE(digits.toLongLong(), first.size - 1); // the line break before endstream
        const qsizetype half = (first.size - 1) / 2;
        QByteArray cut = pdf;
        cut.replace(first.from + half, first.size - half,
                    QByteArray("\nendstream\nendobj\n").leftJustified(first.size - half, ' '));
        cut.replace(lengthAt, digits.size(), QByteArray::number(half).rightJustified(digits.size(), '0'));
        QTest::newRow("a page's drawing cut short") << cut;
        // Its length object says 20 bytes more than its stream holds, to past its endstream.
        QByteArray overlong = pdf;
        const QByteArray longer = QByteArray::number(digits.toLongLong() + 20);
        QCOMPARE(longer.size(), digits.size());
        overlong.replace(lengthAt, digits.size(), longer);
        QTest::newRow("a page's drawing shorter than its length") << overlong;
        const qsizetype mark = pdf.lastIndexOf("startxref\n");
        QTest::newRow("no table where startxref says") << pdf.left(mark) + "startxref\n9\n%%EOF\n";
        // The first page's drawing one byte from where its entry says.
        const int contents = pdf.mid(pdf.indexOf("/Contents ") + 10, 12).split(' ').value(0).toInt();
        const qsizetype entries = pdf.indexOf('\n', pdf.lastIndexOf("\nxref\n") + 6) + 1;
        QByteArray misplaced = pdf;
        const qint64 offset = pdf.mid(entries + contents * 20, 10).toLongLong();
        misplaced.replace(entries + contents * 20, 10,
                          QByteArray::number(offset + 1).rightJustified(10, '0'));
        QTest::newRow("a page's drawing not where its entry says") << misplaced;
    }

    void damagedFileIsNotRead() {
        QFETCH(QByteArray, written);
        QByteArray after;
        QVERIFY(!spannedInFile(written, notedPdf().pages, after));
        QCOMPARE(after, written);
    }

    // In a PDF's ToUnicode maps a glyph named tab is named space, wherever a name stands; the glyphs'
    // own numbers and everything outside the maps stay as they were, byte for byte.
    void tabGlyphsNamedSpace_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("named");
        const QByteArray map = "begincmap\n2 beginbfrange\n";
        QTest::newRow("range of one glyph") << map + "<0009> <0009> <0009>\nendbfrange\nendcmap\n"
                                            << map + "<0009> <0009> <0020>\nendbfrange\nendcmap\n";
        QTest::newRow("range with a name each")
            << map + "<0001> <0009> [<0041> <0009> <0042> <0009> ]\nendbfrange\nendcmap\n"
            << map + "<0001> <0009> [<0041> <0020> <0042> <0020> ]\nendbfrange\nendcmap\n";
        QTest::newRow("single glyph")
            << QByteArray("begincmap\n1 beginbfchar\n<0009> <0009>\nendbfchar\nendcmap\n")
            << QByteArray("begincmap\n1 beginbfchar\n<0009> <0020>\nendbfchar\nendcmap\n");
        QTest::newRow("outside the maps")
            << QByteArray(
                   "stream\n<0009> <0009> <0009>\nendstream\nbegincmap\nendcmap\n<0009> <0009> <0009>\n")
            << QByteArray(
                   "stream\n<0009> <0009> <0009>\nendstream\nbegincmap\nendcmap\n<0009> <0009> <0009>\n");
    }

    void tabGlyphsNamedSpace() {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, named);
        QTemporaryDir dir;
        QFile pdf(dir.filePath(QStringLiteral("page.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadWrite));
        // A line longer than any of a map's comes first, read in pieces.
        const QByteArray head = "%PDF-1.4\n" + QByteArray(5000, 'x') + "\n";
        const QByteArray tail = "trailer\n%%EOF\n";
        QCOMPARE(pdf.write(head + written + tail), head.size() + written.size() + tail.size());
        QVERIFY(nameSpacesAsSpaces(pdf));
        QVERIFY(pdf.seek(0));
        QCOMPARE(pdf.readAll(), head + named + tail);
    }
};

QTEST_MAIN(TestTextLine)
#include "test_textline.moc"
