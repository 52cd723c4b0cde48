/*
 * Pins the bytes of the station's CSV log, first line by line, then as a file grown by
 * appendToLog. The title tests compare formatLogLine with bytes written out in full; the file
 * tests then use formatLogLine and logHeader to build what they expect, so they rely on those
 * being checked literally. A new or empty log gets a UTF-8 byte order mark and the header before
 * its first entry, while later entries only add their line.
 */
#include "fixtures.h"
#include "station/stationlog.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tablino;

namespace {

// Everything but the title is fixed, so a difference in the line comes from the title. The sender
// is built with length 7 to carry a trailing NUL, which must not reach the log.
LogEntry entryWithTitle(const QString& title) {
    return {QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9)),
            QStringLiteral("esaminato"),
            123,
            QString::fromLatin1("IW1QXY\0", 7),
            QStringLiteral("PROCIV"),
            title,
            QStringLiteral("PROCIV"),
            QStringLiteral("/stazione/stampe/00000123-PROCIV.pdf"),
            QStringLiteral("stampato")};
}

// An unreadable file gives an empty array, which matches none of the expected contents, so a log
// that was not made fails the comparison.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStationLog : public QObject {
    Q_OBJECT

  private slots:
    void hostileTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("plain") << "Frana a Bardonecchia" << QByteArray("\"Frana a Bardonecchia\"");
        QTest::newRow("comma") << "uno, due" << QByteArray("\"uno, due\"");
        QTest::newRow("quotes") << "detto \"basta\"" << QByteArray("\"detto \"\"basta\"\"\"");
        QTest::newRow("only a quote") << "\"" << QByteArray("\"\"\"\"");
        // Control characters become their visible pictures at U+2400 plus the code: CR (0x0D) is
        // U+240D, in UTF-8 e2 90 8d, and LF is U+240A. That keeps a title with breaks on one line.
        QTest::newRow("line breaks")
            << "riga\r\nriga\nriga\r"
            << QByteArray("\"riga\xe2\x90\x8d\xe2\x90\x8ariga\xe2\x90\x8ariga\xe2\x90\x8d\"");
        // Delete has its picture at U+2421, outside the plus-code rule. The expected literal is
        // split before the b because a hex escape would otherwise take it in as another digit.
        QTest::newRow("tab, bell, escape, delete") << QString::fromLatin1("a\tb\x07\x1b\x7f")
                                                   << QByteArray("\"a\xe2\x90\x89"
                                                                 "b\xe2\x90\x87\xe2\x90\x9b\xe2\x90\xa1\"");
        // C1 controls have no such picture, so the replacement character U+FFFD stands in.
        QTest::newRow("C1 control") << QString(QChar(0x81)) << QByteArray("\"\xef\xbf\xbd\"");
        // The explicit length keeps the embedded NULs in the QString; the cell ends at the first
        // one, and "resto" goes too.
        QTest::newRow("NUL fill dropped")
            << QString::fromLatin1("Titolo\0\0\0resto", 15) << QByteArray("\"Titolo\"");
        QTest::newRow("accents") << "Città è così" << QByteArray("\"Citt\xc3\xa0 \xc3\xa8 cos\xc3\xac\"");
        QTest::newRow("looks like a formula") << "=1+1" << QByteArray("\"=1+1\"");
        QTest::newRow("empty") << "" << QByteArray("\"\"");
    }
    void hostileTitles() {
        QFETCH(QString, title);
        QFETCH(QByteArray, cell);
        const QByteArray line = formatLogLine(entryWithTitle(title));
        QCOMPARE(line, "\"2026-12-22 14:05:09\",\"esaminato\",123,\"IW1QXY\",\"PROCIV\"," + cell +
                           ",\"PROCIV\",\"/stazione/stampe/00000123-PROCIV.pdf\",\"stampato\"\r\n");
        // One physical line per entry, whatever the fields.
        QCOMPARE(line.count('\n'), 1);
    }

    void headerOnceThenAppended() {
        StationFixture station;
        QVERIFY(appendToLog(station.folder(), entryWithTitle(QStringLiteral("uno"))).ok());
        QVERIFY(appendToLog(station.folder(), entryWithTitle(QStringLiteral("due"))).ok());
        const QByteArray bytes = fileBytes(QDir(station.folder()).filePath(stationLogPath));
        QCOMPARE(bytes, "\xEF\xBB\xBF" + logHeader() + formatLogLine(entryWithTitle(QStringLiteral("uno"))) +
                            formatLogLine(entryWithTitle(QStringLiteral("due"))));
        // The comparison above uses logHeader() on both sides in effect, so the column names are
        // pinned here as a literal.
        QCOMPARE(logHeader(),
                 QByteArray(
                     "data e ora,evento,numero,mittente,destinazione,titolo,percorso,stampato su,esito\r\n"));
    }

    // A log emptied by hand is started afresh, header first.
    void emptyLogGetsTheHeader() {
        StationFixture station;
        // The file exists with no bytes, so the header must depend on its size and not on its
        // presence.
        station.writeFile(stationLogPath, QByteArray());
        QVERIFY(appendToLog(station.folder(), entryWithTitle(QStringLiteral("uno"))).ok());
        QCOMPARE(fileBytes(QDir(station.folder()).filePath(stationLogPath)),
                 "\xEF\xBB\xBF" + logHeader() + formatLogLine(entryWithTitle(QStringLiteral("uno"))));
    }

    // A crash may leave a cut line: the next entry still starts a line of its own, nothing is lost.
    void cutLastLineIsEnded() {
        StationFixture station;
        // This log starts without a byte order mark and gets none later: the append adds only the
        // missing CRLF, then its own line. The cut text stays as it was, open quote included.
        station.writeFile(stationLogPath, logHeader() + "\"2026-12-22 14:05:09\",\"esam");
        QVERIFY(appendToLog(station.folder(), entryWithTitle(QStringLiteral("uno"))).ok());
        QCOMPARE(fileBytes(QDir(station.folder()).filePath(stationLogPath)),
                 logHeader() + "\"2026-12-22 14:05:09\",\"esam\r\n" +
                     formatLogLine(entryWithTitle(QStringLiteral("uno"))));
    }

    void logThatCannotBeWrittenIsAFailure_data() {
        QTest::addColumn<QString>("blocking");
        QTest::newRow("log is a folder") << stationLogPath;
        QTest::newRow("stampe is a file") << "stampe";
    }
    void logThatCannotBeWrittenIsAFailure() {
        QFETCH(QString, blocking);
        StationFixture station;
        // Either a folder takes the log's own name, or a plain file sits where its parent folder
        // is needed. Both must end in NotWritten with the log named in the message.
        if (blocking == stationLogPath)
            QVERIFY(QDir(station.folder()).mkpath(blocking));
        else
            station.writeFile(blocking, "x");
        const Status logged = appendToLog(station.folder(), entryWithTitle(QStringLiteral("uno")));
        QVERIFY(!logged);
        QCOMPARE(logged.failure().kind, FailureKind::NotWritten);
        QVERIFY(logged.errorMessage().contains(QStringLiteral("registro.csv")));
    }
};

QTEST_GUILESS_MAIN(TestStationLog)
#include "test_stationlog.moc"
