/*
 * Checks how a station's message directory and message texts are read and written, each test
 * working in a StationFixture folder laid out for it. The early tests pin pure conversions between
 * record bytes, fields, numbers and path names; the later ones put files, links and devices in the
 * folder and read them through readMessageLines, messageTextFile or MessageDirectory. Names in the
 * station's own form, such as mail\00000001.MES, are turned into host paths on the way, so most
 * tests name a text through messageTextPath. The decoys that links lead to lie outside the
 * station, and their bytes are compared afterwards to show that nothing went through.
 */
#include "fixtures.h"
#include "station/messagedirectory.h"
#include "station/nodaria/text1252.h"
#include "station/settings.h"
#include "station/stationfiles.h"
#include "station/stationwriter.h"
#include "tools/feed/samples.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tablino;

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the test of the same name, which then runs once per row. A new column must be added in
// the table and fetched under the same name and type in the test.
class TestMessageDirectory : public QObject {
    Q_OBJECT

  private slots:
    // What the operator reads names message texts with this machine's separator; nothing else changes.
    void textPathsAreShownWithTheHostSeparator_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString slash = QDir::separator();
        QTest::newRow("one") << "Il testo del messaggio mail\\00000011.MES non c'è"
                             << "Il testo del messaggio mail" + slash + "00000011.MES non c'è";
        // Each path in the text is changed, not only the first, and the letters keep the case they
        // came in.
        QTest::newRow("two, any case") << "mail\\00000001.MES; MAIL\\00000002.mes"
                                       << "mail" + slash + "00000001.MES; MAIL" + slash + "00000002.mes";
        // A text's name has exactly eight digits, so this one is not taken for a path and keeps
        // its backslash.
        QTest::newRow("seven digits") << "mail\\0000001.MES"
                                      << "mail\\0000001.MES";
        QTest::newRow("directory name") << "system\\nodaria.dms"
                                        << "system\\nodaria.dms";
        QTest::newRow("none") << "Messaggio 5 stampato"
                              << "Messaggio 5 stampato";
    }
    void textPathsAreShownWithTheHostSeparator() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(withShownTextPaths(text), shown);
    }

    // The number is four bytes, lowest first: 34 12 00 00 is 0x34 + 0x12 * 256 = 52 + 4608 = 4660.
    // The row for 32768 would come out wrong if only two signed bytes were read, and the last row
    // is the largest value a qint32 holds.
    void numberFromRecordBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint32>("number");
        QTest::newRow("34 12 00 00") << QByteArray::fromHex("34120000") << 4660;
        QTest::newRow("D2 04 00 00") << QByteArray::fromHex("d2040000") << 1234;
        QTest::newRow("00 80 00 00") << QByteArray::fromHex("00800000") << 32768;
        QTest::newRow("FF FF FF 7F") << QByteArray::fromHex("ffffff7f") << 2147483647;
    }
    void numberFromRecordBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint32, number);
        QByteArray record(recordLength, '\0');
        // The number starts at byte 2, after two bytes that are no part of it.
        record.replace(2, 4, bytes);
        QCOMPARE(decodeRecord(record).number, number);
    }

    // Destination, route and sender take seven bytes each from 14, 21 and 28, and the title 61
    // bytes from 35, so the fields end at byte 96. The record is filled with x first, so a field
    // read one byte too far or too early would show it.
    void fieldsTakenWhole() {
        QByteArray record(recordLength, 'x');
        record.replace(14, 7, QByteArray("PROCIV\0", 7));
        record.replace(21, 7, QByteArray("IR1UAW\0", 7));
        record.replace(28, 7, QByteArray("IW1QXY\0", 7));
        // In Windows-1252 the byte E0 is à and 80 is €. Seven bytes of text and 54 NULs make up
        // the 61 of the title.
        record.replace(35, 61, QByteArray("Citt\xe0 \x80", 7) + QByteArray(54, '\0'));
        const DirectoryRecord decoded = decodeRecord(record);
        // Decoding keeps the padding NULs; dropping them is left to cleanField and upToFirstNul,
        // so callers must use one of these before showing or comparing a field.
        QCOMPARE(decoded.destination, QString::fromLatin1("PROCIV\0", 7));
        QCOMPARE(decoded.route, QString::fromLatin1("IR1UAW\0", 7));
        QCOMPARE(decoded.sender, QString::fromLatin1("IW1QXY\0", 7));
        QCOMPARE(decoded.title.size(), 61);
        QCOMPARE(upToFirstNul(decoded.title), QString::fromUtf8("Città €"));
    }

    void writerRecordReadsBack() {
        const DirectoryRecord written{123456, "RALLY", "ITA", "IZ1RTC", "PS 7 - foglio 3"};
        const QByteArray bytes = encodeRecord(written);
        QCOMPARE(bytes.size(), recordLength);
        // The bytes outside the fields are written as NULs: two before the number's place, and the
        // 32 from byte 96 to the end of the 128-byte record.
        QCOMPARE(bytes.left(2), QByteArray(2, '\0'));
        QCOMPARE(bytes.mid(96), QByteArray(32, '\0'));
        const DirectoryRecord read = decodeRecord(bytes);
        QCOMPARE(read.number, 123456);
        QCOMPARE(cleanField(read.destination), QStringLiteral("RALLY"));
        QCOMPARE(upToFirstNul(read.title), QStringLiteral("PS 7 - foglio 3"));
    }

    void cleaning_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("one NUL") << QString::fromLatin1("PROCIV\0", 7) << QStringLiteral("PROCIV");
        // The first character is kept whatever it is: seven NULs become one NUL, not an empty
        // string. Code that tests a cleaned field for emptiness has to allow for this.
        QTest::newRow("only NULs") << QString(7, QChar(0)) << QString(1, QChar(0));
        // Only the NULs at the end go. Here upToFirstNul would stop at "A", so the two functions
        // are not interchangeable.
        QTest::newRow("inner NUL stays")
            << QString::fromLatin1("A\0B", 3) + QString(58, QChar(0)) << QString::fromLatin1("A\0B", 3);
        QTest::newRow("no NUL") << QStringLiteral("IW1QXYZ") << QStringLiteral("IW1QXYZ");
        QTest::newRow("trailing spaces stay")
            << QString::fromLatin1("ALL \0\0\0", 7) << QStringLiteral("ALL ");
    }
    void cleaning() {
        QFETCH(QString, field);
        QFETCH(QString, cleaned);
        QCOMPARE(cleanField(field), cleaned);
    }

    void textPaths_data() {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("path");
        QTest::newRow("7") << 7 << QStringLiteral("mail\\00000007.MES");
        QTest::newRow("1234") << 1234 << QStringLiteral("mail\\00001234.MES");
        // The name has room for eight digits and keeps the last ones: 123456789 loses its leading
        // 1. Numbers that differ by 100000000 therefore give the same path.
        QTest::newRow("nine digits") << 123456789 << QStringLiteral("mail\\23456789.MES");
        QTest::newRow("0") << 0 << QStringLiteral("mail\\00000000.MES");
    }
    void textPaths() {
        QFETCH(qint32, number);
        QFETCH(QString, path);
        QCOMPARE(messageTextPath(number), path);
    }

    // The count is the file's length over 128, fractions included: 1344 / 128 = 10.5, and a single
    // byte is 1 / 128 = 0.0078125. Whole counts are written without a decimal point.
    void countTexts_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("0");
        QTest::newRow("10") << qint64(1280) << QStringLiteral("10");
        QTest::newRow("10.5") << qint64(1344) << QStringLiteral("10.5");
        QTest::newRow("one byte") << qint64(1) << QStringLiteral("0.0078125");
        QTest::newRow("10.75") << qint64(1376) << QStringLiteral("10.75");
    }
    void countTexts() {
        QFETCH(qint64, length);
        QFETCH(QString, text);
        QCOMPARE(recordCountText(length), text);
    }

    void directoryRecords() {
        StationFixture station;
        for (int i = 0; i < 10; ++i)
            station.append(QStringLiteral("ALL"));
        // Half a record after ten whole ones: the length is 10 * 128 + 64 = 1344 bytes, but
        // wholeRecords rounds down to 10.
        station.appendToDirectory(QByteArray(64, 'x'));
        MessageDirectory directory(station.folder());
        QVERIFY(directory.opened().ok());
        QCOMPARE(directory.length(), qint64(10 * 128 + 64));
        QCOMPARE(directory.wholeRecords(), qint64(10));
        // Records are counted from one, so the tenth and last whole record is record(10).
        QCOMPARE(directory.record(10).value().number, 10);
        QVERIFY(!directory.record(11).ok()); // the half record is not read
    }

    // A station without a directory file counts as one with no messages: opening succeeds and the
    // length is 0, so callers need no special case for a new station.
    void missingDirectoryIsEmpty() {
        StationFixture station;
        const MessageDirectory directory(station.folder());
        QVERIFY(directory.opened().ok());
        QCOMPARE(directory.length(), qint64(0));
    }

    // A CR ends a line, and an LF right after it belongs to the same line end. An LF with no CR
    // before it is an ordinary character of the text.
    void lineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("uno\r\ndue\r\n") << QStringList{"uno", "due"};
        QTest::newRow("lone CR") << QByteArray("uno\rdue\r") << QStringList{"uno", "due"};
        QTest::newRow("lone LF is text") << QByteArray("uno\ndue\r\n") << QStringList{"uno\ndue"};
        // Text after the last line end is a line too, while a line end at the very end of the file
        // does not open another empty line.
        QTest::newRow("no final line end") << QByteArray("uno\r\ndue") << QStringList{"uno", "due"};
        // Empty lines must be kept, since message sheets find their fields by line number.
        QTest::newRow("empty lines keep places")
            << QByteArray("\r\n\r\ntre\r\n") << QStringList{"", "", "tre"};
        // The first CR ends "uno"; the second, with its LF, ends an empty line.
        QTest::newRow("CR CR LF") << QByteArray("uno\r\r\ndue") << QStringList{"uno", "", "due"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Byte 81 has no character in Windows-1252 and is read as U+0081 rather than dropped or
        // replaced, so it can be written back as the same byte.
        QTest::newRow("Windows-1252") << QByteArray("citt\xe0 \x80 \x93x\x94 \x81")
                                      << QStringList{QString::fromUtf8("città € “x” \u0081")};
    }
    void lineEnds() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        StationFixture station;
        station.writeFile(QStringLiteral("mail/00000001.MES"), bytes);
        QCOMPARE(readMessageLines(station.folder(), QStringLiteral("mail\\00000001.MES")).value().lines,
                 lines);
    }

    void lineEndAcrossReadBlocks() {
        StationFixture station;
        // With 4095 letters the CR is the last byte of the first 4096 and the LF the first byte
        // after them. A reader working in blocks of that size must remember the CR, or the second
        // line would come out as "\nb".
        QByteArray bytes(4095, 'a');
        bytes += "\r\nb";
        station.writeFile(QStringLiteral("mail/00000001.MES"), bytes);
        const QStringList lines =
            readMessageLines(station.folder(), QStringLiteral("mail\\00000001.MES")).value().lines;
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1], QStringLiteral("b"));
    }

    // The limit counts lines from the start of the file; what follows them is left out and the
    // read still succeeds.
    void readingStopsAtMaxLines() {
        StationFixture station;
        station.writeFile(QStringLiteral("mail/00000001.MES"), "1\r\n2\r\n3\r\n4");
        QCOMPARE(readMessageLines(station.folder(), QStringLiteral("mail\\00000001.MES"), 2).value().lines,
                 (QStringList{"1", "2"}));
    }

    // Texts come from the radio network: whatever their size or shape, a read keeps to its bounds and
    // says what it left out.
    void readingKeepsToBounds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("nulsAfter"); // the file is then extended with NULs to this size
        // A maxLines of -1 stands for a listing, which has its own limit of 10000 lines; 36 is the
        // number of lines a sheet asks for.
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("firstLineLength");
        // Each entry is a piece of the warning expected at that place, so the order matters as
        // well as the number. An empty list means the read must give no warning.
        QTest::addColumn<QStringList>("warnings");
        // The line is cut at 65536 characters and the other 4464 are skipped, not turned into a
        // further line: "b" is still the second of two.
        const QByteArray longLine = QByteArray(70000, 'a') + "\r\nb";
        QTest::newRow("line cut at 64 KiB")
            << longLine << qint64(0) << -1 << 2 << 65536
            << QStringList{
                   "Il testo del messaggio mail\\00000001.MES ha righe oltre 65536 caratteri (1): tagliate"};
        QTest::newRow("sheet line cut too")
            << longLine << qint64(0) << 36 << 2 << 65536 << QStringList{"tagliate"};
        // 64 KiB is the first read's whole block: the line ends in the next one, or with the file.
        QTest::newRow("line of 64 KiB whole")
            << QByteArray(65536, 'a') + "\r\nb" << qint64(0) << -1 << 2 << 65536 << QStringList{};
        QTest::newRow("last line of 64 KiB whole")
            << QByteArray(65536, 'a') << qint64(0) << -1 << 1 << 65536 << QStringList{};
        // One character over the limit is enough for a cut and a warning, while the two rows
        // before, at exactly 65536, give neither.
        QTest::newRow("line of 64 KiB and one cut")
            << QByteArray(65537, 'a') + "\r\nb" << qint64(0) << -1 << 2 << 65536 << QStringList{"tagliate"};
        QByteArray manyLines;
        for (int i = 0; i < 10001; ++i)
            manyLines += "x\r\n";
        QTest::newRow("listing stops after 10000 lines")
            << manyLines << qint64(0) << -1 << 10000 << 1
            << QStringList{"Il testo del messaggio mail\\00000001.MES ha più di 10000 righe: lette solo le "
                           "prime 10000"};
        // Taking off the last three bytes removes one "x\r\n" and leaves exactly 10000 lines.
        // Reaching the limit is not exceeding it, so there is no warning.
        QTest::newRow("10000 lines whole")
            << manyLines.left(manyLines.size() - 3) << qint64(0) << -1 << 10000 << 1 << QStringList{};
        // A sheet asks for 36 lines on purpose, so leaving out the rest is not reported, unlike
        // the listing's own limit.
        QTest::newRow("sheet stops at its lines without a word")
            << manyLines << qint64(0) << 36 << 36 << 1 << QStringList{};
        // After the first letter there are only NULs and no CR, so the whole file is one line.
        // Stopping at 36 lines would never end this read; the limit on bytes does, and both the
        // cut line and the unread rest are reported.
        QTest::newRow("200 MB without line ends, sheet")
            << QByteArray("a") << qint64(200) * 1024 * 1024 << 36 << 1 << 65536
            << QStringList{
                   "tagliate",
                   "Il testo del messaggio mail\\00000001.MES supera 20 MB: letti solo i primi 20 MB"};
        QTest::newRow("200 MB without line ends, listing")
            << QByteArray("a") << qint64(200) * 1024 * 1024 << -1 << 1 << 65536
            << QStringList{"tagliate", "supera 20 MB"};
        // The file is exactly as long as the byte limit, so no size warning is given. The CR ends
        // the first line after one letter, and the NULs behind it form a second line that is cut.
        QTest::newRow("20 MB whole") << QByteArray("a\r") << qint64(textByteLimit) << -1 << 2 << 1
                                     << QStringList{"tagliate"};
    }
    void readingKeepsToBounds() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, nulsAfter);
        QFETCH(int, maxLines);
        QFETCH(int, lineCount);
        QFETCH(int, firstLineLength);
        QFETCH(QStringList, warnings);
        StationFixture station;
        station.writeFile(QStringLiteral("mail/00000001.MES"), bytes);
        // Resizing makes the file longer without the test having to build 200 MB in memory; the
        // added bytes read as NULs.
        if (nulsAfter > 0)
            QVERIFY(QFile::resize(station.folder() + QStringLiteral("/mail/00000001.MES"), nulsAfter));
        const Result<TextLines> text = readMessageLines(station.folder(), messageTextPath(1), maxLines);
        // Cut or partly read texts are successes with warnings, not failures.
        QVERIFY2(text.ok(), qPrintable(text.errorMessage()));
        QCOMPARE(text.value().lines.size(), lineCount);
        QCOMPARE(text.value().lines[0].size(), firstLineLength);
        // The sizes are compared first because a mismatch ends the test here, so the loop below
        // cannot index past the warnings received.
        QCOMPARE(text.value().warnings.size(), warnings.size());
        for (qsizetype i = 0; i < warnings.size(); ++i)
            QVERIFY2(text.value().warnings[i].contains(warnings[i]), qPrintable(text.value().warnings[i]));
    }

    // Only a regular file inside the station is a message text.
    void textsThatAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("folder") << "folder"
                                << "non è un file normale";
        // Opening a FIFO for reading normally waits until someone opens it for writing. The reader
        // has to refuse it without waiting, or this row would hang.
        QTest::newRow("FIFO") << "fifo"
                              << "non è un file normale";
        QTest::newRow("link to a file outside") << "outside file"
                                                << "non è un file della stazione";
        // Where the link leads is judged before what it leads to: a FIFO outside gets the same
        // answer as a file outside, not the one about regular files.
        QTest::newRow("link to a FIFO outside") << "outside FIFO"
                                                << "non è un file della stazione";
        QTest::newRow("link to a folder outside") << "outside folder"
                                                  << "non è un file della stazione";
        QTest::newRow("another name of a file outside")
            << "hard link outside"
            << "ha anche un altro nome (collegamento fisico): non lo leggo";
        // Refused even though both names are in the station: a file's link count tells that
        // another name exists, not where it is.
        QTest::newRow("two names inside the station")
            << "hard link inside"
            << "ha anche un altro nome (collegamento fisico): non lo leggo";
    }
    void textsThatAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        StationFixture station;
        QVERIFY(QDir().mkpath(station.folder() + QStringLiteral("/mail")));
        const QString path = station.folder() + QStringLiteral("/mail/00000001.MES");
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("outside file"))
            QVERIFY(QFile::link(decoyFileOutside(), path));
        else if (kind == QLatin1String("outside FIFO"))
            QVERIFY(QFile::link(decoyFifoOutside(), path));
        else if (kind == QLatin1String("outside folder"))
            QVERIFY(QFile::link(decoyFolderOutside(), path));
        else if (kind == QLatin1String("hard link outside"))
            QCOMPARE(::link(QFile::encodeName(decoyFileOutside()).constData(),
                            QFile::encodeName(path).constData()),
                     0);
        else {
            station.writeFile(QStringLiteral("archive/kept.txt"), "ciao\r\n");
            QCOMPARE(
                ::link(QFile::encodeName(station.folder() + QStringLiteral("/archive/kept.txt")).constData(),
                       QFile::encodeName(path).constData()),
                0);
        }
        // Both ways of reading, listing and sheet, must refuse with the same message, so that
        // neither limit opens a path around the check.
        for (const int maxLines : {-1, 36}) {
            const Result<TextLines> text = readMessageLines(station.folder(), messageTextPath(1), maxLines);
            QVERIFY(!text.ok());
            QCOMPARE(text.errorMessage(),
                     QStringLiteral("Il testo del messaggio mail\\00000001.MES ") + problem);
        }
        QVERIFY(decoyIntact());
    }

    // The writer tablino-feed uses never writes through a link: a text's name that is a link becomes a
    // file of its own, and a directory that is a link, has another name or is a device is refused; the
    // decoy each link leads to keeps its bytes.
    void writerNeverWritesThroughALink_data() {
        QTest::addColumn<QString>("linked");
        QTest::addColumn<bool>("sent");
        QTest::newRow("text a link out of the station") << "text" << true;
        QTest::newRow("directory a link out of the station") << "directory" << false;
        QTest::newRow("directory another name of a file outside") << "directory hard link" << false;
        QTest::newRow("directory a device") << "directory device" << false;
    }
    void writerNeverWritesThroughALink() {
        QFETCH(QString, linked);
        QFETCH(bool, sent);
        StationFixture station;
        // The folders are made here because the links and the device must be in place before the
        // writer runs.
        QVERIFY(QDir().mkpath(station.folder() + QStringLiteral("/mail")));
        QVERIFY(QDir().mkpath(station.folder() + QStringLiteral("/system")));
        const QString text = station.folder() + QStringLiteral("/mail/00000007.MES");
        const QString directory = station.folder() + QStringLiteral("/system/nodaria.dms");
        // One case is set up per row. The device is the last of the chain, so mknod is tried only
        // when no other kind matched, and the skip after its failure concerns that row alone.
        if (linked == QLatin1String("text"))
            QVERIFY(QFile::link(decoyFileOutside(), text));
        else if (linked == QLatin1String("directory"))
            QVERIFY(QFile::link(decoyFileOutside(), directory));
        else if (linked == QLatin1String("directory hard link"))
            QCOMPARE(::link(QFile::encodeName(decoyFileOutside()).constData(),
                            QFile::encodeName(directory).constData()),
                     0);
        // A null device of the test's own (the numbers of /dev/null): what an append gave it would be lost.
        else if (::mknod(QFile::encodeName(directory).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("a device cannot be made here (it needs root): the directory as a device is not tried");
        // Number 7 gives mail\00000007.MES, the name the link was put under; with another number
        // the writer would not meet it.
        OutgoingMessage message{7,
                                QStringLiteral("ALL"),
                                QStringLiteral("ITA"),
                                QStringLiteral("IW1QXY"),
                                QStringLiteral("Prova"),
                                QStringLiteral("Riga 1")};
        const Result<qint32> result = sendMessage(station.folder(), message);
        QCOMPARE(result.ok(), sent);
        if (sent) {
            // isSymLink looks at the name itself and not at its target, so this shows that the
            // link was replaced. Reading the text back then shows that the new file holds the
            // message.
            QVERIFY(!QFileInfo(text).isSymLink());
            QCOMPARE(readMessageLines(station.folder(), messageTextPath(7)).value().lines,
                     QStringList{"Riga 1"});
        } else {
            QCOMPARE(result.failure().kind, FailureKind::NotStationFile);
        }
        QVERIFY(decoyIntact());
    }

    // The text's name swapped, over and over, between a file of the station and a link to a file
    // outside: a read gives the station's file or refuses, and never reads the file outside.
    void swappedNameNeverLeadsOutside() {
        StationFixture station;
        // The text exists before the thread starts, so the first read already finds something
        // under the name.
        station.writeFile(QStringLiteral("mail/00000001.MES"), "della stazione\r\n");
        // The names are encoded before the thread starts, which then only reads them. It holds
        // them by reference, so it must be joined before this function returns.
        const QByteArray text = QFile::encodeName(station.folder() + QStringLiteral("/mail/00000001.MES"));
        const QByteArray spareText = QFile::encodeName(station.folder() + QStringLiteral("/mail/text"));
        const QByteArray spareLink = QFile::encodeName(station.folder() + QStringLiteral("/mail/link"));
        const QByteArray outside = QFile::encodeName(decoyFileOutside());
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            // A new file and a new link renamed in turn over the text's name: it is always one of them.
            // Each is held a moment, giving up the processor, so that a reader sharing it (a loaded
            // machine, an emulator) meets both and not only the one that takes longer to make.
            while (!stop) {
                // The file is filled under a spare name and renamed when complete. Since rename
                // replaces the target in one step, a reader cannot find the name missing or the
                // text half written.
                const int made = ::open(spareText.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (made >= 0) {
                    // 16 is the length of the text with its CR LF: 14 characters and 2.
                    [[maybe_unused]] const ssize_t written = ::write(made, "della stazione\r\n", 16);
                    ::close(made);
                }
                ::rename(spareText.constData(), text.constData());
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                ::symlink(outside.constData(), spareLink.constData());
                ::rename(spareLink.constData(), text.constData());
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        int read = 0, refused = 0;
        for (int attempt = 0; attempt < 3000; ++attempt) {
            const Result<TextLines> lines = readMessageLines(station.folder(), messageTextPath(1));
            if (lines.ok()) {
                ++read;
                // A successful read must give exactly the station's line. Anything else, even an
                // empty text, fails the test.
                if (lines.value().lines != QStringList{QStringLiteral("della stazione")}) {
                    // QFAIL returns from the function, and destroying a std::thread that is still
                    // joinable ends the whole program, so the swapper is stopped and joined first.
                    stop = true;
                    swapper.join();
                    QFAIL(qPrintable(lines.value().lines.join(QLatin1Char('|'))));
                }
            } else {
                ++refused;
            }
        }
        // The swapping must be over before the decoy is compared and before the fixture goes away
        // with its folder.
        stop = true;
        swapper.join();
        QVERIFY(decoyIntact());
        // Both names were met, or the race was never run.
        QVERIFY2(read > 0 && refused > 0,
                 qPrintable(QStringLiteral("%1 read, %2 refused").arg(read).arg(refused)));
    }

    // The mail folder's listing is kept while the folder stays as it was: a text spelled in a way no
    // likely spelling gives is found once it comes, and not after it goes.
    void awaitedTextIsFoundWhenItComes() {
        StationFixture station;
        station.writeFile(QStringLiteral("mail/00000001.MES"), "riga\r\n");
        const QString mail = station.folder() + QStringLiteral("/mail");
        // A failed comparison in here is recorded but returns only from the lambda; the test
        // itself goes on.
        const auto settle = [&] {
            // Unchanged for a minute, as far as its time says: its listing is kept.
            const timespec aMinuteAgo{::time(nullptr) - 60, 0};
            // The two entries are the access time and the modification time; the folder's is set,
            // not the text's.
            const timespec times[2] = {aMinuteAgo, aMinuteAgo};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(mail).constData(), times, 0), 0);
        };
        settle();
        // This search finds nothing and leaves a listing without message 5, which the next search
        // must not rely on.
        QVERIFY(!messageTextFile(station.folder(), 5));
        // Creating a file sets the folder's modification time to now, which differs from the
        // minute-old one and shows that the kept listing is out of date.
        station.writeFile(QStringLiteral("mail/00000005.mEs"), "riga\r\n");
        QCOMPARE(messageTextFile(station.folder(), 5),
                 std::optional<QString>(mail + QStringLiteral("/00000005.mEs")));
        // The folder is made to look old again so that the listing with the new text is kept;
        // removing the file then has to outdate it in the same way.
        settle();
        QVERIFY(messageTextFile(station.folder(), 5));
        QVERIFY(QFile::remove(mail + QStringLiteral("/00000005.mEs")));
        QVERIFY(!messageTextFile(station.folder(), 5));
    }

    void linkWithinTheStationIsRead() {
        StationFixture station;
        station.writeFile(QStringLiteral("archive/kept.txt"), "ciao\r\n");
        QVERIFY(QDir().mkpath(station.folder() + QStringLiteral("/mail")));
        // The target is relative, so it is resolved from the mail folder that holds the link: up
        // to the station, then into archive. Links are accepted when they end inside the station.
        QVERIFY(QFile::link(QStringLiteral("../archive/kept.txt"),
                            station.folder() + QStringLiteral("/mail/00000001.MES")));
        QCOMPARE(readMessageLines(station.folder(), messageTextPath(1)).value().lines, QStringList{"ciao"});
    }

    void namesMatchedRegardlessOfCase_data() {
        QTest::addColumn<QString>("textFile");
        QTest::addColumn<QString>("directoryFile");
        QTest::newRow("one case each") << "MAIL/00000123.mes"
                                       << "System/NODARIA.DMS";
        QTest::newRow("capitalised") << "Mail/00000123.Mes"
                                     << "system/Nodaria.dms";
        QTest::newRow("any other mix") << "mAiL/00000123.mEs"
                                       << "sYsTem/NodAria.DmS";
    }

    void namesMatchedRegardlessOfCase() {
        QFETCH(QString, textFile);
        QFETCH(QString, directoryFile);
        StationFixture station;
        // Neighbours in the same odd spelling are not taken for the message's own text.
        const QString folder = textFile.section(QLatin1Char('/'), 0, 0);
        station.writeFile(folder + QStringLiteral("/00000122.mEs"), "prima\r\n");
        station.writeFile(textFile, "ciao\r\n");
        station.writeFile(folder + QStringLiteral("/00000124.mEs"), "dopo\r\n");
        // The path comes back as spelled on disk, not as asked for. On a file system that tells
        // case apart, the name mail/00000123.MES would open nothing here.
        QCOMPARE(stationFilePath(station.folder(), messageTextPath(123)),
                 QDir(station.folder()).filePath(textFile));
        QCOMPARE(readMessageLines(station.folder(), messageTextPath(123)).value().lines, QStringList{"ciao"});
        station.writeFile(directoryFile, encodeRecord({5, "ALL", "", "", ""}));
        MessageDirectory directory(station.folder());
        // record(1) is the first place in the file, while 5 is the message number stored there;
        // the two need not agree.
        QCOMPARE(directory.record(1).value().number, 5);
    }

    void missingTextSaysWhich() {
        StationFixture station;
        const Result<TextLines> lines = readMessageLines(station.folder(), messageTextPath(123));
        QVERIFY(!lines.ok());
        QCOMPARE(lines.errorMessage(),
                 QStringLiteral("Il testo del messaggio mail\\00000123.MES non esiste"));
        // For a missing text stationFilePath still gives a path, so getting one does not mean that
        // the file exists.
        QVERIFY(!QFileInfo(stationFilePath(station.folder(), messageTextPath(123))).exists());
    }

    void hostPathWhenNothingExists() {
        // With nothing on disk to match, the name keeps its spelling and only the backslash
        // becomes a slash.
        QCOMPARE(stationFilePath(QStringLiteral("/nowhere"), QStringLiteral("mail\\00000001.MES")),
                 QStringLiteral("/nowhere/mail/00000001.MES"));
    }

    // Lines and columns are counted from zero: prociv[18] is the nineteenth line, and mid(47, 2)
    // takes columns 47 and 48. The fields have no labels to search for, so a sample shifted by one
    // line or column would be read wrongly.
    void samplesLaidOutByPosition() {
        StationFixture station;
        QVERIFY(createDemoStation(station.folder()).ok());
        const QStringList prociv = readMessageLines(station.folder(), messageTextPath(1)).value().lines;
        QCOMPARE(prociv.size(), 36);
        QCOMPARE(prociv[18], QStringLiteral("C.O.M. Nizza Monferrato")); // DA
        const QStringList rally = readMessageLines(station.folder(), messageTextPath(2)).value().lines;
        QCOMPARE(rally[1].mid(47, 2), QStringLiteral("03"));         // sheet
        QCOMPARE(rally[3].mid(47, 2), QStringLiteral("07"));         // stage
        QCOMPARE(rally[5].mid(8, 10), QStringLiteral("12/05/2024")); // date
        QCOMPARE(rally[9].mid(16, 2), QStringLiteral("10"));         // car 1, row F hours
        // The race number is set to the right of its three columns, with spaces before it.
        QCOMPARE(rally[11].mid(4, 3), QStringLiteral("  7"));        // car 1, race number
        QCOMPARE(rally[13].mid(37, 1), QStringLiteral("6"));         // car 1, row T fraction
        QCOMPARE(rally.size(), 30);
        // The end mark stands in the same three columns as car 1's race number, 18 lines further
        // down: three blocks of six lines, 11 + 3 * 6 = 29.
        QCOMPARE(rally[29].mid(4, 3), QStringLiteral("LEF")); // end mark in block 4
        QCOMPARE(loadSettings(station.folder()).value().destinations, QStringLiteral("ALL"));
        MessageDirectory directory(station.folder());
        QCOMPARE(cleanField(directory.record(4).value().sender), QStringLiteral("QX0ABC"));
    }

    void encodingRoundTrip() {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = static_cast<char>(i);
        // Each of the 256 byte values must survive decoding and encoding, including NUL and those
        // without a character in Windows-1252. Otherwise a text read and written again would
        // change.
        QCOMPARE(encode1252(decode1252(all)), all);
        // A character that Windows-1252 lacks becomes one question mark; encoding does not fail or
        // drop it.
        QCOMPARE(encode1252(QStringLiteral("\u4e2d")), QByteArray("?"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class is declared in this
// source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestMessageDirectory)
#include "test_messagedirectory.moc"
