/*
 * Checks how the lines of a rally message become a RallySheetData. Helpers build the message as
 * fixed-column lines, with values derived from the car number so that a value read from the wrong
 * block or column shows up. The tests then either pass these lines straight to rallySheetFromLines
 * or write them as a file into a StationFixture folder and read that back. They cover the
 * five-block limit, the LEF end mark, column edges, spaces, and the warnings for absent or short
 * files.
 */
#include "fixtures.h"

#include "station/nodaria/text1252.h"
#include "station/rallydata.h"

#include <QtTest>

#include <utility>

using namespace tablino;

namespace {

// A line holding each text from its column on (columns counted from 1).
QString placed(std::initializer_list<std::pair<int, QString>> parts) {
    QString line;
    for (const auto& [column, text] : parts) {
        // Pads with spaces up to the column before the text, because replace() does nothing when
        // its start lies beyond the end of the string. For column 43 after "F", the line grows to
        // 42 characters and the text lands at index 42. leftJustified does not cut a line that is
        // already longer.
        line = line.leftJustified(column - 1, QLatin1Char(' '));
        line.replace(column - 1, text.size(), text);
    }
    return line;
}

QString two(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Car k (from 1) has values that name it: hours 1k, race number "k0 " etc.
QStringList carBlock(int k) {
    // Six lines per car: a separator, F, its second note, I, its second note, T. The race number
    // stands in columns 5 to 7 of the fourth line, the same place where LEF ends the message.
    const QString n = QString::number(k);
    return {
        placed({{1, QStringLiteral("----")}}),
        placed({{1, "F"},
                {17, two(10 + k)},
                {24, two(20 + k)},
                {31, two(30 + k)},
                {38, n},
                {43, "partenza " + n}}),
        placed({{1, "F"}, {43, "nota F " + n}}),
        placed({{1, "I"}, {5, n + "0 "}, {17, two(40 + k)}, {24, two(50 + k)}, {43, "arrivo " + n}}),
        placed({{1, "I"}, {43, "nota I " + n}}),
        placed({{1, "T"}, {17, two(k)}, {24, two(k + 1)}, {31, two(k + 2)}, {38, n}, {43, "tempo PS " + n}}),
    };
}

QStringList heading() {
    return {
        QStringLiteral("RALLY DELLE COLLINE"),
        placed({{1, "Foglio N."}, {48, "03"}}),
        QString(),
        placed({{1, "Crono stop PS N."}, {48, "07"}}),
        QString(),
        placed({{1, "Data:"}, {9, "12/05/2024"}}),
        placed({{5, "N."}, {17, "hh"}}),
        QString(),
    };
}

QStringList withCars(int cars) {
    QStringList lines = heading();
    for (int k = 1; k <= cars; ++k)
        lines += carBlock(k);
    return lines;
}

// Car blocks 1 .. before-1 complete, then block `before` ending at the end mark.
QStringList endMarkIn(int block) {
    QStringList lines = withCars(block - 1);
    const QStringList last = carBlock(block);
    lines << last[0] << last[1] << last[2] << placed({{5, "LEF"}});
    return lines;
}

// Every line, the last included, ends in CR LF.
QByteArray fileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encode1252(line) + "\r\n";
    return bytes;
}

// Written with a backslash, while the tests create the file as mail/00000123.MES: the reader has
// to find it from this form, and its warning quotes the path unchanged.
const QString textPath = QStringLiteral("mail\\00000123.MES");

} // namespace

class TestRallyData : public QObject {
    Q_OBJECT

  private slots:
    void sheetOfMessage_data();
    void sheetOfMessage();
    void blockValuesFromTheirColumns();
    void missingFileGivesEmptySheet();
    void shortFileSaysWhatIsMissing();
    void readsHostPath();
};

// The values of each row must follow the order of the columns, and the column names and types must
// match the QFETCH calls in sheetOfMessage().
void TestRallyData::sheetOfMessage_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("raceNumbers"); // one per block read
    QTest::addColumn<int>("completeBlocks");
    QTest::addColumn<QString>("sheetNumber");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("lastFHours");

    // The trailing space belongs to the value: race numbers are compared as the three columns
    // read, untrimmed.
    const QStringList fiveCars{"10 ", "20 ", "30 ", "40 ", "50 "};
    QStringList sixCars = withCars(6);
    sixCars << placed({{5, "LEF"}});
    QTest::newRow("five complete blocks, sixth car ignored") << sixCars << fiveCars << 5 << "03"
                                                             << "12/05/2024"
                                                             << "15";

    // The block holding the end mark still counts as a block, with an empty race number and not
    // complete. Its row F was read before the mark, hence hours 10 + 1 = 11.
    QTest::newRow("end mark in block 1") << endMarkIn(1) << QStringList{""} << 0 << "03"
                                         << "12/05/2024"
                                         << "11";
    QTest::newRow("end mark in block 3") << endMarkIn(3) << QStringList{"10 ", "20 ", ""} << 2 << "03"
                                         << "12/05/2024"
                                         << "13";

    // Columns 5 to 7 now hold " LE", which is not the mark, so reading goes on. The text stops
    // after 18 lines, yet all five blocks come out complete, the last three empty; that is why the
    // last F hours are empty too.
    QStringList offByOne = endMarkIn(2);
    offByOne.last() = placed({{6, "LEF"}});
    QTest::newRow("LEF one column right is a race number")
        << offByOne << QStringList{"10 ", " LE", "", "", ""} << 5 << "03"
        << "12/05/2024"
        << "";

    QStringList lowerCase = endMarkIn(2);
    lowerCase.last() = placed({{5, "lef"}});
    QTest::newRow("lower-case lef is a race number")
        << lowerCase << QStringList{"10 ", "lef", "", "", ""} << 5 << "03"
        << "12/05/2024"
        << "";

    // Only two characters remain from column 5 on, so the value is the shorter "LE", without
    // padding.
    QStringList endsEarly = endMarkIn(2);
    endsEarly.last() = QStringLiteral("    LE");
    QTest::newRow("fourth line ending at column 6 is a race number")
        << endsEarly << QStringList{"10 ", "LE", "", "", ""} << 5 << "03"
        << "12/05/2024"
        << "";

    // Index 1 has its only character in column 48, the last one on the line, and must still give
    // "4". Index 5 is the date line; blank, it gives an empty date without disturbing the blocks.
    QStringList shortLines = withCars(5);
    shortLines[1] = QString(47, QLatin1Char(' ')) + QLatin1Char('4');
    shortLines[5] = QString();
    QTest::newRow("48-byte line 2, blank line 6") << shortLines << fiveCars << 5 << "4"
                                                  << ""
                                                  << "15";

    QStringList spaced = endMarkIn(2);
    // Index 8 + 3 is the fourth line of block 1, after the eight heading lines.
    spaced[8 + 3] = placed({{1, "I"}, {5, "  7"}});
    QTest::newRow("spaces kept") << spaced << QStringList{"  7", ""} << 1 << "03"
                                 << "12/05/2024"
                                 << "12";
}

void TestRallyData::sheetOfMessage() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, raceNumbers);
    QFETCH(int, completeBlocks);
    QFETCH(QString, sheetNumber);
    QFETCH(QString, date);
    QFETCH(QString, lastFHours);

    StationFixture station;
    station.writeFile(QStringLiteral("mail/00000123.MES"), fileBytes(lines));
    const RallySheetData sheet = readRallySheet(station.folder(), textPath);

    QCOMPARE(sheet.sheetNumber, sheetNumber);
    QCOMPARE(sheet.stageNumber, QStringLiteral("07"));
    QCOMPARE(sheet.date, date);
    QStringList read;
    for (const RallyCarBlock& block : sheet.blocks)
        read << block.raceNumber;
    // Comes before last() below: every row expects at least one block, so an empty list fails here
    // and the test returns.
    QCOMPARE(read, raceNumbers);
    // Only the final block can be incomplete, since the end mark stops the reading there.
    for (int k = 0; k < sheet.blocks.size(); ++k)
        QCOMPARE(sheet.blocks[k].complete, k < completeBlocks);

    const RallyCarBlock& last = sheet.blocks.last();
    QCOMPARE(last.fHours, lastFHours);
    if (!last.complete) {
        // Row F and its second note only.
        QCOMPARE(last.fSecondNote, QStringLiteral("nota F %1").arg(sheet.blocks.size()));
        QVERIFY(last.iHours.isEmpty() && last.iNote.isEmpty() && last.tHours.isEmpty() &&
                last.tNote.isEmpty());
    }
}

void TestRallyData::blockValuesFromTheirColumns() {
    // No file is involved here. Index 3 is car 4, so F reads 14, 24, 34 and T reads 04, 05, 06.
    const RallySheetData sheet = rallySheetFromLines(withCars(5));
    QCOMPARE(sheet.blocks.size(), rallyBlockCount);
    const RallyCarBlock& car = sheet.blocks[3];
    QCOMPARE(car.fHours, QStringLiteral("14"));
    QCOMPARE(car.fMinutes, QStringLiteral("24"));
    QCOMPARE(car.fSeconds, QStringLiteral("34"));
    QCOMPARE(car.fFraction, QStringLiteral("4"));
    QCOMPARE(car.fNote, QStringLiteral("partenza 4"));
    QCOMPARE(car.fSecondNote, QStringLiteral("nota F 4"));
    QCOMPARE(car.raceNumber, QStringLiteral("40 "));
    QCOMPARE(car.iHours, QStringLiteral("44"));
    QCOMPARE(car.iMinutes, QStringLiteral("54"));
    QCOMPARE(car.iNote, QStringLiteral("arrivo 4"));
    QCOMPARE(car.iSecondNote, QStringLiteral("nota I 4"));
    QCOMPARE(car.tHours, QStringLiteral("04"));
    QCOMPARE(car.tMinutes, QStringLiteral("05"));
    QCOMPARE(car.tSeconds, QStringLiteral("06"));
    QCOMPARE(car.tFraction, QStringLiteral("4"));
    QCOMPARE(car.tNote, QStringLiteral("tempo PS 4"));
}

void TestRallyData::missingFileGivesEmptySheet() {
    StationFixture station;
    // Nothing was written to the folder, yet the sheet still carries its full number of blocks,
    // all empty, beside the warning.
    const RallySheetData sheet = readRallySheet(station.folder(), textPath);
    QVERIFY(sheet.sheetNumber.isEmpty());
    QVERIFY(sheet.date.isEmpty());
    QCOMPARE(sheet.blocks.size(), rallyBlockCount);
    for (const RallyCarBlock& block : sheet.blocks)
        QVERIFY(block.raceNumber.isEmpty() && block.fHours.isEmpty() && block.tNote.isEmpty());
    QVERIFY(sheet.warning.contains(QStringLiteral("non esiste")));
}

void TestRallyData::shortFileSaysWhatIsMissing() {
    StationFixture station;
    QStringList lines = withCars(2);
    // Two cars make 8 + 12 = 20 lines; without the last one 19 remain, the count the warning must
    // give.
    lines.removeLast(); // row T of car 2 missing
    station.writeFile(QStringLiteral("mail/00000123.MES"), fileBytes(lines));
    const RallySheetData sheet = readRallySheet(station.folder(), textPath);
    QCOMPARE(sheet.blocks[1].fHours, QStringLiteral("12"));
    QVERIFY(sheet.blocks[1].tHours.isEmpty());
    QCOMPARE(sheet.warning,
             QStringLiteral("Il testo del messaggio mail\\00000123.MES ha solo 19 righe su 38"));

    // A message that ends at its end mark needs nothing more.
    station.writeFile(QStringLiteral("mail/00000123.MES"), fileBytes(endMarkIn(3)));
    // This text has only 8 + 12 + 4 = 24 lines, but the end mark in block 3 makes it whole, so the
    // count of 38 no longer applies.
    QVERIFY(readRallySheet(station.folder(), textPath).warning.isEmpty());
}

void TestRallyData::readsHostPath() {
    StationFixture station;
    station.writeFile(QStringLiteral("rally.txt"), fileBytes(endMarkIn(4)));
    // Takes one full host path instead of a station folder and a station path.
    const RallySheetData sheet = readRallySheetFromFile(station.folder() + QStringLiteral("/rally.txt"));
    QCOMPARE(sheet.blocks.size(), 4);
    QCOMPARE(sheet.blocks[2].raceNumber, QStringLiteral("30 "));
    QVERIFY(sheet.warning.isEmpty());
}

// No test here draws anything, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestRallyData)
#include "test_rallydata.moc"
