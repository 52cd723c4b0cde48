/*
 * Drives PlainPreviewDialog through widgets found by object name and checks what the operator sees
 * and how the dialog ends. Before each test, init makes a new station folder and a current message
 * numbered 7. A test then normally writes mail/00000007.MES, reads it with readMessageText and
 * hands the message and the text to the dialog, so the file has to be written before the read. The
 * choice made is read back through cancelled() and result(), and layout and fonts from the widgets
 * themselves.
 */
#include "fixtures.h"
#include "pagefixtures.h"
#include "station/messagedirectory.h"
#include "uitesting.h"
#include "windows/plainpreviewdialog.h"
#include "engine/station.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace tablino;

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name plus
// _data, which supplies its rows. Renaming one of a pair, or a column without its QFETCH, breaks
// the link only at run time.
class TestPlainPreview : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { requireFonts(); }
    // Called before each test and again before each data row, so a change a test makes to the
    // current message does not reach the next one. The fixture is made first because the station
    // is built on its folder.
    void init() {
        fixture_ = std::make_unique<StationFixture>();
        station_ = std::make_unique<Station>(Edition::Main, fixture_->folder());
        CurrentMessage& message = station_->current;
        message.number = 7;
        message.sender = QStringLiteral("IW1QXY");
        message.destination = QStringLiteral("ALL");
        message.route = QStringLiteral("ITA");
        message.title = QStringLiteral("Riunione <b>sabato</b>");
        // This comes before the tests write the message file. One test writes none, to get the
        // read problem.
        setMessageText(message, fixture_->folder(), 7);
    }
    void cleanup() { closeAllWindows(); }

    void showsEveryLineAndTheHeader() {
        // The last line has no line end and must still count as the third. The two spaces before
        // "due" must survive, since the listing is shown as it is spaced.
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n  due\r\ntre");
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        QCOMPARE(control<QListWidget>(form, "linesList")->count(), 3);
        QCOMPARE(control<QListWidget>(form, "linesList")->item(0)->text(), QStringLiteral("uno"));
        QCOMPARE(control<QListWidget>(form, "linesList")->item(1)->text(), QStringLiteral("  due"));
        QCOMPARE(control<QListWidget>(form, "linesList")->item(2)->text(), QStringLiteral("tre"));
        QCOMPARE(control<QLabel>(form, "headerLabel")->text(),
                 QStringLiteral("Mess.7 - DA IW1QXY A ALL@ITA  :Riunione <b>sabato</b>"));
        // A QLabel left to detect the format could take the <b> in the title for markup and drop
        // the tags from view. Plain text shows them as typed.
        QCOMPARE(control<QLabel>(form, "headerLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(form.windowTitle(), QStringLiteral("Anteprima"));
        QCOMPARE(control<QListWidget>(form, "linesList")->font().pointSize(), 10);
        QVERIFY(QFontInfo(control<QListWidget>(form, "linesList")->font()).fixedPitch());
        // isHidden() rather than isVisible(): the form is not shown here, so isVisible() would be
        // false for a label that is going to appear as well.
        QVERIFY(control<QLabel>(form, "readProblemLabel")->isHidden());
    }

    // A message with no route: its cleaned field is a single NUL, which shows as nothing.
    void anEmptyRouteShowsAsNothing() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        // The string is one character long, so isEmpty() is false for it. The header still keeps
        // the "@" and both spaces before the colon.
        station_->current.route = QString(QChar(0));
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        QCOMPARE(control<QLabel>(form, "headerLabel")->text(),
                 QStringLiteral("Mess.7 - DA IW1QXY A ALL@  :Riunione <b>sabato</b>"));
    }

    // The one column both picks the button to click and gives the value expected from cancelled().
    void emptyFileStillLetsTheOperatorChoose_data() {
        QTest::addColumn<bool>("leaveWithEsci");
        QTest::newRow("Stampa") << false;
        QTest::newRow("Esci") << true;
    }
    void emptyFileStillLetsTheOperatorChoose() {
        QFETCH(bool, leaveWithEsci);
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "");
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        QCOMPARE(control<QListWidget>(form, "linesList")->count(), 0);
        form.show();
        (leaveWithEsci ? control<QPushButton>(form, "cancelButton")
                       : control<QPushButton>(form, "printButton"))
            ->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.cancelled(), leaveWithEsci);
    }

    void frameCloseLetsThePrintGoAhead() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        form.show();
        // QDialog by default turns both Esc and closing the frame into reject(). The form has to
        // tell them apart: Esc cancels the print, closing the window does not.
        form.close();
        QVERIFY(!form.isVisible());
        QVERIFY(!form.cancelled());
    }

    // Enter means "Stampa" and Esc means "Esci", wherever the focus is.
    void keys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("cancelled");
        // Five widgets with three keys each make 15 rows. The Enter rows on cancelButton matter
        // most: a focused dialog button would normally take Enter as its own click, yet here Enter
        // must still mean going ahead.
        for (const char* focus :
             {"printButton", "cancelButton", "linesList", "zoomOutButton", "zoomInButton"}) {
            QTest::addRow("Enter on %s", focus) << focus << int(Qt::Key_Return) << false;
            QTest::addRow("keypad Enter on %s", focus) << focus << int(Qt::Key_Enter) << false;
            QTest::addRow("Esc on %s", focus) << focus << int(Qt::Key_Escape) << true;
        }
    }
    void keys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, cancelled);
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\ndue\r\n");
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* target = form.findChild<QWidget*>(focus);
        target->setFocus();
        // The key goes straight to the named widget, so the form has to catch it from there, even
        // from the list or a zoom button.
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.cancelled(), cancelled);
        QCOMPARE(form.result(), cancelled ? int(QDialog::Rejected) : int(QDialog::Accepted));
    }

    // A 14-point system font keeps its size, the buttons and the header's line growing with it: their
    // captions show whole.
    void fitsALargeSystemFont() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        // Kept so that the application font can be put back, as it is shared by all the tests in
        // this program.
        const QFont systemFont = QApplication::font();
        QFont large = systemFont;
        large.setPointSizeF(14);
        QApplication::setFont(large);
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        // Restored before the first check, because a failing QCOMPARE returns at once and would
        // leave 14 points to the later tests. It also shows that the form keeps its size after the
        // application font changes back.
        QApplication::setFont(systemFont);
        QCOMPARE(form.font().pointSizeF(), 14.0);
        // At the usual size nothing shrinks.
        PlainPreviewDialog usual(station_->current, readMessageText(station_->folder, station_->current));
        QCOMPARE(usual.font().pointSizeF(), systemFont.pointSizeF());
        for (const char* name : {"printButton", "cancelButton", "zoomOutButton", "zoomInButton"}) {
            auto* button = control<QPushButton>(form, name);
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), name);
            QVERIFY2(button->fontMetrics().height() <= button->height(), name);
        }
        auto* header = control<QLabel>(form, "headerLabel");
        QVERIFY(header->fontMetrics().height() <= header->height());
        // The listing has its own size, which does not follow the system font.
        QCOMPARE(control<QListWidget>(form, "linesList")->font().pointSize(), 10);
    }

    void unreadableTextShowsAnEmptyListAndSaysWhy() {
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        QCOMPARE(control<QListWidget>(form, "linesList")->count(), 0);
        QVERIFY(!form.readProblem().isEmpty());
        QVERIFY(!control<QLabel>(form, "readProblemLabel")->isHidden());
        QCOMPARE(control<QLabel>(form, "readProblemLabel")->text(), form.readProblem());
    }

    // The preview reads the text within the same bounds as the printed listing, and says what it left out.
    void aHugeTextShowsItsBoundsAndSaysSo() {
        const QString path = fixture_->folder() + QStringLiteral("/mail/00000007.MES");
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), QByteArray(70000, 'a') + "\r\n");
        // QFile::resize fills the added space with zero bytes. No line end follows the first one,
        // so the file holds two lines: 70000 letters, then one run of zeros up to 200 MB.
        QVERIFY(QFile::resize(path, qint64(200) * 1024 * 1024));
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        QCOMPARE(control<QListWidget>(form, "linesList")->count(), 2);
        // The second line is far longer than the bound of 65536 characters and is cut to it.
        QCOMPARE(control<QListWidget>(form, "linesList")->item(1)->text().size(), 65536);
        // Two separate bounds are passed, the size of the file and the length of a line, and the
        // message has to name both.
        QVERIFY2(form.readProblem().contains(QStringLiteral("supera 20 MB")), qPrintable(form.readProblem()));
        QVERIFY(form.readProblem().contains(QStringLiteral("tagliate")));
        QVERIFY(!control<QLabel>(form, "readProblemLabel")->isHidden());
    }

    void zoom_data() {
        QTest::addColumn<int>("plusClicks");
        QTest::addColumn<int>("minusClicks");
        QTest::addColumn<bool>("byKeys"); // Ctrl++ and Ctrl+- instead of the buttons
        QTest::addColumn<int>("size");
        // A step is 2 points from a start of 10, so five up give 20. Eleven up would give 32 and
        // stop at 30; three down would give 4 and stop at 8.
        QTest::newRow("five up") << 5 << 0 << false << 20;
        QTest::newRow("eleven up stop at 30") << 11 << 0 << false << 30;
        QTest::newRow("one down") << 0 << 1 << false << 8;
        QTest::newRow("three down stop at 8") << 0 << 3 << false << 8;
        // The plus clicks all come before the minus clicks: 10 goes up to 16, then back to 12.
        QTest::newRow("up and back") << 3 << 2 << false << 12;
        QTest::newRow("up and back by keys") << 3 << 1 << true << 14;
    }
    void zoom() {
        QFETCH(int, plusClicks);
        QFETCH(int, minusClicks);
        QFETCH(bool, byKeys);
        QFETCH(int, size);
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        form.show();
        // The keys are sent to the window, not to a widget, and shortcuts fire only in an active
        // window. The buttons' click() needs no such wait.
        if (byKeys)
            QVERIFY(QTest::qWaitForWindowActive(&form));
        const QRect listBefore = control<QListWidget>(form, "linesList")->geometry();
        for (int i = 0; i < plusClicks; ++i) {
            if (byKeys)
                QTest::keyClick(form.windowHandle(), Qt::Key_Plus, Qt::ControlModifier);
            else
                control<QPushButton>(form, "zoomInButton")->click();
        }
        for (int i = 0; i < minusClicks; ++i) {
            if (byKeys)
                QTest::keyClick(form.windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
            else
                control<QPushButton>(form, "zoomOutButton")->click();
        }
        QCOMPARE(control<QListWidget>(form, "linesList")->font().pointSize(), size);
        // Zooming changes the font alone; the list must not move or grow with it.
        QCOMPARE(control<QListWidget>(form, "linesList")->geometry(), listBefore);
    }

    void tabOrderStartsAtStampa() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        // The focus is already on this button before the form is shown.
        QCOMPARE(form.focusWidget(), control<QPushButton>(form, "printButton"));
        const QList<QWidget*> expected = {
            control<QPushButton>(form, "printButton"), control<QPushButton>(form, "cancelButton"),
            control<QListWidget>(form, "linesList"), control<QPushButton>(form, "zoomOutButton"),
            control<QPushButton>(form, "zoomInButton")};
        QCOMPARE(tabOrderFrom(control<QPushButton>(form, "printButton")), expected);
    }

    // At 96 DPI 15 twips make a pixel: a 900 x 600 window is 13500 x 9000 twips.
    void layoutFollowsTheWindowSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("list");
        QTest::addColumn<QRect>("stampa");
        QTest::addColumn<QRect>("zoomPlus");
        // The list is 27 pixels narrower and 107 lower than the window: 900 - 27 = 873 and 600 -
        // 107 = 493. The buttons keep their distance from the right and bottom edges, so
        // printButton stands at 900 - 167 = 733 and 600 - 60 = 540.
        QTest::newRow("900 x 600") << QSize(900, 600) << QRect(7, 33, 873, 493) << QRect(733, 540, 57, 17)
                                   << QRect(560, 540, 57, 17);
        // Here 20 - 27 and 60 - 107 are negative, so the list's size stops at zero. The buttons
        // are not held back and go off the left edge: 20 - 167 = -147.
        QTest::newRow("too small: the list keeps zero size")
            << QSize(20, 60) << QRect(7, 33, 0, 0) << QRect(-147, 0, 57, 17) << QRect(-320, 0, 57, 17);
    }
    void layoutFollowsTheWindowSize() {
        QFETCH(QSize, window);
        QFETCH(QRect, list);
        QFETCH(QRect, stampa);
        QFETCH(QRect, zoomPlus);
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        form.show();
        QCoreApplication::processEvents(); // the frame is known once the window is shown
        // `window` is the outer size, frame included.
        form.resize(window - (form.frameGeometry().size() - form.size()));
        QCOMPARE(form.frameGeometry().size(), window);
        QCOMPARE(control<QListWidget>(form, "linesList")->geometry(), list);
        QCOMPARE(control<QPushButton>(form, "printButton")->geometry(), stampa);
        QCOMPARE(control<QPushButton>(form, "zoomInButton")->geometry(), zoomPlus);
        // The header stays put in both rows, whatever the window's size.
        QCOMPARE(control<QLabel>(form, "headerLabel")->geometry(), QRect(16, 8, 593, 17));
    }

    void opensNearlyAsLargeAsTheScreen() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        PlainPreviewDialog form(station_->current, readMessageText(station_->folder, station_->current));
        form.show();
        // The whole screen, not the part that desktop panels leave free. On a 1920 x 1080 screen
        // starting at 0,0 the window measures 1893 x 1027, which leaves 14 pixels at the right and
        // 40 below.
        const QRect screen = form.screen()->geometry();
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(13, 13));
        QCOMPARE(form.frameGeometry().size(), screen.size() - QSize(27, 53));
    }

  private:
    // Declared before the station so that it is destroyed after it: the station's folder belongs
    // to the fixture.
    std::unique_ptr<StationFixture> fixture_;
    std::unique_ptr<Station> station_;
};

// Supplies a main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestPlainPreview)
#include "test_plainpreview.moc"
