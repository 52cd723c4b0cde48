/*
 * Checks the steps that lead from a user's answer to a reprinted message, each called on its own.
 * The recent messages become labelled choices, the answer is matched to a choice or parsed as a
 * number, that number is looked up in the message directory to fill a CurrentMessage, and the
 * destination with the edition decides the Route. Tests that read the directory create their own
 * StationFixture and write the records first, so they share no state.
 */
#include "fixtures.h"
#include "station/reprint.h"

#include <QDir>
#include <QtTest>

using namespace tablino;

// Route and Edition are columns in the route table, and Qt Test handles column types through the
// meta-type system.
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Edition)

class TestReprint : public QObject {
    Q_OBJECT

  private slots:
    void parse_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("number"); // -1: not a number
        QTest::newRow("1234") << "1234" << 1234;
        QTest::newRow("leading zeros") << "0042" << 42;
        QTest::newRow("spaces around") << "  77 " << 77;
        // This is the largest qint32. One more, 2147483648 in a later row, must be refused and not
        // wrap round to a negative number.
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("abc") << "abc" << -1;
        QTest::newRow("fraction") << "4.2" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("spaces only") << "   " << -1;
        QTest::newRow("beyond 32 bits") << "2147483648" << -1;
        QTest::newRow("digits then text") << "12a" << -1;
        QTest::newRow("inner space") << "1 2" << -1;
    }
    void parse() {
        QFETCH(QString, answer);
        QFETCH(int, number);
        const std::optional<qint32> parsed = parseMessageNumber(answer);
        // A negative number marks a refusal, so the table cannot express a negative answer that is
        // accepted.
        if (number < 0)
            QVERIFY(!parsed);
        else
            QCOMPARE(parsed.value(), number);
    }

    void lastRecordWithTheNumberWins() {
        StationFixture station;
        // The values run number, destination, route, sender, title, as the checks below show.
        // Number 42 occurs twice with different fields, so a match on the first record would show
        // in each of them.
        station.append({42, "PROCIV", "IR1UAW", "IW1QXY", "Primo", "a"});
        station.append({43, "ALL", "", "IW1QXY", "Altro", "b"});
        station.append({42, "RALLY", "ITA", "IZ1RTC", "Secondo", "c"});
        CurrentMessage current;
        QVERIFY(lookUpForReprint(station.folder(), 42, current).ok());
        QCOMPARE(current.number, 42);
        // Fields keep their NUL padding: "RALLY" plus two NULs fills 7 characters. The explicit
        // length is needed because fromLatin1 would otherwise stop at the first NUL.
        QCOMPARE(current.destination, QString::fromLatin1("RALLY\0\0", 7)); // raw
        QCOMPARE(current.sender, QString::fromLatin1("IZ1RTC\0", 7));
        QCOMPARE(current.route, QString::fromLatin1("ITA\0\0\0\0", 7));
        QCOMPARE(current.title.left(8), QString::fromLatin1("Secondo\0", 8));
        // textPath keeps the backslash form relative to the station, while textFile is the same
        // text as a path that can be opened under the station's folder.
        QCOMPARE(current.textPath, QStringLiteral("mail\\00000042.MES"));
        QCOMPARE(current.textFile, QDir(station.folder()).filePath(QStringLiteral("mail/00000042.MES")));
    }

    // The directory is read a block of records at a time; the number is found in any block.
    void lastRecordWithTheNumberWinsAcrossBlocks() {
        StationFixture station;
        QByteArray records;
        for (qint32 k = 1; k <= 2500; ++k) {
            // Records 7 and 2049 get number 42 and the others 1000 + k, so record 2500 has number
            // 3500. The two matches lie far apart, and the later one must win.
            const bool wanted = k == 7 || k == 2049;
            records += encodeRecord({wanted ? 42 : 1000 + k, wanted ? "PROCIV" : "ALL", "", "IW1QXY",
                                     QStringLiteral("Record %1").arg(k)});
        }
        station.appendToDirectory(records);
        CurrentMessage current;
        QVERIFY(lookUpForReprint(station.folder(), 42, current).ok());
        QCOMPARE(current.title.left(11), QStringLiteral("Record 2049"));
        QVERIFY(lookUpForReprint(station.folder(), 3500, current).ok());
        QCOMPARE(current.title.left(11), QStringLiteral("Record 2500"));
        QVERIFY(lookUpForReprint(station.folder(), 1001, current).ok());
        QCOMPARE(current.title.left(8), QStringLiteral("Record 1"));
        // Record 7 would have had number 1007 but was given 42, so this number is absent although
        // its neighbours exist.
        QVERIFY(!lookUpForReprint(station.folder(), 1007, current).ok());
    }

    // The prompt offers the newest whole records, at most 30 of them, each field up to its first NUL.
    void recentMessages_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("halfRecord");
        QTest::addColumn<QList<int>>("numbers");
        // Counts down with both ends included: 1035 to 1006 gives 30 numbers, so the oldest five
        // of 35 records, 1001 to 1005, are left out.
        const auto newestFirst = [](int newest, int oldest) {
            QList<int> numbers;
            for (int number = newest; number >= oldest; --number)
                numbers << number;
            return numbers;
        };
        // -1 means that nothing is written at all, while 0 still appends an empty array. Both must
        // give an empty list and no error.
        QTest::newRow("no directory") << -1 << false << QList<int>();
        QTest::newRow("empty") << 0 << false << QList<int>();
        QTest::newRow("three") << 3 << false << QList<int>({1003, 1002, 1001});
        QTest::newRow("half record at the end") << 3 << true << QList<int>({1003, 1002, 1001});
        QTest::newRow("thirty") << 30 << false << newestFirst(1030, 1001);
        QTest::newRow("thirty-five") << 35 << true << newestFirst(1035, 1006);
    }
    void recentMessages() {
        QFETCH(int, records);
        QFETCH(bool, halfRecord);
        QFETCH(QList<int>, numbers);
        StationFixture station;
        QByteArray bytes;
        // The explicit lengths carry the text behind the NUL into the record: "PROCIV", NUL and
        // "X" make 8, "Titolo %1", NUL and "resto" make 15. None of "X" or "resto" may reach a
        // label.
        for (int k = 1; k <= records; ++k)
            bytes +=
                encodeRecord({1000 + k, QString::fromLatin1("PROCIV\0X", 8), "ITA", QStringLiteral("IW1QXY"),
                              QString::fromLatin1("Titolo %1\0resto", 15).arg(k)});
        // The 60 extra bytes stand for a record cut short at the end of the directory; it must
        // neither be offered nor shift the whole records before it.
        if (records >= 0)
            station.appendToDirectory(bytes + (halfRecord ? QByteArray(60, 'x') : QByteArray()));
        // The qualifier is needed because the test slot of the same name hides the function inside
        // this class.
        const Result<QList<ReprintChoice>> recent = tablino::recentMessages(station.folder());
        QVERIFY(recent.ok());
        QList<int> offered;
        for (const ReprintChoice& choice : recent.value()) {
            offered << choice.number;
            // Number 1003 must read "1003 · IW1QXY → PROCIV · Titolo 3"; the route "ITA" does not
            // appear.
            QCOMPARE(choice.label, QStringLiteral("%1 · IW1QXY → PROCIV · Titolo %2")
                                       .arg(choice.number)
                                       .arg(choice.number - 1000));
        }
        QCOMPARE(offered, numbers);
    }

    // Choosing an offered line reprints its message; anything else is read as a typed number.
    void reprintNumber_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("number"); // -1: not a number
        QTest::newRow("offered line") << QStringLiteral("42 · IW1QXY → PROCIV · Frana") << 42;
        // The line also ends in a number, and the answer must be 7, not 12.
        QTest::newRow("second offered line") << QStringLiteral("7 · IZ1RTC → ALL · 12") << 7;
        QTest::newRow("typed number") << "0012" << 12;
        // One letter short of the offered line, so it matches no choice. Read as a typed number it
        // fails too, despite the leading 42.
        QTest::newRow("edited line") << QStringLiteral("42 · IW1QXY → PROCIV · Fran") << -1;
        QTest::newRow("not a number") << "abc" << -1;
    }
    void reprintNumber() {
        QFETCH(QString, answer);
        QFETCH(int, number);
        const QList<ReprintChoice> choices = {{42, QStringLiteral("42 · IW1QXY → PROCIV · Frana")},
                                              {7, QStringLiteral("7 · IZ1RTC → ALL · 12")}};
        const std::optional<qint32> chosen = tablino::reprintNumber(answer, choices);
        if (number < 0)
            QVERIFY(!chosen);
        else
            QCOMPARE(chosen.value(), number);
    }

    void numberNotInTheDirectory() {
        StationFixture station;
        station.append(QStringLiteral("ALL"));
        CurrentMessage current;
        // A value set beforehand lets the last check tell an untouched message from one that was
        // cleared.
        current.textPath = QStringLiteral("mail\\00000001.MES");
        const Status status = lookUpForReprint(station.folder(), 99, current);
        QVERIFY(!status.ok());
        QCOMPARE(status.errorMessage(), QStringLiteral("Il messaggio 99 non è nella directory dei messaggi"));
        QCOMPARE(current.textPath, QStringLiteral("mail\\00000001.MES")); // left as it was
    }

    void route_data() {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<Route>("route");
        QTest::newRow("PROCIV") << QString::fromLatin1("PROCIV\0", 7) << Edition::Main << Route::Prociv;
        // The destination is matched by its beginning and without regard to case: "PROCIVX" and
        // "procivx" count as PROCIV, while "PROCI" is too short and stays Plain.
        QTest::newRow("PROCIVX") << "PROCIVX" << Edition::Main << Route::Prociv;
        QTest::newRow("procivx") << "procivx" << Edition::Main << Route::Prociv;
        QTest::newRow("PROCI") << QString::fromLatin1("PROCI\0\0", 7) << Edition::Main << Route::Plain;
        QTest::newRow("RALLY") << QString::fromLatin1("RALLY\0\0", 7) << Edition::Main << Route::Rally;
        QTest::newRow("rally2") << "rally2" << Edition::Club << Route::Rally;
        // The edition can overrule the destination: "RALLY" is Plain here, though it gives
        // Route::Rally in the main edition.
        QTest::newRow("RALLY, PROCIV only") << "RALLY" << Edition::ProcivOnly << Route::Plain;
        QTest::newRow("PROCIVX, PROCIV only") << "PROCIVX" << Edition::ProcivOnly << Route::Prociv;
        QTest::newRow("ALL") << QString::fromLatin1("ALL\0\0\0\0", 7) << Edition::Main << Route::Plain;
    }
    void route() {
        QFETCH(QString, destination);
        QFETCH(Edition, edition);
        QFETCH(Route, route);
        QCOMPARE(reprintRoute(destination, edition), route);
    }
};

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestReprint)
#include "test_reprint.moc"
