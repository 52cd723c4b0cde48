#include "fixtures.h"
#include "server/messagebase.h"
#include "server/station.h"
#include "ui/leggimsg.h"
#include "uitesting.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestPlainPreview : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        fixture_ = std::make_unique<StationFixture>();
        station_ = std::make_unique<Station>(Edition::Main, fixture_->folder());
        CurrentMessage& message = station_->current;
        message.number = 7;
        message.sender = QStringLiteral("IW1QXY");
        message.destination = QStringLiteral("ALL");
        message.route = QStringLiteral("ITA");
        message.title = QStringLiteral("Riunione <b>sabato</b>");
        message.textPath = messageTextPath(7);
    }
    void cleanup() { closeAllWindows(); }

    void showsEveryLineAndTheHeader() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n  due\r\ntre");
        Form4 form(*station_);
        QCOMPARE(form.List1->count(), 3);
        QCOMPARE(form.List1->item(0)->text(), QStringLiteral("uno"));
        QCOMPARE(form.List1->item(1)->text(), QStringLiteral("  due"));
        QCOMPARE(form.List1->item(2)->text(), QStringLiteral("tre"));
        QCOMPARE(form.Label1->text(),
                 QStringLiteral("Mess.7 - DA IW1QXY A ALL@ITA  :Riunione <b>sabato</b>"));
        QCOMPARE(form.Label1->textFormat(), Qt::PlainText);
        QCOMPARE(form.windowTitle(), QStringLiteral("Anteprima"));
        QCOMPARE(form.List1->font().pointSize(), 10);
        QVERIFY(QFontInfo(form.List1->font()).fixedPitch());
        QVERIFY(form.problemNote->isHidden());
    }

    // A message with no route: its cleaned field is a single NUL, which shows as nothing.
    void anEmptyRouteShowsAsNothing() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        station_->current.route = QString(QChar(0));
        Form4 form(*station_);
        QCOMPARE(form.Label1->text(), QStringLiteral("Mess.7 - DA IW1QXY A ALL@  :Riunione <b>sabato</b>"));
    }

    void emptyFileStillLetsTheOperatorChoose_data() {
        QTest::addColumn<bool>("leaveWithEsci");
        QTest::newRow("Stampa") << false;
        QTest::newRow("Esci") << true;
    }
    void emptyFileStillLetsTheOperatorChoose() {
        QFETCH(bool, leaveWithEsci);
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "");
        Form4 form(*station_);
        QCOMPARE(form.List1->count(), 0);
        form.show();
        (leaveWithEsci ? form.Command2 : form.Command1)->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(station_->current.textPath.isEmpty(), leaveWithEsci);
    }

    void frameCloseLetsThePrintGoAhead() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        Form4 form(*station_);
        form.show();
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(station_->current.textPath, messageTextPath(7));
    }

    void unreadableTextShowsAnEmptyListAndSaysWhy() {
        Form4 form(*station_);
        QCOMPARE(form.List1->count(), 0);
        QVERIFY(!form.readProblem().isEmpty());
        QVERIFY(!form.problemNote->isHidden());
        QCOMPARE(form.problemNote->text(), form.readProblem());
    }

    void zoom_data() {
        QTest::addColumn<int>("plusClicks");
        QTest::addColumn<int>("minusClicks");
        QTest::addColumn<int>("size");
        QTest::newRow("five up") << 5 << 0 << 20;
        QTest::newRow("eleven up stop at 30") << 11 << 0 << 30;
        QTest::newRow("one down") << 0 << 1 << 8;
        QTest::newRow("three down stop at 8") << 0 << 3 << 8;
        QTest::newRow("up and back") << 3 << 2 << 12;
    }
    void zoom() {
        QFETCH(int, plusClicks);
        QFETCH(int, minusClicks);
        QFETCH(int, size);
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        Form4 form(*station_);
        form.show();
        const QRect listBefore = form.List1->geometry();
        for (int i = 0; i < plusClicks; ++i)
            form.Command4->click();
        for (int i = 0; i < minusClicks; ++i)
            form.Command3->click();
        QCOMPARE(form.List1->font().pointSize(), size);
        QCOMPARE(form.List1->geometry(), listBefore);
    }

    void tabOrderStartsAtStampa() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        Form4 form(*station_);
        QCOMPARE(form.focusWidget(), form.Command1);
        const QList<QWidget*> expected = {form.Command1, form.Command2, form.List1, form.Command3,
                                          form.Command4};
        QCOMPARE(tabOrderFrom(form.Command1), expected);
    }

    // At 96 DPI 15 twips make a pixel: a 900 x 600 window is 13500 x 9000 twips.
    void layoutFollowsTheWindowSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("list");
        QTest::addColumn<QRect>("stampa");
        QTest::addColumn<QRect>("zoomPlus");
        QTest::newRow("900 x 600") << QSize(900, 600) << QRect(7, 33, 873, 493) << QRect(733, 540, 57, 17)
                                   << QRect(560, 540, 57, 17);
        QTest::newRow("too small: the list keeps zero size")
            << QSize(20, 60) << QRect(7, 33, 0, 0) << QRect(-147, 0, 57, 17) << QRect(-320, 0, 57, 17);
    }
    void layoutFollowsTheWindowSize() {
        QFETCH(QSize, window);
        QFETCH(QRect, list);
        QFETCH(QRect, stampa);
        QFETCH(QRect, zoomPlus);
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        Form4 form(*station_);
        form.show();
        QCoreApplication::processEvents(); // the frame is known once the window is shown
        // `window` is the outer size, frame included.
        form.resize(window - (form.frameGeometry().size() - form.size()));
        QCOMPARE(form.frameGeometry().size(), window);
        QCOMPARE(form.List1->geometry(), list);
        QCOMPARE(form.Command1->geometry(), stampa);
        QCOMPARE(form.Command4->geometry(), zoomPlus);
        QCOMPARE(form.Label1->geometry(), QRect(16, 8, 593, 17));
    }

    void opensNearlyAsLargeAsTheScreen() {
        fixture_->writeFile(QStringLiteral("mail/00000007.MES"), "uno\r\n");
        Form4 form(*station_);
        form.show();
        const QRect screen = form.screen()->geometry();
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(13, 13));
        QCOMPARE(form.frameGeometry().size(), screen.size() - QSize(27, 53));
    }

  private:
    std::unique_ptr<StationFixture> fixture_;
    std::unique_ptr<Station> station_;
};

QTEST_MAIN(TestPlainPreview)
#include "test_plainpreview.moc"
