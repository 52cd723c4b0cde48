/*
 * Prints sample messages on the PROCIV and RALLY sheets and checks what SheetPrintingWindow::open
 * brings about: the PDF, the returned Result<Printed> and a small notice window that closes itself
 * after two seconds. The preview window is checked by the pixels it paints. A test asks
 * PrintingFixture for a station holding one message, may change that station or its files, and
 * then opens the window, so a change has to come before the call that prints or paints. The notice
 * is not returned by open: tests find it among the visible windows, which is why all windows are
 * closed after each row.
 */
#include "fixtures.h"
#include "pagefixtures.h"
#include "printingfixture.h"
#include "station/messagedirectory.h"
#include "uitesting.h"
#include "windows/sheetpreviewwindow.h"
#include "windows/sheetprintingwindow.h"
#include "engine/station.h"
#include "windows/windowlook.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace tablino;

Q_DECLARE_METATYPE(Edition)
Q_DECLARE_METATYPE(SampleKind)

namespace {

// The sheet a message of the sample's kind is printed on in the edition.
const SheetKind& sheetFor(SampleKind kind, Edition edition) {
    // The PROCIV sheet is the same whatever the edition; the RALLY sheet needs the edition for its
    // heading.
    return kind == SampleKind::Prociv ? procivSheet() : rallySheet(edition);
}

// A row for each sheet: the PROCIV form, and the RALLY sheet with each of its headings.
struct SheetRow {
    const char* name;
    SampleKind kind;
    Edition edition;
    const char* pdfName; // of message 123
};
// The number 123 is padded to eight digits in the file name. The two RALLY rows share one name,
// since the edition shows in the heading and not in the name. The PROCIV-only edition is not among
// the rows: its notice has no title or labels, and the tests that cover it name it themselves.
constexpr SheetRow sheetRows[] = {
    {"PROCIV", SampleKind::Prociv, Edition::Main, "00000123-PROCIV.pdf"},
    {"RALLY main", SampleKind::Rally, Edition::Main, "00000123-RALLY.pdf"},
    {"RALLY club", SampleKind::Rally, Edition::Club, "00000123-RALLY.pdf"},
};

// A row has to give its values in the order the columns were added, so tests with further columns
// call this first and put their own values after these three.
void addSheetColumns() {
    QTest::addColumn<SampleKind>("kind");
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QString>("pdfName");
}

void addEverySheet() {
    addSheetColumns();
    for (const SheetRow& row : sheetRows)
        QTest::newRow(row.name) << row.kind << row.edition << QString::fromLatin1(row.pdfName);
}

} // namespace

class TestSheetWindows : public QObject {
    Q_OBJECT

  private slots:
    // A new fixture for every row: PDFs are counted and their names compared, so files from an
    // earlier row must not be in the way.
    void init() { fixture_ = std::make_unique<PrintingFixture>(); }
    void cleanup() { closeAllWindows(); }

    void printsThePageIntoItsPdf_data() {
        addSheetColumns();
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("notTexts");
        const QStringList rallyTexts = {"Foglio N°",  "Crono stop PS N°", "Data:",    "N° di gara", "Note",
                                        "12/05/2024", "partenza",         "tempo PS", "105"};
        // The PDF must contain the first list and nothing of the second. Both RALLY editions print
        // the texts of rallyTexts and differ in the heading, Cronometristi or PACKET RADIO, so
        // each row forbids the heading of the other.
        QTest::newRow("PROCIV") << SampleKind::Prociv << Edition::Main << "00000123-PROCIV.pdf"
                                << QStringList({"MODULO MESSAGGIO", "Esondazione torrente Cherasca"})
                                << QStringList();
        QTest::newRow("RALLY main") << SampleKind::Rally << Edition::Main << "00000123-RALLY.pdf"
                                    << rallyTexts + QStringList("Cronometristi")
                                    << QStringList("PACKET RADIO");
        QTest::newRow("RALLY club") << SampleKind::Rally << Edition::Club << "00000123-RALLY.pdf"
                                    << rallyTexts + QStringList("PACKET RADIO")
                                    << QStringList("Cronometristi");
    }
    void printsThePageIntoItsPdf() {
        QFETCH(SampleKind, kind);
        QFETCH(Edition, edition);
        QFETCH(QString, pdfName);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, notTexts);
        Station station = fixture_->stationWithMessage(kind, edition, 123);
        // The sheet is printed before open returns, so path, warning and PDF can be checked at
        // once, without waiting for the notice to close.
        const Result<Printed> printed = SheetPrintingWindow::open(sheetFor(kind, edition), station);
        QVERIFY2(printed.ok(), qPrintable(printed.errorMessage()));
        QCOMPARE(printed.value().where, fixture_->pdfPath(pdfName));
        QVERIFY2(printed.value().warning.isEmpty(), qPrintable(printed.value().warning));
        REQUIRE_PDF_TEXT();
        const QString text = pdfText(printed.value().where);
        for (const QString& expected : texts)
            QVERIFY2(text.contains(expected), qPrintable(expected));
        for (const QString& unexpected : notTexts)
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected));
    }

    void noticeShowsNumberAndTitle_data() {
        QTest::addColumn<SampleKind>("kind");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("progressText");
        QTest::addColumn<QString>("titleText");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("frame");
        // A pixel is 15 twips at 96 DPI: 3840 / 15 = 256, 975 / 15 = 65 and 945 / 15 = 63. The
        // position 200 / 15 = 13.3 becomes 13.
        const struct {
            const char* name;
            SampleKind kind;
            const char* caption;
            QRect frame; // 3840 x 975 (PROCIV) or 945 (RALLY) twips outside at 200, 200, at 96 DPI
            QString plainTitle;
            QString markupTitle;
        } kinds[] = {
            {"PROCIV", SampleKind::Prociv, "Stampa foglio PROCIV", QRect(13, 13, 256, 65),
             QStringLiteral("Piena"), QStringLiteral("<img src=x>")},
            {"RALLY", SampleKind::Rally, "Stampa foglio RALLY", QRect(13, 13, 256, 63),
             QStringLiteral("PS 7 stop"), QStringLiteral("<b>PS</b> 9")},
        };
        for (const auto& sheet : kinds) {
            const QString caption = QString::fromUtf8(sheet.caption);
            const QString shortTitle =
                sheet.kind == SampleKind::Prociv ? QStringLiteral("Piena Tanaro") : QStringLiteral("PS 3");
            QTest::addRow("%s number 7", sheet.name)
                << sheet.kind << 7 << sheet.plainTitle << QStringLiteral("Stampa del messaggio 7 in corso...")
                << sheet.plainTitle << caption << sheet.frame;
            // For RALLY the title is PS 3, three NULs and an x. The label must stop at the first
            // NUL and show PS 3; the x would appear if only the NULs were dropped.
            QTest::addRow("%s title up to its first NUL", sheet.name)
                << sheet.kind << 1234 << shortTitle + QString(3, QChar(0)) + QStringLiteral("x")
                << QStringLiteral("Stampa del messaggio 1234 in corso...") << shortTitle << caption
                << sheet.frame;
            // A QLabel left to guess the format would take these titles for rich text and show an
            // image or bold letters instead of the characters typed.
            QTest::addRow("%s markup shown as it stands", sheet.name)
                << sheet.kind << 8 << sheet.markupTitle
                << QStringLiteral("Stampa del messaggio 8 in corso...") << sheet.markupTitle << caption
                << sheet.frame;
        }
    }
    void noticeShowsNumberAndTitle() {
        QFETCH(SampleKind, kind);
        QFETCH(qint32, number);
        QFETCH(QString, title);
        QFETCH(QString, progressText);
        QFETCH(QString, titleText);
        QFETCH(QString, caption);
        QFETCH(QRect, frame);
        Station station = fixture_->stationWithMessage(kind, Edition::Main, number);
        // Set after the fixture has built the message, so the notice has to take its title from
        // station.current as it is when open is called.
        station.current.title = title;
        QVERIFY(SheetPrintingWindow::open(sheetFor(kind, station.edition), station).ok());
        const QList<SheetPrintingWindow*> windows = visibleWindows<SheetPrintingWindow>();
        QCOMPARE(windows.size(), 1);
        SheetPrintingWindow* window = windows.first();
        QCOMPARE(window->windowTitle(), caption);
        // A notice has no parent to take an icon from: it carries its own.
        QCOMPARE(window->windowIcon().pixmap(32).toImage(), noticeIcon().pixmap(32).toImage());
        QCOMPARE(control<QLabel>(*window, "progressLabel")->text(), progressText);
        QCOMPARE(control<QLabel>(*window, "titleLabel")->text(), titleText);
        QCOMPARE(control<QLabel>(*window, "progressLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(control<QLabel>(*window, "titleLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(window->frameGeometry(), frame);
        QVERIFY(hasNoticeFrame(*window));
        // Labels at 120, 360 and 120, 600 twips.
        QCOMPARE(control<QLabel>(*window, "progressLabel")->geometry().topLeft(), QPoint(8, 24));
        QCOMPARE(control<QLabel>(*window, "titleLabel")->geometry().topLeft(), QPoint(8, 40));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(224, 224, 224));
        QVERIFY(control<QTimer>(*window, "closeTimer")->isActive());
        // In milliseconds. With the length checked here, the closing test can fire the timer by
        // hand instead of waiting.
        QCOMPARE(control<QTimer>(*window, "closeTimer")->interval(), 2000);
    }

    // The notice goes away by itself when its timer runs out, the PROCIV-only edition's empty one too.
    void noticeClosesItselfWhenItsTimerRunsOut_data() {
        addEverySheet();
        QTest::newRow("PROCIV only") << SampleKind::Prociv << Edition::ProcivOnly << "00000123-PROCIV.pdf";
    }
    void noticeClosesItselfWhenItsTimerRunsOut() {
        QFETCH(SampleKind, kind);
        QFETCH(Edition, edition);
        Station station = fixture_->stationWithMessage(kind, edition, 123);
        QVERIFY(SheetPrintingWindow::open(sheetFor(kind, edition), station).ok());
        const QList<SheetPrintingWindow*> windows = visibleWindows<SheetPrintingWindow>();
        QCOMPARE(windows.size(), 1);
        // A QPointer turns null when its window is deleted, which lets the checks below tell a
        // hidden window from a deleted one without touching freed memory.
        QPointer<SheetPrintingWindow> window = windows.first();
        auto* closeTimer = control<QTimer>(*window, "closeTimer");
        QVERIFY(closeTimer && closeTimer->isActive());
        // What the timer does when its 2 seconds are up (their length is checked above).
        QVERIFY(QMetaObject::invokeMethod(closeTimer, "timeout"));
        QVERIFY(!window || !window->isVisible());
        // A deletion put off with deleteLater waits for the event loop, which does not run inside
        // this test. Sending the DeferredDelete events by hand carries it out now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
    }

    void twoRequestsGiveTwoPages_data() { addEverySheet(); }
    void twoRequestsGiveTwoPages() {
        QFETCH(SampleKind, kind);
        QFETCH(Edition, edition);
        QFETCH(QString, pdfName);
        Station station = fixture_->stationWithMessage(kind, edition, 123);
        const Result<Printed> first = SheetPrintingWindow::open(sheetFor(kind, edition), station);
        // The same message again: the second PDF must not replace the first, so it gets another
        // path, and a second notice opens beside the first.
        const Result<Printed> second = SheetPrintingWindow::open(sheetFor(kind, edition), station);
        QVERIFY(first.ok() && second.ok());
        QCOMPARE(first.value().where, fixture_->pdfPath(pdfName));
        QVERIFY(first.value().where != second.value().where);
        QVERIFY(QFile::exists(first.value().where) && QFile(first.value().where).size() > 0);
        QVERIFY(QFile::exists(second.value().where) && QFile(second.value().where).size() > 0);
        QCOMPARE(visibleWindows<SheetPrintingWindow>().size(), 2);
    }

    // A text that cannot be read by the time its sheet prints is a failure, with no file left behind;
    // an empty one still gives the sheet, with its warning.
    void unreadableTextIsNoSheet_data() {
        QTest::addColumn<SampleKind>("kind");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("text");
        // An empty problem stands for success. The warning is looked at only then, so the failing
        // rows leave it empty.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("warning");
        for (const SheetRow& row : sheetRows) {
            // Only the start of the warning is compared. For RALLY the text stops before the
            // number of rows wanted, so that number is not checked here.
            const QString emptyWarning =
                row.kind == SampleKind::Prociv
                    ? "Il testo del messaggio mail\\00000123.MES ha solo 0 righe su 36"
                    : "Il testo del messaggio mail\\00000123.MES ha solo 0 righe su ";
            QTest::addRow("%s vanished", row.name) << row.kind << row.edition << "missing"
                                                   << "Il testo del messaggio mail\\00000123.MES non esiste"
                                                   << "";
            QTest::addRow("%s a folder", row.name)
                << row.kind << row.edition << "folder"
                << "Il testo del messaggio mail\\00000123.MES non è un file normale"
                << "";
            QTest::addRow("%s empty", row.name) << row.kind << row.edition << "empty"
                                                << "" << emptyWarning;
        }
    }
    void unreadableTextIsNoSheet() {
        QFETCH(SampleKind, kind);
        QFETCH(Edition, edition);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QFETCH(QString, warning);
        Station station = fixture_->stationWithMessage(kind, edition, 123);
        const QString path = fixture_->folder() + QStringLiteral("/mail/00000123.MES");
        // The station was built with its text in place; the text goes only now, just before
        // printing. The value "missing" needs no branch below, since removing the file is all it
        // takes.
        QVERIFY(QFile::remove(path));
        if (text == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (text == QLatin1String("empty"))
            fixture_->writeFile(QStringLiteral("mail/00000123.MES"), {});
        const Result<Printed> printed = SheetPrintingWindow::open(sheetFor(kind, edition), station);
        QCOMPARE(printed.errorMessage(), problem);
        // A failure must not leave a PDF in the folder, while an empty text still gives one.
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), problem.isEmpty() ? 1 : 0);
        if (printed)
            QVERIFY2(printed.value().warning.startsWith(warning), qPrintable(printed.value().warning));
        // The notice opens in all three cases, also when nothing was printed.
        QCOMPARE(visibleWindows<SheetPrintingWindow>().size(), 1);
    }

    void unwritablePdfFolderIsAFailure_data() { addEverySheet(); }
    void unwritablePdfFolderIsAFailure() {
        QFETCH(SampleKind, kind);
        QFETCH(Edition, edition);
        Station station = fixture_->stationWithMessage(kind, edition, 123);
        // A plain file stands where the PDF folder should be. No file can be created beneath it
        // whatever rights the user has, so the failure does not depend on permissions.
        QFile blocker(fixture_->pdfPath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        station.printTarget.useFolder(blocker.fileName()); // a file, not a folder
        const Result<Printed> printed = SheetPrintingWindow::open(sheetFor(kind, edition), station);
        QVERIFY(!printed.ok());
        QVERIFY(!printed.errorMessage().isEmpty());
        QCOMPARE(visibleWindows<SheetPrintingWindow>().size(), 1); // shown all the same, and closes itself
    }

    void procivOnlyEditionShowsAnEmptyWindow() {
        Station station = fixture_->stationWithMessage(SampleKind::Prociv, Edition::ProcivOnly, 123);
        QVERIFY(SheetPrintingWindow::open(procivSheet(), station).ok());
        const QList<SheetPrintingWindow*> windows = visibleWindows<SheetPrintingWindow>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->windowTitle().isEmpty());
        // A lookup by name gives null when nothing is found. The search by type below also rules
        // out labels under other names.
        QVERIFY(control<QLabel>(*windows.first(), "progressLabel") == nullptr &&
                control<QLabel>(*windows.first(), "titleLabel") == nullptr);
        QVERIFY(windows.first()->findChildren<QLabel*>().isEmpty());
        QCOMPARE(windows.first()->frameGeometry().size(), QSize(161, 97)); // 2415 x 1455 twips
    }

    void previewPaintsWithAndWithoutItsFile_data() {
        addSheetColumns();
        QTest::addColumn<QString>("caption");
        // Outer size in pixels, rounded: 8200 / 15 = 546.7 gives 547, 9200 / 15 = 613.3 gives 613,
        // and 6000 / 15 is exactly 400.
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QColor>("background"); // invalid: the system's window background
        QTest::addColumn<bool>("whiteCorners");
        // 8200 (PROCIV) or 6000 (RALLY) x 9200 twips outside.
        QTest::newRow("PROCIV") << SampleKind::Prociv << Edition::Main << QString() << "Anteprima PROCIV"
                                << QRect(0, 0, 547, 613) << QColor() << false;
        QTest::newRow("RALLY main") << SampleKind::Rally << Edition::Main << QString() << "Anteprima RALLY"
                                    << QRect(0, 0, 400, 613) << QColor(240, 240, 240) << true;
        QTest::newRow("RALLY club") << SampleKind::Rally << Edition::Club << QString() << "Anteprima RALLY"
                                    << QRect(0, 0, 400, 613) << QColor(240, 240, 240) << true;
    }
    void previewPaintsWithAndWithoutItsFile() {
        QFETCH(SampleKind, kind);
        QFETCH(Edition, edition);
        QFETCH(QString, caption);
        QFETCH(QRect, frame);
        QFETCH(QColor, background);
        QFETCH(bool, whiteCorners);
        Station station = fixture_->stationWithMessage(kind, edition, 123);
        // The station was made with message 123. Pointing it at 999 gives the preview a text file
        // that is not there, and the form must be painted all the same.
        setMessageText(station.current, station.folder, 999);
        // On the heap because the window deletes itself on close; an object on the stack would be
        // destroyed twice.
        auto* preview = new SheetPreviewWindow(sheetFor(kind, edition), station);
        QCOMPARE(preview->windowTitle(), caption);
        QVERIFY(preview->testAttribute(Qt::WA_DeleteOnClose));
        if (background.isValid())
            QCOMPARE(preview->palette().color(QPalette::Window), background);
        preview->show();
        QCOMPARE(preview->frameGeometry(), frame);
        const QImage empty = preview->grab().toImage();
        QVERIFY(inkPixels(empty) > 0);
        if (whiteCorners) {
            // The white page is all the window shows in its corners.
            QCOMPARE(empty.pixelColor(2, 2), QColor(Qt::white));
            // Index 2 and width - 3 are both the third pixel from their edge: in a window 400
            // wide, 2 and 397.
            QCOMPARE(empty.pixelColor(empty.width() - 3, empty.height() - 3), QColor(Qt::white));
        }

        // The file is read again at every repaint.
        setMessageText(station.current, station.folder, 123);
        QVERIFY(inkPixels(preview->grab().toImage()) > inkPixels(empty));
        QVERIFY(preview->close());
    }

  private:
    std::unique_ptr<PrintingFixture> fixture_;
};

// These tests show and grab widgets, which need the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestSheetWindows)
#include "test_sheetwindows.moc"
