/*
 * Drives a StationEngine through a WindowlessDispatch on a temporary station folder, first one
 * cycle at a time by hand and then by its own timer. Both tests put a message in the folder before
 * the engine starts. The printing test then sends a second one and follows it from the signals to
 * the PDF and the state file. Station, dispatch and engine are declared in that order because each
 * is built on the one before it.
 */
#include "engine/jobdispatch.h"
#include "engine/station.h"
#include "engine/stationengine.h"
#include "station/stationwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablino;

namespace {

// Gives the number of the new message, or -1 when sending fails, so callers check for a value
// above 0 before relying on the folder.
qint32 send(const QString& folder, const QString& destination) {
    const Result<qint32> sent =
        sendMessage(folder, {0, destination, QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                             QStringLiteral("Titolo"), QStringLiteral("Riga 1")});
    return sent ? sent.value() : -1;
}

} // namespace

// The station engine alone, under a QGuiApplication: any widget it made would abort the test.
class TestEngine : public QObject {
    Q_OBJECT

  private slots:
    // Without a window the fields come from tablino.ini: its destinations decide the plain path.
    void printsWithoutAWindow_data() {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("kind");
        QTest::newRow("PROCIV form") << "PROCIV" << "PROCIV";
        QTest::newRow("a destination of the settings' list") << "ALL" << "TESTO";
    }
    void printsWithoutAWindow() {
        QFETCH(QString, destination);
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QVERIFY(send(folder.path(), QStringLiteral("ALL")) > 0);
        QFile settings(QDir(folder.path()).filePath(QStringLiteral("tablino.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("QX0ABC\r\nALL\r\n3\r\n0\r\nCourier New\r\n10\r\n");
        settings.close();
        Station station(Edition::Main, folder.path());
        station.printTarget.useFolder(QDir(folder.path()).filePath(QStringLiteral("pdf")));
        WindowlessDispatch dispatch(station);
        StationEngine engine(station, dispatch, StartOptions{});
        QSignalSpy said(&engine, &StationEngine::said);
        QSignalSpy ended(&engine, &StationEngine::printingEnded);
        engine.start();
        // Default options leave the timer off, so the single runCycle below is the one that
        // prints.
        QVERIFY(!engine.running());
        const qint32 number = send(folder.path(), destination);
        engine.runCycle();
        QTRY_COMPARE(ended.count(), 1);
        // The name pads the number to eight digits: message 2 to PROCIV is looked for as
        // 00000002-PROCIV.pdf.
        const QString pdf = QDir(folder.path()).filePath(
            QStringLiteral("pdf/%1-%2.pdf").arg(number, 8, 10, QLatin1Char('0')).arg(kind));
        QVERIFY2(said.last().at(0).toString().startsWith(QStringLiteral("Messaggio %1 stampato nel file").arg(number)),
                 qPrintable(said.last().at(0).toString()));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The state may reach the disk after the print has ended, so the file is read only once
        // stateWritten holds.
        QTRY_VERIFY(engine.stateWritten());
        QFile state(QDir(folder.path()).filePath(QStringLiteral("tablino.stato")));
        QVERIFY(state.open(QIODevice::ReadOnly));
        // Line ends on both sides keep position 2 from matching a line that says 20.
        QVERIFY(state.readAll().contains(QStringLiteral("\nposizione %1\n").arg(number).toLatin1()));
    }

    // Running is the engine's own: its timer, and what a window would show of it.
    void runsWhenAsked() {
        QTemporaryDir folder;
        QVERIFY(send(folder.path(), QStringLiteral("ALL")) > 0);
        Station station(Edition::Main, folder.path());
        WindowlessDispatch dispatch(station);
        StartOptions options;
        options.startRunning = true;
        options.tickIntervalMs = 50;
        StationEngine engine(station, dispatch, options);
        QSignalSpy running(&engine, &StationEngine::runningChanged);
        QSignalSpy ticked(&engine, &StationEngine::ticked);
        engine.start();
        QVERIFY(engine.running());
        QCOMPARE(running.count(), 1);
        QTRY_VERIFY(ticked.count() >= 2);
        engine.stop();
        QVERIFY(!engine.running());
        QCOMPARE(running.count(), 2);
    }
};

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    TestEngine test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_engine.moc"
