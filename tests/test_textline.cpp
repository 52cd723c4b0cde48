/*
 * Checks printed text from two sides: drawTextLine has to leave the same pixels as
 * QPainter::drawText, and a PDF from renderPage has to give its text back without control
 * characters. For the second, plainStreams picks the readable streams out of the PDF and
 * copiedCharacters decodes the character maps among them. The maps list glyphs, not their order or
 * the gaps between words, so the phrase itself is looked up in what pdfText returns, where that
 * tool is installed.
 */
#include "drawing/pagerender.h"
#include "drawing/textline.h"
#include "fixtures.h"
#include "station/stationwriter.h"
#include "station/text1252.h"

#include <QPainter>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablino;

namespace {

// The bodies of a PDF's uncompressed streams: Qt writes its fonts' ToUnicode maps as plain text.
QList<QByteArray> plainStreams(const QByteArray& pdf) {
    QList<QByteArray> streams;
    // Matches a dictionary with no closing bracket inside it that stands directly before its
    // stream; the captured part is searched for the filter entry below.
    static const QRegularExpression start(QStringLiteral("<<([^>]*)>>\\s*stream\\r?\\n"));
    // Latin-1 turns each byte into one character, so match offsets in this string are also valid
    // positions in the raw bytes.
    const QString latin = QString::fromLatin1(pdf);
    for (const QRegularExpressionMatch& match : start.globalMatch(latin)) {
        // Without an endstream after the match the data is cut short, and the streams gathered so
        // far are returned.
        const qsizetype end = pdf.indexOf("endstream", match.capturedEnd());
        if (end < 0)
            break;
        // A stream with a filter is encoded and cannot be read as text, so it is left out.
        if (!match.captured(1).contains(QLatin1String("/Filter")))
            streams << pdf.mid(match.capturedEnd(), end - match.capturedEnd());
    }
    return streams;
}

// What the ToUnicode maps of a PDF's fonts give for their glyphs, .notdef left out: the characters a
// reader copies or searches for.
QString copiedCharacters(const QByteArray& pdf) {
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QString characters;
    for (const QByteArray& stream : plainStreams(pdf)) {
        if (!stream.contains("begincmap"))
            continue;
        bool inRanges = false;
        bool inChars = false;
        for (const QByteArray& line : stream.split('\n')) {
            // The flag rises on the line ending in the begin keyword and falls on the line
            // starting with the end keyword. The begin line carries a bare decimal count without
            // angle brackets, so it yields no codes of its own.
            inRanges = (inRanges || line.endsWith("beginbfrange")) && !line.startsWith("endbfrange");
            inChars = (inChars || line.endsWith("beginbfchar")) && !line.startsWith("endbfchar");
            QList<uint> codes;
            for (const QRegularExpressionMatch& match : hex.globalMatch(QString::fromLatin1(line)))
                codes << match.captured(1).toUInt(nullptr, 16);
            // A range line starts with two glyph codes, first and last, and a single mapping with
            // one; what follows are the characters. Lines with nothing after those codes are
            // skipped, as are lines that begin at glyph 0.
            const int sources = inRanges ? 2 : 1;
            if ((!inRanges && !inChars) || codes.size() <= sources || codes.first() == 0)
                continue;
            // A range with one destination counts up from it; otherwise each glyph has its own.
            if (inRanges && codes.size() == 3) {
                // For <0003> <0005> <0041> glyphs 3, 4 and 5 give 0x41, 0x42 and 0x43, that is A,
                // B and C.
                for (uint glyph = codes[0]; glyph <= codes[1]; ++glyph)
                    characters += QChar(char16_t(codes[2] + glyph - codes[0]));
            } else {
                // The range <0003> <0004> [<0041> <0061>] has four codes and gives A and a from
                // index 2 on; the single mapping <0003> <0041> gives A from index 1.
                for (qsizetype i = sources; i < codes.size(); ++i)
                    characters += QChar(char16_t(codes[i]));
            }
        }
    }
    return characters;
}

} // namespace

class TestTextLine : public QObject {
    Q_OBJECT

  private slots:
    // Leaving the spaces' glyphs out moves no other glyph: kerning against spaces, runs of spaces and
    // baselines between pixels come out as QPainter::drawText draws them.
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

    // Spaces are copied as spaces (readers take them from the gaps), never as tabs or other control
    // characters, from sheets and plain listings alike.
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
        const QString message = dir.filePath(QStringLiteral("00000123.MES"));
        QFile file(message);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The message is written with CR LF line ends and through encode1252, not as the UTF-8
        // that QString would give by default.
        file.write(encode1252(sampleMessage(SampleKind(sample)).text.replace('\n', QStringLiteral("\r\n"))));
        file.close();
        const QString output = dir.filePath(QStringLiteral("page.pdf"));
        const Result<QString> rendered = renderPage({kind, false, 150, message, output});
        QVERIFY2(rendered.ok(), qPrintable(rendered.errorMessage()));

        QFile pdf(output);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString characters = copiedCharacters(pdf.readAll());
        // With no characters the loop below would pass without testing anything; more than 20
        // shows that the maps were found and decoded.
        QVERIFY2(characters.size() > 20, qPrintable(characters));
        for (const QChar c : characters)
            QVERIFY2(c.category() != QChar::Other_Control,
                     qPrintable(
                         QStringLiteral("U+%1 in the text layer").arg(c.unicode(), 4, 16, QLatin1Char('0'))));

        // The skip ends the test function, so it stands after the control character check, which
        // needs no outside tool.
        if (!canReadPdfText())
            QSKIP("pdftotext (poppler-utils) is missing: the words' gaps are not read back");
        // simplified turns any run of white space, line breaks included, into one space, so the
        // phrase is found however wide its gaps are read back.
        QVERIFY2(pdfText(output).simplified().contains(phrase), qPrintable(pdfText(output)));
    }
};

QTEST_MAIN(TestTextLine)
#include "test_textline.moc"
