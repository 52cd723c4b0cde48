/*
 * Runs the built executables as child processes and judges them from outside, by exit code, both
 * output streams and the files they leave. Before every test and data row, init() makes a new
 * temporary folder with a text file and a station subfolder that has no messages. Each launch goes
 * through runTool(), which fixes the working folder, the display settings and a deadline. Relative
 * names in the arguments, such as "stazione" or "testo.mes", therefore resolve inside that
 * temporary folder.
 */
#include "station/messagedirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tablino;

namespace {

struct Run {
    // Stays at -1 for a program that crashed, hung or never started, which keeps these apart from
    // the codes 0, 1 and 2 the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

enum class Screen { Offscreen, None };

// Runs a built executable in `folder` with a deadline, without a screen: on Qt's offscreen platform,
// or with no platform and no display at all.
Run runTool(const QString& program, const QStringList& args, const QString& folder,
            Screen screen = Screen::Offscreen) {
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three variables go first, so the desktop session the tests run in has no say. Only the
    // offscreen case then puts a platform back.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (screen == Screen::Offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // Also false when the program could not be started. The killed process is waited for so that
    // it is gone before its folder is deleted, and any partial output is dropped.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // The exit code means something only after a normal exit, hence the status is looked at first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The three paths are compiled in as macros; the other two editions are looked up next to the
// first.
const QString tablinoPath = QStringLiteral(TABLINO_PATH);
const QString feedPath = QStringLiteral(FEED_PATH);
const QString renderPath = QStringLiteral(RENDER_PATH);

} // namespace

// Every executable answers as Unix tools do: usage on stdout with --help, the version with --version,
// 0 / 1 (failure at run time) / 2 (bad usage), the reason in Italian on stderr.
class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    // Replacing the pointer deletes the previous folder, so no row sees files from an earlier one.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        station_ = QDir(folder_->path()).filePath(QStringLiteral("stazione"));
        // Only the system folder is made, without nodaria.dms, so a first message without a chosen
        // number becomes number 1.
        QVERIFY(QDir().mkpath(station_ + QStringLiteral("/system")));
        QFile text(QDir(folder_->path()).filePath(QStringLiteral("testo.mes")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The file is closed, and its bytes written out, when the local object goes at the end of
        // init(), before any program reads it.
        text.write("Prima riga\r\nSeconda riga\r\n");
    }

    void cases_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a part of stdout
        QTest::addColumn<QString>("err"); // a part of stderr ("" for an empty stderr)
        const QString clubPath = QFileInfo(tablinoPath).dir().filePath(QStringLiteral("tablino-club"));
        const QString procivPath = QFileInfo(tablinoPath).dir().filePath(QStringLiteral("tablino-prociv"));
        // Five programs with three rows each give 15 rows that hold for all of them. The expected
        // names come from the file names, so "tablino-club --version" must print "tablino-club
        // 1.".
        for (const QString& program : {tablinoPath, clubPath, procivPath, feedPath, renderPath}) {
            const QString name = QFileInfo(program).fileName();
            QTest::addRow("%s --help", qPrintable(name))
                << program << QStringList{"--help"} << 0 << QStringLiteral("Utilizzo: ") << "";
            QTest::addRow("%s --version", qPrintable(name))
                << program << QStringList{"--version"} << 0 << name + QStringLiteral(" 1.") << "";
            QTest::addRow("%s unknown option", qPrintable(name))
                << program << QStringList{"--nessuna"} << 2 << "" << QStringLiteral("Opzione sconosciuta");
        }
        QTest::newRow("tablino --help names its options")
            << tablinoPath << QStringList{"--help"} << 0 << "--riprendi"
            << "";
        QTest::newRow("tablino extra argument") << tablinoPath << QStringList{"cartella"} << 2 << ""
                                                << "argomenti in più: cartella";
        // The "." is the temporary folder itself, not the station inside it, so it has no message
        // directory. The usage is right and the run fails, hence 1 and not 2.
        QTest::newRow("tablino --stazione not a station")
            << tablinoPath << QStringList{"--stazione", "."} << 1 << ""
            << "Directory dei messaggi system/nodaria.dms non trovata nella cartella";
        QTest::newRow("tablino --stazione without its folder")
            << tablinoPath << QStringList{"--stazione"} << 2 << "" << "--stazione";
        QTest::newRow("render exit codes in its usage")
            << renderPath << QStringList{"--help"} << 0 << "Codici di uscita: 0 riuscito, 1 non riuscito"
            << "";
        QTest::newRow("render: a folder as the message")
            << renderPath << QStringList{"testo", ".", "uscita.pdf"} << 1 << ""
            << "è una cartella, non il file di un messaggio";
        // Three arguments are accepted, so "altro", the fourth, is the one in excess.
        QTest::newRow("render: too many arguments")
            << renderPath << QStringList{"testo", "testo.mes", "uscita.pdf", "altro"} << 2 << ""
            << "tablino-render: troppi argomenti: 1 in più (altro)";
        QTest::newRow("render: too few arguments")
            << renderPath << QStringList{"testo", "testo.mes"} << 2 << ""
            << "servono TIPO";
        // No folder "manca" exists, so the output has nowhere to go; the arguments themselves are
        // valid, which makes this 1.
        QTest::newRow("render: output cannot be written")
            << renderPath << QStringList{"testo", "testo.mes", "manca/uscita.pdf"} << 1 << ""
            << "tablino-render: Non si può scrivere";
        QTest::newRow("render: a page")
            << renderPath << QStringList{"testo", "testo.mes", "uscita.pdf"} << 0 << "uscita.pdf"
            << "";
        // Lacks --to on purpose, so that each row can add its own destination.
        const QStringList send = {"send",    "stazione", "--from", "IW1QXY",
                                  "--title", "Prova",    "--text", "Ciao"};
        QTest::newRow("feed send") << feedPath << send + QStringList{"--to", "PROCIV"} << 0
                                   << "Messaggio 1 per PROCIV da IW1QXY: Prova"
                                   << "";
        QTest::newRow("feed send: number 0")
            << feedPath << send + QStringList{"--to", "PROCIV", "--number", "0"} << 2 << ""
            << "--number vuole un numero intero positivo";
        // "PROCIVXX" has 8 bytes, one over the limit, while "PROCIV" with 6 fits in the rows
        // above.
        QTest::newRow("feed send: destination too long")
            << feedPath << send + QStringList{"--to", "PROCIVXX"} << 2 << ""
            << "--to «PROCIVXX» è lungo 8 byte: il record ne tiene 7";
        // 62 letters are the shortest title that is refused, as the record holds 61.
        QTest::newRow("feed send: title too long")
            << feedPath << QStringList{"send",   "stazione", "--to", "ALL",     "--from",
                                       "IW1QXY", "--text",   "x",    "--title", QString(62, QLatin1Char('t'))}
            << 2 << ""
            << "è lungo 62 byte: il record ne tiene 61";
        // "altrove" is never created, and sending must not create it. The options are valid, so
        // this counts as a failure at run time.
        QTest::newRow("feed send: no such station")
            << feedPath << QStringList{"send",   "altrove", "--to", "ALL",    "--from",
                                       "IW1QXY", "--title", "T",    "--text", "x"}
            << 1 << ""
            << "la cartella della stazione altrove non esiste (solo demo ne crea una)";
        QTest::newRow("feed demo") << feedPath << QStringList{"demo", "nuova"} << 0
                                   << "Stazione di prova creata"
                                   << "";
    }
    void cases() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = runTool(program, args, folder_->path());
        QVERIFY2(
            run.exitCode == exitCode,
            qPrintable(
                QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(run.exitCode).arg(run.out, run.err)));
        // An empty expectation is contained in any text, so rows that leave it empty say nothing
        // about stdout. For stderr the rule below is stricter: empty means that nothing at all was
        // printed there.
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        if (err.isEmpty())
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        else
            QVERIFY2(run.err.startsWith(QFileInfo(program).fileName() + QStringLiteral(": ")) &&
                         run.err.contains(err),
                     qPrintable(run.err));
        // Qt's own warnings never come before the Italian message.
        QVERIFY2(!run.err.contains(QStringLiteral("QPainter")), qPrintable(run.err));
        // Asking for help or a version opens no station: nothing is written where it ran.
        if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("--version")))
            QVERIFY(!QFileInfo::exists(QDir(folder_->path()).filePath(QStringLiteral("tablino.ini"))));
    }

    // Without any display an edition says so in Italian and ends with 1, where Qt would abort.
    void editionsWithoutAScreenSaySo() {
        for (const QString& name :
             {QStringLiteral("tablino"), QStringLiteral("tablino-club"), QStringLiteral("tablino-prociv")}) {
            // Started without arguments inside the station folder, so the file checked below would
            // appear there if the edition had got as far as writing its settings.
            const Run run = runTool(QFileInfo(tablinoPath).dir().filePath(name), {}, station_, Screen::None);
            // An abort would come back from runTool() as -1, so 1 shows that the program ended in
            // an orderly way.
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.startsWith(name + QStringLiteral(": nessuno schermo su cui aprire la finestra")),
                     qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(QDir(station_).filePath(QStringLiteral("tablino.ini"))));
        }
    }

    // A message sent is in the station as NODARIA writes it; one refused leaves the station as it was.
    void feedWritesOnlyWhatItConfirms() {
        const QStringList base = {"send",    "stazione", "--from", "IW1QXY",
                                  "--title", "Prova",    "--text", "Ciao"};
        // The refused message goes first, while the station has no records: a length of 0
        // afterwards shows that not even part of one was added.
        QCOMPARE(runTool(feedPath, base + QStringList{"--to", "PROCIVXX"}, folder_->path()).exitCode, 2);
        QCOMPARE(MessageDirectory(station_).length(), 0);
        QCOMPARE(runTool(feedPath, base + QStringList{"--to", "PROCIV", "--number", "12"}, folder_->path())
                     .exitCode,
                 0);
        // Exactly one record shows that the refused message left no trace. The chosen number 12 is
        // padded to eight digits in the file's name.
        QCOMPARE(MessageDirectory(station_).wholeRecords(), 1);
        QVERIFY(QFileInfo::exists(QDir(station_).filePath(QStringLiteral("mail/00000012.MES"))));
        QVERIFY(!QFileInfo::exists(QDir(folder_->path()).filePath(QStringLiteral("altrove"))));
    }

    // A text file is read as Windows-1252, or as UTF-8 when it is that; a UTF-8 text with characters
    // Windows-1252 lacks is refused, not sent with "?" in their place.
    void feedReadsTextFilesByTheirEncoding_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("written"); // the message text's bytes; empty when refused
        // The first two rows hold the same text in two encodings: à is the byte e0 or the pair c3
        // a0, € is 80 or e2 82 ac. Both must give identical bytes in the message, with the line
        // end added. The arrow in the third row has no Windows-1252 byte.
        QTest::newRow("Windows-1252")
            << QByteArray("Citt\xe0 \x80 5") << 0 << QByteArray("Citt\xe0 \x80 5\r\n");
        QTest::newRow("UTF-8") << QByteArray("Citt\xc3\xa0 \xe2\x82\xac 5") << 0
                               << QByteArray("Citt\xe0 \x80 5\r\n");
        QTest::newRow("UTF-8 beyond Windows-1252") << QByteArray("Freccia \xe2\x86\x92") << 1 << QByteArray();
    }
    void feedReadsTextFilesByTheirEncoding() {
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, written);
        QFile text(QDir(folder_->path()).filePath(QStringLiteral("scritto.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write(file) == file.size());
        // Closed before the program starts, since bytes still in the buffer would be missing from
        // what it reads.
        text.close();
        // The fixed number 3 tells the test which file to look for afterwards.
        const Run run = runTool(feedPath,
                                {"send", "stazione", "--to", "ALL", "--from", "IW1QXY", "--title", "Prova",
                                 "--file", "scritto.txt", "--number", "3"},
                                folder_->path());
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QFile sent(QDir(station_).filePath(QStringLiteral("mail/00000003.MES")));
        // Empty bytes mark the row that is refused. It ends here, because there must be no message
        // file to open.
        if (written.isEmpty()) {
            QVERIFY2(run.err.contains(QStringLiteral("ha caratteri che Windows-1252 non ha (→)")),
                     qPrintable(run.err));
            QVERIFY(!sent.exists());
            return;
        }
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(sent.readAll(), written);
    }

    // A mistake is said in one line, with where the usage is, not under the whole usage.
    void badUsageIsOneLine() {
        // Only --to is given, so several options are missing and the message names just --from.
        // The whole of stderr is compared, so any further line would fail the test.
        const Run run = runTool(feedPath, {"send", "stazione", "--to", "ALL"}, folder_->path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QStringLiteral("tablino-feed: manca --from\n(l'uso: tablino-feed --help)\n"));
    }

  private:
    // Held by pointer because a temporary folder cannot be reassigned, while init() needs a new
    // one each time.
    std::unique_ptr<QTemporaryDir> folder_;
    QString station_;
};

// Needs no display itself: only the programs it starts are given a platform, or none.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
