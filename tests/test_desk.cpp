/*
 * Runs the search for a station folder, the change of station, the printer choice, the help window
 * and the manual page converter against temporary folders and a redirected settings store. The
 * calls under test open modal dialogs and return only when these close, so each test sets up its
 * WhenModal handlers first, then makes the call, then checks through answered() that the dialog
 * came. What a handler needs to keep from a dialog it copies into locals of the test, which are
 * compared after the call. The remembered station is the one state that could pass from one test
 * to the next, so it is emptied before each of them.
 */
#include "printingfixture.h"
#include "station/commandline.h"
#include "station/stationlock.h"
#include "uitesting.h"
#include "windows/helpwindow.h"
#include "windows/mainwindow.h"
#include "windows/manualpage.h"
#include "windows/runedition.h"
#include "windows/settingsdialog.h"
#include "engine/station.h"
#include "windows/stationchoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace tablino;

// Where a run finds its station, changing it from the window, the help and the "Informazioni" box.
// Run offscreen and, as desktop_desk, under a real window manager.
class TestDesk : public QObject {
    Q_OBJECT

  private slots:
    // QSettings::setPath() acts only on QSettings objects built after it. It has to run here,
    // ahead of init(), which builds the first ones; otherwise init() would clear the real user's
    // stores.
    void initTestCase() {
        // The user's own remembered station is never read or written here.
        QVERIFY(userSettings_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings_.path());
    }
    // Qt Test calls this before each data row too, so a folder remembered by the "remembered
    // station" row cannot help the "nothing remembered" row to pass.
    void init() {
        for (Edition edition : {Edition::Main, Edition::Club, Edition::ProcivOnly})
            QSettings(QSettings::UserScope, QStringLiteral("TABLINO"), editionProgram(edition)).clear();
    }
    // Qt Test also runs this when a QVERIFY has left the test early, so windows still open then do
    // not reach the next test's search through the top-level widgets.
    void cleanup() { closeAllWindows(); }

    // The start folder when NODARIA works there, else the remembered station while it still is one,
    // else the folder dialog: a folder that is no station is refused there, and asked again.
    void stationIsFound_data() {
        // The three columns are independent inputs and the outcome: whether the start folder is a
        // station, what was remembered before, and which of the folders must come back.
        QTest::addColumn<bool>("startIsStation");
        QTest::addColumn<QString>("remembered"); // "", "station" or "gone"
        QTest::addColumn<QString>("found");      // "start", "remembered" or "asked"
        QTest::newRow("start folder, nothing remembered") << true << "" << "start";
        QTest::newRow("start folder before the remembered one") << true << "station" << "start";
        QTest::newRow("remembered station") << false << "station" << "remembered";
        QTest::newRow("remembered folder no longer a station") << false << "gone" << "asked";
        QTest::newRow("nothing remembered") << false << "" << "asked";
    }
    void stationIsFound() {
        QFETCH(bool, startIsStation);
        QFETCH(QString, remembered);
        QFETCH(QString, found);
        StationFixture start;
        StationFixture rememberedStation;
        StationFixture chosen;
        QTemporaryDir notAStation;
        if (startIsStation)
            start.append(QStringLiteral("ALL"));
        // In this test a folder becomes a station by append(), which puts a message in it. The
        // folder to be chosen gets one in each row, while start and rememberedStation get one only
        // where the row says so.
        chosen.append(QStringLiteral("ALL"));
        if (remembered == QLatin1String("station"))
            rememberedStation.append(QStringLiteral("ALL"));
        // Both "station" and "gone" store the folder. "gone" skipped the append() above, so the
        // stored path exists but no longer passes as a station, and the search has to go on to the
        // dialog.
        if (!remembered.isEmpty())
            rememberStation(Edition::Club, rememberedStation.folder());
        const QStringList startFiles = QDir(start.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // Pointers, so that the handlers exist only on the "asked" rows and still outlive the
        // block that makes them. On the other rows they stay null, and picked doubles as the flag
        // for the dialog checks further down.
        std::unique_ptr<WhenModal<QFileDialog>> refused;
        std::unique_ptr<WhenModal<QMessageBox>> told;
        std::unique_ptr<WhenModal<QFileDialog>> picked;
        QString startedIn;
        QString refusal;
        if (found == QLatin1String("asked")) {
            // The three handlers follow the expected conversation: a first folder dialog answered
            // with an empty folder, the message box refusing it, then a second folder dialog
            // answered with a real station.
            refused = std::make_unique<WhenModal<QFileDialog>>([&](QFileDialog* dialog) {
                startedIn = dialog->directory().absolutePath();
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Scegli la cartella di NODARIA"));
                dialog->setDirectory(notAStation.path());
                // QFileDialog declares accept() protected, while it is public in QDialog. The cast
                // makes the call legal, and as accept() is virtual the file dialog's own version
                // still runs.
                static_cast<QDialog*>(dialog)->accept();
            });
            told = std::make_unique<WhenModal<QMessageBox>>([&](QMessageBox* box) {
                refusal = box->informativeText();
                box->accept();
            });
            picked = std::make_unique<WhenModal<QFileDialog>>([&](QFileDialog* dialog) {
                dialog->setDirectory(chosen.folder());
                static_cast<QDialog*>(dialog)->accept();
            });
        }
        // On the "asked" rows this call runs all three dialogs before it returns, so startedIn and
        // refusal are filled in only after this line.
        const std::optional<QString> station = findStation(Edition::Club, start.folder());
        // For the "gone" row found is "asked", which matches neither comparison and falls through
        // to chosen.folder(). The refused folder is not an acceptable result in any row.
        const QString expected = found == QLatin1String("start")        ? start.folder()
                                 : found == QLatin1String("remembered") ? rememberedStation.folder()
                                                                        : chosen.folder();
        QVERIFY(station);
        // Both sides pass through QDir, so a different spelling of the same folder, such as a
        // trailing slash, does not fail the row.
        QCOMPARE(QDir(*station).absolutePath(), QDir(expected).absolutePath());
        if (picked) {
            QVERIFY(picked->answered());
            // The first dialog opens in the home folder when nothing is remembered. In the "gone"
            // row it opens in the remembered folder, even though that is no longer a station.
            QCOMPARE(startedIn, QDir(remembered.isEmpty() ? QDir::homePath() : rememberedStation.folder())
                                    .absolutePath());
            QVERIFY2(refusal.contains(QStringLiteral("system/nodaria.dms non trovata")), qPrintable(refusal));
        }
        // Finding writes nothing, least of all into a folder that is not a station.
        QCOMPARE(QDir(start.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), startFiles);
        QVERIFY(QDir(notAStation.path()).isEmpty());
    }

    // Each edition remembers its own station.
    void editionsRememberApart() {
        // The test does not create this folder: what was stored has to come back as it is, without
        // a check that it is a station. Such a check belongs to findStation(), as the "gone" row
        // above shows.
        rememberStation(Edition::Club, QStringLiteral("/stazione/club"));
        QCOMPARE(rememberedStation(Edition::Club), QStringLiteral("/stazione/club"));
        QVERIFY(rememberedStation(Edition::Main).isEmpty());
        QVERIFY(rememberedStation(Edition::ProcivOnly).isEmpty());
    }

    void cancelledChoiceOpensNothing() {
        QTemporaryDir start;
        WhenModal<QFileDialog> cancel([](QFileDialog* dialog) { dialog->reject(); });
        // Cancelling gives an empty optional and not an empty path, so the caller can tell "no
        // choice" apart from a folder.
        QVERIFY(!findStation(Edition::Main, start.path()));
        QVERIFY(cancel.answered());
        QVERIFY(QDir(start.path()).isEmpty());
    }

    // "Cartella della stazione…": the fields are saved in the station left, the run goes on in the
    // chosen one, which is remembered, and the first station's lock is let go.
    void anotherStationFromTheWindow() {
        PrintingFixture first;
        StationFixture second;
        first.append(QStringLiteral("ALL"));
        second.append(QStringLiteral("ALL"));
        WhenModal<QFileDialog> pick([&](QFileDialog* dialog) {
            dialog->setDirectory(second.folder());
            static_cast<QDialog*>(dialog)->accept();
        });
        // Each new window is handled once: the first changes station, the second ends the run.
        QPointer<MainWindow> handled;
        int windowsSeen = 0;
        QTimer driver;
        // runStation() below does not return while the run lasts, so the clicks have to come from
        // a timer that fires inside its event loop.
        connect(&driver, &QTimer::timeout, this, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* form = qobject_cast<MainWindow*>(window);
                // Passes over windows already handled, hidden ones and everything while a modal
                // dialog is up. handled is a QPointer, which turns null when its window is
                // destroyed, so a second window created at the same address is not taken for the
                // first.
                if (!form || form == handled || !form->isVisible() || QApplication::activeModalWidget())
                    continue;
                handled = form;
                // The count picks the action: 1 is the first station's window, where the field is
                // edited and the station changed; a later window is told to finish, which ends the
                // run.
                if (++windowsSeen == 1) {
                    control<QLineEdit>(*form, "destinationsEdit")->setText(QStringLiteral("RALLY"));
                    // RALLY has only been typed at this point and no save was asked for. Finding
                    // it later in the first station's file shows that leaving the station saves
                    // the fields.
                    control<QPushButton>(*form, "stationFolderButton")->click();
                } else {
                    control<QPushButton>(*form, "finishButton")->click();
                }
            }
        });
        driver.start(50);
        // Ends the event loop after 20 seconds, so a window that never appears leads to failed
        // checks below and not to a run that hangs. The timer is held in a variable because it has
        // to live as long as the run.
        const std::unique_ptr<QTimer> deadline = quitEventLoopAfter(20000);
        QCOMPARE(runStation(Edition::Main, first.folder(), StartOptions{}), 0);
        QVERIFY(pick.answered());
        QCOMPARE(windowsSeen, 2);
        QFile settings(first.folder() + QStringLiteral("/tablino.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The line ends on both sides make this match a whole line, so RALLY inside a longer
        // destination list would not count.
        QVERIFY(settings.readAll().contains("\r\nRALLY\r\n"));
        QCOMPARE(QDir(rememberedStation(Edition::Main)).absolutePath(), QDir(second.folder()).absolutePath());
        QVERIFY(lockStation(first.folder()));
    }

    // The same station chosen again changes nothing.
    void sameStationChosenAgain() {
        PrintingFixture fixture;
        fixture.append(QStringLiteral("ALL"));
        Station station = fixture.printingStation(Edition::Main);
        MainWindow form(station);
        form.show();
        WhenModal<QFileDialog> pick([&](QFileDialog* dialog) {
            dialog->setDirectory(fixture.folder());
            static_cast<QDialog*>(dialog)->accept();
        });
        // Called directly and not through the button. The folder dialog opens and is answered
        // inside this call, so the checks can follow at once.
        form.changeStation();
        QVERIFY(pick.answered());
        // An empty nextStation() together with a window still visible is how "nothing changed"
        // shows: the run has no other station to go to and no reason to end.
        QVERIFY(!form.nextStation());
        QVERIFY(form.isVisible());
    }

    // "Impostazioni", Enter, then Enter in the printer choice: the jobs still go to the station's
    // stampe/ folder with their own names.
    void printerChoiceAcceptedUnchanged() {
        // No print service: the jobs are PDF files.
        qputenv("CUPS_SERVER", QByteArrayLiteral("/nonexistent/cups.sock"));
        StationFixture fixture;
        fixture.append(QStringLiteral("ALL"));
        Station station(Edition::Main, fixture.folder());
        MainWindow form(station);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Kept for comparison after the dialogs, since accepting them unchanged must leave the
        // same target.
        const QString before = station.printTarget.describe();
        WhenModal<SettingsDialog> settings([](SettingsDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        // As an operator would: Enter, for the dialog's default button.
        WhenModal<QPrintDialog> choice([](QPrintDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        QTest::keyClick(&form, Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(choice.answered(), 10000);
        // An answered choice may still be closing, so the test waits until no modal widget is left
        // before it restores the environment and reads the target.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        qunsetenv("CUPS_SERVER");
        QCOMPARE(station.printTarget.describe(), before);
        // Number 7 is padded to eight digits and followed by the kind, giving 00000007-PROCIV.pdf.
        // A print dialog that left its own output file behind in the target would show up here as
        // another name or folder.
        const Result<PrintJob> job = station.printTarget.newJob(7, JobKind::Prociv);
        QVERIFY(job.ok());
        QCOMPARE(QFileInfo(job.value().where).absoluteFilePath(),
                 QDir(fixture.folder()).absoluteFilePath(QStringLiteral("stampe/00000007-PROCIV.pdf")));
    }

    // F1 opens the manual page as text to read, and "Informazioni" names the version, the edition
    // and the station.
    void helpAndAbout() {
        PrintingFixture fixture;
        fixture.append(QStringLiteral("ALL"));
        Station station = fixture.printingStation(Edition::ProcivOnly);
        MainWindow form(station);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(&form, Qt::Key_F1);
        // The help window is looked up by object name among the children of the form, so it must
        // be a child of the main window and keep that name.
        auto* help = form.findChild<HelpWindow*>(QStringLiteral("helpWindow"));
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        const QString page = help->page()->toPlainText();
        for (const char* shown : {"AVVIO AUTOMATICO", "--stazione", "tablino-prociv"})
            QVERIFY2(page.contains(QLatin1String(shown)), shown);
        // These are pieces of manual page source: requests at the start of a line and the escapes
        // for hyphen and font. One of them in the visible text would mean that the page was shown
        // without being fully converted.
        for (const char* macro : {"\n.B ", "\n.TP", "\\-", "\\f"})
            QVERIFY2(!page.contains(QLatin1String(macro)), macro);
        QString about;
        // The two texts of the box are joined, so the checks below do not depend on which of them
        // carries the version, the edition or the folder.
        WhenModal<QMessageBox> read([&](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Informazioni su TABLINO"));
            about = box->text() + QLatin1Char('\n') + box->informativeText();
            box->accept();
        });
        QTest::keyClick(&form, Qt::Key_Z, Qt::AltModifier);
        QTRY_VERIFY(read.answered());
        for (const QString& shown : {QStringLiteral("TABLINO ") + programVersion(),
                                     QStringLiteral("Edizione: solo PROCIV"),
                                     QStringLiteral("Cartella della stazione: ") +
                                         QDir::toNativeSeparators(fixture.folder())})
            QVERIFY2(about.contains(shown), qPrintable(about));
    }

    void manualMacros_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("html");
        // After C++ unescaping the source reads .B tablino\-club, and the \- must come out as a
        // plain hyphen.
        QTest::newRow("bold") << ".B tablino\\-club" << "<b>tablino-club</b>";
        // .BR sets its arguments in bold and roman by turns and joins them without spaces, so the
        // comma stands directly after the closing tag.
        QTest::newRow("alternating, joined") << ".BR \\-\\-avvia ," << "<b>--avvia</b>,";
        // .RB starts with roman: the bracket is plain, the quoted argument is bold and keeps its
        // inner space, and the last bracket is plain again.
        QTest::newRow("quoted argument") << ".RB [ \"\\-\\-a b\" ]" << "[<b>--a b</b>]";
        QTest::newRow("in-line fonts") << "uno \\fBdue\\fR tre" << "uno <b>due</b> tre";
        QTest::newRow("markup is text") << "a <b> & c" << "a &lt;b&gt; &amp; c";
        QTest::newRow("heading") << ".SH NOME" << "<h3>NOME</h3>";
        // After .TP the next line is the tag and the one after it the indented body. The expected
        // piece runs from the end of the tag's style to the start of the body's, so it also fixes
        // that nothing comes between the two.
        QTest::newRow("tagged paragraph") << ".TP\n.B PROCIV\nil modulo"
                                          << "margin-bottom:0'><b>PROCIV</b></p><p style='margin-left:24px";
        // Between .nf and .fi line breaks and leading spaces have to survive, as in the two spaces
        // before b.
        QTest::newRow("unfilled") << ".nf\nPath=/a\n  b\n.fi" << "<pre style='margin-left:0px'>Path=/a\n  b</pre>";
        // The expected text starts with ">", so visto must open its paragraph: the comment line
        // before it may leave neither text nor a space.
        QTest::newRow("comment") << ".\\\" nascosto\nvisto" << ">visto</p>";
    }
    void manualMacros() {
        QFETCH(QString, source);
        QFETCH(QString, html);
        const QString made = manualPageHtml(source);
        // Looks for a fragment and not the whole output, so the markup around it may change
        // without touching the rows.
        QVERIFY2(made.contains(html), qPrintable(made));
        QVERIFY2(!made.contains(QLatin1String("nascosto")), qPrintable(made));
    }

  private:
    // A member and not a local of initTestCase(), because the folder is deleted with its object
    // and the redirected store is needed until the last test.
    QTemporaryDir userSettings_;
};

// Creates the application object and runs the private slots. The moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDesk)
#include "test_desk.moc"
