/*
 * Shows one window per data row and measures it as the window manager has placed it. A row names
 * an edition, a window and a font size; the test body picks the sample kind and the window class
 * from the name, builds a station around message 7 in a temporary folder, and reads geometry only
 * once the frame has arrived. The application font is shared state: it is saved once in
 * initTestCase(), changed by the large-font rows and put back in cleanup().
 */
#include "printingfixture.h"
#include "uitesting.h"
#include "windows/mainwindow.h"
#include "windows/plainpreviewdialog.h"
#include "windows/plainprintnotice.h"
#include "windows/settingsdialog.h"
#include "windows/sheetpreviewwindow.h"
#include "windows/sheetprintingwindow.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tablino;

namespace {

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Under a real window manager every window of the three editions keeps its controls whole inside it,
// whatever its frame, and stays on the screen; at the usual font and at a large (14-point) one, which
// the windows with a twips layout keep at its size.
// With TABLINO_SHOTS set to a folder, a picture of the screen is taken of each window there.
class TestWindowsInside : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // A skip here, in initTestCase(), skips the test functions of the whole class, not just
        // this one.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs a real desktop: run it through scripts/with-desktop.sh (CTest does)");
        systemFont_ = QApplication::font();
    }
    // Runs after each data row, failed ones included, so a 14-point font set by one row does not
    // carry over into the next.
    void cleanup() {
        QApplication::setFont(systemFont_);
        closeAllWindows();
    }

    void everyControlInside_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("window");
        QTest::addColumn<qreal>("fontSize"); // 0: the system's
        const std::pair<Edition, const char*> editions[] = {
            {Edition::Main, "tablino"}, {Edition::Club, "club"}, {Edition::ProcivOnly, "prociv"}};
        for (const auto& [edition, name] : editions) {
            for (const char* window : {"main", "settings", "plainPreview", "plainNotice", "procivNotice",
                                       "rallyNotice", "procivPreview", "rallyPreview"}) {
                // Three editions, eight windows and two sizes give 48 rows. The tag, such as "club
                // settings 14pt", also becomes the name of the picture further down.
                for (qreal size : {0.0, 14.0})
                    QTest::addRow("%s %s %s", name, window, size > 0 ? "14pt" : "normal")
                        << edition << QString::fromLatin1(window) << size;
            }
        }
    }
    void everyControlInside() {
        QFETCH(Edition, edition);
        QFETCH(QString, window);
        QFETCH(qreal, fontSize);
        // The font is changed before the window is built, so the constructor already works with
        // the large one. A size of 0 leaves the system's font in place.
        if (fontSize > 0) {
            QFont large = systemFont_;
            large.setPointSizeF(fontSize);
            QApplication::setFont(large);
        }
        PrintingFixture fixture;
        // The prefix of the window's name decides the sample: "rallyNotice" gives Rally,
        // "procivPreview" gives Prociv, and "main", "settings" and the plain windows give Plain.
        const SampleKind kind = window.startsWith(QLatin1String("rally"))    ? SampleKind::Rally
                                : window.startsWith(QLatin1String("prociv")) ? SampleKind::Prociv
                                                                             : SampleKind::Plain;
        Station station = fixture.stationWithMessage(kind, edition, 7);
        // Declared after the fixture and the station, so the window is destroyed before them. This
        // pointer is the one owner: a window that also deleted itself on closing would be deleted
        // twice.
        std::unique_ptr<QWidget> owned;
        if (window == QLatin1String("main"))
            owned = std::make_unique<MainWindow>(station);
        else if (window == QLatin1String("settings"))
            owned = std::make_unique<SettingsDialog>(station);
        else if (window == QLatin1String("plainPreview"))
            owned = std::make_unique<PlainPreviewDialog>(station.current,
                                                         readMessageText(station.folder, station.current));
        else if (window == QLatin1String("plainNotice"))
            owned = std::make_unique<PlainPrintNotice>(station);
        else if (window == QLatin1String("procivNotice"))
            owned = std::make_unique<SheetPrintingWindow>(procivSheet(), station);
        else if (window == QLatin1String("rallyNotice"))
            owned = std::make_unique<SheetPrintingWindow>(rallySheet(edition), station);
        else if (window == QLatin1String("procivPreview"))
            owned = std::make_unique<SheetPreviewWindow>(procivSheet(), station);
        else
            owned = std::make_unique<SheetPreviewWindow>(rallySheet(edition), station);
        // Windows that close themselves are kept open here, long enough to be measured.
        owned->setAttribute(Qt::WA_DeleteOnClose, false);
        // The timer is found by its object name; a window without such a timer passes through
        // unchanged.
        if (auto* timer = owned->findChild<QTimer*>(QStringLiteral("closeTimer")))
            timer->stop();
        QWidget* shown = owned.get();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown, 5000));
        // The frame's extents reach Qt a moment after the window is mapped; the inside follows.
        QTRY_VERIFY_WITH_TIMEOUT(shown->frameGeometry().height() > shown->geometry().height(), 5000);
        // The geometry below is read once, without retries, so layout work still queued after the
        // framing gets time to run first.
        QTest::qWait(300);
        const QRect inside = shown->rect();
        // Only direct children are compared, because their geometry() is in the coordinates of the
        // window's own rect(); a deeper control is covered through the container that holds it.
        // Child windows are positioned on the screen instead, so they are left out, as are hidden
        // widgets.
        for (QWidget* child : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() || !child->isVisible())
                continue;
            QVERIFY2(
                inside.contains(child->geometry()),
                qPrintable(QStringLiteral("%1: %2 outside the inside %3")
                               .arg(child->objectName(), describe(child->geometry()), describe(inside))));
        }
        // A large font keeps its size: the layout grows instead, as far as the screen allows.
        const bool fixedLayout = !window.endsWith(QLatin1String("Preview")) || window == QLatin1String("plainPreview");
        // Every window except "procivPreview" and "rallyPreview" is held to the requested size;
        // "plainPreview" ends in "Preview" too and is let back in by name.
        if (fontSize > 0 && fixedLayout)
            QCOMPARE(shown->font().pointSizeF(), fontSize);
        const QRect available = shown->screen()->availableGeometry();
        // The frame is compared, not the inside, so the title bar has to be on the screen as well.
        QVERIFY2(
            available.contains(shown->frameGeometry()),
            qPrintable(describe(shown->frameGeometry()) + QStringLiteral(" off ") + describe(available)));
        // Reached only when the checks above passed, since a failed one returns from the function.
        // The tag "club settings 14pt" gives "club-settings-14pt.png". The result of "import" is
        // ignored, so a machine without that tool still passes.
        if (const QString shots = qEnvironmentVariable("TABLINO_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            const QString name =
                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"),
                               QDir(shots).filePath(name + QStringLiteral(".png"))});
        }
    }

  private:
    QFont systemFont_;
};

QTEST_MAIN(TestWindowsInside)
#include "test_windowsinside.moc"
