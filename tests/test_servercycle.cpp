/*
 * Plays a server cycle tick by tick over a station folder that the tests fill, cut, rewrite or
 * damage between ticks. A tick reads the directory, hands over one record or retry at a time with
 * its route, and fills the CurrentMessage when there is something to print. jobDone then reports
 * how that job ended, and a failed one comes back through a later tick. The clock is just the
 * nowMs passed in, so waits of 30 seconds or 10 minutes take no real time. The cycle's place and
 * its retry list carry over from tick to tick.
 */
#include "fixtures.h"
#include "station/messagedirectory.h"
#include "station/servercycle.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tablino;

// Registers the enums with Qt's type system, so that test rows can carry them through addColumn
// and QFETCH. The macro specialises a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Edition)
Q_DECLARE_METATYPE(JobSource)

namespace {

// The callsign differs from IW1QXY, the sender the fixture gives its records by default. With the
// same callsign those messages would count as the station's own and get no route.
TickInputs inputs(const QString& destinations = QStringLiteral("ALL"), qint64 nowMs = 0) {
    TickInputs in;
    in.destinations = destinations;
    in.callsign = QStringLiteral("QX0ABC");
    in.nowMs = nowMs;
    return in;
}

// A started cycle over a station that already holds `existing` records.
struct Running {
    explicit Running(int existing = 0, Edition edition = Edition::Main)
        : cycle(edition) {
        // Appended before start, which takes the whole records it finds as already examined.
        // Running run(10) therefore begins with lastExamined at 10, and the first record a tick
        // hands over is number 11.
        for (int i = 0; i < existing; ++i)
            station.append(QStringLiteral("ALL"));
        // QVERIFY would at best return from this constructor and let the test go on with a cycle
        // that never started, so a failure here ends the program.
        if (!cycle.start(station.folder()))
            qFatal("start failed");
    }
    // The default inputs keep the clock at 0. A test that depends on waits or retries passes its
    // own nowMs, which should not go backwards.
    TickResult tick(const TickInputs& in = inputs()) { return cycle.tick(station.folder(), in, current); }

    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // cycle and outlives it.
    StationFixture station;
    ServerCycle cycle;
    // Kept over all ticks of a test, as the cycle writes to it only when a message gets a route.
    // After a tick without one it still holds what it held before.
    CurrentMessage current;
};

} // namespace

// Qt Test runs a slot ending in _data first and then its partner once for each row, so every row
// starts with a fresh station and cycle.
class TestServerCycle : public QObject {
    Q_OBJECT

  private slots:
    void onlyMessagesAfterStartOneEachTick() {
        Running run(10);
        QCOMPARE(run.cycle.lastExamined(), qint64(10));
        for (int i = 0; i < 3; ++i)
            run.station.append(QStringLiteral("ALL"));
        // The count covers the whole directory and reads 13 from the first tick on, while the
        // records themselves come one to a tick, oldest first.
        for (const qint32 expected : {11, 12, 13}) {
            const TickResult result = run.tick();
            QCOMPARE(result.recordCountText, QStringLiteral("13"));
            QCOMPARE(result.newestNumber.value(), 13);
            QCOMPARE(result.examined.value().number, expected);
            QCOMPARE(result.route, Route::Plain);
            QCOMPARE(run.current.number, expected);
        }
        const TickResult idle = run.tick();
        QVERIFY(!idle.examined);
        QCOMPARE(idle.route, Route::None);
        QCOMPARE(run.cycle.lastExamined(), qint64(13));
    }

    void truncatedDirectoryFollowsPositions() {
        Running run(20);
        // Cutting 20 records to 12 pulls the place back to 12 without examining anything. Had it
        // stayed at 20, the record appended next, number 13, would have been passed over.
        run.station.truncateDirectory(12);
        const TickResult shrunk = run.tick();
        QVERIFY(!shrunk.examined);
        QCOMPARE(run.cycle.lastExamined(), qint64(12));
        run.station.append(QStringLiteral("ALL"));
        QCOMPARE(run.tick().examined.value().number, 13);
    }

    // A directory that is missing, empty or unreadable for a while, then back as it was, prints
    // nothing again; the messages that arrive after it are printed.
    void directoryGoneForAWhileChangesNothing_data() {
        QTest::addColumn<QString>("gone");
        QTest::newRow("empty") << "empty";
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder") << "folder";
    }
    // The cycle must not take a directory that vanishes for a truncated one. A cut from 20 to 12
    // moves the place back, but a cut to nothing leaves it at 5; otherwise the five old messages
    // would be printed again once the file returns.
    void directoryGoneForAWhileChangesNothing() {
        QFETCH(QString, gone);
        Running run(5);
        const QString path = QDir(run.station.folder()).filePath(QStringLiteral("system/nodaria.dms"));
        QFile directory(path);
        QVERIFY(directory.open(QIODevice::ReadOnly));
        const QByteArray saved = directory.readAll();
        directory.close();
        if (gone == QLatin1String("empty"))
            run.station.truncateDirectory(0);
        else
            QVERIFY(QFile::remove(path));
        // A folder under the file's name exists but can't be opened as a file, which stands for a
        // directory that is there and unreadable.
        if (gone == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        // Two ticks, since the place has to survive the gap itself and not just its first tick.
        for (int tick = 0; tick < 2; ++tick)
            QVERIFY(!run.tick().examined);
        QCOMPARE(run.cycle.lastExamined(), qint64(5));
        // The folder has to go before the file can be written back under the same name.
        if (gone == QLatin1String("folder"))
            QVERIFY(QDir().rmdir(path));
        run.station.writeFile(QStringLiteral("system/nodaria.dms"), saved);
        QVERIFY(!run.tick().examined);
        run.station.append(QStringLiteral("ALL"));
        QCOMPARE(run.tick().examined.value().number, 6);
        QVERIFY(!run.tick().examined);
    }

    // NODARIA packs its directory: old records go, new ones are appended, some at positions the
    // cycle has examined already. The cycle finds its place again by number.
    void rewrittenDirectoryResumesByNumber_data() {
        QTest::addColumn<QList<qint32>>("rewritten");
        QTest::addColumn<QList<qint32>>("examined");
        // The cycle has examined numbers 1 to 20. In these 8 records 21 and 22 sit at positions 7
        // and 8, both below the old place of 20, so going by position would miss them.
        QTest::newRow("shorter, new records at examined positions")
            << QList<qint32>{15, 16, 17, 18, 19, 20, 21, 22} << QList<qint32>{21, 22};
        // There are 21 records against 20 examined. Going by position would hand over just the
        // last one, 38, and lose 21 to 37.
        QTest::newRow("longer, new records at examined positions")
            << QList<qint32>{18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                             29, 30, 31, 32, 33, 34, 35, 36, 37, 38}
            << QList<qint32>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
        // Number 20 itself is gone, so an exact search for it finds nothing. The new records are
        // those with a number above 20, here from the third position on.
        QTest::newRow("last examined removed, lower ones kept")
            << QList<qint32>{12, 17, 23, 24} << QList<qint32>{23, 24};
        // With no old number left to resume after, the cycle goes on from the first record.
        QTest::newRow("every record new") << QList<qint32>{21, 22, 23} << QList<qint32>{21, 22, 23};
        QTest::newRow("no new record") << QList<qint32>{18, 19, 20} << QList<qint32>{};
    }
    // Numbers decide what is new after a rewrite, so they have to grow from old records to new
    // ones, as they do in all the rows.
    void rewrittenDirectoryResumesByNumber() {
        QFETCH(QList<qint32>, rewritten);
        QFETCH(QList<qint32>, examined);
        Running run(20);
        QByteArray directory;
        for (const qint32 number : rewritten) {
            // Every record gets its text file, number 15 for example as mail/00000015.MES. Without
            // it a tick would stop at the record and wait for the text.
            directory += encodeRecord({number, "ALL", "ITA", "IW1QXY", "Titolo"});
            run.station.writeFile(QStringLiteral("mail/%1.MES").arg(number, 8, 10, QLatin1Char('0')),
                                  "Riga\r\n");
        }
        run.station.writeFile(QStringLiteral("system/nodaria.dms"), directory);
        // The tick that notices the rewrite only reports it and finds the new place. Examining
        // starts with the tick after it.
        const TickResult found = run.tick();
        QVERIFY(!found.examined);
        QVERIFY(found.problem.value().startsWith(QStringLiteral("Directory dei messaggi riscritta")));
        QList<qint32> seen;
        // Twice as many ticks as records leaves room to spare, so a record handed over a second
        // time would show up in the list. In the first row 16 ticks must yield just 21 and 22.
        for (int tick = 0; tick < 2 * rewritten.size(); ++tick) {
            if (const TickResult result = run.tick(); result.examined)
                seen << result.examined->number;
        }
        QCOMPARE(seen, examined);
    }

    // A station with no messages yet is a normal state: start succeeds and the tick reports a
    // count of 0 and no problem.
    void missingDirectoryIsEmpty() {
        ServerCycle cycle(Edition::Main);
        StationFixture station;
        QVERIFY(cycle.start(station.folder()).ok());
        CurrentMessage current;
        const TickResult result = cycle.tick(station.folder(), inputs(), current);
        QVERIFY(!result.problem);
        QCOMPARE(result.recordCountText, QStringLiteral("0"));
    }

    void incompleteRecordWaitsForTheNextTick() {
        Running run(10);
        const QByteArray record = encodeRecord({11, "ALL", "ITA", "IW1QXY", "Titolo"});
        // The text is put in place first, so the incomplete record is the one thing that can hold
        // the message back.
        run.station.writeFile(QStringLiteral("mail/00000011.MES"), "Riga\r\n");
        run.station.appendToDirectory(record.left(64));
        const TickResult half = run.tick();
        // The 64 bytes show as half a record in the count. The number they already contain is not
        // used: the newest number stays 10 and the place does not move.
        QCOMPARE(half.recordCountText, QStringLiteral("10.5"));
        QCOMPARE(half.newestNumber.value(), 10);
        QVERIFY(!half.examined);
        QCOMPARE(run.cycle.lastExamined(), qint64(10));
        run.station.appendToDirectory(record.mid(64));
        const TickResult whole = run.tick();
        QCOMPARE(whole.examined.value().number, 11);
        QCOMPARE(whole.route, Route::Plain);
    }

    // PROCIV and RALLY have routes of their own and need no entry in the destinations. Anything
    // else is printed as plain, and only if the destinations contain it.
    void routes_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("destinations");
        QTest::addColumn<Route>("route");
        QTest::newRow("PROCIV") << Edition::Main << "PROCIV"
                                << "-" << Route::Prociv;
        QTest::newRow("prociv lower case") << Edition::Main << "prociv"
                                           << "-" << Route::Prociv;
        // The special names must match as a whole, though in either case. PROCIV2 is an ordinary
        // destination and has to be listed, as in the next row.
        QTest::newRow("PROCIV2 is not PROCIV") << Edition::Main << "PROCIV2"
                                               << "-" << Route::None;
        QTest::newRow("PROCIV2 listed") << Edition::Main << "PROCIV2"
                                        << "procIV2" << Route::Plain;
        QTest::newRow("RALLY") << Edition::Main << "RALLY"
                               << "-" << Route::Rally;
        // The destination is looked for as a piece of text, not as a word: ALL is found inside
        // RALLY, so it counts as listed. Splitting the list into words would change what gets
        // printed.
        QTest::newRow("ALL inside RALLY PROCIV") << Edition::Club << "ALL"
                                                 << "RALLY PROCIV" << Route::Plain;
        QTest::newRow("default - prints nothing") << Edition::Main << "ALL"
                                                  << "-" << Route::None;
        QTest::newRow("destination -") << Edition::Main << "-"
                                       << "-" << Route::Plain;
        // The search goes one way, for the destination inside the list. The list being part of the
        // destination does not count.
        QTest::newRow("A-B is not inside -") << Edition::Main << "A-B"
                                             << "-" << Route::None;
        QTest::newRow("not listed") << Edition::Main << "IK1ABC"
                                    << "ALL RALLY" << Route::None;
        // This edition has no route for RALLY, which becomes a destination like the others: not
        // printed unless listed, and then plain.
        QTest::newRow("PROCIV only: RALLY not listed") << Edition::ProcivOnly << "RALLY"
                                                       << "-" << Route::None;
        QTest::newRow("PROCIV only: RALLY plain") << Edition::ProcivOnly << "RALLY"
                                                  << "RALLY" << Route::Plain;
    }
    void routes() {
        QFETCH(Edition, edition);
        QFETCH(QString, destination);
        QFETCH(QString, destinations);
        QFETCH(Route, route);
        Running run(0, edition);
        const qint32 number = run.station.append(destination);
        const TickResult result = run.tick(inputs(destinations));
        QCOMPARE(result.route, route);
        // The examined record keeps its 7-character field with the NUL fill: ALL is followed by
        // four NULs, PROCIV by one and PROCIV2 by none. The current message checked below has the
        // destination without the fill.
        QCOMPARE(result.examined.value().destination,
                 destination + QString(7 - destination.size(), QChar(0)));
        // A message without a route must leave the current message untouched; its path is still
        // empty as nothing was filled in before.
        if (route == Route::None) {
            QVERIFY(run.current.textPath.isEmpty());
            return;
        }
        QCOMPARE(run.current.number, number);
        QCOMPARE(run.current.destination, destination);
        QCOMPARE(run.current.sender, QStringLiteral("IW1QXY"));
        QCOMPARE(run.current.textPath, messageTextPath(number));
    }

    void ownMessagesSkipped_data() {
        QTest::addColumn<QString>("destination");
        QTest::newRow("PROCIV") << "PROCIV";
        QTest::newRow("RALLY") << "RALLY";
        QTest::newRow("plain") << "ALL";
    }
    // The sender is compared with the callsign regardless of case, and the check comes before any
    // route, so even PROCIV and RALLY messages of the station's own are held back.
    void ownMessagesSkipped() {
        QFETCH(QString, destination);
        Running run;
        run.station.append(destination, QStringLiteral("qx0abc"));
        const TickResult skipped = run.tick();
        QCOMPARE(skipped.route, Route::None);
        // The length is given because the text would otherwise end at the NUL, while the raw field
        // has 7 characters.
        QCOMPARE(skipped.examined.value().sender, QString::fromLatin1("qx0abc\0", 7));
        // A skipped message still counts as examined. If the place stayed at 0, the cycle would
        // meet it again at each tick and never get past it.
        QCOMPARE(run.cycle.lastExamined(), qint64(1));
        QVERIFY(run.current.textPath.isEmpty());

        run.station.append(destination, QStringLiteral("QX0ABC"));
        TickInputs printOwn = inputs();
        printOwn.printOwn = true;
        QVERIFY(run.tick(printOwn).route != Route::None);
    }

    void previewByEdition_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("preview");
        QTest::newRow("main PROCIV") << Edition::Main << "PROCIV" << true;
        QTest::newRow("main RALLY") << Edition::Main << "RALLY" << true;
        QTest::newRow("PROCIV only PROCIV") << Edition::ProcivOnly << "PROCIV" << false;
        QTest::newRow("PROCIV only plain") << Edition::ProcivOnly << "ALL" << true;
    }
    // The preview is asked for in every row. The edition and the route together decide whether it
    // opens: in the PROCIV only edition a PROCIV message is routed without one.
    void previewByEdition() {
        QFETCH(Edition, edition);
        QFETCH(QString, destination);
        QFETCH(bool, preview);
        Running run(0, edition);
        run.station.append(destination);
        TickInputs in = inputs();
        in.preview = true;
        const TickResult result = run.tick(in);
        QVERIFY(result.route != Route::None);
        QCOMPARE(result.openPreview, preview);
    }

    // The plain preview cleans the fields it shows (see the dispatch tests); the cycle hands them raw.
    void currentMessageKeepsTheRawFields() {
        Running run;
        run.station.append(QStringLiteral("ALL"));
        run.tick();
        QCOMPARE(run.current.title.size(), 61); // raw, NUL fill kept
        // Three letters and four NULs, the full width of the field. Code that shows or compares
        // these values has to allow for the fill.
        QCOMPARE(run.current.route, QString::fromLatin1("ITA\0\0\0\0", 7));
    }

    void missingTextWaitsThenGivesUp() {
        Running run(10);
        run.station.appendRecordOnly(11, QStringLiteral("PROCIV"));
        run.station.append(QStringLiteral("ALL"));
        // The wait starts with the first tick that misses the text, at 1000, and lasts 30 seconds.
        // At 30999 it is 29999 ms old and still on; at 31000 it ends. Until then the place stays
        // at 10 and message 12 has to queue behind 11, though its text is there.
        for (const qint64 now : {1000, 20000, 30999}) {
            const TickResult waiting = run.tick(inputs(QStringLiteral("ALL"), now));
            QCOMPARE(waiting.route, Route::None);
            QCOMPARE(waiting.examined.value().number, 11);
            QCOMPARE(waiting.problem.value(),
                     QStringLiteral("In attesa del testo del messaggio 11 (mail\\00000011.MES)..."));
            QCOMPARE(run.cycle.lastExamined(), qint64(10));
        }
        const TickResult givenUp = run.tick(inputs(QStringLiteral("ALL"), 31000));
        QCOMPARE(givenUp.route, Route::None);
        QCOMPARE(givenUp.problem.value(),
                 QStringLiteral("Testo del messaggio 11 non trovato: messaggio non stampato"));
        // Giving up moves the place past the record, which frees the queue: the next tick reaches
        // message 12.
        QCOMPARE(run.cycle.lastExamined(), qint64(11));
        const TickResult next = run.tick(inputs(QStringLiteral("ALL"), 36000));
        QCOMPARE(next.examined.value().number, 12);
        QCOMPARE(next.route, Route::Plain);
    }

    // The directory packed and refilled between two ticks puts another message in the awaited record's
    // place: its text gets a wait of its own.
    void anotherMessageInTheAwaitedPlaceWaitsAfresh() {
        Running run(10);
        run.station.appendRecordOnly(11, QStringLiteral("PROCIV"));
        QVERIFY(run.tick(inputs(QStringLiteral("ALL"), 1000)).problem);
        // The first ten records stay as they were, so the place remains valid and only the awaited
        // eleventh record changes from number 11 to 50.
        run.station.truncateDirectory(10);
        run.station.appendRecordOnly(50, QStringLiteral("PROCIV"));
        // At 31000 the wait for message 11 would be over. A wait tied to the position alone would
        // drop message 50 the first time it is seen; tied to the message, it runs from 31000 to
        // 61000.
        const TickResult waiting = run.tick(inputs(QStringLiteral("ALL"), 31000));
        QCOMPARE(waiting.examined.value().number, 50);
        QCOMPARE(waiting.problem.value(),
                 QStringLiteral("In attesa del testo del messaggio 50 (mail\\00000050.MES)..."));
        QCOMPARE(run.cycle.lastExamined(), qint64(10));
        const TickResult givenUp = run.tick(inputs(QStringLiteral("ALL"), 61000));
        QCOMPARE(givenUp.problem.value(),
                 QStringLiteral("Testo del messaggio 50 non trovato: messaggio non stampato"));
        QCOMPARE(run.cycle.lastExamined(), qint64(11));
    }

    void textArrivingDuringTheWaitIsPrinted() {
        Running run;
        run.station.appendRecordOnly(1, QStringLiteral("RALLY"));
        QVERIFY(run.tick(inputs(QStringLiteral("ALL"), 0)).problem);
        run.station.writeFile(QStringLiteral("mail/00000001.MES"), "riga\r\n");
        const TickResult printed = run.tick(inputs(QStringLiteral("ALL"), 5000));
        QCOMPARE(printed.route, Route::Rally);
        QVERIFY(!printed.problem);
        // The message's path is written with a backslash whatever the platform, while the file
        // itself is created with a forward slash.
        QCOMPARE(run.current.textPath, QStringLiteral("mail\\00000001.MES"));
    }

    // Printing and previews read the file the tick found, in whatever case NODARIA wrote it.
    void currentMessageCarriesTheTextFileFound() {
        Running run;
        run.station.appendRecordOnly(1, QStringLiteral("RALLY"));
        // Where the file system tells upper case from lower, opening mail/00000001.MES would miss
        // this file. That is why the message carries the full path of the file as found.
        run.station.writeFile(QStringLiteral("Mail/00000001.mEs"), "riga\r\n");
        QCOMPARE(run.tick(inputs(QStringLiteral("ALL"))).route, Route::Rally);
        QCOMPARE(run.current.textFile,
                 QDir(run.station.folder()).filePath(QStringLiteral("Mail/00000001.mEs")));
    }

    // Neither record has a text file. Whether a message is to be printed is settled before its
    // text is looked for, so an unwanted one can't hold up the queue for 30 seconds.
    void unprintedMessagesNeverWait() {
        Running run;
        run.station.appendRecordOnly(1, QStringLiteral("IK1ABC"));
        const TickResult notListed = run.tick(inputs(QStringLiteral("-")));
        QVERIFY(!notListed.problem);
        QCOMPARE(run.cycle.lastExamined(), qint64(1));
        run.station.appendRecordOnly(2, QStringLiteral("PROCIV")); // sender IW1QXY
        TickInputs own = inputs();
        // The record is from IW1QXY, so this callsign makes it the station's own message. PROCIV
        // would otherwise be routed and wait for its text.
        own.callsign = QStringLiteral("IW1QXY");
        QVERIFY(!run.tick(own).problem);
        QCOMPARE(run.cycle.lastExamined(), qint64(2));
    }

    // A missing directory reads as no messages, but one that exists and can't be read has to be
    // reported. The place stays at 3 in the meantime.
    void unreadableDirectoryIsAProblem() {
        Running run(3);
        QDir system(QDir(run.station.folder()).filePath(QStringLiteral("system")));
        QVERIFY(system.remove(QStringLiteral("nodaria.dms")));
        QVERIFY(system.mkdir(QStringLiteral("nodaria.dms")));
        const TickResult result = run.tick();
        QVERIFY(result.problem);
        QCOMPARE(result.route, Route::None);
        QCOMPARE(run.cycle.lastExamined(), qint64(3));
    }

    // A record still being appended at start-up is handled once it is complete, whether the
    // count then reads 10.5 or 11.5.
    void startLeavesAHalfRecordToTheCycle_data() {
        // Both an even and an odd count are needed to catch rounding: rounding halves to even
        // turns 10.5 into 10, which happens to be right, but 11.5 into 12, which would mark the
        // half record as examined and lose it.
        QTest::addColumn<int>("records");
        QTest::newRow("10.5") << 10;
        QTest::newRow("11.5") << 11;
    }
    void startLeavesAHalfRecordToTheCycle() {
        QFETCH(int, records);
        Running run(records);
        const qint32 number = records + 1;
        const QByteArray record = encodeRecord({number, "ALL", "ITA", "IW1QXY", "Titolo"});
        run.station.writeFile(QStringLiteral("mail/%1.MES").arg(number, 8, 10, QLatin1Char('0')), "Riga\r\n");
        run.station.appendToDirectory(record.left(64));
        // A second start on the same cycle takes its place afresh, now with half a record at the
        // end of the directory. Only the whole records count as examined.
        QVERIFY(run.cycle.start(run.station.folder()).ok());
        QCOMPARE(run.cycle.lastExamined(), qint64(records));
        QVERIFY(!run.tick().examined);
        run.station.appendToDirectory(record.mid(64));
        const TickResult whole = run.tick();
        QCOMPARE(whole.examined.value().number, number);
        QCOMPARE(whole.route, Route::Plain);
    }
    // A failed job comes back after the retry interval; meanwhile new records go on.
    void failedJobIsRetried() {
        Running run;
        run.station.append(QStringLiteral("ALL"));
        run.station.append(QStringLiteral("ALL"));
        QCOMPARE(run.tick(inputs(QStringLiteral("ALL"), 0)).examined.value().number, 1);
        // jobDone is not told which message it is about: it settles the job the last tick handed
        // over, so it has to be called before the next tick hands over another. Its answer is the
        // text about the next attempt, empty if there is none.
        QCOMPARE(run.cycle.jobDone(JobOutcome::Failed, 0),
                 QStringLiteral("nuovo tentativo fra 30 s, per 10 minuti"));
        QCOMPARE(run.cycle.state().retries.size(), 1);
        const TickResult second = run.tick(inputs(QStringLiteral("ALL"), 5000));
        QCOMPARE(second.examined.value().number, 2);
        QCOMPARE(second.source, JobSource::NewRecord);
        QVERIFY(run.cycle.jobDone(JobOutcome::Printed, 5000).isEmpty());
        // The job failed at 0 and is due again after 30 seconds: not yet at 29999, but at 30000.
        QCOMPARE(run.tick(inputs(QStringLiteral("ALL"), 29999)).route, Route::None);
        const TickResult retry = run.tick(inputs(QStringLiteral("ALL"), 30000));
        QCOMPARE(retry.route, Route::Plain);
        QCOMPARE(retry.source, JobSource::Retry);
        // A retry reads no new record, so examined stays empty. What to print is in the current
        // message, filled again from the entry kept for the retry.
        QVERIFY(!retry.examined);
        QCOMPARE(run.current.number, 1);
        QCOMPARE(run.current.textPath, QStringLiteral("mail\\00000001.MES"));
        QVERIFY(run.cycle.jobDone(JobOutcome::Printed, 30000).isEmpty());
        QVERIFY(run.cycle.state().retries.isEmpty());
        QCOMPARE(run.tick(inputs(QStringLiteral("ALL"), 100000)).route, Route::None);
    }

    // Cancelling is a decision and not a fault, so the job leaves nothing in the retry list.
    void cancelledJobIsNotRetried() {
        Running run;
        run.station.append(QStringLiteral("ALL"));
        run.tick();
        QVERIFY(run.cycle.jobDone(JobOutcome::Cancelled, 0).isEmpty());
        QVERIFY(run.cycle.state().retries.isEmpty());
    }

    // Tried every 30 s for at least 10 minutes, then dropped with a word.
    void failingJobIsGivenUpAfterTenMinutes() {
        Running run;
        run.station.append(QStringLiteral("ALL"));
        run.tick(inputs(QStringLiteral("ALL"), 0));
        run.cycle.jobDone(JobOutcome::Failed, 0);
        QList<qint64> attempts;
        QString last;
        // Ticks come every 5 seconds, and most find nothing due. The loop ends when the list is
        // empty; the 20 minute bound keeps it from running forever should the job never be
        // dropped.
        for (qint64 now = 5000; now <= 20 * 60 * 1000 && !run.cycle.state().retries.isEmpty(); now += 5000) {
            if (run.tick(inputs(QStringLiteral("ALL"), now)).source != JobSource::Retry)
                continue;
            attempts << now;
            last = run.cycle.jobDone(JobOutcome::Failed, now);
        }
        QVERIFY(run.cycle.state().retries.isEmpty());
        // One attempt every 30 seconds from 30000 to 600000 makes 20. The one at exactly 10
        // minutes is still made, and its failure drops the job.
        QCOMPARE(attempts.size(), 20);
        QCOMPARE(attempts.first(), qint64(30000));
        QCOMPARE(attempts.last(), qint64(600000));
        QCOMPARE(last, QStringLiteral("nessun altro tentativo dopo 10 minuti"));
        // Taking the abandoned entries also clears them, so each is reported once; the second call
        // finds none.
        const QList<RetryEntry> abandoned = run.cycle.takeAbandoned();
        QCOMPARE(abandoned.size(), 1);
        QCOMPARE(abandoned.first().record.number, 1);
        QVERIFY(run.cycle.takeAbandoned().isEmpty());
    }

    // A text that never comes is given up after 10 minutes, and said so once.
    void textThatNeverComesIsAbandoned() {
        Running run;
        run.station.appendRecordOnly(1, QStringLiteral("PROCIV"));
        run.tick(inputs(QStringLiteral("ALL"), 0));
        run.tick(inputs(QStringLiteral("ALL"), 31000));
        // Giving up the 30 second wait does not abandon the message yet. It moves to the retry
        // list, where its text may still come.
        QVERIFY(run.cycle.takeAbandoned().isEmpty());
        // The 10 minutes count from the moment the wait was given up, at 31000, and not from the
        // first tick at 0.
        run.tick(inputs(QStringLiteral("ALL"), 31000 + RetryList::retryWindowMs));
        const QList<RetryEntry> abandoned = run.cycle.takeAbandoned();
        QCOMPARE(abandoned.size(), 1);
        QCOMPARE(abandoned.first().reason, RetryReason::TextMissing);
        QVERIFY(run.cycle.state().retries.isEmpty());
    }

    // A job still to come may be one the last run printed after keeping its state (a record it left
    // unexamined, a retry or a skipped range of it) until the cycle is past all of them.
    void lastRunsJobsStillToCome_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<qint64>("leftAt"); // the last run's place among the 3 records
        QTest::addColumn<bool>("retryOfIt");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("holds");
        // Without a saved state nothing is known of a last run, so none of the records present can
        // be its job.
        QTest::newRow("no saved state") << false << true << qint64(0) << false << 0 << false;
        // The last run left off at 1, so records 2 and 3 are in doubt. One tick settles record 2
        // and leaves 3; the next row's second tick settles both.
        QTest::newRow("its records not examined") << true << true << qint64(1) << false << 1 << true;
        QTest::newRow("its records examined") << true << true << qint64(1) << false << 2 << false;
        // All 3 records were examined, so the retry of record 2 is the only job in doubt, until
        // one tick has printed it.
        QTest::newRow("a retry of it") << true << true << qint64(3) << true << 0 << true;
        QTest::newRow("its retry done") << true << true << qint64(3) << true << 1 << false;
        // Without resuming, records 2 and 3 are passed over instead of handed out, but they remain
        // jobs of the last run that nobody has settled.
        QTest::newRow("a skipped range of it") << true << false << qint64(1) << false << 0 << true;
    }
    void lastRunsJobsStillToCome() {
        QFETCH(bool, saved);
        QFETCH(bool, resume);
        QFETCH(qint64, leftAt);
        QFETCH(bool, retryOfIt);
        QFETCH(int, ticks);
        QFETCH(bool, holds);
        StationFixture station;
        for (int count = 0; count < 3; ++count)
            station.append(QStringLiteral("ALL"));
        CycleStart how{std::nullopt, resume, 0};
        if (saved) {
            CycleState left;
            left.position = leftAt;
            // The fixture numbers its records from 1, so here the position and the number of the
            // last record are the same.
            left.lastNumber = qint32(leftAt);
            if (retryOfIt)
                left.retries << RetryEntry{{2, "ALL", "ITA", "IW1QXY", "Titolo"},
                                           Route::Plain,
                                           RetryReason::JobFailed,
                                           0,
                                           0,
                                           0,
                                           QString(),
                                           0};
            how.saved = left;
        }
        ServerCycle cycle(Edition::Main);
        QVERIFY(cycle.start(station.folder(), how));
        CurrentMessage current;
        for (int tick = 0; tick < ticks; ++tick) {
            // Each tick has to hand over a job, a record or the retry, which is then reported as
            // printed. The number of ticks is thus the number of jobs settled.
            QCOMPARE(cycle.tick(station.folder(), inputs(), current).route, Route::Plain);
            cycle.jobDone(JobOutcome::Printed, 0);
        }
        station.append(QStringLiteral("ALL")); // this run's own: not the last run's to settle
        QCOMPARE(cycle.holdsLastRunsJobs(), holds);
    }

    // Jobs that failed while a fault lasted go out in message order once it heals, whatever order
    // their retries fell into (here, as a state file from the last run lists them).
    void retriesGoOutInMessageOrder() {
        StationFixture station;
        RetryList retries;
        QList<RetryEntry> saved;
        for (const qint32 number : {10, 8, 9})
            saved << RetryEntry{{number, "ALL", "ITA", "IW1QXY", "Titolo"},
                                Route::Plain,
                                RetryReason::JobFailed,
                                0,
                                0,
                                0,
                                QString(),
                                0};
        // All three entries are due at 0, so only their numbers can decide the order. An entry
        // that was taken is not offered again, which is what ends the loop below.
        retries.restore(saved, 0);
        QList<qint32> taken;
        while (const std::optional<RetryEntry> due = retries.takeDue(station.folder(), 0))
            taken << due->record.number;
        QCOMPARE(taken, QList<qint32>({8, 9, 10}));
    }

    // While records wait, retries take every other tick: both go on, the new ones in order. With no
    // record waiting, a retry takes every tick.
    void retriesAndNewRecordsTakeTurns_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("failed"); // the first ones, each failed as it was handed over
        QTest::addColumn<QList<qint32>>("handed"); // a retry's number negative
        // Records 1 and 2 have failed and 3 to 5 are waiting. The first retry goes out, then
        // record 3, then the second retry; with no retry left, 4 and 5 follow directly.
        QTest::newRow("records waiting") << 5 << 2 << QList<qint32>({-1, 3, -2, 4, 5});
        QTest::newRow("no record waiting") << 3 << 3 << QList<qint32>({-1, -2, -3});
    }
    void retriesAndNewRecordsTakeTurns() {
        QFETCH(int, records);
        QFETCH(int, failed);
        QFETCH(QList<qint32>, handed);
        Running run;
        for (int i = 0; i < records; ++i)
            run.station.append(QStringLiteral("ALL"));
        // The failures are a millisecond apart, long before the first retry is due, so each of
        // these ticks hands over a new record.
        for (qint64 now = 0; now < failed; ++now) {
            run.tick(inputs(QStringLiteral("ALL"), now));
            run.cycle.jobDone(JobOutcome::Failed, now);
        }
        QList<qint32> taken;
        // By 40000 all the retries are due, the latest since 30002, so the order depends on the
        // turns alone. The check on the route also stops the loop if a tick has nothing to hand
        // over.
        for (qint64 now = 40000; taken.size() < handed.size(); now += 5000) {
            const TickResult result = run.tick(inputs(QStringLiteral("ALL"), now));
            QVERIFY(result.route != Route::None);
            taken << (result.source == JobSource::Retry ? -run.current.number : run.current.number);
            run.cycle.jobDone(JobOutcome::Printed, now);
        }
        QCOMPARE(taken, handed);
    }

    // A message given up for its text is printed when the text comes within 10 minutes.
    void lateTextIsPrintedWhenItComes() {
        Running run;
        run.station.appendRecordOnly(1, QStringLiteral("PROCIV"));
        run.tick(inputs(QStringLiteral("ALL"), 0));
        QCOMPARE(run.tick(inputs(QStringLiteral("ALL"), 31000)).problem.value(),
                 QStringLiteral("Testo del messaggio 1 non trovato: messaggio non stampato"));
        // The message is still on the list, but without its text there is nothing to print, and
        // the tick says nothing more about it.
        QCOMPARE(run.tick(inputs(QStringLiteral("ALL"), 100000)).route, Route::None);
        run.station.writeFile(QStringLiteral("mail/00000001.MES"), "riga\r\n");
        const TickResult late = run.tick(inputs(QStringLiteral("ALL"), 500000));
        QCOMPARE(late.route, Route::Prociv);
        // A source of its own tells this job from one that failed in printing, although both come
        // from the retry list.
        QCOMPARE(late.source, JobSource::LateText);
        QCOMPARE(run.current.number, 1);
        QVERIFY(run.cycle.jobDone(JobOutcome::Printed, 500000).isEmpty());
        QVERIFY(run.cycle.state().retries.isEmpty());
    }

    void textThatNeverComesIsDroppedAfterTenMinutes() {
        Running run;
        run.station.appendRecordOnly(1, QStringLiteral("PROCIV"));
        run.tick(inputs(QStringLiteral("ALL"), 0));
        run.tick(inputs(QStringLiteral("ALL"), 31000));
        // Given up at 31000, the message is kept for another 600000 ms. At 630999 it is still
        // waiting in silence; at 631000 it is dropped and the problem is reported.
        QVERIFY(!run.tick(inputs(QStringLiteral("ALL"), 630999)).problem);
        QCOMPARE(
            run.tick(inputs(QStringLiteral("ALL"), 631000)).problem.value(),
            QStringLiteral("Testo del messaggio 1 non arrivato entro 10 minuti: messaggio non stampato"));
        QVERIFY(run.cycle.state().retries.isEmpty());
        // The text comes after the entry is gone and the place is already past the record, so
        // nothing leads back to this message.
        run.station.writeFile(QStringLiteral("mail/00000001.MES"), "riga\r\n");
        QCOMPARE(run.tick(inputs(QStringLiteral("ALL"), 640000)).route, Route::None);
    }
};

// The cycle needs no windows, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestServerCycle)
#include "test_servercycle.moc"
