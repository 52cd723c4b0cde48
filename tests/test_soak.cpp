// The real server cycle, tick after tick, over a feed that behaves like a busy bulletin board:
// bursts, records written in two parts, late and missing texts, purges and packed rewrites, a
// directory gone or empty for a tick, duplicate numbers, hostile fields, and a PDF folder that
// fails for a while. What was printed is checked against what the feed wrote.
#include "printingfixture.h"
#include "station/stationwriter.h"
#include "uitesting.h"
#include "windows/mainwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QtTest>

#include <random>

using namespace tablino;

namespace {

constexpr int messagesToSoak = 2000;
constexpr qint64 tickMs = 5000;
QtMessageHandler previousHandler = nullptr;

// What the rules print a destination as, for a sender other than the station: "" for nothing.
// An empty destination is a field of NULs, which keeps one NUL and so matches nothing.
QString expectedKind(const QString& destination) {
    // This has to come before the last line: contains() is true for an empty string, so an empty
    // destination would otherwise come out as TESTO.
    if (destination.isEmpty())
        return QString();
    const QString upper = destination.toUpper();
    if (upper == QLatin1String("PROCIV"))
        return QStringLiteral("PROCIV");
    if (upper == QLatin1String("RALLY"))
        return QStringLiteral("RALLY");
    // Asks whether the destination is a piece of "  ALL", not the reverse: "LL" and "all" give
    // TESTO, while "RALLY2" and "SYSOP" give nothing.
    return QStringLiteral("  ALL").contains(upper) ? QStringLiteral("TESTO") : QString();
}

// One printed PDF: its number and kind from the name "NNNNNNNN-KIND[-copy].pdf".
struct PrintedPage {
    qint32 number;
    QString kind;
};

// The name "00000012-TESTO-2.pdf" splits into 00000012, TESTO and 2, and gives number 12 and kind
// TESTO. The copy part is dropped, so two prints of one number look alike. A name must hold a
// dash, as at(1) needs a second part.
PrintedPage fromFileName(const QString& name) {
    const QStringList parts = name.chopped(4).split(QLatin1Char('-'));
    return {parts.at(0).toInt(), parts.at(1)};
}

// Plays the bulletin board: it writes directory and texts, breaks and mends the PDF folder, and
// notes in expected_ what ought to be printed. Its choices come from one random generator, the
// tick count and, in rewrite, how far the cycle has come, so a seed gives the same run again as
// long as the cycle behaves the same.
class BusyFeed {
  public:
    BusyFeed(StationFixture& station, const QString& pdfFolder, quint32 seed)
        : station_(station)
        , pdfFolder_(pdfFolder)
        , random_(seed) {}

    int written() const { return written_; }
    // How often each kind of trouble came, for the report.
    QString troubles() const {
        return QStringLiteral("%1 in two parts, %2 late texts, %3 never, %4 rewrites, %5 gone for a tick, %6 "
                              "duplicates, %7 PDF folder faults")
            .arg(halves_)
            .arg(late_)
            .arg(never_)
            .arg(rewrites_)
            .arg(gone_)
            .arg(duplicates_)
            .arg(faults_);
    }
    bool pdfFolderBroken() const { return brokenTicks_ > 0; }
    // During a fault the earlier PDFs lie under the ".via" name, while a plain file holds the
    // usual one. Listing there keeps them in the count.
    QString pdfListingFolder() const {
        return brokenTicks_ > 0 ? pdfFolder_ + QStringLiteral(".via") : pdfFolder_;
    }
    // number -> kinds the rules print for the records carrying it
    const QMap<qint32, QStringList>& expected() const { return expected_; }

    // What NODARIA does before one tick; `examined` is how far the cycle has come.
    void step(qint64 examined) {
        // The order matters. Due texts are written even on a tick that ends early, and the rest of
        // a split record goes in before any new one, or the records after it would start at the
        // wrong byte. These steps still run once the messages are used up, so late texts and
        // repairs are finished while the test waits for quiet.
        ++tick_;
        for (auto late = lateTexts_.begin(); late != lateTexts_.end();) {
            if (late->first <= tick_) {
                writeText(late->second);
                late = lateTexts_.erase(late);
            } else {
                ++late;
            }
        }
        // Putting the directory back takes up the whole tick. The countdown of a broken PDF folder
        // stands still meanwhile, so that fault lasts one cycle longer.
        if (!restoreDirectory_.isNull()) {
            station_.writeFile(QStringLiteral("system/nodaria.dms"), restoreDirectory_);
            restoreDirectory_ = QByteArray();
            return;
        }
        if (!secondHalf_.isEmpty()) {
            station_.appendToDirectory(secondHalf_);
            secondHalf_.clear();
        }
        // With 3 ticks set, the cycle runs three times without the folder: on the tick that broke
        // it and on the next two. The third countdown mends it before the cycle runs.
        if (brokenTicks_ > 0 && --brokenTicks_ == 0)
            mendPdfFolder();
        if (written_ >= messagesToSoak)
            return;
        // Out of 100 rolls, 35 write nothing, 40 one record, 10 a burst, 4 a split record, 2 a
        // rewrite, 1 a missing directory, 1 an empty one, 3 a duplicate and 1 a broken PDF folder.
        // The last 3, and the fault's roll while a fault is under way, send a plain record.
        const int roll = pick(0, 99);
        if (roll < 35)
            return;
        if (roll < 75)
            return send(false);
        if (roll < 85) {
            for (int i = pick(3, 8); i > 0 && written_ < messagesToSoak; --i)
                send(false);
            return;
        }
        if (roll < 89)
            return send(true);
        if (roll < 91)
            return rewrite(examined);
        if (roll < 92)
            return goneForATick(true);
        if (roll < 93)
            return goneForATick(false);
        if (roll < 96)
            return duplicateLast();
        if (roll < 97 && brokenTicks_ == 0)
            return breakPdfFolder(pick(3, 12));
        send(false);
    }

  private:
    int pick(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(random_); }
    template <std::size_t n> QString oneOf(const char* const (&choices)[n]) {
        return QString::fromUtf8(choices[pick(0, int(n) - 1)]);
    }

    QByteArray directory() const {
        QFile file(QDir(station_.folder()).filePath(QStringLiteral("system/nodaria.dms")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeText(qint32 number) {
        const QString text =
            QStringLiteral("Testo del messaggio %1\nvirgole, \"virgolette\"; fine").arg(number);
        if (!writeMessageText(station_.folder(), number, text))
            qFatal("cannot write a text");
    }

    DirectoryRecord newRecord() {
        // Repeated entries weight the draw. Of the 17, 6 print as TESTO ("ALL" four times, "LL"
        // and "all"), 3 as PROCIV, 2 as RALLY and 6 as nothing.
        static const char* const destinations[] = {"ALL",   "ALL",   "ALL",    "ALL",   "PROCIV", "PROCIV",
                                                   "RALLY", "RALLY", "prociv", "SYSOP", "SYSOP",  "IK1ABC",
                                                   "LL",    "A,\"B", "RALLY2", "",      "all"};
        static const char* const senders[] = {"IW1QXY", "IW1QXY", "IK2\"X,Y", "QX0ABC",
                                              "qx0abc", "I\r\nZ", "IZ1AA"};
        static const char* const titles[] = {"Frana a Bardonecchia",
                                             "uno, due, \"tre\"",
                                             "riga\r\nriga",
                                             "=1+1",
                                             "\t\x07\x1b",
                                             "Città è così",
                                             "",
                                             "%41 %%"};
        // Items in braces are evaluated from left to right, so the three draws come in a fixed
        // order and a seed repeats the same records.
        return {++lastNumber_, oneOf(destinations), QStringLiteral("ITA"), oneOf(senders), oneOf(titles)};
    }

    // Kinds are added to the number's list, so a duplicated PROCIV record leads to two PROCIV
    // pages. A record from QX0ABC, in capitals or not, adds nothing.
    void expect(const DirectoryRecord& record, bool textComes) {
        const QString kind = expectedKind(record.destination);
        const bool own = record.sender.toUpper() == QLatin1String("QX0ABC");
        if (!kind.isEmpty() && !own && textComes)
            expected_[record.number] << kind;
    }

    void send(bool inTwoParts) {
        const DirectoryRecord record = newRecord();
        // Fates 0 to 84 have the text written before the record, 85 to 91 get it 1 to 5 ticks
        // later, 92 to 96 get it 8 to 90 ticks later, and 97 to 99 never. At 5 s a tick the
        // longest wait is 450 s on the test's clock.
        const int fate = pick(0, 99);
        const bool textComes = fate < 97;
        if (fate < 85)
            writeText(record.number);
        else if (fate < 92)
            lateTexts_.append({tick_ + pick(1, 5), record.number});
        else if (fate < 97)
            lateTexts_.append({tick_ + pick(8, 90), record.number});
        late_ += fate >= 85 && textComes;
        never_ += !textComes;
        textFate_[record.number] = textComes;
        lastRecord_ = record;
        expect(record, textComes);
        ++written_;
        const QByteArray bytes = encodeRecord(record);
        if (!inTwoParts)
            return station_.appendToDirectory(bytes);
        ++halves_;
        // Both parts get at least one byte, so this tick's cycle finds an incomplete record at the
        // end of the directory. The next step adds the rest.
        const int cut = pick(1, recordLength - 1);
        station_.appendToDirectory(bytes.left(cut));
        secondHalf_ = bytes.mid(cut);
    }

    // NODARIA sends a record again under the same number.
    void duplicateLast() {
        if (lastRecord_.number == 0 || !secondHalf_.isEmpty())
            return send(false);
        // The text goes with the number: where it never comes, neither record is expected, and
        // where it is late, both wait for it.
        expect(lastRecord_, textFate_.value(lastRecord_.number));
        ++written_;
        ++duplicates_;
        station_.appendToDirectory(encodeRecord(lastRecord_));
    }

    // Old records, all examined already, removed; a few new ones appended in the same write.
    void rewrite(qint64 examined) {
        QByteArray bytes = directory();
        // Removing a record the cycle has not looked at yet would lose a page that expected_
        // already counts, hence the limit.
        qint64 cut = qMin<qint64>(pick(1, 200), examined);
        // Two records of one number are never parted: which of them was examined is not known by number.
        while (cut > 0 && (cut + 1) * recordLength <= bytes.size() &&
               recordNumber(bytes.constData() + (cut - 1) * recordLength) ==
                   recordNumber(bytes.constData() + cut * recordLength))
            --cut;
        // With numbers 7, 8, 8, 9 and a cut of 2, the border falls between the two 8s and moves
        // back to 1, so only 7 goes. If it moves back to 0 nothing can be removed, and a plain
        // record is sent instead.
        if (cut == 0 || !secondHalf_.isEmpty())
            return send(false);
        ++rewrites_;
        // The new directory need not be shorter than the old one: one record cut and three
        // appended make it two records longer.
        bytes = bytes.mid(cut * recordLength);
        for (int i = pick(0, 3); i > 0 && written_ < messagesToSoak; --i) {
            const DirectoryRecord record = newRecord();
            writeText(record.number);
            textFate_[record.number] = true;
            expect(record, true);
            lastRecord_ = record;
            ++written_;
            bytes += encodeRecord(record);
        }
        station_.writeFile(QStringLiteral("system/nodaria.dms"), bytes);
    }

    void goneForATick(bool missing) {
        if (!secondHalf_.isEmpty())
            return send(false);
        ++gone_;
        restoreDirectory_ = directory();
        const QString path = QDir(station_.folder()).filePath(QStringLiteral("system/nodaria.dms"));
        if (missing)
            QFile::remove(path);
        else
            station_.writeFile(QStringLiteral("system/nodaria.dms"), QByteArray());
    }

    void breakPdfFolder(int ticks) {
        ++faults_;
        brokenTicks_ = ticks;
        // Moving the folder away is not enough: the plain file put at its path also keeps a
        // directory from being made there. mendPdfFolder has to remove that file first, since the
        // rename needs the name to be free.
        if (!QDir().rename(pdfFolder_, pdfFolder_ + QStringLiteral(".via")))
            qFatal("cannot move the PDF folder");
        QFile blocker(pdfFolder_);
        if (!blocker.open(QIODevice::WriteOnly))
            qFatal("cannot block the PDF folder");
    }

    void mendPdfFolder() {
        if (!QFile::remove(pdfFolder_) || !QDir().rename(pdfFolder_ + QStringLiteral(".via"), pdfFolder_))
            qFatal("cannot mend the PDF folder");
    }

    StationFixture& station_;
    const QString pdfFolder_;
    std::mt19937 random_;
    qint32 lastNumber_ = 0;
    int written_ = 0;
    int tick_ = 0;
    int brokenTicks_ = 0;
    int halves_ = 0;
    int late_ = 0;
    int never_ = 0;
    int rewrites_ = 0;
    int gone_ = 0;
    int duplicates_ = 0;
    int faults_ = 0;
    DirectoryRecord lastRecord_;
    QByteArray secondHalf_;
    QByteArray restoreDirectory_;
    QList<std::pair<int, qint32>> lateTexts_;
    QMap<qint32, bool> textFate_;
    QMap<qint32, QStringList> expected_;
};

} // namespace

// The offscreen platform's notes on every notice window would drown the report.
void dropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

class TestSoak : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(dropPlatformNotes); }
    void cleanup() { closeAllWindows(); }

    void busyBulletinBoard() {
        const quint32 seed = qEnvironmentVariableIsSet("TABLINO_SOAK_SEED")
                                 ? qEnvironmentVariableIntValue("TABLINO_SOAK_SEED")
                                 : 20261222u;
        const QByteArray context = "seed " + QByteArray::number(seed) + " (TABLINO_SOAK_SEED to repeat)";
        PrintingFixture fixture;
        Station station = fixture.printingStation(Edition::Main);
        MainWindow form(station);
        qint64 now = 0;
        form.useClock([&now] { return now; });
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        BusyFeed feed(fixture, fixture.pdfFolder(), seed);

        QElapsedTimer elapsed;
        elapsed.start();
        QStringList seen;
        QList<PrintedPage> printed;
        QList<qint32> inOrder; // the numbers printed as new records, in the order printed
        int quietTicks = 0;
        for (int tick = 0; quietTicks < 150; ++tick) {
            QVERIFY2(tick < 40 * messagesToSoak, context.constData());
            feed.step(form.cycle().lastExamined());
            now += tickMs;
            form.runCycle();
            const QString status = statusLineText(form).mid(9);
            const QStringList files = pdfFiles(feed.pdfListingFolder());
            // One cycle may print one page at most. This is what lets a new file be tied to the
            // status line of the same tick.
            QVERIFY2(files.size() <= seen.size() + 1, context.constData());
            if (files.size() == seen.size() + 1) {
                QStringList added = files;
                for (const QString& name : seen)
                    added.removeOne(name);
                QCOMPARE(added.size(), 1);
                const PrintedPage page = fromFileName(added.constFirst());
                printed << page;
                // Retries and late texts rightly come out after higher numbers, so they are left
                // out of the order check.
                if (!status.startsWith(QStringLiteral("Nuovo tentativo")) &&
                    !status.startsWith(QStringLiteral("Testo arrivato in ritardo")))
                    inOrder << page.number;
                seen = files;
            }
            // The loop ends after 150 quiet ticks in a row. That outlasts the longest delay of a
            // text, 90 ticks, so no text is still to come.
            const bool idle = feed.written() >= messagesToSoak && !feed.pdfFolderBroken() &&
                              form.cycle().retries().entries().isEmpty();
            quietTicks = idle ? quietTicks + 1 : 0;
        }
        const qint64 ms = elapsed.elapsed();

        QMap<qint32, QStringList> got;
        for (const PrintedPage& page : printed)
            got[page.number] << page.kind;
        int expectedPages = 0;
        int lost = 0;
        int twice = 0;
        for (auto it = feed.expected().cbegin(); it != feed.expected().cend(); ++it) {
            expectedPages += it.value().size();
            // Counted for each number and never below zero, so an extra page of one message cannot
            // make up for a missing page of another.
            const qsizetype missing = qMax<qsizetype>(0, it.value().size() - got.value(it.key()).size());
            if (missing > 0 && lost < 10)
                qInfo("lost: %d %s", it.key(), qPrintable(it.value().join(QLatin1Char(' '))));
            lost += missing;
        }
        // Going over what was printed also finds pages for numbers with no expected entry, which
        // count in full.
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            twice += qMax<qsizetype>(0, it.value().size() - feed.expected().value(it.key()).size());
        qInfo("soak: %d messages, %d pages expected, %lld printed, %d lost, %d printed more than the rules "
              "say, "
              "%lld ms, %s; %s",
              feed.written(), expectedPages, qint64(printed.size()), lost, twice, ms, context.constData(),
              qPrintable(feed.troubles()));
        QCOMPARE(feed.written(), messagesToSoak);
        QVERIFY2(lost == 0 && twice == 0, context.constData());
        // The counts can agree while a kind is wrong, such as TESTO in place of PROCIV, so the
        // kinds themselves are compared too.
        for (auto it = feed.expected().cbegin(); it != feed.expected().cend(); ++it)
            QVERIFY2(got.value(it.key()) == it.value(),
                     (context + " message " + QByteArray::number(it.key())).constData());
        // Equal neighbours pass, since a duplicated record prints twice: 7, 8, 8, 9 is in order.
        QVERIFY2(std::is_sorted(inOrder.cbegin(), inOrder.cend()), context.constData());
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
