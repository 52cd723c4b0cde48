#include <QGuiApplication>
#include <QWidget>
#include <QtTest>

// The desktop harness gives windows what an operator's screen gives them: a window manager that
// frames them, with a title bar above the inside.
class TestDesktopFrame : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs a real desktop: run it through scripts/with-desktop.sh (CTest does)");
    }

    void windowManagerFramesAWindow() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Cornice"));
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 5000));
        // The frame's extents reach Qt a moment after the window is mapped.
        QTRY_VERIFY_WITH_TIMEOUT(window.frameGeometry().height() > window.geometry().height(), 5000);
        const QRect frame = window.frameGeometry();
        const QRect inside = window.geometry();
        QVERIFY2(frame.contains(inside) && frame.top() < inside.top(),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4, inside %5,%6 %7x%8")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(inside.x())
                                .arg(inside.y())
                                .arg(inside.width())
                                .arg(inside.height())));
        QCOMPARE(inside.size(), QSize(320, 200));
    }
};

QTEST_MAIN(TestDesktopFrame)
#include "test_desktopframe.moc"
