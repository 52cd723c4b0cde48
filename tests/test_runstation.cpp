/*
 * Runs the whole station start-up twice over: once against a folder whose lock the test already
 * holds, once against a free one. runStation blocks in its event loop, so what the tests look at
 * while it runs comes from callbacks set up beforehand. The exit code tells the cases apart, 1 for
 * a refused start and 0 for a normal quit.
 */
#include "fixtures.h"
#include "station/stationlock.h"
#include "uitesting.h"
#include "windows/mainwindow.h"
#include "windows/runedition.h"

#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace tablino;

class TestRunStation : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { closeAllWindows(); }

    // A second TABLINO in the folder says so and leaves without touching anything.
    void secondInstanceEndsWithoutTouchingTheFolder() {
        StationFixture station;
        station.append(QStringLiteral("ALL"));
        const Result<std::shared_ptr<StationLock>> held = lockStation(station.folder());
        QVERIFY(held.ok());
        // Listed after the lock is taken, so whatever the lock itself puts in the folder is in
        // both lists.
        const QStringList before = QDir(station.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QString text;
        Qt::TextFormat format = Qt::AutoText;
        WhenModal<QMessageBox> box([&](QMessageBox* shown) {
            text = shown->text();
            format = shown->textFormat();
            shown->accept();
        });
        const auto deadline = quitEventLoopAfter(10000);
        QCOMPARE(runStation(Edition::Main, station.folder(), StartOptions{true, true}), 1);
        QVERIFY(box.answered());
        QVERIFY(text.startsWith(QStringLiteral("TABLINO è già in funzione nella cartella")));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(QDir(station.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(visibleWindows<MainWindow>().isEmpty());
    }

    void firstInstanceRunsAndHoldsTheFolder() {
        StationFixture station;
        bool heldWhileRunning = false;
        QTimer::singleShot(0, [&] {
            // Even the same process gets no second lock while runStation holds the folder; the
            // last check below shows it is free again afterwards.
            heldWhileRunning = !lockStation(station.folder()) && visibleWindows<MainWindow>().size() == 1;
            QCoreApplication::quit();
        });
        QCOMPARE(runStation(Edition::Main, station.folder(), StartOptions{}), 0);
        QVERIFY(heldWhileRunning);
        QVERIFY(QFile::exists(QDir(station.folder()).filePath(QStringLiteral("tablino.ini"))));
        QVERIFY(lockStation(station.folder()).ok());
    }
};

QTEST_MAIN(TestRunStation)
#include "test_runstation.moc"
