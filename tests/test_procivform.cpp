#include "drawing/pagerender.h"
#include "drawing/previewimage.h"
#include "drawing/procivform.h"
#include "drawing/sheetkind.h"
#include "drawing/sheetpage.h"
#include "pagefixtures.h"
#include "station/stationwriter.h"
#include "tools/feed/samples.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/fsuid.h>

using namespace tablino;

namespace {

// Where two renderings differ.
QRect differences(const QImage& a, const QImage& b) {
    // A null rectangle united with a pixel gives that pixel, so equal images return QRect(), which
    // callers may compare with. The loops follow the size of a and read four bytes a pixel: b must
    // be at least as large, and both must be in a 32-bit format.
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (lineA[x] != lineB[x])
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The entries of a message file as the PROCIV sheet reads them.
ProcivEntries readProcivEntriesFromFile(const QString& path) {
    // Goes through the sheet's reader and then the entry step, so a test sees the effect of line
    // splitting, the limit of 36 entries and the warning together.
    const MessageLines text = readSheetTextFile(procivSheet(), path);
    return procivEntriesFrom(text.lines, text.name);
}

// The printed page at 254 dpi: one unit is one pixel.
QImage printedForm(const QStringList& entries) {
    // 254 dpi are 10 pixels a millimetre, so a form unit is 0.1 mm and an A4 page is 2100 x 2970
    // pixels. The tests can therefore use form coordinates as pixel coordinates.
    return renderSheetPage(
        254, [&](DrawingSurface& surface) { drawProcivForm(surface, entries, ProcivRendering::Printed); });
}

// The preview is smaller than its unit box: at 547 x 613 pixels for 2100 x 2450 units, a unit is
// about a quarter of a pixel. Coordinates must be scaled before they are looked up in this image.
QImage previewForm(const QStringList& entries) {
    return renderPreview(procivPreviewLayout, QColor(Qt::white), [&](DrawingSurface& surface) {
        drawProcivForm(surface, entries, ProcivRendering::Preview);
    });
}

QStringList sampleEntries() {
    return sampleMessage(SampleKind::Prociv).text.split(QLatin1Char('\n'));
}

// Entries are numbered from 1 as on the form, so entry 11 goes to index 10. k must lie between 1
// and procivEntryCount; the other entries stay empty and leave no ink.
QStringList onlyEntry(int k, const QString& text) {
    QStringList entries(procivEntryCount);
    entries[k - 1] = text;
    return entries;
}

// The tops of the text rows met going down a narrow column.
QList<int> rowTops(const QImage& image, const QRect& column) {
    // A row is a run of scan lines with ink, and its top is noted where a blank line gives way to
    // ink. Ink at y 5 to 7 and 10 to 12 gives 5 and 10. Rows that touch count as one, and a glyph
    // with a horizontal gap would count as two.
    QList<int> tops;
    bool inRow = false;
    for (int y = column.top(); y <= column.bottom(); ++y) {
        const bool ink = !inkBounds(image, QRect(column.left(), y, column.width(), 1)).isEmpty();
        if (ink && !inRow)
            tops << y;
        inRow = ink;
    }
    return tops;
}

// The file name is fixed, so a second call in the same folder overwrites the first message; read
// the first one before writing another. The file is closed, and so flushed, on return.
QString writeMessage(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("00000123.MES"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the message file");
    return path;
}

// Runs `work` with this thread opening files as user "nobody" of group "nogroup", even as root: a
// file-system user id other than 0 takes root's right to read any file away, so a file of mode 000
// cannot be read.
template <typename Work> auto asNobody(const Work& work) {
    constexpr int nobody = 65534;
    const int savedGroup = ::setfsgid(nobody);
    const int savedUser = ::setfsuid(nobody);
    auto result = work();
    ::setfsuid(savedUser);
    ::setfsgid(savedGroup);
    return result;
}

// The last line is ended too: a count of 2 with "riga " gives "riga 1", CR LF, "riga 2", CR LF.
QByteArray crLfLines(int count, const QByteArray& prefix) {
    QByteArray bytes;
    for (int k = 1; k <= count; ++k)
        bytes += prefix + QByteArray::number(k) + "\r\n";
    return bytes;
}

} // namespace

class TestProcivForm : public QObject {
    Q_OBJECT

  private slots:
    // The fonts are required before the first drawing, since the empty page already carries the
    // form's labels and is the base of the comparisons.
    void initTestCase() {
        requireFonts();
        emptyPage_ = printedForm({});
    }

    void gridLinesWhereTheTablesPutThem_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("ink");
        QTest::newRow("outer box, left edge") << QPoint(150, 1600) << true;
        QTest::newRow("outer box, right edge") << QPoint(1950, 1600) << true;
        QTest::newRow("outer box, top") << QPoint(1000, 500) << true;
        QTest::newRow("outer box, bottom") << QPoint(1000, 2800) << true;
        QTest::newRow("identification cell, bottom") << QPoint(1700, 750) << true;
        QTest::newRow("signature rule") << QPoint(1500, 2210) << true;
        QTest::newRow("rule above the lower band") << QPoint(1000, 2245) << true;
        QTest::newRow("transmission system, Cor|Fax") << QPoint(1850, 1150) << true;
        QTest::newRow("bottom band, Santiago|Radio") << QPoint(1590, 2750) << true;
        QTest::newRow("inside the message area") << QPoint(1000, 1700) << false;
        QTest::newRow("inside the identification cell") << QPoint(1700, 680) << false;
        QTest::newRow("top margin of the page") << QPoint(1000, 300) << false;
        QTest::newRow("right of the form") << QPoint(2000, 1600) << false;
    }

    void gridLinesWhereTheTablesPutThem() {
        QFETCH(QPoint, at);
        QFETCH(bool, ink);
        // A line may be off by rounding, so ink is sought within 2 pixels: x 150 accepts 148 to
        // 152. A blank place must be blank over a wider square, 21 pixels a side, so that a line
        // nearby is noticed.
        const int reach = ink ? 2 : 10;
        const QRect around(at.x() - reach, at.y() - reach, 2 * reach + 1, 2 * reach + 1);
        QCOMPARE(!inkBounds(emptyPage_, around).isEmpty(), ink);
    }

    void linesAreTwoDotsOfA300DpiPage() {
        // 2 dots at 300 dpi are 0.17 mm: one or two pixels at 254 dpi.
        const int outerEdge = inkBounds(emptyPage_, QRect(140, 1600, 20, 1)).width();
        // A strip one pixel wide from y 2240 to 2248 crosses the rule at 2245, so the height of
        // its ink is the thickness of the line.
        const int rule = inkBounds(emptyPage_, QRect(1000, 2240, 1, 9)).height();
        QVERIFY(outerEdge >= 1 && outerEdge <= 2);
        QVERIFY(rule >= 1 && rule <= 2);
    }

    // The corner is where the text starts, in form units; cellRight is the first x the text must
    // not reach.
    void entriesLandInTheirCells_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<int>("cellRight");
        QTest::newRow("1 after Emergenza:") << 1 << QPoint(400, 610) << 1500;
        QTest::newRow("2 identification") << 2 << QPoint(1600, 610) << 1950;
        QTest::newRow("10 after Località:") << 10 << QPoint(800, 850) << 1950;
        QTest::newRow("12 Urgente") << 12 << QPoint(460, 1055) << 600;
        QTest::newRow("18 transmission time") << 18 << QPoint(1400, 1140) << 1550;
        QTest::newRow("19 on the DA: row") << 19 << QPoint(600, 1250) << 1950;
        QTest::newRow("32 under Firmato") << 32 << QPoint(1200, 2150) << 1950;
        QTest::newRow("36 NOTE") << 36 << QPoint(1270, 2580) << 1950;
    }

    void entriesLandInTheirCells() {
        QFETCH(int, entry);
        QFETCH(QPoint, corner);
        QFETCH(int, cellRight);
        // The lines and labels are the same in both pages and cancel out, which leaves the two
        // letters.
        const QRect changed = differences(emptyPage_, printedForm(onlyEntry(entry, QStringLiteral("XX"))));
        QVERIFY(!changed.isEmpty());
        // Capitals of 12 pt start a few units right of and below the text's corner.
        QVERIFY2(changed.left() >= corner.x() && changed.left() <= corner.x() + 10,
                 qPrintable(QString::number(changed.left())));
        QVERIFY2(changed.top() >= corner.y() && changed.top() <= corner.y() + 15,
                 qPrintable(QString::number(changed.top())));
        QVERIFY(changed.right() < cellRight);
    }

    void longEntryRunsOnUncut() {
        // Sixty wide capitals are far more than the cell holds, so a clipped, wrapped or shortened
        // entry would end before the form's right edge at 1950.
        const QString longLine(60, QLatin1Char('W'));
        const QRect changed = differences(emptyPage_, printedForm(onlyEntry(11, longLine)));
        QVERIFY(changed.left() >= 250);
        QVERIFY(changed.right() > 1950); // far past its small cell, and past the form's edge
    }

    // "DA:" to "TESTO:" and entries 19 to 31 stack one line apart; the message text follows after
    // two empty lines on paper, one in the preview.
    void stackedRows_data() {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("emptyLines");
        QTest::newRow("printed") << false << 2;
        QTest::newRow("preview") << true << 1;
    }

    void stackedRows() {
        QFETCH(bool, preview);
        QFETCH(int, emptyLines);
        const QStringList entries(procivEntryCount, QStringLiteral("H"));
        const QImage image = preview ? previewForm(entries) : printedForm(entries);
        // The preview is measured in its own pixels, with separate scales across and down because
        // the two differ slightly. For the printed page both factors are 1.
        const double unitX = image.width() / 2100.0;
        const double unitY = preview ? image.height() / 2450.0 : 1.0;
        const int labelsTop = int((preview ? 850 : 1250) * unitY);
        const int labelsBottom = int((preview ? 1690 : 2090) * unitY);
        const auto column = [&](int x) {
            // The strip starts 5 pixels above the first label so that its top is not cut off. It
            // is 40 units wide, which is 10 pixels in a 547-pixel preview, and at least 3 pixels
            // in any case.
            return QRect(int(x * unitX), labelsTop - 5, qMax(3, int(40 * unitX)), labelsBottom - labelsTop);
        };

        const QList<int> left = rowTops(image, column(250));
        QCOMPARE(left.size(), 5 + 9); // five labels, nine text lines
        // The line height is taken from the first two rows, so the test checks even spacing and
        // not a fixed height. One pixel of slack allows for rounding.
        const int step = left[1] - left[0];
        for (int i = 1; i < left.size(); ++i) {
            // Row 5 is the first text line, compared with TESTO: in row 4. Its top must lie two
            // steps lower on paper and one step lower in the preview.
            const int expected = i == 5 ? emptyLines * step : step; // from TESTO: to the text
            QVERIFY2(qAbs(left[i] - left[i - 1] - expected) <= 1,
                     qPrintable(QStringLiteral("row %1: %2").arg(i).arg(left[i] - left[i - 1])));
        }
        // Entries beside the labels start at a different x in the two renderings. There must be
        // four of them, with the first and last level with the first and fourth labels.
        const QList<int> address = rowTops(image, column(preview ? 650 : 600));
        QCOMPARE(address.size(), 4);
        QVERIFY(qAbs(address[0] - left[0]) <= 1);
        QVERIFY(qAbs(address[3] - left[3]) <= 1);
    }

    void emptyLineKeepsItsPosition() {
        QTemporaryDir dir;
        // The first line is empty, so the text is entry 2 and belongs in the identification cell
        // from x 1600. Were the empty line dropped, it would become entry 1 and land near x 400.
        const ProcivEntries entries = readProcivEntriesFromFile(writeMessage(dir, "\r\nAL-2024/117\r\n"));
        QCOMPARE(entries.lines, QStringList({QString(), QStringLiteral("AL-2024/117")}));
        const QRect changed = differences(emptyPage_, printedForm(entries.lines));
        QVERIFY(changed.left() >= 1600 && changed.top() >= 610 && changed.bottom() < 700);
    }

    void linesAfterThe36thAreIgnored() {
        QTemporaryDir dir;
        const ProcivEntries full = readProcivEntriesFromFile(writeMessage(dir, crLfLines(36, "riga ")));
        const ProcivEntries longer = readProcivEntriesFromFile(
            writeMessage(dir, crLfLines(36, "riga ") + "ZZZZ\r\nZZZZ\r\nZZZZ\r\nZZZZ\r\n"));
        // A file of 40 lines must give the same 36 entries as one of 36, and the surplus must not
        // raise a warning.
        QCOMPARE(longer.lines, full.lines);
        QVERIFY(longer.warning.isEmpty());
        QCOMPARE(printedForm(longer.lines), printedForm(full.lines));
    }

    void linesKeepTheirSpaces() {
        QTemporaryDir dir;
        // The first line ends in a lone CR and the second in CR LF: both count as line ends, and
        // the spaces around the text belong to the entry.
        const ProcivEntries entries = readProcivEntriesFromFile(writeMessage(dir, "  Esondazione  \rAL\r\n"));
        QCOMPARE(entries.lines.value(0), QStringLiteral("  Esondazione  "));
        QCOMPARE(entries.lines.value(1), QStringLiteral("AL"));
    }

    void shortOrMissingFileStillGivesTheForm_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("warning");
        QTest::newRow("12 lines") << true << QStringLiteral("ha solo 12 righe su 36");
        QTest::newRow("no file") << false << QStringLiteral("non esiste");
    }

    void shortOrMissingFileStillGivesTheForm() {
        QFETCH(bool, exists);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path =
            exists ? writeMessage(dir, crLfLines(12, "riga ")) : dir.filePath(QStringLiteral("00000999.MES"));
        // A missing or short file is reported in the warning and not as a failure: the entries
        // that exist are still returned, 12 or none, and the form can be drawn from them.
        const ProcivEntries entries = readProcivEntriesFromFile(path);
        QVERIFY2(entries.warning.contains(warning), qPrintable(entries.warning));
        QCOMPARE(entries.lines.size(), exists ? 12 : 0);
        const QImage page = printedForm(entries.lines);
        // The left edge near x 150 and the bottom edge near y 2800 show that the box was drawn
        // down to its end.
        QVERIFY(!inkBounds(page, QRect(148, 1600, 5, 1)).isEmpty());
        QVERIFY(!inkBounds(page, QRect(1000, 2798, 1, 5)).isEmpty());
    }

    void printedFormStaysInsideItsOuterBox() {
        const QImage page = printedForm(sampleEntries());
        const QRect ink = inkBounds(page, page.rect());
        // The box runs from 150, 500 to 1950, 2800; 3 pixels more on each side leave room for line
        // thickness and rounding.
        QVERIFY(QRect(QPoint(147, 497), QPoint(1953, 2803)).contains(ink));
    }

    void previewStaysInsideTheUnitBoxAndTheFormsRows() {
        // The preview drawn over a part of a larger image: nothing may land outside its inside.
        QImage image(700, 800, QImage::Format_RGB32);
        // 3780 dots per metre are 96 dpi, set here so that text measured in points does not depend
        // on the machine's screen.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        const QRect inside(50, 60, 547, 613);
        {
            // The inner block ends the painter before the image is examined.
            QPainter painter(&image);
            DrawingSurface surface = DrawingSurface::window(painter, inside);
            surface.setWindowScale(2100, 2450);
            drawProcivForm(surface, sampleEntries(), ProcivRendering::Preview);
        }
        const QRect ink = inkBounds(image, image.rect());
        QVERIFY(inside.contains(ink));
        // A unit is 613 / 2450, about 0.25 pixels. The form's rows from 100 to 2400 should thus
        // put ink from about 25 to 600 pixels below the top of the inside, which is stricter than
        // merely staying within it.
        const double unitY = inside.height() / 2450.0;
        QVERIFY(qAbs(ink.top() - inside.top() - 100 * unitY) <= 1.5);
        QVERIFY(qAbs(ink.bottom() - inside.top() - 2400 * unitY) <= 1.5);
    }

    void previewLinesAreOnePixel() {
        const QImage image = previewForm({});
        // A strip 20 pixels wide, halfway down, crosses the left edge of the box; its ink is as
        // wide as the line.
        const QRect outerEdge = inkBounds(image, QRect(30, image.height() / 2, 20, 1));
        QCOMPARE(outerEdge.width(), 1);
    }

    // Sizes are A4 in rounded pixels: 210 mm at 150 dpi are 1240.2, so 1240, and at 3 dpi 24.8, so
    // 25. An invalid QSize marks a PDF, which has no pixel size to compare.
    void rendererWritesPages_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("printed PNG, 150 dpi") << "prociv" << false << 150 << "page.png" << QSize(1240, 1754);
        QTest::newRow("printed PNG, a unit a pixel")
            << "prociv" << false << 254 << "page.png" << QSize(2100, 2970);
        QTest::newRow("preview PNG at its opening size")
            << "prociv" << true << 150 << "page.png" << QSize(547, 613);
        QTest::newRow("printed PDF") << "prociv" << false << 150 << "page.pdf" << QSize();
        QTest::newRow("plain listing, page 1") << "testo" << false << 150 << "page.png" << QSize(1240, 1754);
        // A space has no width at all there: nothing may turn an infinite column count into an int.
        QTest::newRow("plain listing at 3 dpi") << "testo" << false << 3 << "page.png" << QSize(25, 35);
    }

    void rendererWritesPages() {
        QFETCH(QString, kind);
        QFETCH(bool, preview);
        QFETCH(int, dpi);
        QFETCH(QString, output);
        QFETCH(QSize, pixels);
        QTemporaryDir dir;
        // The sample uses bare line feeds, so it is turned into Latin-1 bytes with CR LF before it
        // is written as a message file.
        const QString message =
            writeMessage(dir, sampleMessage(SampleKind::Prociv).text.toLatin1().replace('\n', "\r\n"));
        const Result<QString> rendered = renderPage({kind, preview, dpi, message, dir.filePath(output)});
        QVERIFY2(rendered.ok(), qPrintable(rendered.errorMessage()));
        QVERIFY(rendered.value().isEmpty());
        if (pixels.isValid()) {
            QCOMPARE(QImage(dir.filePath(output)).size(), pixels);
        } else {
            QFile pdf(dir.filePath(output));
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.read(5) == "%PDF-");
        }
    }

    // A page in greys alone is written as an 8-bit grey PNG, any other as drawn; both keep every pixel.
    void rendererKeepsEveryPixel_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("grey");
        QTest::newRow("grey printed PROCIV form") << "prociv" << false << true;
        QTest::newRow("grey printed club RALLY sheet") << "rally-club" << false << true;
        QTest::newRow("coloured RALLY preview") << "rally" << true << false;
    }

    void rendererKeepsEveryPixel() {
        QFETCH(QString, kind);
        QFETCH(bool, preview);
        QFETCH(bool, grey);
        QTemporaryDir dir;
        const SampleKind sample = kind == "prociv" ? SampleKind::Prociv : SampleKind::Rally;
        const QString message =
            writeMessage(dir, sampleMessage(sample).text.toLatin1().replace('\n', "\r\n"));
        const SheetKind& sheet = *findSheetKind(kind);
        const SheetValues values = sheet.readValues(readSheetTextFile(sheet, message));
        const QImage drawn =
            preview
                ? renderPreview(sheet.preview, sheet.previewBackground,
                                [&](DrawingSurface& surface) { sheet.drawPreview(surface, values); })
                : renderSheetPage(150, [&](DrawingSurface& surface) { sheet.drawPrinted(surface, values); });

        const Result<QString> rendered = renderPage({kind, preview, 150, message, dir.filePath("page.png")});
        QVERIFY2(rendered.ok(), qPrintable(rendered.errorMessage()));
        const QImage written(dir.filePath("page.png"));
        QCOMPARE(written.format() == QImage::Format_Grayscale8, grey);
        QCOMPARE(written.size(), drawn.size());
        QCOMPARE(differences(written.convertToFormat(QImage::Format_RGB32), drawn), QRect());
    }

    void rendererRefuses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("message"); // "readable", "missing" or "unreadable"
        QTest::addColumn<QString>("output");
        QTest::newRow("unknown kind") << "modulo" << false << "readable"
                                      << "page.png";
        QTest::newRow("missing message file") << "prociv" << false << "missing"
                                              << "page.png";
        QTest::newRow("plain listing has no preview") << "testo" << true << "readable"
                                                      << "page.png";
        QTest::newRow("neither PDF nor PNG") << "prociv" << false << "readable"
                                             << "page.txt";
        QTest::newRow("unwritable PNG") << "prociv" << false << "readable"
                                        << "no/such/folder/page.png";
        QTest::newRow("unwritable PDF") << "prociv" << false << "readable"
                                        << "no/such/folder/page.pdf";
        // A text that cannot be read is no sheet, not an empty form, and no file is made for it.
        for (const char* kind : {"prociv", "rally", "rally-club", "testo"}) {
            QTest::addRow("%s from an unreadable file, PDF", kind) << kind << false << "unreadable"
                                                                   << "page.pdf";
            QTest::addRow("%s from an unreadable file, PNG", kind) << kind << false << "unreadable"
                                                                   << "page.png";
        }
        QTest::newRow("preview from an unreadable file") << "rally" << true << "unreadable"
                                                         << "page.png";
    }

    void rendererRefuses() {
        QFETCH(QString, kind);
        QFETCH(bool, preview);
        QFETCH(QString, message);
        QFETCH(QString, output);
        QTemporaryDir dir;
        const QString messageFile = message == QLatin1String("missing")
                                        ? dir.filePath(QStringLiteral("none.MES"))
                                        : writeMessage(dir, crLfLines(36, "riga "));
        const auto render = [&] {
            return renderPage({kind, preview, 150, messageFile, dir.filePath(output)});
        };
        const bool unreadable = message == QLatin1String("unreadable");
        if (unreadable) {
            // The output folder stays open to anyone: only the text is out of reach.
            QVERIFY(QFile::setPermissions(messageFile, {}));
            QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                          QFileDevice::ExeOther | QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        const Result<QString> rendered = unreadable ? asNobody(render) : render();
        QVERIFY(!rendered.ok());
        QVERIFY(!rendered.errorMessage().isEmpty());
        if (unreadable)
            QCOMPARE(rendered.errorMessage(),
                     QStringLiteral("Il testo del messaggio 00000123.MES non si può leggere"));
        QStringList written = QDir(dir.path()).entryList(QDir::Files);
        written.removeOne(QStringLiteral("00000123.MES"));
        QCOMPARE(written, QStringList());
        QVERIFY(!QFile::exists(dir.filePath(output)));
    }

  private:
    // Filled once by initTestCase and only read afterwards. It has the size of the other printed
    // forms, as differences requires.
    QImage emptyPage_;
};

QTEST_MAIN(TestProcivForm)
#include "test_procivform.moc"
