/*
 * Prints RALLY sheets to PDF through SheetPrintingWindow and paints them through
 * SheetPreviewWindow, then checks the returned result, the PDF text, the files in the folder and
 * the windows on screen. Each test takes a Station holding one RALLY message from the fixture, may
 * alter it, and hands it with its sheet to the window. A successful Printed result carries the
 * PDF's path and a warning, while a failure carries a message. The fixture is renewed before each
 * test row and windows are closed after it, since file names and window counts depend on a fresh
 * start.
 */
#include "fixtures.h"
#include "station/messagedirectory.h"
#include "uitesting.h"
#include "windows/sheetpreviewwindow.h"
#include "windows/sheetprintingwindow.h"
#include "windows/station.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace tablino;

// addColumn and QFETCH pass Edition values through Qt's meta-type system, so the type is declared
// to it here, at global scope.
Q_DECLARE_METATYPE(Edition)

class TestRallyWindows : public QObject {
    Q_OBJECT

  private slots:
    // Runs before each data row, not once per test. Both rows of the first test expect the plain
    // name 00000123-RALLY.pdf, which a second print into the same folder would not get. The new
    // fixture is built before the assignment destroys the old one, so the two briefly exist
    // together.
    void init() { fixture_ = std::make_unique<PrintingFixture>(); }
    void cleanup() { closeAllWindows(); }

    void printsTheSheetOfTheEdition_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("notHeading");
        QTest::newRow("main") << Edition::Main << QStringLiteral("Cronometristi")
                              << QStringLiteral("PACKET RADIO");
        QTest::newRow("club") << Edition::Club << QStringLiteral("PACKET RADIO")
                              << QStringLiteral("Cronometristi");
    }

    void printsTheSheetOfTheEdition() {
        QFETCH(Edition, edition);
        QFETCH(QString, heading);
        QFETCH(QString, notHeading);
        // The content checks need pdftotext to read the PDF, so without it the row is skipped
        // before anything prints.
        if (!canReadPdfText())
            QSKIP("pdftotext is not installed");
        Station station = stationWithMessage(edition, 123);
        const Result<Printed> printed = SheetPrintingWindow::open(rallySheet(station.edition), station);
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(printed.value().where, fixture_->pdfPath(QStringLiteral("00000123-RALLY.pdf")));
        QVERIFY2(printed.value().warning.isEmpty(), qPrintable(printed.value().warning));
        const QString text = pdfText(printed.value().where);
        // Labels such as "N°" are not ASCII, hence the UTF-8 conversion. The same literal serves
        // as the failure message and names the missing text.
        for (const char* expected : {"Foglio N°", "Crono stop PS N°", "Data:", "N° di gara", "Note",
                                     "12/05/2024", "partenza", "tempo PS", "105"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // Both checks are needed: a sheet carrying the two headings at once would pass the first
        // one alone.
        QVERIFY(text.contains(heading));
        QVERIFY(!text.contains(notHeading));
    }

    void noticeShowsNumberAndTitle_data() {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");
        QTest::newRow("number 7") << 7 << QStringLiteral("PS 7 stop")
                                  << QStringLiteral("Stampa del messaggio 7 in corso...")
                                  << QStringLiteral("PS 7 stop");
        // The title is "PS 3", three NULs and "x"; the label must stop at the first NUL and show
        // "PS 3".
        QTest::newRow("title up to its first NUL")
            << 1234 << QStringLiteral("PS 3") + QString(3, QChar(0)) + QStringLiteral("x")
            << QStringLiteral("Stampa del messaggio 1234 in corso...") << QStringLiteral("PS 3");
        QTest::newRow("markup shown as it stands")
            << 8 << QStringLiteral("<b>PS</b> 9") << QStringLiteral("Stampa del messaggio 8 in corso...")
            << QStringLiteral("<b>PS</b> 9");
    }

    void noticeShowsNumberAndTitle() {
        QFETCH(qint32, number);
        QFETCH(QString, title);
        QFETCH(QString, label1);
        QFETCH(QString, label2);
        Station station = stationWithMessage(Edition::Main, number);
        station.current.title = title;
        QVERIFY(SheetPrintingWindow::open(rallySheet(station.edition), station).ok());
        const QList<SheetPrintingWindow*> windows = visibleWindows<SheetPrintingWindow>();
        // Must hold before first() is called, which needs a list that is not empty.
        QCOMPARE(windows.size(), 1);
        SheetPrintingWindow* window = windows.first();
        QCOMPARE(window->windowTitle(), QStringLiteral("Stampa foglio RALLY"));
        QCOMPARE(control<QLabel>(*window, "progressLabel")->text(), label1);
        QCOMPARE(control<QLabel>(*window, "titleLabel")->text(), label2);
        // text() returns the markup unchanged in any format, so comparing it does not prove how it
        // is drawn. Under QLabel's default automatic format, "<b>PS</b> 9" would appear in bold
        // without its tags.
        QCOMPARE(control<QLabel>(*window, "progressLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(control<QLabel>(*window, "titleLabel")->textFormat(), Qt::PlainText);
        // 3840 x 945 twips outside at 200, 200; labels at 120, 360 and 120, 600; at 96 DPI.
        QCOMPARE(window->frameGeometry(), QRect(13, 13, 256, 63));
        QVERIFY(hasNoticeFrame(*window));
        QCOMPARE(control<QLabel>(*window, "progressLabel")->geometry().topLeft(), QPoint(8, 24));
        QCOMPARE(control<QLabel>(*window, "titleLabel")->geometry().topLeft(), QPoint(8, 40));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(224, 224, 224));
        // The two-second closing is checked by the timer's state and interval, so the test does
        // not have to wait for it.
        QVERIFY(control<QTimer>(*window, "closeTimer")->isActive());
        QCOMPARE(control<QTimer>(*window, "closeTimer")->interval(), 2000);
    }

    void twoRequestsGiveTwoPages() {
        Station station = stationWithMessage(Edition::Main, 123);
        const Result<Printed> first = SheetPrintingWindow::open(rallySheet(station.edition), station);
        const Result<Printed> second = SheetPrintingWindow::open(rallySheet(station.edition), station);
        QVERIFY(first.ok() && second.ok());
        QCOMPARE(first.value().where, fixture_->pdfPath(QStringLiteral("00000123-RALLY.pdf")));
        // Both requests are for message 123 and would share one name, so the second must take
        // another path instead of overwriting the first page.
        QVERIFY(second.value().where != first.value().where);
        QVERIFY(QFile(first.value().where).size() > 0);
        QVERIFY(QFile(second.value().where).size() > 0);
        QCOMPARE(visibleWindows<SheetPrintingWindow>().size(), 2);
    }

    // A text that cannot be read by the time its sheet prints is a failure, with no file left behind;
    // an empty one still gives the sheet, with its warning.
    void unreadableTextIsNoSheet_data() {
        // A keyword for what stands at the text's path when printing starts, not the text itself.
        // "missing" matches no branch in the test, so the path stays vacant after the removal.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("warning");
        QTest::newRow("vanished") << "missing"
                                  << "Il testo del messaggio mail\\00000123.MES non esiste"
                                  << "";
        QTest::newRow("a folder") << "folder"
                                  << "Il testo del messaggio mail\\00000123.MES non è un file normale"
                                  << "";
        // The warning stops before the expected number of lines, which is why the test compares it
        // with startsWith.
        QTest::newRow("empty") << "empty"
                               << ""
                               << "Il testo del messaggio mail\\00000123.MES ha solo 0 righe su ";
    }
    void unreadableTextIsNoSheet() {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QFETCH(QString, warning);
        Station station = stationWithMessage(Edition::Main, 123);
        const QString path = fixture_->folder() + QStringLiteral("/mail/00000123.MES");
        // The station comes first because building it creates this file. It must be gone before
        // mkpath can make a folder of the same name.
        QVERIFY(QFile::remove(path));
        if (text == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (text == QLatin1String("empty"))
            fixture_->writeFile(QStringLiteral("mail/00000123.MES"), {});
        const Result<Printed> printed = SheetPrintingWindow::open(rallySheet(station.edition), station);
        QCOMPARE(printed.errorMessage(), problem);
        // An empty problem means success and one PDF; a failure must leave none, not even a
        // partial file.
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), problem.isEmpty() ? 1 : 0);
        if (printed)
            QVERIFY2(printed.value().warning.startsWith(warning), qPrintable(printed.value().warning));
        // The notice is on screen in the failing rows too.
        QCOMPARE(visibleWindows<SheetPrintingWindow>().size(), 1);
    }

    void unwritablePdfFolderIsAFailure() {
        Station station = stationWithMessage(Edition::Main, 123);
        // Opening for writing creates an ordinary file, whose path then serves as a print folder
        // in which no PDF can be created.
        QFile blocker(fixture_->pdfPath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        station.printTarget.useFolder(blocker.fileName()); // a file, not a folder
        const Result<Printed> printed = SheetPrintingWindow::open(rallySheet(station.edition), station);
        QVERIFY(!printed.ok());
        QVERIFY(!printed.errorMessage().isEmpty());
    }

    void previewPaintsWithAndWithoutItsFile() {
        Station station = stationWithMessage(Edition::Main, 123);
        // Points the message at the text of number 999, for which this test writes no file, so the
        // first paint has no text to show.
        setMessageText(station.current, station.folder, 999);
        // No smart pointer owns the window: with WA_DeleteOnClose it deletes itself after close(),
        // and a second owner would delete it again.
        auto* preview = new SheetPreviewWindow(rallySheet(station.edition), station);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Anteprima RALLY"));
        QVERIFY(preview->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(preview->palette().color(QPalette::Window), QColor(240, 240, 240));
        preview->show();
        QCOMPARE(preview->frameGeometry(), QRect(0, 0, 400, 613)); // 6000 x 9200 twips outside
        const QImage empty = preview->grab().toImage();
        // Ink without a text file shows that the form itself is still drawn.
        QVERIFY(inkPixels(empty) > 0);
        // The white page is all the window shows in its corners.
        QCOMPARE(empty.pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(empty.pixelColor(empty.width() - 3, empty.height() - 3), QColor(Qt::white));

        // The file is read again at every repaint.
        setMessageText(station.current, station.folder, 123);
        // The change was made to the local station after the window was built, so extra ink also
        // shows that the preview follows that object and not an early copy.
        QVERIFY(inkPixels(preview->grab().toImage()) > inkPixels(empty));
        QVERIFY(preview->close());
    }

  private:
    Station stationWithMessage(Edition edition, qint32 number) {
        return fixture_->stationWithMessage(SampleKind::Rally, edition, number);
    }

    std::unique_ptr<PrintingFixture> fixture_;
};

// Widgets need a QApplication, which this macro creates when the widgets module is in use.
QTEST_MAIN(TestRallyWindows)
#include "test_rallywindows.moc"
