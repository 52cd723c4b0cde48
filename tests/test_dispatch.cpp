/*
 * Checks which page, preview and notice a message leads to, by edition and by whether it comes
 * from the cycle or from a reprint. A test appends sample messages to a fixture folder, loads one
 * into the station's current message through a tick or lookUpForReprint(), and then calls
 * dispatch(), which takes no message and works on that current one. The order is therefore fixed:
 * open(), append, load, dispatch. Results are read from the PDF files left in the fixture's
 * folder, from the windows still visible and from the current message itself.
 */
#include "fixtures.h"
#include "printingfixture.h"
#include "station/reprint.h"
#include "uitesting.h"
#include "windows/dispatcher.h"
#include "windows/mainwindow.h"
#include "windows/plainpreviewdialog.h"
#include "windows/plainprintnotice.h"
#include "windows/sheetpreviewwindow.h"
#include "engine/station.h"
#include "windows/windowlook.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace tablino;

// Lets the two enums travel through QTest::addColumn() and QFETCH, which keep their values by meta
// type.
Q_DECLARE_METATYPE(Edition)
Q_DECLARE_METATYPE(Handover)

namespace {

// Picks the sample by the start of the destination, then overwrites the sample's own destination
// and number. "PROCIVX" gives a PROCIV form and "RALLY2" a RALLY one, while "ALL" and "SYSOP" fall
// through to plain text.
OutgoingMessage messageTo(const QString& destination, qint32 number = 0) {
    OutgoingMessage message =
        sampleMessage(destination.startsWith(QLatin1String("PROCIV"))  ? SampleKind::Prociv
                      : destination.startsWith(QLatin1String("RALLY")) ? SampleKind::Rally
                                                                       : SampleKind::Plain);
    message.number = number;
    message.destination = destination;
    return message;
}

// The height of a page's first word in points, as pdftotext reads it back; 0 when there is none.
double firstWordHeight(const QString& pdf) {
    // Captures only yMin and yMax. A word from yMin 50.0 to yMax 61.5 gives a height of 11.5. It
    // is static so that the pattern is compiled once.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" "
                                                        "xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\""));
    // With -bbox pdftotext writes each word with its box in place of running text, and match()
    // stops at the first of them.
    const QRegularExpressionMatch match = word.match(pdfText(pdf, {QStringLiteral("-bbox")}));
    return match.hasMatch() ? match.captured(2).toDouble() - match.captured(1).toDouble() : 0;
}

// Handed to each dispatch() call in this class. The same two values stand in the third and fourth
// lines of the tablino.ini written by plainPathReadsTheSettingsAgain().
const PlainFields defaultFields{QStringLiteral("3"), QStringLiteral("0")};

} // namespace

class TestDispatch : public QObject {
    Q_OBJECT

  private slots:
    // A new folder for each row. The previous fixture is destroyed by this assignment, after
    // cleanup() has dropped the dispatcher and station that worked in it.
    void init() { fixture_ = std::make_unique<PrintingFixture>(); }
    // The dispatcher was built on *station_ and works on that live object, so it has to go before
    // the station.
    void cleanup() {
        dispatcher_.reset();
        station_.reset();
        closeAllWindows();
    }

    // Six rows for each of the three editions, 18 in all: three destinations as the cycle meets
    // them and three as a reprint does.
    void routesByEdition_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<Handover>("handover");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("page");
        const struct {
            const char* name;
            Edition edition;
        } editions[] = {
            {"main", Edition::Main}, {"club", Edition::Club}, {"prociv-only", Edition::ProcivOnly}};
        for (const auto& [name, edition] : editions) {
            // Only the RALLY rows differ between editions: one without the RALLY sheet prints the
            // message as plain text, so the expected name ends in TESTO.
            const QString rallyPage = hasRallySheet(edition) ? "00000050-RALLY.pdf" : "00000050-TESTO.pdf";
            QTest::addRow("%s cycle PROCIV", name) << edition << Handover::Cycle << "PROCIV"
                                                   << "00000050-PROCIV.pdf";
            QTest::addRow("%s cycle RALLY", name) << edition << Handover::Cycle << "RALLY" << rallyPage;
            QTest::addRow("%s cycle ALL", name) << edition << Handover::Cycle << "ALL"
                                                << "00000050-TESTO.pdf";
            // The reprint rows use names that are not exactly those of the forms: PROCIVX must
            // still get the PROCIV page and RALLY2 the same page as RALLY.
            QTest::addRow("%s reprint PROCIVX", name) << edition << Handover::Reprint << "PROCIVX"
                                                      << "00000050-PROCIV.pdf";
            QTest::addRow("%s reprint RALLY2", name) << edition << Handover::Reprint << "RALLY2" << rallyPage;
            QTest::addRow("%s reprint SYSOP", name) << edition << Handover::Reprint << "SYSOP"
                                                    << "00000050-TESTO.pdf";
        }
    }
    void routesByEdition() {
        QFETCH(Edition, edition);
        QFETCH(Handover, handover);
        QFETCH(QString, destination);
        QFETCH(QString, page);
        open(edition);
        // The cycle starts on the folder before message 50 is appended, so the message arrives
        // while the cycle is already running.
        ServerCycle cycle(edition);
        QVERIFY(cycle.start(fixture_->folder()).ok());
        fixture_->append(messageTo(destination, 50));

        Route route = Route::None;
        if (handover == Handover::Cycle) {
            // The list holds all three destinations used by the cycle rows, so none of them is
            // passed over for not being asked for.
            const TickInputs inputs{QStringLiteral("RALLY PROCIV ALL"), false, false,
                                    station_->settings.callsign, 0};
            route = cycle.tick(fixture_->folder(), inputs, station_->current).route;
        } else {
            // A reprint has no tick: the lookup fills the current message, and the route is then
            // worked out from the destination found in it. Swapping the two would route by
            // whatever was there before.
            QVERIFY(lookUpForReprint(fixture_->folder(), 50, station_->current).ok());
            route = reprintRoute(station_->current.destination, edition);
        }
        const Dispatched outcome = dispatcher_->dispatch(route, handover, false, defaultFields);
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
        QCOMPARE(outcome.where, fixture_->pdfPath(page));
        // Compares the whole folder listing, so a second page printed by mistake fails the row
        // even when the right one is there too.
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), QStringList(page));
        // Only the cycle's plain path shows the printing notice.
        const bool notice = handover == Handover::Cycle && page.endsWith(QLatin1String("TESTO.pdf"));
        QCOMPARE(visibleWindows<PlainPrintNotice>().size(), notice ? 1 : 0);
    }

    void procivOnlyHasNoProcivPreview_data() {
        QTest::addColumn<Handover>("handover");
        QTest::newRow("cycle") << Handover::Cycle;
        QTest::newRow("reprint") << Handover::Reprint;
    }
    void procivOnlyHasNoProcivPreview() {
        QFETCH(Handover, handover);
        open(Edition::ProcivOnly);
        ServerCycle cycle(Edition::ProcivOnly);
        QVERIFY(cycle.start(fixture_->folder()).ok());
        fixture_->append(messageTo(QStringLiteral("PROCIV"), 50));
        // The destination list is empty here, unlike in routesByEdition(), and the tick must still
        // answer with the PROCIV route in this edition.
        const TickInputs ticked{QString(), true, false, station_->settings.callsign, 0};
        const TickResult tick = cycle.tick(fixture_->folder(), ticked, station_->current);
        QCOMPARE(tick.route, Route::Prociv);
        // The cycle passes on what the tick decided, while the reprint row asks for the preview
        // outright. In that row it is the dispatcher that has to refuse the window.
        const bool preview = handover == Handover::Cycle ? tick.openPreview : true;
        const Dispatched outcome = dispatcher_->dispatch(Route::Prociv, handover, preview, defaultFields);
        // Leaving out the preview must not leave out the page.
        QCOMPARE(outcome.where, fixture_->pdfPath(QStringLiteral("00000050-PROCIV.pdf")));
        QVERIFY(visibleWindows<SheetPreviewWindow>().isEmpty());
        QVERIFY(!dispatcher_->procivPreview());
    }

    // The cycle keeps one preview and brings it to the front for the next message.
    void cyclePreviewIsASingleWindow() {
        open(Edition::Main);
        fixture_->append(messageTo(QStringLiteral("PROCIV"), 50));
        fixture_->append(messageTo(QStringLiteral("PROCIV"), 51));
        // Each round loads the next message and asks for a preview again without closing the
        // first, which is where a second window could appear.
        for (qint32 number : {50, 51}) {
            QVERIFY(lookUpForReprint(fixture_->folder(), number, station_->current).ok());
            dispatcher_->dispatch(Route::Prociv, Handover::Cycle, true, defaultFields);
        }
        const QList<SheetPreviewWindow*> previews = visibleWindows<SheetPreviewWindow>();
        QCOMPARE(previews.size(), 1);
        // The visible window must be the one the dispatcher holds, not a leftover beside it.
        QCOMPARE(previews.front(), dispatcher_->procivPreview());
        QCOMPARE(pdfFiles(fixture_->pdfFolder()),
                 QStringList({"00000050-PROCIV.pdf", "00000051-PROCIV.pdf"}));
    }

    void reprintOpensPreviewsAfresh() {
        open(Edition::Main);
        fixture_->append(messageTo(QStringLiteral("PROCIV"), 50));
        fixture_->append(messageTo(QStringLiteral("RALLY"), 51));
        fixture_->append(messageTo(QStringLiteral("SYSOP"), 52));
        // Does what a reprint needs in order: load the message, derive the route from it,
        // dispatch. Because the route comes from the message, the calls below name only a number:
        // 50 is PROCIV, 51 RALLY and 52 plain.
        const auto reprint = [&](qint32 number, bool preview) {
            QVERIFY(lookUpForReprint(fixture_->folder(), number, station_->current).ok());
            const Route route = reprintRoute(station_->current.destination, Edition::Main);
            dispatcher_->dispatch(route, Handover::Reprint, preview, defaultFields);
        };

        // The starting point is a preview opened by the cycle, so that the reprints after it have
        // a window to leave, close or replace.
        QVERIFY(lookUpForReprint(fixture_->folder(), 50, station_->current).ok());
        dispatcher_->dispatch(Route::Prociv, Handover::Cycle, true, defaultFields);
        // A QPointer, because a reprint may delete the window and not just hide it. The later
        // checks accept both, a null pointer or an invisible window.
        QPointer<SheetPreviewWindow> cyclePreview = dispatcher_->procivPreview();
        QVERIFY(cyclePreview && cyclePreview->isVisible());

        // Without "Anteprima" a PROCIV reprint leaves the preview open, a RALLY one closes it.
        reprint(50, false);
        QVERIFY(cyclePreview && cyclePreview->isVisible());
        reprint(51, false);
        QVERIFY(!cyclePreview || !cyclePreview->isVisible());
        QVERIFY(visibleWindows<SheetPreviewWindow>().isEmpty());
        QVERIFY(visibleWindows<SheetPreviewWindow>().isEmpty());

        reprint(51, true);
        QPointer<SheetPreviewWindow> rallyPreview = dispatcher_->rallyPreview();
        // Exactly this window and no other, so the list comparison also covers a PROCIV preview
        // that might have come back.
        QCOMPARE(visibleWindows<SheetPreviewWindow>(), QList<SheetPreviewWindow*>({rallyPreview.data()}));
        reprint(50, true);
        QVERIFY(!rallyPreview || !rallyPreview->isVisible());
        QCOMPARE(visibleWindows<SheetPreviewWindow>().size(), 1);
        // The PROCIV preview after a reprint has to be a new window, where the cycle would have
        // reused its own.
        QVERIFY(dispatcher_->procivPreview() != cyclePreview);

        // The plain preview closes the sheet previews and shows the fields without their NUL fill.
        QString header;
        // The plain preview is modal and holds up dispatch() until a button is pressed. The header
        // is read in here, while the dialog is still there.
        WhenModal<PlainPreviewDialog> stampa([&](PlainPreviewDialog* preview) {
            header = control<QLabel>(*preview, "headerLabel")->text();
            control<QPushButton>(*preview, "printButton")->click();
        });
        reprint(52, true);
        QVERIFY(stampa.answered());
        QVERIFY(visibleWindows<SheetPreviewWindow>().isEmpty());
        // The route shows as ITA, although the record holds it as seven characters, ITA and four
        // NULs. With the fill left in, this comparison would fail.
        QCOMPARE(header,
                 QStringLiteral("Mess.52 - DA IW1QXY A SYSOP@ITA  :Esercitazione provinciale del 19 maggio"));
        // Messages 50 and 51 have left their own pages in the folder, so the list is filtered down
        // to number 52 before counting.
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).filter(QStringLiteral("00000052-TESTO")).size(), 1);
    }

    // With "Anteprima" the notice opens first, the modal preview over it; "Esci" prints nothing.
    void cyclePlainPreview_data() {
        QTest::addColumn<bool>("leaveWithEsci");
        QTest::newRow("Stampa") << false;
        QTest::newRow("Esci") << true;
    }
    void cyclePlainPreview() {
        QFETCH(bool, leaveWithEsci);
        open(Edition::Main);
        fixture_->append(messageTo(QStringLiteral("ALL"), 50));
        QVERIFY(lookUpForReprint(fixture_->folder(), 50, station_->current).ok());
        // Counted inside the handler, because only then is the preview open and the order of the
        // two windows visible.
        int noticesUnderPreview = 0;
        WhenModal<PlainPreviewDialog> leave([&](PlainPreviewDialog* preview) {
            noticesUnderPreview = visibleWindows<PlainPrintNotice>().size();
            (leaveWithEsci ? control<QPushButton>(*preview, "cancelButton")
                           : control<QPushButton>(*preview, "printButton"))
                ->click();
        });
        const Dispatched outcome = dispatcher_->dispatch(Route::Plain, Handover::Cycle, true, defaultFields);
        QCOMPARE(noticesUnderPreview, 1);
        // Leaving with "Esci" is reported as cancelled, so a caller can tell it from a page that
        // was printed.
        QCOMPARE(outcome.cancelled, leaveWithEsci);
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), leaveWithEsci ? 0 : 1);
        // "Esci" leaves the Current message with nothing to print; the preview saw NUL-free fields.
        QCOMPARE(station_->current.textPath.isEmpty(), leaveWithEsci);
        // Checked for both buttons: the fields are cleaned when the preview opens, not when
        // "Stampa" is pressed.
        QCOMPARE(station_->current.title, QStringLiteral("Esercitazione provinciale del 19 maggio"));
        QCOMPARE(station_->current.route, QStringLiteral("ITA"));
    }

    // "Stampa" prints the text the preview showed, even if the file changes while it is open.
    void plainPreviewPrintsWhatItShowed() {
        open(Edition::Main);
        fixture_->append(messageTo(QStringLiteral("ALL"), 50));
        QVERIFY(lookUpForReprint(fixture_->folder(), 50, station_->current).ok());
        QStringList shown;
        WhenModal<PlainPreviewDialog> stampa([&](PlainPreviewDialog* preview) {
            const QListWidget* lines = control<QListWidget>(*preview, "linesList");
            // Copies the lines before the file is touched, so shown holds what the operator saw.
            for (int row = 0; row < lines->count(); ++row)
                shown << lines->item(row)->text();
            // Overwrites the message's text file while the preview is open. If dispatch() read the
            // file again after the click, the page would carry "Riscritto".
            QFile text(station_->current.textFile);
            QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write("Riscritto durante l'anteprima\r\n");
            control<QPushButton>(*preview, "printButton")->click();
        });
        const Dispatched outcome = dispatcher_->dispatch(Route::Plain, Handover::Cycle, true, defaultFields);
        QVERIFY(stampa.answered());
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
        // Makes sure that the preview had real content; otherwise the search for its first line
        // further down would prove little.
        QVERIFY(shown.size() > 1);
        // Stands after the checks that do not read the PDF, so only those below depend on the text
        // tool.
        REQUIRE_PDF_TEXT();
        const QString printed = pdfText(outcome.where);
        // simplified() trims the line and reduces runs of spaces to one, since text read back from
        // a PDF need not keep the original spacing.
        QVERIFY2(printed.contains(shown.constFirst().simplified()), qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("Riscritto")), qPrintable(printed));
    }

    // Without the preview nothing cleans the fields: the Current message keeps them as the record has them.
    void plainWithoutPreviewKeepsTheRawFields() {
        open(Edition::Main);
        fixture_->append(messageTo(QStringLiteral("ALL"), 50));
        QVERIFY(lookUpForReprint(fixture_->folder(), 50, station_->current).ok());
        dispatcher_->dispatch(Route::Plain, Handover::Cycle, false, defaultFields);
        // The explicit length of 7 is needed: without it fromLatin1() would stop at the first NUL
        // and compare with a bare "ITA".
        QCOMPARE(station_->current.route, QString::fromLatin1("ITA\0\0\0\0", 7));
    }

    // The cycle's plain path reads tablino.ini again before it prints: a size set there since the
    // last message is the one printed.
    void plainPathReadsTheSettingsAgain() {
        open(Edition::Main);
        fixture_->append(messageTo(QStringLiteral("ALL"), 50));
        fixture_->append(messageTo(QStringLiteral("ALL"), 51));
        QStringList pages;
        // The same station and dispatcher serve both rounds, so the second size can only come from
        // reading the file again.
        for (const auto& [number, size] : {std::pair{50, 10}, std::pair{51, 18}}) {
            // The size is the sixth line of the file. It is written before the dispatch and
            // nothing tells the station about it.
            fixture_->writeFile(
                QStringLiteral("tablino.ini"),
                QStringLiteral("QX0ABC\r\nALL\r\n3\r\n0\r\nCourier New\r\n%1\r\n").arg(size).toLatin1());
            QVERIFY(lookUpForReprint(fixture_->folder(), number, station_->current).ok());
            const Dispatched outcome =
                dispatcher_->dispatch(Route::Plain, Handover::Cycle, false, defaultFields);
            QVERIFY2(outcome.failures.isEmpty() && outcome.warnings.isEmpty(),
                     qPrintable((outcome.failures + outcome.warnings).join('\n')));
            QCOMPARE(station_->settings.fontSize, qint16(size));
            pages << outcome.where;
        }
        REQUIRE_PDF_TEXT();
        const double small = firstWordHeight(pages[0]);
        const double large = firstWordHeight(pages[1]);
        // 18 divided by 10 is 1.8, and the ratio may be off by less than 0.1. Testing small first
        // keeps a page without words, whose height is 0, from being used as the divisor.
        QVERIFY2(small > 0 && qAbs(large / small - 1.8) < 0.1,
                 qPrintable(QStringLiteral("%1 %2").arg(small).arg(large)));
    }

    void noticeTitleLineInTheClubEdition_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<bool>("titleLine");
        QTest::newRow("main") << Edition::Main << false;
        QTest::newRow("club") << Edition::Club << true;
        QTest::newRow("prociv-only") << Edition::ProcivOnly << false;
    }
    void noticeTitleLineInTheClubEdition() {
        QFETCH(Edition, edition);
        QFETCH(bool, titleLine);
        open(edition);
        OutgoingMessage message = messageTo(QStringLiteral("ALL"), 7);
        // A title with tags in it, so that a label treating it as markup would show different
        // text.
        message.title = QStringLiteral("<b>Riunione</b>");
        fixture_->append(message);
        QVERIFY(lookUpForReprint(fixture_->folder(), 7, station_->current).ok()); // title with its NUL fill
        dispatcher_->dispatch(Route::Plain, Handover::Cycle, false, defaultFields);
        const QList<PlainPrintNotice*> notices = visibleWindows<PlainPrintNotice>();
        QCOMPARE(notices.size(), 1);
        PlainPrintNotice* notice = notices.front();
        QCOMPARE(notice->windowTitle(), QStringLiteral("Stampa"));
        QVERIFY(hasNoticeFrame(*notice));
        QCOMPARE(control<QLabel>(*notice, "progressLabel")->text(),
                 QStringLiteral("Stampa del messaggio 7 in corso..."));
        // control() gives null for a widget that is not there, and this uses it to require the
        // title label in the club edition and its absence in the other two. The checks below use
        // the pointer, hence the condition around them.
        QCOMPARE(control<QLabel>(*notice, "titleLabel") != nullptr, titleLine);
        if (titleLine) {
            QCOMPARE(control<QLabel>(*notice, "titleLabel")->text(), QStringLiteral("<b>Riunione</b>"));
            // With QLabel's default format the tags would be recognised as rich text and the title
            // shown in bold without them.
            QCOMPARE(control<QLabel>(*notice, "titleLabel")->textFormat(), Qt::PlainText);
        }
        // The notice closes by itself after 2000 ms. The timer has to be running already when
        // dispatch() returns, as no one else starts it here.
        QCOMPARE(control<QTimer>(*notice, "closeTimer")->interval(), 2000);
        QVERIFY(control<QTimer>(*notice, "closeTimer")->isActive());
        // QIcon has no comparison of its own, so both icons are drawn at the same size and
        // compared as images.
        QCOMPARE(notice->windowIcon().pixmap(32, 32).toImage(), noticeIcon().pixmap(32, 32).toImage());
    }

    // A title longer than its line is cut with "…" there and kept whole, as plain text, in the tooltip.
    void noticeTitleTooLongForItsLine() {
        // The club edition, because it is the only one whose notice has the title line.
        open(Edition::Club);
        OutgoingMessage message = messageTo(QStringLiteral("ALL"), 8);
        message.title = QStringLiteral("<b>Esercitazione</b> provinciale di protezione civile, 19 maggio");
        fixture_->append(message);
        QVERIFY(lookUpForReprint(fixture_->folder(), 8, station_->current).ok());
        dispatcher_->dispatch(Route::Plain, Handover::Cycle, false, defaultFields);
        const QList<PlainPrintNotice*> notices = visibleWindows<PlainPrintNotice>();
        QCOMPARE(notices.size(), 1);
        // Taken from the loaded record and not from the literal above, so the test holds even if
        // the record keeps fewer characters than were given.
        const QString whole = upToFirstNul(station_->current.title); // as the record holds it
        const QLabel* title = control<QLabel>(*notices.front(), "titleLabel");
        QVERIFY(title->text().endsWith(QChar(0x2026)));
        // chopped(1) takes off the "…"; what is left must be the unchanged beginning of the title.
        QVERIFY(whole.startsWith(title->text().chopped(1)));
        // Measured with the label's own font: the shortened text, ellipsis included, has to fit
        // the width inside its margins.
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->contentsRect().width());
        // A tooltip may read tags as rich text, so the title has to be there in escaped form, with
        // <b> written as &lt;b&gt;.
        QVERIFY(title->toolTip().contains(whole.toHtmlEscaped()));
    }

    void firstStartDefaultsByEdition_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("destinations");
        QTest::newRow("main") << Edition::Main << "-";
        QTest::newRow("club") << Edition::Club << "RALLY PROCIV";
        QTest::newRow("prociv-only") << Edition::ProcivOnly << "-";
    }
    void firstStartDefaultsByEdition() {
        QFETCH(Edition, edition);
        QFETCH(QString, destinations);
        // Built here and not through open(), since this test needs a station without prepared
        // settings and no dispatcher.
        Station station(edition, fixture_->folder());
        MainWindow form(station);
        QCOMPARE(control<QLineEdit>(form, "destinationsEdit")->text(), destinations);
        // Nothing was shown, typed or saved before this, so building the station and its window
        // has to be enough to write the file with its defaults.
        QFile ini(fixture_->folder() + QStringLiteral("/tablino.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The destinations are the second line. Splitting at the line feed leaves the carriage
        // return on it, so "-" is expected as "-" and "\r". A file with a single line gives an
        // empty value here and fails without reading past the end.
        QCOMPARE(ini.readAll().split('\n').value(1), destinations.toLatin1() + '\r');
    }

  private:
    // The dispatcher refers to the station, so the station comes first. Each test calls this at
    // most once, and cleanup() empties both pointers before the next.
    void open(Edition edition) {
        station_ = std::make_unique<Station>(fixture_->printingStation(edition));
        dispatcher_ = std::make_unique<Dispatcher>(*station_, nullptr);
    }

    // Members are destroyed in reverse order of declaration, which gives dispatcher, station,
    // fixture, the order their dependence on each other asks for. Keep it when adding to them.
    std::unique_ptr<PrintingFixture> fixture_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<Dispatcher> dispatcher_;
};

QTEST_MAIN(TestDispatch)
#include "test_dispatch.moc"
