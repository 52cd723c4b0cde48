#include "cupsfixture.h"
#include "cupsjobs.h"
#include "engine/jobdispatch.h"
#include "engine/station.h"
#include "engine/stationengine.h"
#include "fixtures.h"
#include "pagefixtures.h"
#include "spooler/queuemargins.h"
#include "station/reprint.h"
#include "station/stationwriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablino;

namespace {

// The HP LaserJet 4250's A4 imageable area in its PPD, in points from the top-left corner of the
// paper: "18 14 577.44 827.68" from the bottom-left.
const QRectF laserArea(18, 842 - 827.68, 577.44 - 18, 827.68 - 14);

struct Word {
    QRectF box;
    QString text;
};

// Every page's words with their boxes in points, from the top-left corner.
QList<QList<Word>> pageWords(const QString& pdf) {
    const QString html = pdfText(pdf, {QStringLiteral("-bbox")});
    static const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<QList<Word>> pages;
    for (const QRegularExpressionMatch& match : word.globalMatch(html)) {
        if (match.captured().startsWith(QLatin1String("<page"))) {
            pages.append(QList<Word>());
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        pages.back().append({QRectF(topLeft, bottomRight), match.captured(5)});
    }
    return pages;
}

// The page's lines as the listing printed them: the words of each line joined, top to bottom.
QStringList linesOf(const QList<Word>& page) {
    QMap<int, QStringList> lines;
    for (const Word& word : page)
        lines[qRound(word.box.top() * 10)] << word.text;
    QStringList joined;
    for (const QStringList& line : lines)
        joined << line.join(QLatin1Char(' '));
    return joined;
}

// The first page at 72 dpi in greys, as poppler draws it.
QImage firstPage(const QString& pdf, const QString& scratch) {
    const QString stem = QDir(scratch).filePath(QStringLiteral("page"));
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                                  QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// The box of the page's ink, in points.
QRect inkBox(const QImage& page) {
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 250)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// A station whose jobs go to the LaserJet queue, through an engine without a window; `settings`, when
// given, is its tablino.ini. start() runs the engine until the queue has said its margins.
struct OnTheLaser {
    static Station laserStation(StationFixture& station, const QByteArray& settings) {
        if (!settings.isEmpty())
            station.writeFile(QStringLiteral("tablino.ini"), settings);
        station.append(QStringLiteral("ALL"));
        Station shared(Edition::Main, station.folder());
        shared.printTarget.usePrinter(QStringLiteral("Laser"), {});
        return shared;
    }
    explicit OnTheLaser(const QByteArray& settings = {})
        : shared(laserStation(station, settings))
        , dispatch(shared)
        , engine(shared, dispatch, StartOptions{}) {}
    bool start() {
        engine.start();
        return QTest::qWaitFor([this] { return !shared.printTarget.defaultMargins(); });
    }

    StationFixture station;
    Station shared;
    WindowlessDispatch dispatch;
    StationEngine engine;
};

} // namespace

// A queue with hardware margins from a real Debian driver (hpcups' LaserJet 4250, to a file): its
// printable area comes from the queue, a listing lies whole inside it on every page, the sheets keep
// their true size there, and a PDF file breaks its pages where the printer does.
class TestPrintableArea : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        requireFonts();
        if (!scheduler_.started()) {
            laserMissing_ = scheduler_.whyNot();
            return;
        }
        qputenv("CUPS_SERVER", scheduler_.server().toLocal8Bit());
        const QString device = QStringLiteral("file://") + QDir(output_.path()).filePath(QStringLiteral("laser.pcl"));
        if (!scheduler_.run(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), QStringLiteral("Laser"), QStringLiteral("-E"), QStringLiteral("-v"),
                             device, QStringLiteral("-m"),
                             QStringLiteral("drv:///hpcups.drv/hp-laserjet_4250-pcl3.ppd")}))
            laserMissing_ = QStringLiteral("no LaserJet 4250 queue (Debian package printer-driver-hpcups): ") +
                            scheduler_.lastError();
        QVERIFY(scheduler_.addRawQueue(QStringLiteral("Grezza"), QDir(output_.path()).filePath(QStringLiteral("raw"))));
    }
    void init() {
        const QByteArray test = QTest::currentTestFunction();
        if (!laserMissing_.isEmpty() && test != "sheetsFitWhereTheyWouldBeCut")
            QSKIP(qPrintable(laserMissing_));
    }

    // A printer whose margins would cut a sheet's elements gets the sheet fitted into its printable
    // area, and is told so once; a PDF file after it follows the same rule.
    void sheetsFitWhereTheyWouldBeCut_data() {
        QTest::addColumn<double>("margin"); // millimetres all round, as the queue says
        QTest::addColumn<bool>("fitted");
        QTest::newRow("the LaserJet's margins: true size") << 6.35 << false;
        QTest::newRow("20 mm: fitted") << 20.0 << true;
    }
    void sheetsFitWhereTheyWouldBeCut() {
        QFETCH(double, margin);
        QFETCH(bool, fitted);
        StationFixture station;
        station.append(QStringLiteral("ALL"));
        station.append(numbered(SampleKind::Prociv, 0));
        QTemporaryDir scratch;
        Station shared(Edition::Main, station.folder());
        shared.printTarget.useFolder(scratch.path());
        shared.printTarget.takeQueueMargins(QStringLiteral("Laser"), shared.printTarget.paperMillimetres(), QMarginsF(margin, margin, margin, margin));
        QVERIFY(lookUpForReprint(station.folder(), 2, shared.current));
        WindowlessDispatch dispatch(shared);
        const Dispatched first = dispatch.dispatch(Route::Prociv, Handover::Reprint, false, {});
        const Dispatched second = dispatch.dispatch(Route::Prociv, Handover::Reprint, false, {});
        QVERIFY(first.failures.isEmpty() && second.failures.isEmpty());
        const QString told = QStringLiteral("non entra nell'area stampabile");
        QCOMPARE(first.warnings.join(QLatin1Char(' ')).contains(told), fitted);
        QVERIFY(!second.warnings.join(QLatin1Char(' ')).contains(told));
        const double edge = (margin + PrintTarget::queueMarginSlackMillimetres) / 25.4 * 72;
        const QRectF area = QRectF(0, 0, 595.28, 841.89).marginsRemoved(QMarginsF(edge, edge, edge, edge));
        const QRect ink = inkBox(firstPage(first.where, scratch.path()));
        QVERIFY2(area.contains(QRectF(ink)),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    }

    void marginsComeFromTheQueue() {
        const QueueMargins laser = askQueueMargins(QStringLiteral("Laser"), QSizeF(210, 297));
        QVERIFY2(laser.millimetres, qPrintable(laser.failure));
        const QMarginsF expected(6.35, 4.94, 6.35, 4.94);
        for (const auto& [got, want] : {std::pair{laser.millimetres->left(), expected.left()},
                                        std::pair{laser.millimetres->top(), expected.top()},
                                        std::pair{laser.millimetres->right(), expected.right()},
                                        std::pair{laser.millimetres->bottom(), expected.bottom()}})
            QVERIFY2(qAbs(got - want) < 0.02, qPrintable(QString::number(got)));
        // A queue without a driver says nothing of its printer.
        const QueueMargins raw = askQueueMargins(QStringLiteral("Grezza"), QSizeF(210, 297));
        QVERIFY(!raw.millimetres);
        QVERIFY(!raw.failure.isEmpty());
    }

    // The dialog's paper changed for the same printer: the queue is asked again, for that paper, and
    // until it says, jobs are laid out with the stated default.
    void marginsAskedAgainForAnotherPaper() {
        OnTheLaser laser;
        QVERIFY(laser.start());
        Station& shared = laser.shared;
        PrintTarget::PrinterSetup letter;
        letter.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(),
                                        QPageLayout::Millimeter);
        shared.printTarget.usePrinter(QStringLiteral("Laser"), letter);
        QVERIFY(shared.printTarget.defaultMargins());
        laser.engine.runCycle();
        QTRY_VERIFY(!shared.printTarget.defaultMargins());
    }

    // 150 lines at margin 0 and no header lines: on the printer's document every word lies inside the
    // imageable area and every line is there whole, once; the PDF file breaks where the printer does.
    void listingWholeOnPaper() {
        QStringList text;
        for (int line = 1; line <= 150; ++line)
            text << QStringLiteral("Caratteri della riga %1 fino in fondo").arg(line);
        OnTheLaser laser("QX0ABC\r\nALL\r\n0\r\n0\r\nCourier New\r\n10\r\n");
        auto& [station, shared, dispatch, engine] = laser;
        QSignalSpy ended(&engine, &StationEngine::printingEnded);
        QVERIFY(laser.start());
        const QStringList before = scheduler_.jobDocuments();
        const qint32 number = station.append({0, QStringLiteral("ALL"), QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                                              QStringLiteral("Lungo"), text.join(QLatin1Char('\n'))});
        engine.runCycle();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
        const QStringList documents = newDocuments(scheduler_, before);
        QCOMPARE(documents.size(), 1);
        const QList<QList<Word>> printed = pageWords(documents.first());
        QVERIFY(printed.size() >= 3);
        QStringList lines;
        for (const QList<Word>& page : printed) {
            for (const Word& word : page)
                QVERIFY2(laserArea.contains(word.box),
                         qPrintable(QStringLiteral("%1 at %2,%3-%4,%5").arg(word.text).arg(word.box.left()).arg(word.box.top()).arg(word.box.right()).arg(word.box.bottom())));
            lines << linesOf(page);
        }
        QCOMPARE(lines, text);

        // The same message into a PDF file, as a station without its printer would print it.
        shared.printTarget.useFolder(QDir(station.folder()).filePath(QStringLiteral("stampe")));
        engine.reprint(number);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 10000);
        const QString pdf = QDir(station.folder()).filePath(
            QStringLiteral("stampe/%1-TESTO.pdf").arg(number, 8, 10, QLatin1Char('0')));
        const QList<QList<Word>> filed = pageWords(pdf);
        QCOMPARE(filed.size(), printed.size());
        for (qsizetype page = 0; page < filed.size(); ++page)
            QCOMPARE(linesOf(filed[page]), linesOf(printed[page]));
    }

    // Each sheet keeps the paper form's true size (its ink as in a PDF file on the whole page) and
    // lies inside the imageable area.
    void sheetsWholeOnPaper_data() {
        QTest::addColumn<SampleKind>("kind");
        QTest::addColumn<Route>("route");
        QTest::newRow("PROCIV") << SampleKind::Prociv << Route::Prociv;
        QTest::newRow("RALLY") << SampleKind::Rally << Route::Rally;
    }
    void sheetsWholeOnPaper() {
        QFETCH(SampleKind, kind);
        QFETCH(Route, route);
        OnTheLaser laser;
        auto& [station, shared, dispatch, engine] = laser;
        QSignalSpy ended(&engine, &StationEngine::printingEnded);
        QSignalSpy said(&engine, &StationEngine::said);
        QVERIFY(laser.start());
        const QStringList before = scheduler_.jobDocuments();
        station.append(numbered(kind, 0));
        engine.runCycle();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
        const QStringList documents = newDocuments(scheduler_, before);
        QCOMPARE(documents.size(), 1);
        QTemporaryDir scratch;
        const QRect printed = inkBox(firstPage(documents.first(), scratch.path()));
        QVERIFY(!printed.isEmpty());
        QVERIFY2(laserArea.contains(QRectF(printed)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(printed.x()).arg(printed.y())
                                                                   .arg(printed.width()).arg(printed.height())));
        for (const QVariantList& line : said)
            QVERIFY2(!line.at(0).toString().contains(QStringLiteral("area stampabile")), qPrintable(line.at(0).toString()));
        // The same message into a PDF file draws the same ink, where the form has it on paper.
        shared.printTarget.useFolder(scratch.path());
        const Dispatched filed = dispatch.dispatch(route, Handover::Reprint, false, {});
        QVERIFY2(filed.failures.isEmpty(), qPrintable(filed.failures.join(QLatin1Char(' '))));
        QCOMPARE(inkBox(firstPage(filed.where, scratch.path())), printed);
    }

  private:
    PrivateScheduler scheduler_;
    QString laserMissing_;
    QTemporaryDir output_;
};

QTEST_MAIN(TestPrintableArea)
#include "test_printablearea.moc"
