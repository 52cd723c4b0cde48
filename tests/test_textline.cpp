#include "drawing/pagerender.h"
#include "drawing/pdfspacenames.h"
#include "drawing/textline.h"
#include "fixtures.h"
#include "station/stationwriter.h"
#include "station/text1252.h"

#include <QPainter>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablino;

namespace {

// The bodies of a PDF's streams, compressed ones inflated: Qt writes its fonts' ToUnicode maps as
// plain text, its pages' drawing compressed.
QList<QByteArray> streamBodies(const QByteArray& pdf) {
    QList<QByteArray> streams;
    static const QRegularExpression start(QStringLiteral("<<([^>]*)>>\\s*stream\\r?\\n"));
    const QString latin = QString::fromLatin1(pdf);
    for (const QRegularExpressionMatch& match : start.globalMatch(latin)) {
        const qsizetype end = pdf.indexOf("endstream", match.capturedEnd());
        if (end < 0)
            break;
        const QByteArray body = pdf.mid(match.capturedEnd(), end - match.capturedEnd());
        if (!match.captured(1).contains(QLatin1String("/FlateDecode")))
            streams << body;
        else // qUncompress wants the inflated size first: any guess serves, it grows as needed
            streams << qUncompress(QByteArray("\0\0\x10\0", 4) + body);
    }
    return streams;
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
        const auto draw = [&](const std::function<void(QPainter&)>& drawLine) {
            QImage image(1400, 120, QImage::Format_RGB32);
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
    // trailing, and never a tab: from a listing and from a sheet's field, read by Ghostscript and
    // MuPDF, which copy the spaces' glyphs. Poppler drops those glyphs and makes one space of any gap
    // between words; only in its fixed-pitch mode, at the listing's cell, does it count the cells.
    void copiedTextKeepsSpaces_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");       // the listing's first line, the form's first field
        QTest::addColumn<QStringList>("reader"); // %1 the PDF
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<bool>("aloneOnItsLine");
        const QStringList ghostscript{
            "gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", "%1"};
        const QStringList muPdf{"mutool", "draw", "-q", "-F", "txt", "%1"};
        const QString listed = QStringLiteral("  Doppio  spazio   e triplo.  ");
        const QString field = QStringLiteral(" Doppio  spazio   e triplo. ");
        QTest::newRow("listing, Ghostscript")
            << "testo" << listed << ghostscript << "ghostscript" << listed << true;
        QTest::newRow("listing, MuPDF") << "testo" << listed << muPdf << "mupdf-tools" << listed << true;
        // A cell of the listing's 10-point face is 6 points wide; trailing spaces leave no gap to count.
        QTest::newRow("listing, poppler by cells")
            << "testo" << listed << QStringList{"pdftotext", "-fixed", "6", "%1", "-"} << "poppler-utils"
            << "  Doppio  spazio   e triplo." << true;
        // Ghostscript sets a text to its place on the line with spaces of its own, so a field's leading
        // and trailing spaces are not told from those.
        QTest::newRow("PROCIV field, Ghostscript")
            << "prociv" << field << ghostscript << "ghostscript" << field << false;
        QTest::newRow("PROCIV field, MuPDF") << "prociv" << field << muPdf << "mupdf-tools" << field << true;
    }

    void copiedTextKeepsSpaces() {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QFETCH(QStringList, reader);
        QFETCH(QString, package);
        QFETCH(QString, copied);
        QFETCH(bool, aloneOnItsLine);
        if (QStandardPaths::findExecutable(reader.first()).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (%2): the page's text is not read back")
                                 .arg(reader.first(), package)));
        QTemporaryDir dir;
        const Result<QString> rendered = renderedPdf(dir, kind, line + QStringLiteral("\nuna riga  normale"));
        QVERIFY2(rendered.ok(), qPrintable(rendered.errorMessage()));

        QProcess process;
        const QStringList arguments = reader.mid(1).replaceInStrings(QStringLiteral("%1"), rendered.value());
        process.start(reader.first(), arguments);
        QVERIFY2(process.waitForFinished(60000), qPrintable(reader.first()));
        QCOMPARE(process.exitCode(), 0);
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(!text.contains(QLatin1Char('\t')), qPrintable(text));
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
        const auto copiedLine = std::find_if(lines.begin(), lines.end(), [](const QString& each) {
            return each.contains(QLatin1String("Doppio"));
        });
        QVERIFY2(copiedLine != lines.end(), qPrintable(text));
        if (aloneOnItsLine)
            QCOMPARE(*copiedLine, copied);
        else
            QVERIFY2(copiedLine->contains(copied), qPrintable(*copiedLine));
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
