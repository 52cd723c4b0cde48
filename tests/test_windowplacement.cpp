#include "windows/windowplacement.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QtTest>

using namespace tablino;

// At 96 DPI 15 twips make a pixel.
class TestWindowPlacement : public QObject {
    Q_OBJECT

  private slots:
    // The outer size asked and the window's one control: the window keeps that outer size unless
    // its inside would not hold the control and 2 px (30 twips) below and right of it.
    void insideHoldsItsControls_data() {
        QTest::addColumn<QSize>("outerTwips");
        QTest::addColumn<QRect>("control");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("grows");
        QTest::newRow("room to spare") << QSize(3000, 1500) << QRect(8, 8, 100, 17) << false << false;
        QTest::newRow("too low") << QSize(3000, 300) << QRect(8, 24, 100, 17) << false << true;
        QTest::newRow("too narrow") << QSize(900, 1500) << QRect(8, 8, 100, 17) << false << true;
        QTest::newRow("fixed, room to spare") << QSize(3000, 1500) << QRect(8, 24, 100, 17) << true << false;
        QTest::newRow("fixed, too small") << QSize(900, 300) << QRect(8, 24, 100, 17) << true << true;
    }
    void insideHoldsItsControls() {
        QFETCH(QSize, outerTwips);
        QFETCH(QRect, control);
        QFETCH(bool, fixed);
        QFETCH(bool, grows);
        QWidget window;
        auto* label = new QLabel(QStringLiteral("Stampa del messaggio 1 in corso..."), &window);
        label->setGeometry(control);
        placeInTwips(&window, 200, 200, outerTwips.width(), outerTwips.height(),
                     fixed ? WindowSizing::Fixed : WindowSizing::Resizable);
        window.show();
        QCoreApplication::processEvents(); // the frame, where there is one, is known once shown
        const QSize outer = outerTwips / 15;
        const QSize needed(control.right() + 3, control.bottom() + 3);
        const QSize frame = window.frameGeometry().size() - window.size();
        QCOMPARE(window.size(), (outer - frame).expandedTo(needed));
        QCOMPARE(window.frameGeometry().size() != outer, grows);
        QVERIFY(window.rect().contains(label->geometry()));
        // Nobody makes it smaller than its controls; a fixed window keeps its size.
        QCOMPARE(window.minimumSize(), fixed ? window.size() : needed);
        QCOMPARE(window.maximumSize() == window.size(), fixed);
    }

    // A window larger than the screen (a large scale factor) fits the available area.
    void staysWithinTheScreen() {
        QWidget window;
        const QRect available = window.screen()->availableGeometry();
        const int twipsPerPixel = 15;
        placeInTwips(&window, 3000, 3000, (available.width() + 200) * twipsPerPixel,
                     (available.height() + 200) * twipsPerPixel);
        window.show();
        QCoreApplication::processEvents();
        QVERIFY(available.contains(window.frameGeometry()));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
