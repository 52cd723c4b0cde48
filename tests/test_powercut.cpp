// The real program, cut with SIGKILL at random moments and at the moments that matter (a job's PDF
// just named, the state just written), restarted with --avvia each time on a station fed throughout:
// every message to print comes out exactly once, and none is lost.
#include "fixtures.h"
#include "station/cyclestate.h"
#include "station/settings.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

namespace tablino {

namespace {

const QString tablinoPath = QStringLiteral(TABLINO_PATH);

// Where the program is cut.
enum class Cut { AtRandom, PdfNamed, StateWritten };

class PowerCutTest : public QObject {
    Q_OBJECT

  private slots:
    void everyMessageOnceThroughCuts();

  private:
    void startStation();
    void feed(QRandomGenerator& random);
    // Waits, polling every millisecond, for what `cut` aims at; false when it did not come in time.
    bool waitForMoment(Cut cut, QRandomGenerator& random);
    void cutPower();
    QStringList pdfNames() const;
    QDateTime stateWritten() const;

    StationFixture station_;
    QTemporaryDir outside_;
    QProcess program_;
    QSet<qint32> printable_;
    QSet<qint32> shownOnly_;
};

void PowerCutTest::startStation() {
    program_.setWorkingDirectory(station_.folder());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TABLINO_CICLO_MS"), QStringLiteral("60"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), outside_.path());
    // No print service: the jobs become PDF files in the station's stampe folder.
    environment.insert(QStringLiteral("CUPS_SERVER"), outside_.filePath(QStringLiteral("nessun-cups.sock")));
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(tablinoPath, {QStringLiteral("--avvia")});
    QVERIFY2(program_.waitForStarted(), qPrintable(program_.errorString()));
}

void PowerCutTest::feed(QRandomGenerator& random) {
    static const char* const destinations[] = {"PROCIV", "RALLY", "ALL", "XYZ"};
    for (int count = int(random.bounded(1, 3)); count > 0; --count) {
        const QString destination = QLatin1String(destinations[random.bounded(4)]);
        const qint32 number = station_.append(destination);
        (destination == QLatin1String("XYZ") ? shownOnly_ : printable_).insert(number);
    }
}

QStringList PowerCutTest::pdfNames() const {
    return pdfFiles(QDir(station_.folder()).filePath(QStringLiteral("stampe")));
}

QDateTime PowerCutTest::stateWritten() const {
    return QFileInfo(QDir(station_.folder()).filePath(stateFileName)).lastModified();
}

bool PowerCutTest::waitForMoment(Cut cut, QRandomGenerator& random) {
    if (cut == Cut::AtRandom) {
        QTest::qSleep(int(random.bounded(0, 400)));
        return true;
    }
    const QStringList pdfsBefore = pdfNames();
    const QDateTime stateBefore = stateWritten();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        if (cut == Cut::PdfNamed ? pdfNames() != pdfsBefore : stateWritten() != stateBefore)
            return true;
        QTest::qSleep(1);
    }
    return false;
}

void PowerCutTest::cutPower() {
    program_.kill();
    QVERIFY(program_.waitForFinished(10000));
}

void PowerCutTest::everyMessageOnceThroughCuts() {
    QVERIFY2(QFileInfo(tablinoPath).isExecutable(), qPrintable(tablinoPath));
    // A seed from the environment repeats a run that failed.
    const quint32 seed = qEnvironmentVariableIsSet("TABLINO_POWERCUT_SEED")
                             ? quint32(qEnvironmentVariableIntValue("TABLINO_POWERCUT_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("seed %u (TABLINO_POWERCUT_SEED repeats it)", seed);
    QRandomGenerator random(seed);
    // Plain texts to ALL are printed too.
    QVERIFY(writeSettings(station_.folder(),
                          {QStringLiteral("QX0ABC"), QStringLiteral("ALL"), QStringLiteral("3"),
                           QStringLiteral("0"), QStringLiteral("Courier New"), QStringLiteral("10")}));
    feed(random); // there before the first start: not this run's to print
    printable_.clear();
    shownOnly_.clear();
    startStation();
    QTRY_VERIFY_WITH_TIMEOUT(stateWritten().isValid(), 10000);

    int aimedCutsMet = 0;
    for (int cutNumber = 0; cutNumber < 36; ++cutNumber) {
        const Cut cut = Cut(cutNumber % 3);
        feed(random);
        if (cutNumber > 0)
            startStation();
        if (waitForMoment(cut, random) && cut != Cut::AtRandom)
            ++aimedCutsMet;
        if (random.bounded(2) == 0)
            feed(random); // while it runs
        cutPower();
    }
    // The cuts aimed at a job did meet one, most of the time, or the test cut only at random.
    QVERIFY2(aimedCutsMet >= 12, qPrintable(QStringLiteral("%1 aimed cuts met a job").arg(aimedCutsMet)));

    startStation();
    const auto allPrinted = [this] {
        QSet<qint32> printed;
        for (const QString& name : pdfNames())
            printed.insert(name.left(8).toInt());
        return printed.contains(printable_);
    };
    if (!QTest::qWaitFor(allPrinted, 60000)) {
        QStringList missing;
        for (const qint32 number : std::as_const(printable_)) {
            if (pdfNames()
                    .filter(QRegularExpression(QStringLiteral("^%1-").arg(number, 8, 10, QLatin1Char('0'))))
                    .isEmpty())
                missing << QStringLiteral("%1 (%2)").arg(number).arg(
                    logOutcomes(station_.folder(), number).join('|'));
        }
        QFAIL(qPrintable(QStringLiteral("not printed: ") + missing.join(QStringLiteral(", ")) +
                         QLatin1Char('\n') + QString::fromUtf8(logText(station_.folder()))));
    }
    QTest::qWait(1000); // a few more ticks: nothing more comes out
    program_.terminate();
    if (!program_.waitForFinished(10000))
        cutPower();

    QMap<qint32, QStringList> byNumber;
    for (const QString& name : pdfNames())
        byNumber[name.left(8).toInt()] << name;
    for (const qint32 number : std::as_const(printable_))
        QVERIFY2(byNumber.value(number).size() == 1,
                 qPrintable(QStringLiteral("message %1: %2; log: %3")
                                .arg(number)
                                .arg(byNumber.value(number).join(' '),
                                     logOutcomes(station_.folder(), number).join('|'))));
    for (const qint32 number : std::as_const(shownOnly_))
        QVERIFY(!byNumber.contains(number));
    QCOMPARE(QDir(QDir(station_.folder()).filePath(QStringLiteral("stampe")))
                 .entryList({QStringLiteral("*.part")}, QDir::Files),
             QStringList());
    // Each printed message has its line in the log, though a cut may have come before it was written;
    // and the cuts did come between a job's PDF and its state, or the run proves little.
    int printedBefore = 0;
    for (const qint32 number : std::as_const(printable_)) {
        printedBefore += int(logOutcomes(station_.folder(), number)
                                 .filter(QStringLiteral("già stampato prima dell'interruzione"))
                                 .size());
        const QStringList outcomes = logOutcomes(station_.folder(), number);
        QVERIFY2(!outcomes
                      .filter(QRegularExpression(QStringLiteral("^(stampato|già stampato prima "
                                                                "dell'interruzione)")))
                      .isEmpty(),
                 qPrintable(QStringLiteral("message %1: %2").arg(number).arg(outcomes.join('|'))));
    }
    qInfo("%d messages, %d found printed before a cut", int(printable_.size()), printedBefore);
    QVERIFY(printedBefore > 0);
}

} // namespace

} // namespace tablino

QTEST_GUILESS_MAIN(tablino::PowerCutTest)
#include "test_powercut.moc"
