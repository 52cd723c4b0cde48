/*
 * Opens the PROCIV printing notice and the preview window on a sample message, then checks the
 * PDF, the returned result and the widgets left on screen. A test gets its Station from
 * stationWithMessage and passes it with procivSheet() to SheetPrintingWindow::open, which prints,
 * reports through Result<Printed> and leaves a notice visible. The window checks count visible
 * windows of a type, so each test depends on cleanup having closed those of the test before.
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

class TestProcivWindows : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test and each data row. The new fixture is built before the
    // assignment destroys the old one, so two exist for a moment.
    void init() { fixture_ = std::make_unique<PrintingFixture>(); }
    // Runs after a failed or skipped test too, so leftover notices cannot upset the next window
    // count. The fixture is still alive here.
    void cleanup() { closeAllWindows(); }

    void printsThePageIntoItsPdf() {
        if (!canReadPdfText())
            QSKIP("pdftotext is not installed");
        Station station = stationWithMessage(Edition::Main, 123);
        const Result<Printed> printed = SheetPrintingWindow::open(procivSheet(), station);
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        // The message number is padded to eight digits: 123 gives 00000123.
        QCOMPARE(printed.value().where, fixture_->pdfPath(QStringLiteral("00000123-PROCIV.pdf")));
        QVERIFY(printed.value().warning.isEmpty());
        const QString text = pdfText(printed.value().where);
        QVERIFY(text.contains(QStringLiteral("MODULO MESSAGGIO")));
        QVERIFY(text.contains(QStringLiteral("Esondazione torrente Cherasca")));
    }

    void noticeShowsNumberAndTitle_data() {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");
        QTest::newRow("number 7") << 7 << QStringLiteral("Piena")
                                  << QStringLiteral("Stampa del messaggio 7 in corso...")
                                  << QStringLiteral("Piena");
        // A QString can hold NULs, so this title is 16 characters long; the label must show only
        // the 12 before the first NUL.
        QTest::newRow("title up to its first NUL")
            << 1234 << QStringLiteral("Piena Tanaro") + QString(3, QChar(0)) + QStringLiteral("x")
            << QStringLiteral("Stampa del messaggio 1234 in corso...") << QStringLiteral("Piena Tanaro");
        // A QLabel left to detect its format could take this for rich text, hence the check for
        // Qt::PlainText in the test.
        QTest::newRow("markup shown as it stands")
            << 8 << QStringLiteral("<img src=x>") << QStringLiteral("Stampa del messaggio 8 in corso...")
            << QStringLiteral("<img src=x>");
    }

    void noticeShowsNumberAndTitle() {
        QFETCH(qint32, number);
        QFETCH(QString, title);
        QFETCH(QString, label1);
        QFETCH(QString, label2);
        Station station = stationWithMessage(Edition::Main, number);
        // Changed in memory after the message is set up, so the label has to follow
        // station.current.
        station.current.title = title;
        QVERIFY(SheetPrintingWindow::open(procivSheet(), station).ok());
        const QList<SheetPrintingWindow*> windows = visibleWindows<SheetPrintingWindow>();
        // A failed QCOMPARE leaves the function, so first() below is not reached with an empty
        // list.
        QCOMPARE(windows.size(), 1);
        SheetPrintingWindow* window = windows.first();
        QCOMPARE(window->windowTitle(), QStringLiteral("Stampa foglio PROCIV"));
        QCOMPARE(control<QLabel>(*window, "progressLabel")->text(), label1);
        QCOMPARE(control<QLabel>(*window, "titleLabel")->text(), label2);
        QCOMPARE(control<QLabel>(*window, "titleLabel")->textFormat(), Qt::PlainText);
        // 3840 x 975 twips outside at 200, 200, at 96 DPI.
        QCOMPARE(window->frameGeometry(), QRect(13, 13, 256, 65));
        QVERIFY(hasNoticeFrame(*window));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(224, 224, 224));
        QVERIFY(control<QTimer>(*window, "closeTimer")->isActive());
        QCOMPARE(control<QTimer>(*window, "closeTimer")->interval(), 2000);
    }

    void twoRequestsGiveTwoPages() {
        Station station = stationWithMessage(Edition::Main, 123);
        const Result<Printed> first = SheetPrintingWindow::open(procivSheet(), station);
        const Result<Printed> second = SheetPrintingWindow::open(procivSheet(), station);
        QVERIFY(first.ok() && second.ok());
        // Printing the same message again must pick another file name; the size checks below show
        // that both files hold something.
        QVERIFY(first.value().where != second.value().where);
        QVERIFY(QFile::exists(first.value().where) && QFile(first.value().where).size() > 0);
        QVERIFY(QFile::exists(second.value().where) && QFile(second.value().where).size() > 0);
        QCOMPARE(visibleWindows<SheetPrintingWindow>().size(), 2);
    }

    // A text that cannot be read by the time its sheet prints is a failure, with no file left behind;
    // an empty one still gives the sheet, with its warning.
    void unreadableTextIsNoSheet_data() {
        // A keyword for what stands at the message's path when printing starts, not the text
        // itself.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("warning");
        QTest::newRow("vanished") << "missing"
                                  << "Il testo del messaggio mail\\00000123.MES non esiste"
                                  << "";
        QTest::newRow("a folder") << "folder"
                                  << "Il testo del messaggio mail\\00000123.MES non è un file normale"
                                  << "";
        // No problem is expected here: the sheet prints, and the warning counts 0 of the 36 lines
        // it needs.
        QTest::newRow("empty") << "empty"
                               << ""
                               << "Il testo del messaggio mail\\00000123.MES ha solo 0 righe su 36";
    }
    void unreadableTextIsNoSheet() {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QFETCH(QString, warning);
        Station station = stationWithMessage(Edition::Main, 123);
        const QString path = fixture_->folder() + QStringLiteral("/mail/00000123.MES");
        // The file has to exist up to this point, so that the text disappears after the station
        // was set up. The "vanished" row needs nothing more.
        QVERIFY(QFile::remove(path));
        if (text == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (text == QLatin1String("empty"))
            fixture_->writeFile(QStringLiteral("mail/00000123.MES"), {});
        const Result<Printed> printed = SheetPrintingWindow::open(procivSheet(), station);
        // Also checks success, where the error message is empty.
        QCOMPARE(printed.errorMessage(), problem);
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), problem.isEmpty() ? 1 : 0);
        // Only the "empty" row gets here, so the empty warnings of the other rows are not
        // compared.
        if (printed)
            QVERIFY2(printed.value().warning.startsWith(warning), qPrintable(printed.value().warning));
        QCOMPARE(visibleWindows<SheetPrintingWindow>().size(), 1);
    }

    void unwritablePdfFolderIsAFailure() {
        Station station = stationWithMessage(Edition::Main, 123);
        QFile blocker(fixture_->pdfPath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        station.printTarget.useFolder(blocker.fileName()); // a file, not a folder
        const Result<Printed> printed = SheetPrintingWindow::open(procivSheet(), station);
        QVERIFY(!printed.ok());
        QVERIFY(!printed.errorMessage().isEmpty());
        QCOMPARE(visibleWindows<SheetPrintingWindow>().size(), 1); // shown all the same, and closes itself
    }

    void procivOnlyEditionShowsAnEmptyWindow() {
        Station station = stationWithMessage(Edition::ProcivOnly, 123);
        QVERIFY(SheetPrintingWindow::open(procivSheet(), station).ok());
        const QList<SheetPrintingWindow*> windows = visibleWindows<SheetPrintingWindow>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->windowTitle().isEmpty());
        // The title is missing and so are both labels by name; the next check rules out labels
        // under other names.
        QVERIFY(control<QLabel>(*windows.first(), "progressLabel") == nullptr &&
                control<QLabel>(*windows.first(), "titleLabel") == nullptr);
        QVERIFY(windows.first()->findChildren<QLabel*>().isEmpty());
        QCOMPARE(windows.first()->frameGeometry().size(), QSize(161, 97)); // 2415 x 1455 twips
    }

    void previewPaintsWithAndWithoutItsFile() {
        Station station = stationWithMessage(Edition::Main, 123);
        // Points the current message at number 999, for which this test writes no file, so the
        // first picture shows the bare form.
        setMessageText(station.current, station.folder, 999);
        // Must be on the heap: with WA_DeleteOnClose the window deletes itself once closed.
        auto* preview = new SheetPreviewWindow(procivSheet(), station);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Anteprima PROCIV"));
        QVERIFY(preview->testAttribute(Qt::WA_DeleteOnClose));
        preview->show();
        QCOMPARE(preview->frameGeometry(), QRect(0, 0, 547, 613)); // 8200 x 9200 twips outside
        // grab() makes the widget paint itself. This ink count is the baseline that the message
        // text must exceed.
        const int emptyForm = inkPixels(preview->grab().toImage());
        QVERIFY(emptyForm > 0);

        // The file is read again at every repaint.
        setMessageText(station.current, station.folder, 123);
        const int filled = inkPixels(preview->grab().toImage());
        QVERIFY(filled > emptyForm);
        // Closing hands the window over for deletion, so the pointer must not be used after this.
        QVERIFY(preview->close());
    }

  private:
    Station stationWithMessage(Edition edition, qint32 number) {
        return fixture_->stationWithMessage(SampleKind::Prociv, edition, number);
    }

    // Replaced by init, so files and paths taken from it hold for one test or data row.
    std::unique_ptr<PrintingFixture> fixture_;
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestProcivWindows)
#include "test_procivwindows.moc"
