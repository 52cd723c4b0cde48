#include "drawing/fontstandins.h"
#include "drawing/plainlisting.h"
#include "drawing/sheetpage.h"
#include "fixtures.h"
#include "pagefixtures.h"
#include "printing/plainprinter.h"
#include "printing/printerchoice.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

using namespace tablino;

namespace {

// An aggregate that pdfPages fills in field order. y grows down the page, so a later line has a
// larger y.
struct Word {
    double x = 0;
    double y = 0;
    QString text;
};
using Page = QList<Word>;

// The words of every page with their top-left corners in points, as pdftotext reads them back.
// Poppler reads each line of a listing as one word, the text the line carries, spaces and all, spread
// evenly over the line's glyphs: over the listing's cells, so each word stands where its cells do.
QList<Page> pdfPages(const QString& pdf) {
    const QString html = pdfText(pdf, {QStringLiteral("-bbox")});
    static const QRegularExpression line(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    static const QRegularExpression word(QStringLiteral("[^ ]+"));
    QList<Page> pages;
    for (const QRegularExpressionMatch& match : line.globalMatch(html)) {
        if (match.captured().startsWith(QLatin1String("<page"))) {
            pages.append(Page());
            continue;
        }
        const double left = match.captured(1).toDouble();
        const QString text = match.captured(4);
        const double cell = (match.captured(3).toDouble() - left) / text.size();
        for (const QRegularExpressionMatch& each : word.globalMatch(text))
            pages.back().append(
                {left + each.capturedStart() * cell, match.captured(2).toDouble(), each.captured()});
    }
    return pages;
}

QString layoutText(const QString& pdf) {
    return pdfText(pdf, {QStringLiteral("-layout")});
}

// Gives the first word that matches exactly, or null. The pointer leads into the page passed in,
// so that page must outlive it and stay unchanged; do not call this with a temporary.
const Word* find(const Page& page, const QString& text) {
    for (const Word& word : page) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

} // namespace

class TestPlainPrinter : public QObject {
    Q_OBJECT

    StationFixture* station = nullptr;
    // Deleted before the station, since it prints into that station's folder.
    PrintTarget* target = nullptr;

    // Stores a message in the station's archive and returns a current message that refers to it.
    // Only the number and what setMessageText fills in are set; the sender and title stay at their
    // defaults. The default number is why the expected file names start with 00000123.
    CurrentMessage message(const QString& text, qint32 number = 123) {
        station->append({number, "ALL", "ITA", "IW1QXY", "Titolo", text});
        CurrentMessage current;
        current.number = number;
        setMessageText(current, station->folder(), number);
        return current;
    }
    QString pdfFolder() const { return QDir(station->folder()).filePath(QStringLiteral("stampe")); }
    // Both fields stay text, as the user would type them, because reading them as numbers is part
    // of what is tested. The 10-point monospace font makes a column 6 points wide, which the
    // measurements below rely on.
    static PlainLayout layout(const QString& header, const QString& margin) {
        return {header, margin, QStringLiteral("Courier New"), 10};
    }

  private slots:
    void initTestCase() { requireFonts(); }
    void init() {
        station = new StationFixture;
        target = new PrintTarget(station->folder());
        target->useFolder(pdfFolder());
    }
    // QtTest calls this after a failed or skipped test too, so the plain pointers are released
    // even when a check returns early.
    void cleanup() {
        delete target;
        delete station;
    }

    void longListing() {
        REQUIRE_PDF_TEXT();
        QStringList lines{QStringLiteral("A\tB"), QStringLiteral("x\x01y"), QString()};
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("riga%1").arg(i);
        lines << QStringLiteral("ultima");
        // No line end after the last line.
        station->writeFile(QStringLiteral("mail/00000123.MES"),
                           lines.join(QStringLiteral("\r\n")).toLatin1());
        CurrentMessage current;
        current.number = 123;
        setMessageText(current, station->folder(), 123);

        const Result<Printed> printed = printPlain(*target, station->folder(), current, layout("3", " 4"));
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(printed.value().where, QDir(pdfFolder()).filePath(QStringLiteral("00000123-TESTO.pdf")));

        const QList<Page> pages = pdfPages(printed.value().where);
        QVERIFY(pages.size() > 1);
        for (const Page& page : pages)
            QVERIFY(!page.isEmpty()); // no blank page, in particular none after the last line
        QCOMPARE(pages.back().back().text, QStringLiteral("ultima"));

        const Word* a = find(pages[0], "A");
        const Word* b = find(pages[0], "B");
        const Word* first = find(pages[0], "riga1");
        const Word* second = find(pages[0], "riga2");
        QVERIFY(a && b && first && second && find(pages[0], "xy"));
        const double step = second->y - first->y;
        const double column = (b->x - a->x) / 8; // the tab reaches column 8 of the message line
        QVERIFY(column > 5 && column < 7);       // 10-point monospace: 6 points
        // From the printable area's corner: the stated default where no printer said its margins.
        const double edge = PrintTarget::defaultMarginMillimetres / 25.4 * 72;
        QVERIFY(qAbs(a->x - edge - 4 * column) < 0.5); // four margin spaces
        QVERIFY(qAbs(first->x - edge - 4 * column) < 0.5);
        QVERIFY(qAbs(a->y - edge - 3 * step) < 0.5); // three header lines, on the first page only
        QVERIFY(qAbs(pages[1].front().y - edge) < 0.5);

        // Read back as text: every line once, in order, over the pages; the last page ends with the
        // last line and there is no blank page.
        QStringList pageTexts = layoutText(printed.value().where).split(QLatin1Char('\f'));
        if (pageTexts.back().trimmed().isEmpty())
            pageTexts.removeLast(); // what follows the last page's form feed
        QCOMPARE(pageTexts.size(), pages.size());
        QStringList printedLines;
        for (const QString& pageText : pageTexts) {
            QVERIFY(!pageText.trimmed().isEmpty());
            // A blank message line is copied as the margin's spaces it is printed with.
            for (const QString& line : pageText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (!line.trimmed().isEmpty())
                    printedLines << line.trimmed();
            }
        }
        QStringList expected = lines;
        expected.replace(0, QStringLiteral("A"));  // the tab's spacing is checked above
        expected.replace(1, QStringLiteral("xy")); // the control character is not printed
        expected.removeAll(QString());
        printedLines.replace(0, printedLines[0].left(1));
        QCOMPARE(printedLines, expected);
    }

    void fieldsReadLikeNumbers_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("margin");
        QTest::addColumn<int>("headerLines");
        QTest::addColumn<int>("marginSpaces");
        QTest::newRow("defaults") << "3"
                                  << "0" << 3 << 0;
        QTest::newRow("fraction of header lines") << " 2.5 "
                                                  << "0" << 2 << 0;
        QTest::newRow("no header lines") << "-1"
                                         << "0" << 0 << 0;
        QTest::newRow("margin abc") << "0"
                                    << "abc" << 0 << 0;
        QTest::newRow("margin with text after") << "0"
                                                << "3 spazi" << 0 << 3;
        QTest::newRow("margin half to even") << "0"
                                             << "2.5" << 0 << 2;
        QTest::newRow("margin spaces ignored") << "0"
                                               << " 1 2" << 0 << 12;
        QTest::newRow("margin with a d exponent") << "0"
                                                  << "1d1" << 0 << 10;
        QTest::newRow("margin with a D exponent") << "0"
                                                  << "2D1" << 0 << 20;
    }
    void fieldsReadLikeNumbers() {
        QFETCH(QString, header);
        QFETCH(QString, margin);
        QFETCH(int, headerLines);
        QFETCH(int, marginSpaces);
        REQUIRE_PDF_TEXT();
        const Result<Printed> printed =
            printPlain(*target, station->folder(), message("WWWW\r\nW"), layout(header, margin));
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        const Page page = pdfPages(printed.value().where).value(0);
        QCOMPARE(page.size(), 2);
        const double step = page[1].y - page[0].y;
        const double column = 6.0; // 10-point Liberation Mono advances 0.6 em
        const double edge = PrintTarget::defaultMarginMillimetres / 25.4 * 72;
        QVERIFY(qAbs(page[0].y - edge - headerLines * step) < 0.5);
        QVERIFY(qAbs(page[0].x - edge - marginSpaces * column) < 0.1 * (marginSpaces + 1));
    }

    void failures_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("margin");
        QTest::addColumn<QString>("problem");
        QTest::newRow("header abc") << "abc"
                                    << "0" << QString::fromUtf8("Righe intestazione: «abc» non è un numero");
        QTest::newRow("header empty") << ""
                                      << "0" << QString::fromUtf8("Righe intestazione: «» non è un numero");
        QTest::newRow("negative margin") << "3"
                                         << "-2" << QString::fromUtf8("Margine sinistro: «-2» è negativo");
    }
    void failures() {
        QFETCH(QString, header);
        QFETCH(QString, margin);
        QFETCH(QString, problem);
        const Result<Printed> printed =
            printPlain(*target, station->folder(), message("testo"), layout(header, margin));
        QVERIFY(!printed.ok());
        QCOMPARE(printed.errorMessage(), problem);
        // The fields are checked before a job is made, so a refused layout must not use up a file
        // name.
        QVERIFY(QDir(pdfFolder()).entryList(QDir::Files).isEmpty()); // no job was started
    }

    // Message 5 is never stored. The error names its file with the number padded to eight digits
    // and with a backslash.
    void missingText() {
        CurrentMessage current;
        current.number = 5;
        setMessageText(current, station->folder(), 5);
        const Result<Printed> printed = printPlain(*target, station->folder(), current, layout("3", "0"));
        QCOMPARE(printed.errorMessage(),
                 QStringLiteral("Il testo del messaggio mail\\00000005.MES non esiste"));
    }

    // The first file of a name has no counter and the next one gets -2. The kind is part of the
    // name, so a TESTO, a PROCIV and a RALLY print of one message do not compete.
    void filesNeverOverwritten() {
        const CurrentMessage current = message("testo");
        const QString first = printPlain(*target, station->folder(), current, layout("0", "0")).value().where;
        const QString second =
            printPlain(*target, station->folder(), current, layout("0", "0")).value().where;
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("00000123-TESTO.pdf"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("00000123-TESTO-2.pdf"));
        // Names are taken when the job is created, before anything is drawn.
        const Result<PrintJob> a = target->newJob(124, JobKind::Prociv);
        // Job a is still held and undrawn, yet its name already counts as taken.
        const Result<PrintJob> b = target->newJob(124, JobKind::Prociv);
        QCOMPARE(QFileInfo(a.value().where).fileName(), QStringLiteral("00000124-PROCIV.pdf"));
        QCOMPARE(QFileInfo(b.value().where).fileName(), QStringLiteral("00000124-PROCIV-2.pdf"));
        QCOMPARE(QFileInfo(target->newJob(7, JobKind::Rally).value().where).fileName(),
                 QStringLiteral("00000007-RALLY.pdf"));
        QVERIFY(target->describe().startsWith(QStringLiteral("file PDF in ")));
        // Reading a PDF back starts only here, after the checks that look at names alone.
        REQUIRE_PDF_TEXT();
        QCOMPARE(pdfPages(first).size(), 1);
    }

    // Sizes the listing does not print come out at 10 points with a warning; none gives a blank page.
    // A margin past the page's width or header lines past one page are cut to what fits, and said
    // so: every line's first character is printed, on one page or two, never a blank "printed" page
    // nor thousands of them.
    void fieldsBeyondThePageAreCut_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("margin");
        QTest::addColumn<QString>("warning");
        QTest::newRow("margin at the page's width")
            << "0"
            << "200"
            << "Margine sinistro 200 oltre la larghezza della pagina: stampato a 9";
        QTest::newRow("margin 1d3") << "0"
                                    << "1d3"
                                    << "Margine sinistro 1000 oltre la larghezza della pagina";
        QTest::newRow("margin 1e308") << "0"
                                      << "1e308"
                                      << "Margine sinistro 1000000 oltre la larghezza";
        QTest::newRow("header lines 999999999") << "999999999"
                                                << "0"
                                                << "Righe intestazione 1000000 oltre una pagina: stampate ";
        QTest::newRow("margin and header lines within the page") << "20"
                                                                 << "90"
                                                                 << "";
    }
    void fieldsBeyondThePageAreCut() {
        QFETCH(QString, header);
        QFETCH(QString, margin);
        QFETCH(QString, warning);
        REQUIRE_PDF_TEXT();
        const Result<Printed> printed =
            printPlain(*target, station->folder(), message("W\r\nFine"), layout(header, margin));
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QVERIFY2(warning.isEmpty() ? printed.value().warning.isEmpty()
                                   : printed.value().warning.startsWith(warning),
                 qPrintable(printed.value().warning));
        const QList<Page> pages = pdfPages(printed.value().where);
        QVERIFY2(pages.size() <= 2, qPrintable(QString::number(pages.size())));
        QStringList initials;
        for (const Page& page : pages) {
            for (const Word& word : page)
                initials << word.text.left(1);
        }
        QCOMPARE(initials, QStringList({"W", "F"}));
    }

    // A page takes a line only when all of it fits above the printable area's bottom; the next page
    // takes it whole. Drawn on an image larger than the area, a line past the bottom would show.
    void linesEndAboveThePageBottom() {
        QImage page = blankPage(150);
        QFont font(fixedPitchFamily(QStringLiteral("Courier New")));
        font.setPointSize(10);
        const qreal step = QFontMetricsF(font, &page).lineSpacing();
        const QRectF area(100, 100, page.width() - 200, 20.5 * step); // room for 20 lines and a half
        QStringList lines;
        for (int line = 1; line <= 30; ++line)
            lines << QStringLiteral("Riga %1 della pagina").arg(line);
        int newPages = 0;
        {
            QPainter painter(&page);
            const Result<QStringList> drawn = drawPlainListing(painter, area, lines, layout("0", "0"), [&] {
                ++newPages;
                return false;
            });
            QVERIFY2(drawn.ok(), qPrintable(drawn.errorMessage()));
        }
        QCOMPARE(newPages, 1);
        const QRect ink = inkBounds(page, page.rect());
        QVERIFY2(ink.bottom() < area.bottom(),
                 qPrintable(QStringLiteral("%1 past %2").arg(ink.bottom()).arg(area.bottom())));
        QVERIFY2(ink.bottom() > area.top() + 19 * step,
                 qPrintable(QString::number(ink.bottom()))); // 20 lines
    }

    // Sizes the listing does not print come out at 10 points with a warning; none gives a blank page.
    void fontSizeOutOfRange_data() {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("warning");
        // 1 and 200 are the ends of the range and still count as inside it, so they bring no
        // warning; 0 and 201 are the nearest values outside.
        QTest::newRow("1") << 1 << "";
        QTest::newRow("200") << 200 << "";
        QTest::newRow("0") << 0
                           << "Dimensione del carattere 0 fuori misura (da 1 a 200 punti): stampato a 10";
        QTest::newRow("201") << 201
                             << "Dimensione del carattere 201 fuori misura (da 1 a 200 punti): stampato a 10";
        QTest::newRow("20000")
            << 20000 << "Dimensione del carattere 20000 fuori misura (da 1 a 200 punti): stampato a 10";
        QTest::newRow("-3") << -3
                            << "Dimensione del carattere -3 fuori misura (da 1 a 200 punti): stampato a 10";
    }
    void fontSizeOutOfRange() {
        QFETCH(int, fontSize);
        QFETCH(QString, warning);
        const PlainLayout sized{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Courier New"),
                                fontSize};
        const Result<Printed> printed = printPlain(*target, station->folder(), message("ab"), sized);
        // A size out of range is not an error: the print succeeds and the warning travels with the
        // result.
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(printed.value().warning, warning);
        QCOMPARE(pdfText(printed.value().where).trimmed(), QStringLiteral("ab"));
    }

    // A job whose writes fail leaves no PDF and gives its name back: once the disk has room again, the
    // next job prints under that very name.
    void aFailedWriteIsNoPrint_data() {
        QTest::addColumn<bool>("onSmallDisk");
        QTest::newRow("file size limit") << false;
        QTest::newRow("full tmpfs") << true;
    }
    void aFailedWriteIsNoPrint() {
        QFETCH(bool, onSmallDisk);
        const CurrentMessage current = message("testo");
        QVERIFY(QDir().mkpath(pdfFolder()));
        {
            std::optional<SmallDisk> disk;
            std::optional<FileSizeLimit> limit;
            if (onSmallDisk) {
                disk.emplace(pdfFolder(), SmallDisk::State::Full);
                if (!disk->mounted())
                    QSKIP(
                        "mounting a small tmpfs needs root and mount(8); the file size limit row covers it");
            } else {
                limit.emplace(2000);
            }
            const Result<Printed> printed = printPlain(*target, station->folder(), current, layout("3", "0"));
            QVERIFY(!printed.ok());
            QCOMPARE(printed.failure().kind, FailureKind::NotWritten);
            QVERIFY2(printed.errorMessage().contains(pdfFolder() + QStringLiteral("/00000123-TESTO.pdf")),
                     qPrintable(printed.errorMessage()));
            QCOMPARE(QDir(pdfFolder()).entryList({QStringLiteral("*.pdf*")}, QDir::Files), QStringList());
        }
        const Result<Printed> printed = printPlain(*target, station->folder(), current, layout("3", "0"));
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(QFileInfo(printed.value().where).fileName(), QStringLiteral("00000123-TESTO.pdf"));
        QCOMPARE(pdfPages(printed.value().where).size(), 1);
    }

    // While a job draws, its file has no PDF name yet, so a job cut short leaves none; the part file
    // it leaves keeps its name from being taken again.
    void aFileTakesItsNameOnlyWhenWhole() {
        const Result<PrintJob> job = target->newJob(9, JobKind::Prociv);
        const QString where = job.value().where;
        // The check runs inside the drawing function, the one moment when the job is open. A
        // Failure returned there comes out as the result of runJob, so a name given too early
        // fails the check below.
        const Status printed = runJob(job.value(), [&](QPainter& painter) {
            painter.drawText(QPointF(100, 100), QStringLiteral("prova"));
            return QFile::exists(where) ? Status(Failure{QStringLiteral("named too early")}) : success();
        });
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QVERIFY(pdfText(where).contains(QStringLiteral("prova")));
        // Once the job is done the part file is gone and only the PDF is left.
        QVERIFY(!QFile::exists(partFileName(where)));

        // Stands in for a job that was cut short. The folder exists by now, because the job above
        // printed into it; opening for writing is enough to create the file.
        QFile cutShort(partFileName(QDir(pdfFolder()).filePath(QStringLiteral("00000010-PROCIV.pdf"))));
        QVERIFY(cutShort.open(QIODevice::WriteOnly));
        QCOMPARE(QFileInfo(target->newJob(10, JobKind::Prociv).value().where).fileName(),
                 QStringLiteral("00000010-PROCIV-2.pdf"));
    }

    // A whole A4 page whose printable area is the margins of the last printer that said them, else the
    // stated default all round.
    void pdfJobIsAWholeA4Page_data() {
        QTest::addColumn<bool>("printerSaid");
        QTest::addColumn<QMarginsF>("margins");
        const double all = PrintTarget::defaultMarginMillimetres;
        QTest::newRow("no printer said") << false << QMarginsF(all, all, all, all);
        const double slack = PrintTarget::queueMarginSlackMillimetres;
        QTest::newRow("a printer said") << true << QMarginsF(6.35, 4.94, 6.35, 4.94) + QMarginsF(slack, slack, slack, slack);
    }
    void pdfJobIsAWholeA4Page() {
        QFETCH(bool, printerSaid);
        QFETCH(QMarginsF, margins);
        const double slack = PrintTarget::queueMarginSlackMillimetres;
        if (printerSaid)
            target->takeQueueMargins(QStringLiteral("Laser"), target->paperMillimetres(), margins - QMarginsF(slack, slack, slack, slack));
        const Result<PrintJob> job = target->newJob(1, JobKind::Plain);
        const QPagedPaintDevice& page = *job.value().device;
        QCOMPARE(page.logicalDpiX(), 300);
        QCOMPARE(page.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(page.pageLayout().paintRectPixels(300), page.pageLayout().fullRectPixels(300));
        const QRectF whole(page.pageLayout().fullRectPixels(300));
        QCOMPARE(job.value().pageArea, whole);
        QCOMPARE(job.value().printableArea, whole.marginsRemoved(margins * (300 / 25.4)));
    }

    // "Print to file" in the printer-selection dialog sends the jobs into the folder chosen, each named
    // after the file chosen and never over an earlier file; the dialog may hand over a folder as the
    // file name.
    void printToFileChoice_data() {
        QTest::addColumn<QString>("chosenName"); // empty: the folder itself
        QTest::addColumn<QString>("firstFile");
        QTest::addColumn<QString>("secondFile");
        QTest::newRow("file name") << "stampa.pdf"
                                   << "stampa-00000005-PROCIV.pdf"
                                   << "stampa-00000005-PROCIV-2.pdf";
        QTest::newRow("capital suffix") << "Stampa.PDF"
                                        << "Stampa-00000005-PROCIV.pdf"
                                        << "Stampa-00000005-PROCIV-2.pdf";
        QTest::newRow("no suffix") << "turno"
                                   << "turno-00000005-PROCIV.pdf"
                                   << "turno-00000005-PROCIV-2.pdf";
        QTest::newRow("folder as name") << ""
                                        << "00000005-PROCIV.pdf"
                                        << "00000005-PROCIV-2.pdf";
    }
    void printToFileChoice() {
        QFETCH(QString, chosenName);
        QFETCH(QString, firstFile);
        QFETCH(QString, secondFile);
        const QString chosenFolder = QDir(station->folder()).filePath(QStringLiteral("scelta"));
        QVERIFY(QDir().mkpath(chosenFolder));
        QPrinter chosen;
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(chosenName.isEmpty() ? chosenFolder
                                                      : QDir(chosenFolder).filePath(chosenName));
        adoptChoice(*target, chosen);
        QVERIFY2(target->describe().contains(QDir::toNativeSeparators(chosenFolder)),
                 qPrintable(target->describe()));
        QVERIFY2(target->describe().contains(firstFile.left(firstFile.indexOf(QLatin1String("0000"))) +
                                             QStringLiteral("NNNNNNNN-TIPO.pdf")),
                 qPrintable(target->describe()));
        // An earlier file of the same name stays as it is.
        QFile earlier(QDir(chosenFolder).filePath(firstFile));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("prima");
        earlier.close();
        const Result<PrintJob> job = target->newJob(5, JobKind::Prociv);
        QVERIFY2(job.ok(), qPrintable(job.errorMessage()));
        QCOMPARE(job.value().where, QDir(chosenFolder).filePath(secondFile));
        QFile kept(earlier.fileName());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("prima"));
        // A later choice of a folder alone drops the name.
        target->useFolder(chosenFolder);
        const Result<PrintJob> plain = target->newJob(6, JobKind::Prociv);
        QCOMPARE(plain.value().where, QDir(chosenFolder).filePath(QStringLiteral("00000006-PROCIV.pdf")));
    }
};

// Makes the application object and runs the private slots. The moc file is included below because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestPlainPrinter)
#include "test_plainprinter.moc"
