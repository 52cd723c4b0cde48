/*
 * Feeds settings bytes and field values through the station code and checks what comes back, first
 * in memory (parse, format, building the lines), then on disk (loading at startup, loading later,
 * writing). The settings are six values in a fixed order: callsign, destinations, header lines,
 * left margin, font name and font size. Each test that touches the disk makes its own
 * StationFixture and works in its folder. A slot ending in _data fills the rows that Qt Test hands
 * one by one to the slot of the same name.
 */
#include "fixtures.h"
#include "station/settings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tablino;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString iniPath(const StationFixture& station) {
    return QDir(station.folder()).filePath(QStringLiteral("tablino.ini"));
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

  private slots:
    void reading_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("firstFive");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("defaults") << QByteArray("QX0ABC\r\n-\r\n3\r\n0\r\nCourier New\r\n10\r\n")
                                  << QStringList{"QX0ABC", "-", "3", "0", "Courier New"} << 10;
        QTest::newRow("spaces inside kept")
            << QByteArray("QX0ABC\r\nRALLY PROCIV\r\n3\r\n0\r\nCourier New\r\n 12 \r\n")
            << QStringList{"QX0ABC", "RALLY PROCIV", "3", "0", "Courier New"} << 12;
        QTest::newRow("leading spaces skipped")
            << QByteArray("   QX0ABC\r\n  ALL\r\n3\r\n0\r\nArial\r\n10\r\n")
            << QStringList{"QX0ABC", "ALL", "3", "0", "Arial"} << 10;
        // The comma makes seven values out of six lines: QX0ABC, RALLY, PROCIV, 3, 0, Courier New,
        // 10. The sixth is then Courier New, which is no number, so the 10 expected here is the
        // fallback size and not the last line of the file.
        QTest::newRow("comma starts the next value")
            << QByteArray("QX0ABC\r\nRALLY,PROCIV\r\n3\r\n0\r\nCourier New\r\n10\r\n")
            << QStringList{"QX0ABC", "RALLY", "PROCIV", "3", "0"} << 10;
        QTest::newRow("quoted value keeps its comma")
            << QByteArray("QX0ABC\r\n\"RALLY,PROCIV\"\r\n3\r\n0\r\nCourier New\r\n10\r\n")
            << QStringList{"QX0ABC", "RALLY,PROCIV", "3", "0", "Courier New"} << 10;
        QTest::newRow("size not a number loads as 10")
            << QByteArray("QX0ABC\r\n-\r\n3\r\n0\r\nCourier New\r\ndieci\r\n")
            << QStringList{"QX0ABC", "-", "3", "0", "Courier New"} << 10;
        QTest::newRow("size with a fraction loads as 10")
            << QByteArray("QX0ABC\r\n-\r\n3\r\n0\r\nCourier New\r\n12.5\r\n")
            << QStringList{"QX0ABC", "-", "3", "0", "Courier New"} << 10;
        QTest::newRow("LF only and no final line end")
            << QByteArray("QX0ABC\n-\n3\n0\nCourier New\n14")
            << QStringList{"QX0ABC", "-", "3", "0", "Courier New"} << 14;
        // Byte E0 is à in Windows-1252. Followed by a space it is not valid UTF-8, so a reader
        // that took the file as UTF-8 would lose the letter.
        QTest::newRow("Windows-1252")
            << QByteArray("QX0ABC\r\n-\r\n3\r\n0\r\nCitt\xe0 Sans\r\n10\r\n")
            << QStringList{"QX0ABC", "-", "3", "0", QString::fromUtf8("Città Sans")} << 10;
    }
    void reading() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, firstFive);
        QFETCH(int, fontSize);
        const std::optional<Settings> settings = parseSettings(file);
        QVERIFY(settings);
        // The outer parentheses keep the commas of the braced list from being taken as separators
        // of macro arguments.
        QCOMPARE((QStringList{settings->callsign, settings->destinations, settings->headerLines,
                              settings->leftMargin, settings->fontName}),
                 firstFive);
        QCOMPARE(int(settings->fontSize), fontSize);
    }

    void fewerThanSixValues() {
        // Five values and a final line end: the line end does not count as an empty sixth value.
        QVERIFY(!parseSettings("QX0ABC\r\n-\r\n3\r\n0\r\nCourier New\r\n"));
        QVERIFY(!parseSettings(QByteArray()));
    }

    // Apart from the plain one, these values hold the characters the reader treats specially: it
    // splits at commas, takes quotes as delimiters and skips leading spaces. The writer has to
    // protect them so that they come back unchanged.
    void roundTrip_data() {
        QTest::addColumn<QString>("destinations");
        QTest::newRow("plain") << QStringLiteral("RALLY PROCIV");
        QTest::newRow("comma typed in") << QStringLiteral("RALLY,PROCIV");
        QTest::newRow("leading quote") << QStringLiteral("\"ALL");
        QTest::newRow("quotes and comma") << QStringLiteral("\"A\",B\"");
        QTest::newRow("leading space") << QStringLiteral(" ALL");
        QTest::newRow("only spaces") << QStringLiteral("   ");
    }
    void roundTrip() {
        QFETCH(QString, destinations);
        Settings inUse;
        inUse.callsign = QStringLiteral("IW1QXY");
        inUse.fontSize = 12;
        // The main window supplies destinations, header lines and margin; callsign, font and size
        // come from the settings in use. The font name was not set above, so the Courier New
        // expected below is the default of Settings.
        const QByteArray bytes = formatSettings(linesFromMainWindow(inUse, destinations, "2", "4"));
        const std::optional<Settings> read = parseSettings(bytes);
        QVERIFY(read);
        QCOMPARE(read->callsign, QStringLiteral("IW1QXY"));
        QCOMPARE(read->destinations, destinations);
        QCOMPARE(read->headerLines, QStringLiteral("2"));
        QCOMPARE(read->leftMargin, QStringLiteral("4"));
        QCOMPARE(read->fontName, QStringLiteral("Courier New"));
        QCOMPARE(int(read->fontSize), 12);
    }

    // A line break pasted into the destinations field must not shift the values after it.
    void lineBreakInAFieldKeepsTheLines() {
        const QByteArray bytes = formatSettings(linesFromMainWindow(Settings{}, "RALLY\r\nPROCIV", "2", "4"));
        const std::optional<Settings> read = parseSettings(bytes);
        QVERIFY(read);
        // CR and LF each become one space, hence two between the words. Left as a line break,
        // PROCIV would be read as the header lines and 2 as the margin.
        QCOMPARE(read->destinations, QStringLiteral("RALLY  PROCIV"));
        QCOMPARE(read->headerLines, QStringLiteral("2"));
        QCOMPARE(read->leftMargin, QStringLiteral("4"));
        QCOMPARE(int(read->fontSize), 10);
    }

    void sizeWrittenWithSignPlace() {
        const QStringList lines = linesFromMainWindow(Settings{}, "-", "3", "0");
        QCOMPARE(lines.size(), 6);
        // One place before the digits and one after. The reader accepts this form, as the row with
        // 12 between spaces shows.
        QCOMPARE(lines[5], QStringLiteral(" 10 "));
        QVERIFY(formatSettings(lines).endsWith("\r\nCourier New\r\n 10 \r\n"));
    }

    void dialogWritesItsBoxes() {
        Settings loaded;
        loaded.destinations = QStringLiteral("ALL");
        // The dialog supplies callsign, font and size. The second value comes from the loaded
        // settings, and 3 and 0 are the defaults left in them. The size goes in as given, without
        // the spaces the main window adds.
        const QStringList lines = linesFromDialog(loaded, "IK1ABC", "Arial", "11");
        QCOMPARE(lines, (QStringList{"IK1ABC", "ALL", "3", "0", "Arial", "11"}));
    }

    void firstStartWritesDefaults_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("main") << Edition::Main
                              << QByteArray("QX0ABC\r\n-\r\n3\r\n0\r\nCourier New\r\n10\r\n");
        QTest::newRow("club") << Edition::Club
                              << QByteArray("QX0ABC\r\nRALLY PROCIV\r\n3\r\n0\r\nCourier New\r\n10\r\n");
        QTest::newRow("PROCIV only") << Edition::ProcivOnly
                                     << QByteArray("QX0ABC\r\n-\r\n3\r\n0\r\nCourier New\r\n10\r\n");
    }
    // The folder starts without tablino.ini, so loadAtStartup has to write the file and also
    // return the values. The file is compared byte for byte, which fixes the CRLF line ends and
    // the size written without spaces.
    void firstStartWritesDefaults() {
        QFETCH(Edition, edition);
        QFETCH(QByteArray, file);
        StationFixture station;
        const Result<Settings> loaded = loadAtStartup(station.folder(), edition);
        QVERIFY(loaded.ok());
        QCOMPARE(fileBytes(iniPath(station)), file);
        QCOMPARE(loaded.value().destinations, defaultDestinations(edition));
        QCOMPARE(loaded.value().headerLines, QStringLiteral("3"));
        QCOMPARE(loaded.value().leftMargin, QStringLiteral("0"));
    }

    void shortFileAtStartupIsRewritten() {
        StationFixture station;
        station.writeFile(QStringLiteral("tablino.ini"), "IK1ABC\r\nALL\r\n");
        // Two values are too few, so the whole file gives way to the defaults: the callsign IK1ABC
        // is not carried over.
        QCOMPARE(loadAtStartup(station.folder(), Edition::Main).value().callsign, QStringLiteral("QX0ABC"));
        QCOMPARE(parseSettings(fileBytes(iniPath(station)))->destinations, QStringLiteral("-"));
    }

    void existingFileKeptAtStartup() {
        StationFixture station;
        // The name is in capitals here and in lower case in iniPath. A load that looked only for
        // the lower-case name would miss this file and write a second one where the file system
        // tells the cases apart.
        station.writeFile(QStringLiteral("TABLINO.INI"), "IK1ABC\r\nALL\r\n2\r\n1\r\nArial\r\n 9 \r\n");
        const Result<Settings> loaded = loadAtStartup(station.folder(), Edition::Main);
        QCOMPARE(loaded.value().callsign, QStringLiteral("IK1ABC"));
        QCOMPARE(int(loaded.value().fontSize), 9);
        QVERIFY(!QFile::exists(iniPath(station))); // found as TABLINO.INI, no second file
    }

    // A file that could not be read whole (its values past the part read) may hold the operator's
    // callsign and destinations: the start-up says so and leaves it, and what is saved goes beside it.
    void fileNotReadWholeIsNeverOverwritten() {
        StationFixture station;
        // The 70000 spaces are more than the 65536 bytes that are read, so the part read ends
        // before the callsign and holds nothing but spaces.
        const QByteArray operatorsFile =
            QByteArray(70000, ' ') + "IK1ABC\r\nALL SYSOP\r\n3\r\n0\r\nCourier New\r\n10\r\n";
        station.writeFile(QStringLiteral("tablino.ini"), operatorsFile);
        const Result<Settings> loaded = loadAtStartup(station.folder(), Edition::Main);
        QVERIFY(!loaded);
        QCOMPARE(loaded.errorMessage(),
                 QStringLiteral("Il file delle impostazioni tablino.ini non si legge per "
                                "intero: lo lascio com'è e salvo le impostazioni in "
                                "tablino.ini.nuovo"));
        // writeSettings is given only the folder and the lines, nothing of the failed load, yet it
        // must leave tablino.ini alone: the new values go to tablino.ini.nuovo.
        QVERIFY(writeSettings(station.folder(), defaultLines(Edition::Main)).ok());
        QCOMPARE(fileBytes(iniPath(station)), operatorsFile);
        QCOMPARE(parseSettings(fileBytes(iniPath(station) + QStringLiteral(".nuovo")))->callsign,
                 QStringLiteral("QX0ABC"));
    }

    // Unlike loadAtStartup, loadSettings puts no defaults in place of a missing or short file; it
    // only returns the failure.
    void laterLoadReportsAndWritesNothing() {
        StationFixture station;
        Result<Settings> missing = loadSettings(station.folder());
        QVERIFY(!missing.ok());
        QCOMPARE(missing.failure().kind, FailureKind::Missing);
        QVERIFY(missing.errorMessage().contains(QStringLiteral("tablino.ini")));
        QVERIFY(!QFile::exists(iniPath(station)));
        station.writeFile(QStringLiteral("tablino.ini"), "IK1ABC\r\n");
        QVERIFY(!loadSettings(station.folder()).ok());
    }

    // tablino.ini is read no further than its first 64 KiB: a huge file costs no more than that, and
    // values beyond are not read.
    void readWithinBounds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("nulsAfter"); // the file is then extended with NULs to this size
        QTest::addColumn<bool>("loads");
        const QByteArray lastFive = "\r\n-\r\n3\r\n0\r\nCourier New\r\n10\r\n";
        // All six values stand at the start. The NULs after them, which also fill the rest of the
        // first 64 KiB, must not keep them from loading.
        QTest::newRow("six values, then 100 MB")
            << QByteArray("IK1ABC") + lastFive << qint64(100) * 1024 * 1024 << true;
        QTest::newRow("values past 64 KiB") << QByteArray(70000, 'A') + lastFive << qint64(0) << false;
    }
    void readWithinBounds() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, nulsAfter);
        QFETCH(bool, loads);
        StationFixture station;
        station.writeFile(QStringLiteral("tablino.ini"), bytes);
        // Zero means that the file stays as written; resizing to zero would empty it.
        if (nulsAfter > 0)
            QVERIFY(QFile::resize(iniPath(station), nulsAfter));
        const Result<Settings> loaded = loadSettings(station.folder());
        QCOMPARE(loaded.ok(), loads);
        if (loads)
            QCOMPARE(loaded.value().callsign, QStringLiteral("IK1ABC"));
        else
            QCOMPARE(loaded.errorMessage(),
                     QStringLiteral("Il file delle impostazioni tablino.ini ha meno di sei valori"));
    }

    void writeThenLoad() {
        StationFixture station;
        // The comma in the destinations has to survive the way through the file as it does in
        // memory.
        QVERIFY(writeSettings(station.folder(), {"IK1ABC", "RALLY,PROCIV", "3", "0", "Courier New", " 10 "})
                    .ok());
        const Result<Settings> loaded = loadSettings(station.folder());
        QCOMPARE(loaded.value().callsign, QStringLiteral("IK1ABC"));
        QCOMPARE(loaded.value().destinations, QStringLiteral("RALLY,PROCIV"));
        QCOMPARE(loaded.value().headerLines, QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
