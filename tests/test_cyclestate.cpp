/*
 * Checks that the server cycle's saved state survives a round trip through its text form and the
 * state file, and that a new ServerCycle picks up from it correctly. The first slots format,
 * parse, cut, damage, save and load one awkward state, with compareStates judging the result. The
 * later ones build a station folder, take the state of a first cycle, change the message
 * directory, start a second cycle from that state and tick it. What the ticks hand over, in order
 * and without repeats, is compared with the expected message numbers.
 */
#include "fixtures.h"
#include "station/cyclestate.h"
#include "station/servercycle.h"

#include <QDir>
#include <QtTest>

using namespace tablino;

namespace {

// A state whose fields are chosen to break a careless writer or reader. The texts hold spaces,
// equals signs, line breaks, a null character and words that open lines in the format itself, so a
// value written without escaping would be taken for structure. Change a value here and the
// expected prefix and line count in formatReadsBackWhateverTheFields may have to change with it.
CycleState hostileState() {
    CycleState state;
    state.position = 4711;
    state.lastNumber = 120;
    // One range of several messages, 8 to 11 with a count of 4, and one of a single message, where
    // first and last number are both 91.
    state.skipped << SkippedRange{3, 7, 8, 11, 4} << SkippedRange{40, 90, 91, 91, 1};
    // Too large for 32 bits, and the final 123 would be lost if the time were cut to whole
    // seconds.
    state.keptAtMs = 1798150000123;
    const QString nul(1, QChar(0));
    // The title contains a literal "%41". The format escapes with percent signs, so the percent
    // sign itself has to be escaped too, or the title would come back with "A" in its place. The
    // null character at the end of the destination checks that the text is not cut there.
    state.retries << RetryEntry{{121, QStringLiteral("PROCIV") + nul, QStringLiteral("ITA"),
                                 QStringLiteral("IW1 QXY"), QStringLiteral("a=b %41 riga\r\nriga\tè")},
                                Route::Prociv,
                                RetryReason::JobFailed,
                                0,
                                0,
                                0,
                                QString(),
                                0};
    // A negative number and empty strings must come back as they are. Written raw, the title would
    // end the file early with a "fine" line and then begin a false "riprova" line.
    state.retries << RetryEntry{
        {-5, QString(), QString(), QStringLiteral("="), QStringLiteral("fine\nriprova 1")},
        Route::Plain,
        RetryReason::TextMissing,
        0,
        0,
        0,
        QString(),
        0};
    // A job whose scheduler did not answer: where it went and the id it may have there.
    state.retries << RetryEntry{{122, QStringLiteral("RALLY"), QStringLiteral("ITA"),
                                 QStringLiteral("IW1QXY"), QStringLiteral("segue 1 =x")},
                                Route::Rally,
                                RetryReason::Uncertain,
                                0,
                                0,
                                57,
                                QStringLiteral("Ufficio/fronte retro"),
                                1798150000};
    // The two followed jobs cover both values of the reprint flag, a printer name with a space, a
    // title that looks like a retry line, and a record with nothing but its number and
    // destination.
    state.followed << FollowedJob{{123, QStringLiteral("PROCIV"), QStringLiteral("ITA"),
                                   QStringLiteral("IW1QXY"), QStringLiteral("riprova 1 prociv")},
                                  Route::Prociv,
                                  QStringLiteral("PDF 2"),
                                  58,
                                  false};
    state.followed << FollowedJob{{124, QStringLiteral("ALL"), QString(), QString(), QString()},
                                  Route::Plain,
                                  QStringLiteral("PDF"),
                                  59,
                                  true};
    return state;
}

// Compares field by field, so a failure names the field that differs. The list sizes are checked
// before each loop because a failed QCOMPARE returns from this function, which keeps the indexing
// of the expected list within range. It returns from this function only: the calling test is
// marked as failed but goes on with its next line.
void compareStates(const CycleState& actual, const CycleState& expected) {
    QCOMPARE(actual.position, expected.position);
    QCOMPARE(actual.lastNumber, expected.lastNumber);
    QCOMPARE(actual.retries.size(), expected.retries.size());
    for (qsizetype i = 0; i < actual.retries.size(); ++i) {
        const RetryEntry& a = actual.retries.at(i);
        const RetryEntry& e = expected.retries.at(i);
        QCOMPARE(a.record.number, e.record.number);
        QCOMPARE(a.record.sender, e.record.sender);
        QCOMPARE(a.record.destination, e.record.destination);
        QCOMPARE(a.record.route, e.record.route);
        QCOMPARE(a.record.title, e.record.title);
        QCOMPARE(a.route, e.route);
        QCOMPARE(a.reason, e.reason);
        QCOMPARE(a.jobId, e.jobId);
        QCOMPARE(a.printer, e.printer);
        QCOMPARE(a.handedOverAt, e.handedOverAt);
    }
    QCOMPARE(actual.followed.size(), expected.followed.size());
    for (qsizetype i = 0; i < actual.followed.size(); ++i) {
        const FollowedJob& a = actual.followed.at(i);
        const FollowedJob& e = expected.followed.at(i);
        QCOMPARE(a.record.number, e.record.number);
        QCOMPARE(a.record.sender, e.record.sender);
        QCOMPARE(a.record.destination, e.record.destination);
        QCOMPARE(a.record.route, e.record.route);
        QCOMPARE(a.record.title, e.record.title);
        QCOMPARE(a.route, e.route);
        QCOMPARE(a.printer, e.printer);
        QCOMPARE(a.jobId, e.jobId);
        QCOMPARE(a.reprint, e.reprint);
    }
    QCOMPARE(actual.skipped.size(), expected.skipped.size());
    for (qsizetype i = 0; i < actual.skipped.size(); ++i) {
        const SkippedRange& a = actual.skipped.at(i);
        const SkippedRange& e = expected.skipped.at(i);
        QCOMPARE(a.afterPosition, e.afterPosition);
        QCOMPARE(a.afterNumber, e.afterNumber);
        QCOMPARE(a.firstNumber, e.firstNumber);
        QCOMPARE(a.lastNumber, e.lastNumber);
        QCOMPARE(a.count, e.count);
    }
    QCOMPARE(actual.keptAtMs, expected.keptAtMs);
}

// The destination matches the "ALL" that the tests give to the messages they append, so what a
// tick hands over depends on the cycle's place in the directory and not on the selection.
TickInputs plainInputs() {
    TickInputs in;
    in.destinations = QStringLiteral("ALL");
    in.callsign = QStringLiteral("QX0ABC");
    return in;
}

// The numbers the cycle hands over in `ticks` ticks.
QList<qint32> handed(ServerCycle& cycle, const QString& folder, int ticks) {
    // Callers ask for more ticks than there are messages to come, for example 5 ticks for messages
    // 11 to 13. The spare ticks show that nothing is handed over twice.
    QList<qint32> numbers;
    CurrentMessage current;
    for (int i = 0; i < ticks; ++i) {
        if (cycle.tick(folder, plainInputs(), current).route != Route::None)
            numbers << current.number;
        // Each job is reported as printed before the next tick, so no retry from a failed job gets
        // mixed into the numbers collected.
        cycle.jobDone(JobOutcome::Printed, 0);
    }
    return numbers;
}

// The state a run left after examining messages 1-10, and messages 11-13 arrived since.
CycleState stateBeforeThreeArrived(StationFixture& station) {
    // In a new folder the appended messages are numbered from 1, which is why the tests can expect
    // fixed numbers such as 11-13.
    for (int i = 0; i < 10; ++i)
        station.append(QStringLiteral("ALL"));
    ServerCycle before(Edition::Main);
    // QVERIFY returns without a value, so it cannot be used in a function that returns a state;
    // qFatal stops the run instead.
    if (!before.start(station.folder()))
        qFatal("the first run did not start");
    // Taken before the next three messages are appended: the state must end at message 10 for 11,
    // 12 and 13 to count as arrived since.
    const CycleState saved = before.state();
    for (int i = 0; i < 3; ++i)
        station.append(QStringLiteral("ALL"));
    return saved;
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, which runs once per row.
// The slots that need files create their own StationFixture, so none relies on what another one
// left behind.
class TestCycleState : public QObject {
    Q_OBJECT

  private slots:
    void formatReadsBackWhateverTheFields() {
        const QByteArray bytes = formatState(hostileState());
        QVERIFY(bytes.startsWith(
            "TABLINO stato 1\nposizione 4711\nultimo 120\nriprova 121 prociv fallito =IW1%20QXY"));
        // Two of the titles contain line breaks. The count stays at 12 only if those are escaped
        // and each entry keeps to one line.
        QCOMPARE(bytes.count('\n'), 12);
        const Result<CycleState> parsed = parseState(bytes);
        QVERIFY2(parsed.ok(), qPrintable(parsed.errorMessage()));
        compareStates(parsed.value(), hostileState());
    }

    // A file cut anywhere never reads as a whole state.
    void everyCutFileIsDamaged() {
        // The cuts run from an empty file to one that lacks just its last byte. The reader
        // therefore has to insist on the closing "fine" line together with its line feed, since
        // that ending is the proof that the file was written to its end.
        const QByteArray bytes = formatState(hostileState());
        for (qsizetype size = 0; size < bytes.size(); ++size)
            QVERIFY2(!parseState(bytes.left(size)), qPrintable(QString::number(size)));
    }

    // Each row but the last is a short state with one rule broken, so a refusal can be put down to
    // that rule.
    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("other version") << QByteArray("TABLINO stato 2\nposizione 1\nultimo 1\nfine\n");
        QTest::newRow("position not a number")
            << QByteArray("TABLINO stato 1\nposizione x\nultimo 1\nfine\n");
        QTest::newRow("negative position") << QByteArray("TABLINO stato 1\nposizione -1\nultimo 1\nfine\n");
        // 9999999999 is above 2147483647, the largest value a qint32 message number can hold; it
        // must be refused, not wrapped round to another number.
        QTest::newRow("number too large")
            << QByteArray("TABLINO stato 1\nposizione 1\nultimo 9999999999\nfine\n");
        QTest::newRow("unknown line") << QByteArray("TABLINO stato 1\nposizione 1\nultimo 1\naltro\nfine\n");
        QTest::newRow("retry short") << QByteArray(
            "TABLINO stato 1\nposizione 1\nultimo 1\nriprova 2 testo fallito =A\nfine\n");
        // The equals sign marks the start of a text field, so that an empty text still leaves
        // something to read on the line.
        QTest::newRow("retry field without =") << QByteArray(
            "TABLINO stato 1\nposizione 1\nultimo 1\nriprova 2 testo fallito A =B =C =D\nfine\n");
        QTest::newRow("retry unknown route") << QByteArray(
            "TABLINO stato 1\nposizione 1\nultimo 1\nriprova 2 fax fallito =A =B =C =D\nfine\n");
        // An uncertain retry has to say which job to ask the scheduler about, so the job's id,
        // time and printer are required after the four texts. The next two rows check the other
        // sides of the rule: an empty printer is refused, and so is a job attached to a retry that
        // simply failed.
        QTest::newRow("uncertain retry without its job") << QByteArray(
            "TABLINO stato 1\nposizione 1\nultimo 1\nriprova 2 testo incerto =A =B =C =D\nfine\n");
        QTest::newRow("uncertain retry without its printer") << QByteArray(
            "TABLINO stato 1\nposizione 1\nultimo 1\nriprova 2 testo incerto =A =B =C =D 5 0 =\nfine\n");
        QTest::newRow("failed retry with a job") << QByteArray(
            "TABLINO stato 1\nposizione 1\nultimo 1\nriprova 2 testo fallito =A =B =C =D 5 0 =P\nfine\n");
        // A job id of 0 means no job, and without an id there is nothing to follow.
        QTest::newRow("followed job without an id") << QByteArray(
            "TABLINO stato 1\nposizione 1\nultimo 1\nsegue 2 testo 0 ciclo =P =A =B =C =D\nfine\n");
        QTest::newRow("followed job of no one") << QByteArray(
            "TABLINO stato 1\nposizione 1\nultimo 1\nsegue 2 testo 5 altro =P =A =B =C =D\nfine\n");
        QTest::newRow("after the end") << QByteArray("TABLINO stato 1\nposizione 1\nultimo 1\nfine\nfine\n");
        // The length is given because the first byte is zero: without it QByteArray would stop
        // there and the row would test an empty array.
        QTest::newRow("random") << QByteArray("\x00\xff\x10 TABLINO", 11);
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        const Result<CycleState> parsed = parseState(bytes);
        QVERIFY(!parsed);
        // The kind matters as well as the refusal, and the message has to name the state file
        // although parseState receives only bytes.
        QCOMPARE(parsed.failure().kind, FailureKind::Damaged);
        QVERIFY(parsed.errorMessage().contains(stateFileName));
    }

    void savedStateLoadsBack() {
        StationFixture station;
        // A folder without a state file is a success holding no state, which callers can tell
        // apart from a file that could not be read.
        const Result<std::optional<CycleState>> none = loadState(station.folder());
        QVERIFY(none.ok() && !none.value());
        QVERIFY(saveState(station.folder(), hostileState()).ok());
        // The second save finds the file already there and must replace it.
        QVERIFY(saveState(station.folder(), hostileState()).ok());
        const Result<std::optional<CycleState>> loaded = loadState(station.folder());
        QVERIFY(loaded.ok() && loaded.value());
        compareStates(*loaded.value(), hostileState());
        // Nothing but the file itself: no temporary file left beside it.
        QCOMPARE(QDir(station.folder()).entryList(QDir::Files), QStringList{stateFileName});
    }

    void stateFileThatIsNotAFileIsRefused() {
        StationFixture station;
        // A directory takes the state file's name. Loading must report a failure here, not the
        // empty success of a missing file, and saving must fail too.
        QVERIFY(QDir(station.folder()).mkdir(stateFileName));
        QVERIFY(!loadState(station.folder()));
        QVERIFY(!saveState(station.folder(), hostileState()));
    }

    // The records that came while the program was closed: handed over in order and once when
    // resuming, only counted when not.
    void recordsArrivedWhileClosed_data() {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<QList<qint32>>("printed");
        QTest::addColumn<QString>("status");
        QTest::newRow("resume")
            << true << QList<qint32>{11, 12, 13}
            << "Ripresa: 3 messaggi arrivati mentre TABLINO era chiuso (n. 11-13), uno per ciclo";
        // Offered in the window, not advised here.
        QTest::newRow("no resume") << false << QList<qint32>{} << QString();
    }
    void recordsArrivedWhileClosed() {
        QFETCH(bool, resume);
        QFETCH(QList<qint32>, printed);
        QFETCH(QString, status);
        StationFixture station;
        const CycleState saved = stateBeforeThreeArrived(station);

        ServerCycle after(Edition::Main);
        const CycleStart how{saved, resume, 0};
        const Result<StartReport> report = after.start(station.folder(), how);
        QVERIFY(report.ok());
        // The arrivals are counted whether or not the cycle resumes; the choice only decides if
        // they are handed over.
        QCOMPARE(report.value().arrivedWhileClosed, qint64(3));
        QVERIFY(!report.value().rewritten);
        QCOMPARE(startReportText(report.value(), how), status);
        QCOMPARE(handed(after, station.folder(), 5), printed);
    }

    // What a plain start skips stays printable: printed at the operator's word after the new messages,
    // by a later resume, or dropped when dismissed; never lost to the state file in between.
    void skippedMessagesStayPrintable_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QList<qint32>>("printed");
        QTest::addColumn<QString>("status");
        QTest::newRow("Stampa") << "print" << QList<qint32>{11, 12, 13} << QString();
        QTest::newRow("a later resume")
            << "resume" << QList<qint32>{11, 12, 13}
            << "Ripresa: nessun messaggio arrivato mentre TABLINO era chiuso; poi i saltati a un avvio "
               "precedente: 3 messaggi arrivati mentre TABLINO era chiuso (n. 11-13)";
        QTest::newRow("Ignora") << "dismiss" << QList<qint32>{}
                                << "Ripresa: nessun messaggio arrivato mentre TABLINO era chiuso";
    }
    void skippedMessagesStayPrintable() {
        QFETCH(QString, then);
        QFETCH(QList<qint32>, printed);
        QFETCH(QString, status);
        StationFixture station;
        const CycleState saved = stateBeforeThreeArrived(station);

        ServerCycle plain(Edition::Main);
        // Starting without resuming puts the cycle's place after message 13 and keeps 11-13 aside
        // as a skipped range.
        QVERIFY(plain.start(station.folder(), {saved, false, 0}).ok());
        QCOMPARE(skippedText(plain.skipped()),
                 QStringLiteral("3 messaggi arrivati mentre TABLINO era chiuso (n. 11-13)"));
        QCOMPARE(handed(plain, station.folder(), 2), QList<qint32>{});
        station.append(QStringLiteral("ALL"));
        QCOMPARE(handed(plain, station.folder(), 2), QList<qint32>{14});
        if (then == QLatin1String("print")) {
            plain.printSkipped();
            station.append(QStringLiteral("ALL"));
            // The new message first, then the skipped ones, one per tick, each once.
            QCOMPARE(handed(plain, station.folder(), 6), QList<qint32>({15, 11, 12, 13}));
            // This row ends here, so its empty status is never compared.
            QVERIFY(plain.skipped().isEmpty());
            return;
        }
        if (then == QLatin1String("dismiss"))
            QCOMPARE(plain.dismissSkipped().size(), 1);
        // Going through the text form stands in for closing and reopening the program: the skipped
        // range must be carried by the saved state, and a dismissed one must not reappear. Message
        // 14 was already handed over, so the resume reports no new arrivals.
        const CycleState kept = parseState(formatState(plain.state())).value();
        ServerCycle resumed(Edition::Main);
        const CycleStart how{kept, true, 0};
        const Result<StartReport> report = resumed.start(station.folder(), how);
        QVERIFY(report.ok());
        QCOMPARE(startReportText(report.value(), how), status);
        QCOMPARE(handed(resumed, station.folder(), 5), printed);
    }

    // A skipped range ends at its last number, even when NODARIA dropped that record meanwhile: the
    // message after it is a new one, printed once, as such.
    void skippedRangeEndsAtItsLastNumber() {
        StationFixture station;
        const CycleState saved = stateBeforeThreeArrived(station);
        ServerCycle plain(Edition::Main);
        QVERIFY(plain.start(station.folder(), {saved, false, 0}).ok());
        // The directory is left with 12 records, and message 14 then takes the place where 13 was.
        // The length is 13 again, so only the number found there reveals the change.
        station.truncateDirectory(12); // message 13 gone
        station.append({14, QStringLiteral("ALL"), QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                        QStringLiteral("Titolo"), QStringLiteral("Riga 1")});
        QCOMPARE(handed(plain, station.folder(), 2), QList<qint32>{14}); // its place found again first
        plain.printSkipped();
        // The range covers 11 to 13. After 11 and 12 the next record is 14, beyond the range's
        // last number, so the range ends; going by the count of 3 alone would print 14 a second
        // time.
        QCOMPARE(handed(plain, station.folder(), 4), QList<qint32>({11, 12}));
        QVERIFY(plain.skipped().isEmpty());
    }

    // A skipped range whose records NODARIA dropped altogether ends quietly: nothing to print.
    void skippedRangeGoneWithTheDirectoryEnds() {
        StationFixture station;
        const CycleState saved = stateBeforeThreeArrived(station);
        ServerCycle plain(Edition::Main);
        QVERIFY(plain.start(station.folder(), {saved, false, 0}).ok());
        station.truncateDirectory(10);
        plain.printSkipped();
        CurrentMessage current;
        // A single tick has to both find the cycle's place again and drop the range, whose records
        // 11 to 13 no longer exist.
        const TickResult result = plain.tick(station.folder(), plainInputs(), current);
        QCOMPARE(result.route, Route::None);
        // What the tick says is the cycle's own place found again, no failed read of the range.
        QCOMPARE(
            result.problem.value_or(QString()),
            QStringLiteral("Directory dei messaggi riscritta da NODARIA: riprendo dopo il messaggio 10"));
        QVERIFY(plain.skipped().isEmpty());
    }

    // A directory purged or rewritten while the program was closed: the place is found by number.
    void rewrittenWhileClosed_data() {
        // The earlier run always ends at message 10. With 8-12 in the directory, 10 is the third
        // record and work goes on from 11; with only 11 and 12, nothing examined is left and work
        // starts at the first record.
        QTest::addColumn<QList<qint32>>("rewritten");
        QTest::addColumn<QList<qint32>>("printed");
        QTest::addColumn<QString>("status");
        QTest::newRow("last examined kept") << QList<qint32>{8, 9, 10, 11, 12} << QList<qint32>{11, 12}
                                            << "Directory dei messaggi riscritta mentre TABLINO era chiuso: "
                                               "riprendo dopo il messaggio 10; Ripresa: 2 messaggi arrivati "
                                               "mentre TABLINO era chiuso (n. 11-12), uno per ciclo";
        QTest::newRow("every record new") << QList<qint32>{11, 12} << QList<qint32>{11, 12}
                                          << "Directory dei messaggi riscritta mentre TABLINO era chiuso: "
                                             "riprendo dal primo messaggio; Ripresa: 2 messaggi arrivati "
                                             "mentre TABLINO era chiuso (n. 11-12), uno per ciclo";
        // Ten records before and ten after, so the length gives nothing away. The tenth is now 14
        // instead of 10; message 10 is found as the sixth record, leaving 11 to 14 to hand over.
        QTest::newRow("same length, others at the place")
            << QList<qint32>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14} << QList<qint32>{11, 12, 13, 14}
            << "Directory dei messaggi riscritta mentre TABLINO era chiuso: riprendo dopo il messaggio 10; "
               "Ripresa: 4 messaggi arrivati mentre TABLINO era chiuso (n. 11-14), uno per ciclo";
    }
    void rewrittenWhileClosed() {
        QFETCH(QList<qint32>, rewritten);
        QFETCH(QList<qint32>, printed);
        QFETCH(QString, status);
        StationFixture station;
        for (int i = 0; i < 10; ++i)
            station.append(QStringLiteral("ALL"));
        ServerCycle before(Edition::Main);
        QVERIFY(before.start(station.folder()).ok());
        QByteArray directory;
        for (const qint32 number : rewritten) {
            directory += encodeRecord({number, "ALL", "ITA", "IW1QXY", "Titolo"});
            station.writeFile(QStringLiteral("mail/%1.MES").arg(number, 8, 10, QLatin1Char('0')), "Riga\r\n");
        }
        // The directory is replaced as a whole, while the first cycle's state in memory still
        // describes the old one. Each listed message also has its own text file, such as
        // mail/00000008.MES, so that it can be read when its turn comes.
        station.writeFile(QStringLiteral("system/nodaria.dms"), directory);

        ServerCycle after(Edition::Main);
        const CycleStart how{before.state(), true, 0};
        const Result<StartReport> report = after.start(station.folder(), how);
        QVERIFY(report.ok());
        QVERIFY(report.value().rewritten);
        QCOMPARE(startReportText(report.value(), how), status);
        QCOMPARE(handed(after, station.folder(), 6), printed);
    }

    // Retries the last run had not done yet come back when resuming.
    void retriesComeBackWhenResuming() {
        StationFixture station;
        const qint32 number = station.append(QStringLiteral("ALL"));
        ServerCycle before(Edition::Main);
        QVERIFY(before.start(station.folder()).ok());
        CycleState saved = before.state();
        // The message was already there when the first cycle started, so it is not a new arrival:
        // only this retry can bring it back.
        saved.retries << RetryEntry{{number, "ALL", "ITA", "IW1QXY", "Titolo"},
                                    Route::Plain,
                                    RetryReason::JobFailed,
                                    0,
                                    0,
                                    0,
                                    QString(),
                                    0};
        ServerCycle after(Edition::Main);
        QVERIFY(after.start(station.folder(), {saved, true, 0}).ok());
        QCOMPARE(handed(after, station.folder(), 3), QList<qint32>{number});
        ServerCycle notResumed(Edition::Main);
        QVERIFY(notResumed.start(station.folder(), {saved, false, 1000}).ok());
        // Unlike a skipped range, a retry is not kept for later when the start does not resume.
        QVERIFY(notResumed.state().retries.isEmpty());
    }
};

// No window is opened here, so a main without a GUI application is enough. The moc file is
// included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCycleState)
#include "test_cyclestate.moc"
