#include "fixtures.h"
#include "station/stationlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace tablino;

namespace {

const QString tablinoPath = QStringLiteral(TABLINO_PATH);

// The environment of a machine without any screen, nor a print service: jobs become PDF files.
QProcessEnvironment noScreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/cups.sock"));
    environment.insert(QStringLiteral("TABLINO_CICLO_MS"), QStringLiteral("100"));
    return environment;
}

} // namespace

// The station without a screen, as systemd runs it: no display at all, the engine alone, each status
// line on standard error with its time, and SIGTERM or SIGINT ending it with the state written.
class TestWithoutScreen : public QObject {
    Q_OBJECT

  private slots:
    void printsAndEndsOnASignal_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void printsAndEndsOnASignal() {
        QFETCH(int, signal);
        StationFixture station;
        station.append(QStringLiteral("ALL"));
        QProcess tablino;
        tablino.setProcessEnvironment(noScreen());
        tablino.start(tablinoPath, {QStringLiteral("--senza-finestra"), QStringLiteral("--stazione"), station.folder()});
        QVERIFY2(tablino.waitForStarted(5000), qPrintable(tablino.errorString()));
        QString err;
        const auto said = [&](const QString& text) {
            err += QString::fromLocal8Bit(tablino.readAllStandardError());
            return err.contains(text);
        };
        QTRY_VERIFY_WITH_TIMEOUT(said(QStringLiteral("TABLINO senza schermo")), 10000);
        const qint32 number = station.append(QStringLiteral("PROCIV"));
        const QString pdf =
            QDir(station.folder()).filePath(QStringLiteral("stampe/%1-PROCIV.pdf").arg(number, 8, 10, QLatin1Char('0')));
        QTRY_VERIFY_WITH_TIMEOUT(said(QStringLiteral("Messaggio %1 stampato nel file").arg(number)), 10000);
        QVERIFY(QFileInfo::exists(pdf));
        QCOMPARE(::kill(pid_t(tablino.processId()), signal), 0);
        QVERIFY(tablino.waitForFinished(15000));
        said(QString());
        QCOMPARE(tablino.exitStatus(), QProcess::NormalExit);
        QVERIFY2(tablino.exitCode() == 0, qPrintable(err));
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ")));
        QVERIFY2(lines.size() >= 3, qPrintable(err));
        QVERIFY2(lines.last().endsWith(QStringLiteral("Fine: stato salvato in tablino.stato")), qPrintable(err));
        // The state says the message is behind it, and the folder is free again.
        QFile state(QDir(station.folder()).filePath(QStringLiteral("tablino.stato")));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(state.readAll().contains(QStringLiteral("\nposizione %1\n").arg(number).toLatin1()));
        QVERIFY(lockStation(station.folder()));
    }

    void refusesWhatItCannotRun_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("a printer without --senza-finestra")
            << QStringList{"--stampante", "Ufficio"} << 2 << "--stampante vale solo con --senza-finestra";
        QTest::newRow("a folder that is no station")
            << QStringList{"--senza-finestra"} << 1 << "system/nodaria.dms non trovata";
    }
    void refusesWhatItCannotRun() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QTemporaryDir folder;
        QProcess tablino;
        tablino.setProcessEnvironment(noScreen());
        tablino.setWorkingDirectory(folder.path());
        tablino.start(tablinoPath, args);
        QVERIFY(tablino.waitForFinished(10000));
        QCOMPARE(tablino.exitCode(), exitCode);
        QVERIFY2(QString::fromLocal8Bit(tablino.readAllStandardError()).contains(err), qPrintable(err));
        QVERIFY(QDir(folder.path()).isEmpty());
    }
};

QTEST_MAIN(TestWithoutScreen)
#include "test_withoutscreen.moc"
