#include "fixtures.h"
#include "printingfixture.h"
#include "station/cyclestate.h"
#include "station/qtitaliantexts.h"
#include "station/stationlock.h"
#include "uitesting.h"
#include "windows/eventlist.h"
#include "windows/mainwindow.h"
#include "windows/plainpreviewdialog.h"
#include "windows/settingsdialog.h"
#include "windows/sheetpreviewwindow.h"
#include "engine/station.h"
#include "windows/windowlook.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace tablino;

namespace {

// Titles are compared whole. The two differ only in the suffix "(in pausa)", so a comparison tells
// a paused window from a running one. The callsign in them is the one the first start writes to
// tablino.ini.
const QString pausedTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC (in pausa)");
const QString runningTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC");

// Reads in binary mode, so the "\r\n" line ends stay visible to the comparisons. A file that
// cannot be opened gives the same empty array as an empty file, so comparing two results does not
// by itself prove that the file exists.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the reprint's error box showed.
struct ErrorBox {
    // Stays false unless the handler of the message box ran, so a test that checks it first does
    // not go on to judge the defaults of the other fields. The order of the fields matters:
    // reprintFailures() fills them all by position.
    bool shown = false;
    QString title;
    QString text;
    QString reason;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:
    // A new folder for every test and data row, so no tablino.ini, state file or PDF is carried
    // from one to the next. The previous fixture lives until this assignment replaces it.
    void init() { fixture_ = std::make_unique<PrintingFixture>(); }
    void cleanup() {
        // The window goes before the station, because it was built on a reference to that station
        // and uses its settings. closeAllWindows() then deals with windows a failed test may have
        // left open, which could otherwise disturb the next test.
        form_.reset();
        station_.reset();
        closeAllWindows();
    }

    void firstStartInAnEmptyFolder() {
        MainWindow& form = open();
        QCOMPARE(fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini")),
                 QByteArray("QX0ABC\r\n-\r\n3\r\n0\r\nCourier New\r\n10\r\n"));
        QCOMPARE(control<QLineEdit>(form, "destinationsEdit")->text(), QStringLiteral("-"));
        QCOMPARE(control<QLineEdit>(form, "headerLinesEdit")->text(), QStringLiteral("3"));
        QCOMPARE(control<QLineEdit>(form, "leftMarginEdit")->text(), QStringLiteral("0"));
        for (QLabel* value :
             {control<QLabel>(form, "recordCountLabel"), control<QLabel>(form, "newestNumberLabel"),
              control<QLabel>(form, "examinedNumberLabel"), control<QLabel>(form, "examinedSenderLabel"),
              control<QLabel>(form, "examinedDestinationLabel"), control<QLabel>(form, "examinedTitleLabel"),
              control<QLabel>(form, "printedNumberLabel"), control<QLabel>(form, "printedSenderLabel"),
              control<QLabel>(form, "printedDestinationLabel"), control<QLabel>(form, "printedTitleLabel")}) {
            QCOMPARE(value->text(), QStringLiteral("-"));
            QCOMPARE(value->textFormat(), Qt::PlainText);
        }
        QCOMPARE(form.windowTitle(), pausedTitle);
        QCOMPARE(control<QPushButton>(form, "startPauseButton")->text(), QStringLiteral("&Avvia il server"));
        QVERIFY(!control<QCheckBox>(form, "previewCheck")->isChecked());
        QVERIFY(!control<QCheckBox>(form, "printOwnCheck")->isChecked());
        QVERIFY(!control<QTimer>(form, "cycleTimer")->isActive());
        QCOMPARE(control<QTimer>(form, "cycleTimer")->interval(), 5000);
        QCOMPARE(form.focusWidget(), control<QLineEdit>(form, "destinationsEdit"));
        QVERIFY(!form.windowIcon().isNull());
        QCOMPARE(form.windowIcon().pixmap(16, 16).toImage(), mainWindowIcon().pixmap(16, 16).toImage());
    }

    // Started where NODARIA is not: the status line says so at once and until the directory appears.
    // Too long for the line, it ends in "…" there and shows whole in its tooltip.
    void wrongFolderIsNamedAtStartUp() {
        MainWindow& form = open();
        const auto status = [&] { return statusLineText(form); };
        const QString folder = QDir::toNativeSeparators(fixture_->folder());
        const QString missing =
            QStringLiteral("Directory dei messaggi system/nodaria.dms non trovata nella cartella ") + folder +
            QStringLiteral(": TABLINO va avviato nella cartella di lavoro di NODARIA");
        QVERIFY2(status().endsWith(missing), qPrintable(status()));
        const QLabel* line = control<QLabel>(form, "statusLine");
        QVERIFY2(line->text().endsWith(QStringLiteral("…")), qPrintable(line->text()));
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
        QVERIFY2(line->toolTip().contains(missing.toHtmlEscaped()), qPrintable(line->toolTip()));
        form.runCycle();
        QVERIFY(status().endsWith(missing)); // said once, still true
        fixture_->append(QStringLiteral("ALL"));
        form.runCycle();
        QVERIFY2(status().contains(QStringLiteral("Directory dei messaggi system/nodaria.dms trovata")),
                 qPrintable(status()));
    }

    // A title longer than its label is cut with "…" and whole in the tooltip; markup in it stays text.
    void longFieldsAreElidedWithTheirWholeTextInTheTooltip() {
        // 13 characters up to the blank after "</b>" and 48 times the wide letter M make 61, far
        // too wide for a label of 273 pixels. The size check guards the count against an edit of
        // the literal.
        const QString title = QStringLiteral("<b>Frana</b> MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
        QCOMPARE(title.size(), 61);
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        // The number 0 leaves the numbering to the fixture, whose append() returns the number
        // given. Destination, sender, title and text follow by position, with "ITA" between
        // destination and sender.
        fixture_->append({0, QStringLiteral("ALL"), QStringLiteral("ITA"), QStringLiteral("<b>XYZ"), title,
                          QStringLiteral("Testo")});
        form.runCycle();
        for (const char* name : {"examinedTitleLabel", "printedTitleLabel"}) {
            const QLabel* label = control<QLabel>(form, name);
            // Three things together prove the cut: the text ends in the ellipsis, what remains
            // after chopped(1) removes that one character is a true beginning of the title, and
            // the result fits the label in its own font.
            QVERIFY2(label->text().endsWith(QStringLiteral("…")), qPrintable(label->text()));
            QVERIFY2(title.startsWith(label->text().chopped(1)), qPrintable(label->text()));
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
            QVERIFY2(label->toolTip().contains(title.toHtmlEscaped()), qPrintable(label->toolTip()));
            // The escaped title was found just above; a bare tag as well would mean that the
            // tooltip also carries the title as live markup.
            QVERIFY(!label->toolTip().contains(QStringLiteral("<b>")));
        }
        // A field that fits is shown whole, its tooltip the same.
        const QLabel* sender = control<QLabel>(form, "printedSenderLabel");
        QCOMPARE(sender->text(), QStringLiteral("<b>XYZ"));
        QVERIFY(sender->toolTip().contains(QStringLiteral("&lt;b&gt;XYZ")));
    }

    // Alt and a caption's underlined letter reach its control; no other Alt key types into the
    // destinations, which decide what prints; Ctrl+Q is "Fine".
    void keysNeverTypeIntoTheFields() {
        MainWindow& form = open();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* destinations = control<QLineEdit>(form, "destinationsEdit");
        destinations->setText(QStringLiteral("ALL"));
        destinations->setFocus();
        // Through the window, as a keyboard's keys come: shortcuts first, then the focused field.
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_Q, Qt::Key_A, Qt::Key_M})
            QTest::keyClick(form.windowHandle(), key, Qt::AltModifier);
        QCOMPARE(destinations->text(), QStringLiteral("ALL"));
        // Alt+A pressed "Avvia il server" (a button pressed by its letter is released a moment later);
        // Alt+M went to the left margin.
        QTRY_VERIFY(control<QTimer>(form, "cycleTimer")->isActive());
        QCOMPARE(form.focusWidget(), control<QLineEdit>(form, "leftMarginEdit"));
        QTest::keyClick(form.windowHandle(),
                        Qt::Key_5); // a field reached by its letter has its text selected
        QCOMPARE(control<QLineEdit>(form, "leftMarginEdit")->text(), QStringLiteral("5"));
        // Each caption shows its words as they were, one letter underlined.
        QCOMPARE(control<QLabel>(form, "destinationsCaption")->text().remove(QLatin1Char('&')),
                 QStringLiteral("Destinazioni da stampare"));
        QCOMPARE(control<QLabel>(form, "destinationsCaption")->buddy(), destinations);
        QTest::keyClick(form.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini")),
                 QByteArray("QX0ABC\r\nALL\r\n3\r\n5\r\nCourier New\r\n 10 \r\n"));
    }

    // The lock file deleted while the station runs is made again at the next cycle, and said so in
    // the status line and the log.
    void deletedLockFileIsMadeAgain() {
        MainWindow& form = open();
        const Result<std::shared_ptr<StationLock>> lock = lockStation(fixture_->folder());
        QVERIFY(lock.ok());
        station_->lock = lock.value();
        const QString lockFile = QDir(fixture_->folder()).filePath(stationLockName);
        QVERIFY(QFile::remove(lockFile));
        form.runCycle();
        QVERIFY(QFileInfo::exists(lockFile));
        QVERIFY2(statusText(form).startsWith(QStringLiteral("Il file di blocco tablino.lock era sparito")),
                 qPrintable(statusText(form)));
        QVERIFY(logText(fixture_->folder()).contains("\"blocco\""));
    }

    // A line break in a field from the radio network shows as its picture: the label stays one line.
    void controlCharactersInAFieldShowAsPictures() {
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        fixture_->append({0, QStringLiteral("ALL"), QStringLiteral("ITA"), QStringLiteral("IW1\tQXY"),
                          QStringLiteral("Frana\r\nstrada chiusa"), QStringLiteral("Testo")});
        form.runCycle();
        QCOMPARE(control<QLabel>(form, "examinedTitleLabel")->text(), QStringLiteral("Frana␍␊strada chiusa"));
        QCOMPARE(control<QLabel>(form, "printedSenderLabel")->text(), QStringLiteral("IW1␉QXY"));
    }

    // The event list keeps the last events with their times, newest first, each on a row of its own
    // (two of the same second too): a failure stays findable after later messages overwrite the line.
    // Alt+V unfolds it with the focus in it, and Ctrl+C copies the rows selected.
    void eventListKeepsTheLastEvents() {
        MainWindow& form = open();
        qint64 now = 0;
        form.useClock([&] { return now; });
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        fixture_->appendRecordOnly(5, QStringLiteral("ALL"));
        form.runCycle();
        form.runCycle();
        now += ServerCycle::textWaitMs;
        form.runCycle();
        const QString lost = QStringLiteral("Testo del messaggio 5 non trovato");
        QVERIFY2(statusText(form).startsWith(lost), qPrintable(statusText(form)));
        const QListWidget* list = control<QListWidget>(form, "eventList");
        const QRegularExpression timed(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
        const auto events = [&] {
            QStringList rows;
            for (int row = 0; row < list->count(); ++row) {
                const QString text = list->item(row)->text();
                if (!timed.match(text).hasMatch())
                    return QStringList{QStringLiteral("untimed: ") + text};
                rows << text;
            }
            return rows;
        };
        // Each time the directory goes and comes back, the line says so: the two within a second.
        const QString directory = fixture_->folder() + QStringLiteral("/system");
        const auto moveDirectory = [&] {
            QVERIFY(QDir().rename(directory, directory + QStringLiteral(".via")));
            form.runCycle();
            QVERIFY(QDir().rename(directory + QStringLiteral(".via"), directory));
            form.runCycle();
        };
        const int before = events().size();
        moveDirectory();
        QCOMPARE(events().size(), before + 2);
        QVERIFY2(!statusLineText(form).contains(lost), qPrintable(statusLineText(form)));
        QCOMPARE(events().filter(lost).size(), 1);
        // Newest first: the directory came back after it went.
        QVERIFY2(events().at(0).contains(QStringLiteral("system/nodaria.dms trovata")), qPrintable(events().at(0)));
        QVERIFY2(events().at(1).contains(QStringLiteral("non trovata")), qPrintable(events().at(1)));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int foldedHeight = form.height();
        QVERIFY(list->isHidden());
        QTest::keyClick(&form, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(QApplication::focusWidget(), list);
        // Grown by the list, with no empty band under it.
        QVERIFY(form.rect().contains(list->geometry()));
        QVERIFY2(form.height() - list->geometry().bottom() < 20,
                 qPrintable(QStringLiteral("%1 below %2").arg(form.height()).arg(list->geometry().bottom())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), events().mid(0, 2).join(QLatin1Char('\n')));
        QTest::keyClick(&form, Qt::Key_V, Qt::AltModifier);
        QTRY_COMPARE(form.height(), foldedHeight);

        // Each move says two events: as many as the list keeps push the failure out.
        for (int i = 0; i < EventList::keptEvents / 2; ++i)
            moveDirectory();
        QCOMPARE(events().size(), EventList::keptEvents);
        QVERIFY(events().filter(lost).isEmpty());
    }

    void tabOrder() {
        MainWindow& form = open();
        const QList<QWidget*> expected = {
            control<QLineEdit>(form, "destinationsEdit"), control<QPushButton>(form, "finishButton"),
            control<QPushButton>(form, "settingsButton"), control<QLineEdit>(form, "headerLinesEdit"),
            control<QPushButton>(form, "startPauseButton"), control<QPushButton>(form, "reprintButton"),
            control<QLineEdit>(form, "leftMarginEdit"), control<QCheckBox>(form, "previewCheck"),
            control<QCheckBox>(form, "printOwnCheck"),
            // Reached only while the bar of skipped messages shows.
            control<QPushButton>(form, "printSkippedButton"),
            control<QPushButton>(form, "dismissSkippedButton"),
            // The desk's own row, and the event list while it shows.
            control<QPushButton>(form, "eventsButton"), control<QListWidget>(form, "eventList"),
            control<QPushButton>(form, "stationFolderButton"), control<QPushButton>(form, "aboutButton"),
            control<QPushButton>(form, "helpButton")};
        QCOMPARE(tabOrderFrom(control<QLineEdit>(form, "destinationsEdit")), expected);
    }

    // At 96 DPI 15 twips make a pixel.
    void controlsSitAtTheirTwips() {
        MainWindow& form = open();
        QCOMPARE(control<QLabel>(form, "recordCountCaption")->geometry(), QRect(8, 8, 113, 17));
        // Ends with the destination label above it, inside the window.
        QCOMPARE(control<QLabel>(form, "examinedTitleLabel")->geometry(), QRect(248, 56, 273, 17));
        QCOMPARE(control<QLineEdit>(form, "destinationsEdit")->geometry(), QRect(176, 80, 345, 19));
        // As tall as "Stampa propri" above it, so that its indicator shows whole.
        QCOMPARE(control<QCheckBox>(form, "previewCheck")->geometry(), QRect(420, 156, 85, 17));
        QCOMPARE(control<QPushButton>(form, "finishButton")->geometry(), QRect(416, 184, 105, 25));
        QCOMPARE(control<QLabel>(form, "statusLine")->geometry(), QRect(8, 216, 513, 17));
        for (const char* name : {"previewCheck", "printOwnCheck"}) {
            const QCheckBox* box = control<QCheckBox>(form, name);
            QVERIFY2(box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box) <= box->height(),
                     name);
        }
        form.show();
        QCoreApplication::processEvents();
        // 7980 x 3345 twips, the status line's 360 below the buttons and the desk's row under it.
        QCOMPARE(form.frameGeometry(), QRect(13, 13, 532, 275));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(224, 224, 224));
        QCOMPARE(control<QLineEdit>(form, "destinationsEdit")->palette().color(QPalette::Base),
                 QColor(Qt::white));
    }

    // A large system font must not cut any caption short, even where the screen (offscreen's is small)
    // leaves the layout no room to grow.
    void captionsShowWholeWithALargeSystemFont() {
        // The application font is global, so it is put back right after the window is built and
        // before the first check. A check that failed earlier would leave the test and hand the 14
        // point font to the tests after it.
        const QFont systemFont = QApplication::font();
        QFont large = systemFont;
        large.setPointSizeF(14);
        QApplication::setFont(large);
        MainWindow& form = open();
        QApplication::setFont(systemFont);
        // The window must not simply take over the 14 points: its controls have fixed sizes in
        // pixels.
        QVERIFY(form.font().pointSizeF() < 14);
        // The casts give the list a single element type. The loop variable hides the helper of the
        // same name inside the loop body, so the helper can be used in the list but not in the
        // body.
        for (QWidget* control : {static_cast<QWidget*>(control<QLabel>(form, "examinedNumberCaption")),
                                 static_cast<QWidget*>(control<QLabel>(form, "printedNumberCaption")),
                                 static_cast<QWidget*>(control<QLabel>(form, "destinationsCaption")),
                                 static_cast<QWidget*>(control<QCheckBox>(form, "printOwnCheck")),
                                 static_cast<QWidget*>(control<QCheckBox>(form, "previewCheck")),
                                 static_cast<QWidget*>(control<QPushButton>(form, "startPauseButton"))})
            QVERIFY(control->sizeHint().width() <= control->width());
        // The status line is 17 pixels high, and a line of the window's font has to fit in it
        // without losing its top or bottom.
        QVERIFY(form.fontMetrics().height() <= control<QLabel>(form, "statusLine")->height());
    }

    void startAndPause() {
        fixture_->append(QStringLiteral("ALL"));
        MainWindow& form = open();
        const qint64 lastExamined = form.cycle().lastExamined();
        control<QPushButton>(form, "startPauseButton")->click();
        QCOMPARE(control<QPushButton>(form, "startPauseButton")->text(), QStringLiteral("&Pausa"));
        QCOMPARE(form.windowTitle(), runningTitle);
        QVERIFY(control<QTimer>(form, "cycleTimer")->isActive());
        control<QPushButton>(form, "startPauseButton")->click();
        QCOMPARE(control<QPushButton>(form, "startPauseButton")->text(), QStringLiteral("&Avvia il server"));
        QCOMPARE(form.windowTitle(), pausedTitle);
        QVERIFY(!control<QTimer>(form, "cycleTimer")->isActive());
        QCOMPARE(form.cycle().lastExamined(), lastExamined);
    }

    // --avvia: running from the start, the first tick one interval later; a click pauses it.
    void startRunning() {
        MainWindow& form = open({true, false});
        QCOMPARE(control<QPushButton>(form, "startPauseButton")->text(), QStringLiteral("&Pausa"));
        QCOMPARE(form.windowTitle(), runningTitle);
        const QTimer* timer = control<QTimer>(form, "cycleTimer");
        QVERIFY(timer->isActive());
        QVERIFY(timer->remainingTime() > 4000);
        control<QPushButton>(form, "startPauseButton")->click();
        QCOMPARE(form.windowTitle(), pausedTitle);
        QVERIFY(!timer->isActive());
    }

    void aTickPrintsAPlainMessage() {
        fixture_->append(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("SYSOP"));
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("SYSOP ALL"));
        const qint32 number =
            fixture_->append({0, QStringLiteral("ALL"), QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                              QStringLiteral("<img src=x>"), QStringLiteral("Prima riga\nSeconda riga")});
        form.runCycle();

        QCOMPARE(control<QLabel>(form, "recordCountLabel")->text(), QStringLiteral("3"));
        QCOMPARE(control<QLabel>(form, "newestNumberLabel")->text(), QString::number(number));
        QCOMPARE(control<QLabel>(form, "examinedNumberLabel")->text(), QString::number(number));
        QCOMPARE(control<QLabel>(form, "examinedSenderLabel")->text(), QStringLiteral("IW1QXY"));
        QCOMPARE(control<QLabel>(form, "examinedDestinationLabel")->text(), QStringLiteral("ALL"));
        QCOMPARE(control<QLabel>(form, "examinedTitleLabel")->text(),
                 QStringLiteral("<img src=x>")); // shown literally, NUL fill left out
        QCOMPARE(control<QLabel>(form, "printedNumberLabel")->text(), QString::number(number));
        QCOMPARE(control<QLabel>(form, "printedSenderLabel")->text(), QStringLiteral("IW1QXY"));
        QCOMPARE(control<QLabel>(form, "printedDestinationLabel")->text(), QStringLiteral("ALL"));
        QCOMPARE(control<QLabel>(form, "printedTitleLabel")->text(), QStringLiteral("<img src=x>"));

        const QString pdf =
            fixture_->pdfPath(QStringLiteral("%1-TESTO.pdf").arg(number, 8, 10, QLatin1Char('0')));
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), QStringList(QFileInfo(pdf).fileName()));
        QVERIFY2(statusLineText(form).contains(QStringLiteral("Messaggio %1 stampato nel file %2")
                                   .arg(number)
                                   .arg(QDir::toNativeSeparators(pdf))),
                 qPrintable(statusLineText(form)));
        REQUIRE_PDF_TEXT();
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Prima riga")));
        QVERIFY(text.contains(QStringLiteral("Seconda riga")));
    }

    // A page that went out with something missing or assumed says so after where it went.
    void warningsReachTheStatusLine_data() {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("iniUnreadable");
        QTest::addColumn<QString>("warning");
        QTest::newRow("PROCIV form of 12 lines")
            << "PROCIV" << false
            << " (attenzione: Il testo del messaggio mail/00000001.MES ha solo 12 righe su 36)";
        QTest::newRow("plain text, tablino.ini unreadable")
            << "ALL" << true << ": stampato con le impostazioni in uso)";
    }
    void warningsReachTheStatusLine() {
        QFETCH(QString, destination);
        QFETCH(bool, iniUnreadable);
        QFETCH(QString, warning);
        if (iniUnreadable)
            QVERIFY(QDir(fixture_->folder()).mkdir(QStringLiteral("tablino.ini")));
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QStringLiteral("riga %1").arg(i);
        const qint32 number =
            fixture_->append({0, destination, QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                              QStringLiteral("Titolo"), lines.join(QLatin1Char('\n'))});
        QCOMPARE(number, 1);
        form.runCycle();
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), 1);
        const QString status = statusLineText(form);
        QVERIFY2(status.contains(QStringLiteral("Messaggio 1 stampato nel file ")), qPrintable(status));
        QVERIFY2(status.endsWith(warning), qPrintable(status));
    }

    void aMessageNotToPrintShowsOnlyAsExamined() {
        MainWindow& form = open();
        // The destinations field still holds its default "-", so SYSOP is not on the list. The
        // record is examined and passed over.
        const qint32 number = fixture_->append(QStringLiteral("SYSOP"));
        form.runCycle();
        QCOMPARE(control<QLabel>(form, "examinedNumberLabel")->text(), QString::number(number));
        QCOMPARE(control<QLabel>(form, "examinedDestinationLabel")->text(), QStringLiteral("SYSOP"));
        QCOMPARE(control<QLabel>(form, "printedNumberLabel")->text(), QStringLiteral("-"));
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
    }

    void aFailingPrintIsReportedInTheStatusLine() {
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        control<QLineEdit>(form, "headerLinesEdit")->setText(QStringLiteral("tre"));
        const qint32 number = fixture_->append(QStringLiteral("ALL"));
        form.runCycle();
        QVERIFY2(statusLineText(form).contains(QStringLiteral("Messaggio %1 non stampato: ").arg(number)),
                 qPrintable(statusLineText(form)));
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QCOMPARE(control<QLabel>(form, "printedNumberLabel")->text(), QString::number(number));
    }

    // The plain preview keeps its tick open; a tick that falls due meanwhile must not start.
    void noTickWhileThePreviewIsOpen() {
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        control<QCheckBox>(form, "previewCheck")->setChecked(true);
        const qint32 first = fixture_->append(QStringLiteral("ALL"));
        const qint32 second = fixture_->append(QStringLiteral("ALL"));
        qint64 examinedDuringPreview = -1;
        QString header;
        WhenModal<PlainPreviewDialog> leave([&](PlainPreviewDialog* preview) {
            header = control<QLabel>(*preview, "headerLabel")->text();
            form.runCycle();
            examinedDuringPreview = form.cycle().lastExamined();
            control<QPushButton>(*preview, "cancelButton")->click(); // "Esci"
        });
        form.runCycle();
        QVERIFY(leave.answered());
        QVERIFY(header.startsWith(QStringLiteral("Mess.%1 - DA ").arg(first)));
        QCOMPARE(examinedDuringPreview, 1);
        QCOMPARE(control<QLabel>(form, "examinedNumberLabel")->text(), QString::number(first));
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QVERIFY(statusLineText(form).contains(QStringLiteral("annullato")));
        QCOMPARE(control<QLabel>(form, "printedNumberLabel")->text(),
                 QString::number(first)); // still shown as the last printed

        control<QCheckBox>(form, "previewCheck")->setChecked(false);
        form.runCycle();
        QCOMPARE(control<QLabel>(form, "examinedNumberLabel")->text(), QString::number(second));
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), 1);
    }

    void reprintByNumber() {
        fixture_->append({42, QStringLiteral("SYSOP"), QStringLiteral("ITA"), QStringLiteral("QX0ABC"),
                          QStringLiteral("Quarantadue"), QStringLiteral("Testo 42")});
        fixture_->append(QStringLiteral("ALL"));
        MainWindow& form = open();
        QString offered;
        QString title;
        QString label;
        WhenModal<QInputDialog> answer([&](QInputDialog* prompt) {
            title = prompt->windowTitle();
            label = prompt->labelText();
            offered = prompt->textValue();
            prompt->setTextValue(QStringLiteral("0042"));
            prompt->accept();
        });
        control<QPushButton>(form, "reprintButton")->click();
        QVERIFY(answer.answered());
        QCOMPARE(title, QStringLiteral("Ristampa messaggio"));
        QCOMPARE(label, QStringLiteral("Numero del messaggio da ristampare:"));
        QCOMPARE(offered, QStringLiteral("-"));
        // Neither the destinations list nor the own-message test applies.
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), QStringList(QStringLiteral("00000042-TESTO.pdf")));
        QCOMPARE(control<QLabel>(form, "printedNumberLabel")->text(), QStringLiteral("42"));
        QCOMPARE(control<QLabel>(form, "printedTitleLabel")->text(), QStringLiteral("Quarantadue"));
        QVERIFY(
            statusLineText(form).contains(QStringLiteral("Messaggio 42 stampato")));
        // The next reprint offers the number printed last.
        WhenModal<QInputDialog> cancel([&](QInputDialog* prompt) {
            offered = prompt->textValue();
            prompt->reject();
        });
        control<QPushButton>(form, "reprintButton")->click();
        QCOMPARE(offered, QStringLiteral("42"));

        REQUIRE_PDF_TEXT();
        QVERIFY(pdfText(fixture_->pdfPath(QStringLiteral("00000042-TESTO.pdf"))).contains("Testo 42"));
    }

    // The prompt offers the directory's newest messages; choosing one reprints it, and a number typed
    // into the same field is not completed to an offered line.
    void reprintFromTheOfferedList() {
        fixture_->append({11, QStringLiteral("PROCIV"), QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                          QStringLiteral("Frana"), QStringLiteral("Testo 11")});
        fixture_->append({12, QStringLiteral("ALL"), QStringLiteral("ITA"), QStringLiteral("IZ1RTC"),
                          QStringLiteral("Neve"), QStringLiteral("Testo 12")});
        MainWindow& form = open();
        QStringList offered;
        QString typed;
        QString prefilled;
        WhenModal<QInputDialog> answer([&](QInputDialog* prompt) {
            prefilled = prompt->textValue();
            // The input dialog shows its choices in an editable combo box. Its list and its line
            // edit are reached through this child, since the dialog itself offers only the
            // resulting text.
            auto* field = prompt->findChild<QComboBox*>();
            for (int i = 0; i < field->count(); ++i)
                offered << field->itemText(i);
            // Key events are sent because they set off the completion of a combo box, which
            // setting the text would not. "1" begins both offered lines, so completion would have
            // turned it into one of them.
            field->lineEdit()->clear();
            QTest::keyClicks(field->lineEdit(), QStringLiteral("1"));
            typed = prompt->textValue();
            // The newest message is at index 0, so index 1 is message 11. Its whole line becomes
            // the answer, and the reprint has to take the number from its start.
            field->setCurrentIndex(1);
            prompt->accept();
        });
        control<QPushButton>(form, "reprintButton")->click();
        QVERIFY(answer.answered());
        QCOMPARE(prefilled, QStringLiteral("-"));
        QCOMPARE(offered, QStringList({QStringLiteral("12 · IZ1RTC → ALL · Neve"),
                                       QStringLiteral("11 · IW1QXY → PROCIV · Frana")}));
        QCOMPARE(typed, QStringLiteral("1"));
        QCOMPARE(control<QLabel>(form, "printedNumberLabel")->text(), QStringLiteral("11"));
        QVERIFY2(statusText(form).startsWith(QStringLiteral("Messaggio 11 stampato")),
                 qPrintable(statusText(form)));
    }

    // Every edition loads Qt's Italian texts at start-up: the reprint prompt and the printer dialog
    // speak Italian.
    void qtTextsAreItalian() {
        // The translation is a separate package, so a system without it skips the test instead of
        // failing it.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_it.qm")))
            QSKIP("Qt's Italian translation is not installed (Debian: qt6-translations-l10n)");
        QVERIFY(loadQtItalianTexts(*QCoreApplication::instance()));
        MainWindow& form = open();
        QStringList captions;
        WhenModal<QInputDialog> answer([&](QInputDialog* prompt) {
            const auto* buttons = prompt->findChild<QDialogButtonBox*>();
            // The captions must be read while the prompt is open: the buttons belong to the dialog
            // and may be gone once the click returns.
            for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
                captions << buttons->button(which)->text();
            prompt->reject();
        });
        control<QPushButton>(form, "reprintButton")->click();
        QVERIFY(answer.answered());
        QCOMPARE(captions, QStringList({"OK", "Annulla"}));
        QPrinter printer;
        QPrintDialog printDialog(&printer);
        QCOMPARE(printDialog.windowTitle(), QStringLiteral("Stampa"));
    }

    void reprintFailures_data() {
        QTest::addColumn<QString>("answer");
        // A part of the reason that has to appear in the box: the word for a number, the number
        // not found, or the path of the absent text file.
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("not a number") << "abc"
                                      << "numero";
        QTest::newRow("not in the directory") << "99"
                                              << "99";
        QTest::newRow("text file missing") << "7"
                                           << "mail/00000007.MES";
    }
    void reprintFailures() {
        QFETCH(QString, answer);
        QFETCH(QString, reasonPart);
        // Gives message 7 a record but no text file. The other two rows fail earlier, at reading
        // the number or at looking it up.
        fixture_->appendRecordOnly(7, QStringLiteral("ALL"));
        MainWindow& form = open();
        // Both handlers are set up before the click, because the click does not return between the
        // prompt and the error box that follows it.
        WhenModal<QInputDialog> prompt([&](QInputDialog* dialog) {
            dialog->setTextValue(answer);
            dialog->accept();
        });
        ErrorBox seen;
        WhenModal<QMessageBox> box([&](QMessageBox* dialog) {
            // Filled by position in the order of the fields in ErrorBox. The values are copied
            // before the click on OK closes the box.
            seen = {true,           dialog->windowTitle(),     dialog->text(),      dialog->informativeText(),
                    dialog->icon(), dialog->standardButtons(), dialog->textFormat()};
            dialog->button(QMessageBox::Ok)->click();
        });
        control<QPushButton>(form, "reprintButton")->click();
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("TABLINO"));
        QCOMPARE(seen.text, QStringLiteral("Si è verificato un errore, verifica i dati!"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The reason can repeat what the user typed or what a message contains, so the box must
        // not read it as markup.
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY2(seen.reason.contains(reasonPart), qPrintable(seen.reason));
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
    }

    // The reprint's error box waits for the operator, the station does not: the server keeps running
    // and the three PROCIV forms that arrive meanwhile are printed, in order, before it is closed.
    void reprintErrorBoxDoesNotHoldTheStation() {
        MainWindow& form = open();
        form.startOrPause();
        WhenModal<QInputDialog> prompt([](QInputDialog* dialog) {
            dialog->setTextValue(QStringLiteral("99"));
            dialog->accept();
        });
        QStringList printedMeanwhile;
        bool serverRunning = false;
        WhenModal<QMessageBox> box([&](QMessageBox* dialog) {
            serverRunning = form.findChild<QTimer*>(QStringLiteral("cycleTimer"))->isActive();
            for (int message = 0; message < 3; ++message) {
                fixture_->append(QStringLiteral("PROCIV"));
                form.runCycle();
            }
            printedMeanwhile = pdfFiles(fixture_->pdfFolder());
            dialog->button(QMessageBox::Ok)->click();
        });
        control<QPushButton>(form, "reprintButton")->click();
        QVERIFY(box.answered());
        QVERIFY(serverRunning);
        QCOMPARE(printedMeanwhile.size(), 3);
        for (int message = 0; message < 3; ++message)
            QVERIFY2(printedMeanwhile.at(message).endsWith(
                         QStringLiteral("0000000%1-PROCIV.pdf").arg(message + 1)),
                     qPrintable(printedMeanwhile.join(QLatin1Char(' '))));
    }

    void reprintCancelledOrEmptyDoesNothing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancel") << true;
        QTest::newRow("empty answer") << false;
    }
    void reprintCancelledOrEmptyDoesNothing() {
        QFETCH(bool, cancel);
        fixture_->append(QStringLiteral("ALL"));
        MainWindow& form = open();
        WhenModal<QInputDialog> prompt([&](QInputDialog* dialog) {
            // The text is cleared in both rows, so they differ only in how the prompt is closed:
            // rejected, or accepted with nothing in it.
            dialog->setTextValue(QString());
            cancel ? dialog->reject() : dialog->accept();
        });
        // An error box here would be a modal window no WhenModal expects: it fails the test.
        control<QPushButton>(form, "reprintButton")->click();
        QVERIFY(prompt.answered());
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QCOMPARE(control<QLabel>(form, "printedNumberLabel")->text(), QStringLiteral("-"));
    }

    void fineSavesTheFieldsAndTheSettingsInUse() {
        MainWindow& form = open();
        // Shown first, since the final check that the window is no longer visible would hold for
        // one that never was.
        form.show();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL SYSOP"));
        control<QLineEdit>(form, "leftMarginEdit")->setText(QStringLiteral("4"));
        // Changed in the station after the window was built. The saved file must hold this
        // callsign, so saving combines the window's fields with the settings in use at that moment
        // and not with those read at the start.
        station_->settings.callsign = QStringLiteral("IZ1ABC");
        control<QPushButton>(form, "finishButton")->click();
        // The destinations and the margin 4 come from the edited fields, the 3 header lines were
        // left alone, and callsign and font come from the station. The size is expected with a
        // blank on each side, unlike in the file of a first start.
        QCOMPARE(fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini")),
                 QByteArray("IZ1ABC\r\nALL SYSOP\r\n3\r\n4\r\nCourier New\r\n 10 \r\n"));
        QVERIFY(!form.isVisible());
    }

    // The sheet previews go with the main window, however it is closed.
    void closingTheWindowClosesThePreviews() {
        MainWindow& form = open();
        form.show();
        control<QCheckBox>(form, "previewCheck")->setChecked(true);
        // The destinations field still holds "-", so both sample messages are taken up without
        // being listed. Each opens a preview window that does not block, which lets the second
        // cycle run while the first preview is open.
        fixture_->append(sampleMessage(SampleKind::Prociv));
        fixture_->append(sampleMessage(SampleKind::Rally));
        // One cycle handles one message, so two previews take two cycles.
        form.runCycle();
        form.runCycle();
        QCOMPARE(visibleWindows<SheetPreviewWindow>().size(), 2);
        form.close();
        QVERIFY(visibleWindows<SheetPreviewWindow>().isEmpty());
    }

    void closingByTheFrameSavesNothing() {
        MainWindow& form = open();
        form.show();
        // Read after open(), because the first start itself writes the file. Taken earlier it
        // would be empty and the comparison at the end would fail.
        const QByteArray before = fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini"));
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL SYSOP"));
        form.close();
        QCOMPARE(fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini")), before);
    }

    // tablino.ini cannot be written (here a folder holds its name): "Fine" says so and keeps the window.
    void fineThatCannotSaveKeepsTheProgramOpen() {
        QVERIFY(QDir(fixture_->folder()).mkdir(QStringLiteral("tablino.ini")));
        MainWindow& form = open();
        form.show();
        QVERIFY(statusLineText(form).contains(QStringLiteral("tablino.ini")));
        ErrorBox seen;
        WhenModal<QMessageBox> box([&](QMessageBox* dialog) {
            seen.shown = true;
            seen.reason = dialog->informativeText();
            dialog->button(QMessageBox::Ok)->click();
        });
        control<QPushButton>(form, "finishButton")->click();
        QVERIFY(seen.shown);
        QVERIFY(seen.reason.contains(QStringLiteral("tablino.ini")));
        QVERIFY(form.isVisible());
    }

    // A directory that cannot be read at start-up is read at the next tick instead: the messages already
    // in it are never printed as new.
    void unreadableDirectoryAtStartUpIsReadLater() {
        QVERIFY(QDir(fixture_->folder()).mkpath(QStringLiteral("system/nodaria.dms")));
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        QVERIFY(!statusLineText(form).isEmpty());
        QVERIFY(QDir(fixture_->folder()).rmdir(QStringLiteral("system/nodaria.dms")));
        fixture_->append(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("ALL"));
        form.runCycle();
        QCOMPARE(form.cycle().lastExamined(), 2);
        form.runCycle();
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QCOMPARE(control<QLabel>(form, "examinedNumberLabel")->text(), QStringLiteral("-"));
    }

    // The cycle goes on while the settings dialog and the printer choice are open (a PROCIV form
    // each time); the printer choice opens once the print service has answered, and cancelling it
    // leaves the jobs' target as it was.
    void dialogsDoNotStopTheCycle() {
        MainWindow& form = open();
        const QString target = station_->printTarget.describe();
        QStringList opened;
        WhenModal<SettingsDialog> settings([&](SettingsDialog* dialog) {
            opened << dialog->windowTitle();
            fixture_->append(QStringLiteral("PROCIV"));
            form.runCycle();
            dialog->close();
        });
        WhenModal<QPrintDialog> printers([&](QPrintDialog* dialog) {
            opened << QStringLiteral("printer choice");
            fixture_->append(QStringLiteral("PROCIV"));
            form.runCycle();
            dialog->reject();
        });
        control<QPushButton>(form, "settingsButton")->click();
        QTRY_VERIFY(printers.answered());
        QCOMPARE(opened, QStringList({"Impostazioni", "printer choice"}));
        QCOMPARE(form.cycle().lastExamined(), 2);
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), 2);
        QCOMPARE(station_->printTarget.describe(), target);
    }

    // A crash after the job and before the state file was written: resuming finds that message's
    // PDF whole and does not print it again, prints the next one, and clears a cut job's part file.
    void resumeAfterACrashPrintsExactlyOnce() {
        fixture_->appendToDirectory({}); // NODARIA's folder, no message yet
        MainWindow& first = open({false, true});
        QCOMPARE(statusText(first),
                 QStringLiteral("Nessuno stato salvato (tablino.stato): parto dai messaggi nuovi"));
        control<QLineEdit>(first, "destinationsEdit")->setText(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("ALL"));
        first.runCycle();
        QTRY_VERIFY(first.stateWritten());
        const QString statePath = fixture_->folder() + QStringLiteral("/tablino.stato");
        const QByteArray afterFirst = savedState();
        QVERIFY(afterFirst.contains("posizione 1\nultimo 1\n"));
        fixture_->append(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("ALL"));
        first.runCycle();
        QTRY_VERIFY(first.stateWritten());
        QVERIFY(savedState().contains("posizione 2\n"));
        control<QPushButton>(first, "finishButton")->click();
        form_.reset();
        // The crash: the state file as it was before the second message's job, and a job cut short.
        QFile::remove(statePath);
        fixture_->writeFile(QStringLiteral("tablino.stato"), afterFirst);
        QFile cut(fixture_->pdfPath(QStringLiteral("00000003-TESTO.pdf.part")));
        QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write("%PDF-1.4\n") > 0);
        cut.close();

        MainWindow& second = open({true, false});
        QCOMPARE(
            statusText(second),
            QStringLiteral("Ripresa: 2 messaggi arrivati mentre TABLINO era chiuso (n. 2-3), uno per ciclo; "
                           "rimosso 1 file .part di una stampa interrotta"));
        for (int tick = 0; tick < 3; ++tick)
            second.runCycle();
        QCOMPARE(pdfFiles(fixture_->pdfFolder()),
                 QStringList({"00000001-TESTO.pdf", "00000002-TESTO.pdf", "00000003-TESTO.pdf"}));
        QVERIFY(!QFileInfo::exists(cut.fileName()));
        QCOMPARE(logOutcomes(fixture_->folder(), 2),
                 QStringList({"stampato", "già stampato prima dell'interruzione"}));
        QCOMPARE(logOutcomes(fixture_->folder(), 3), QStringList({"stampato"}));
        QTRY_VERIFY(second.stateWritten());
        QVERIFY(savedState().contains("posizione 3\nultimo 3\n"));
    }

    // A run cut after printing two messages it had not yet kept in its state, then a second run cut
    // after settling only the first: the third run still takes the second PDF for that job's. The
    // second run's state keeps the first run's time while a job of that run may still come.
    void secondCutKeepsTheFirstRunsTime() {
        QVERIFY(keptAfterOneMessage(QDateTime::currentMSecsSinceEpoch() - 10000));
        QList<qint32> printedBeforeTheCut;
        for (int count = 0; count < 2; ++count) {
            const qint32 number = fixture_->append(QStringLiteral("ALL"));
            QVERIFY(leavePdf(number, "%PDF-1.4\n%%EOF\n", 5));
            printedBeforeTheCut << number;
        }
        const QStringList printedBefore{QStringLiteral("già stampato prima dell'interruzione")};
        MainWindow& second = open({true, false});
        control<QLineEdit>(second, "destinationsEdit")->setText(QStringLiteral("ALL"));
        second.runCycle();
        QCOMPARE(logOutcomes(fixture_->folder(), printedBeforeTheCut[0]), printedBefore);
        QVERIFY(savedState().contains("posizione 2\n"));
        form_.reset();

        MainWindow& third = open({true, false});
        control<QLineEdit>(third, "destinationsEdit")->setText(QStringLiteral("ALL"));
        for (int tick = 0; tick < 2; ++tick)
            third.runCycle();
        QCOMPARE(logOutcomes(fixture_->folder(), printedBeforeTheCut[1]), printedBefore);
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), 2);
    }

    // A plain start offers what arrived while TABLINO was closed in a bar under the status line,
    // asks nothing and stops nothing: new messages print meanwhile; "Stampa" prints the skipped ones
    // after them, "Ignora" drops them with a line in the log.
    void skippedMessagesAreOffered_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("Stampa") << "printSkippedButton"
                                << QStringList{"00000002-TESTO.pdf", "00000003-TESTO.pdf",
                                               "00000004-TESTO.pdf"};
        QTest::newRow("Ignora") << "dismissSkippedButton" << QStringList{"00000004-TESTO.pdf"};
    }
    void skippedMessagesAreOffered() {
        QFETCH(QString, button);
        QFETCH(QStringList, printed);
        QVERIFY(keptAfterOneMessage(0));
        fixture_->append(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("ALL"));
        MainWindow& form = open();
        form.show();
        const int closedHeight = form.height();
        auto* bar = form.findChild<QWidget*>(QStringLiteral("skippedMessagesBar"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(control<QLabel>(form, "skippedMessagesLabel")->text(),
                 QStringLiteral("2 messaggi arrivati mentre TABLINO era chiuso (n. 2-3)"));
        QVERIFY(bar->geometry().bottom() < form.height());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("ALL"));
        for (int tick = 0; tick < 2; ++tick)
            form.runCycle();
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), QStringList{"00000004-TESTO.pdf"});
        QVERIFY(bar->isVisible());
        control<QPushButton>(form, qPrintable(button))->click();
        QVERIFY(!bar->isVisible());
        QVERIFY(form.height() < closedHeight);
        for (int tick = 0; tick < 3; ++tick)
            form.runCycle();
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), printed);
        if (printed.size() == 1) {
            QVERIFY2(logText(fixture_->folder()).contains("non stampati, per scelta: 2 messaggi"),
                     logText(fixture_->folder()).constData());
            QTRY_VERIFY(form.stateWritten());
            QVERIFY(!savedState().contains("saltati"));
        } else {
            QCOMPARE(logOutcomes(fixture_->folder(), 2), QStringList{"stampato"});
        }
    }

    // A PDF of the message that is not whole, or older than the state the run kept, was not this
    // job's: the message is printed.
    void resumePrintsWhatWasNotWholeBefore_data() {
        QTest::addColumn<QByteArray>("leftBytes");
        QTest::addColumn<bool>("older");
        QTest::newRow("cut PDF") << QByteArray("%PDF-1.4\n1 0 obj") << false;
        QTest::newRow("PDF from before the state") << QByteArray("%PDF-1.4\n%%EOF\n") << true;
    }
    void resumePrintsWhatWasNotWholeBefore() {
        QFETCH(QByteArray, leftBytes);
        QFETCH(bool, older);
        QVERIFY(keptAfterOneMessage(QDateTime::currentMSecsSinceEpoch()));
        const qint32 number = fixture_->append(QStringLiteral("ALL"));
        QVERIFY(leavePdf(number, leftBytes, older ? 3600 : 0));
        MainWindow& form = open({true, false});
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        for (int tick = 0; tick < 2; ++tick)
            form.runCycle();
        QCOMPARE(logOutcomes(fixture_->folder(), number), QStringList({"stampato"}));
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), 2);
    }

    // A start while NODARIA's directory is empty or missing leaves the saved place as it is; once the
    // directory is back, the cycle starts from there: resuming prints only what is new, a plain start
    // skips what is there, as always. No old message is printed again.
    void startWithoutTheDirectoryKeepsThePlace_data() {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("emptied, resuming") << "emptied" << true << QStringList{"00000009-TESTO.pdf"};
        QTest::newRow("missing, resuming") << "missing" << true << QStringList{"00000009-TESTO.pdf"};
        QTest::newRow("emptied, plain start") << "emptied" << false << QStringList{};
        QTest::newRow("missing, plain start") << "missing" << false << QStringList{};
    }
    void startWithoutTheDirectoryKeepsThePlace() {
        QFETCH(QString, gone);
        QFETCH(bool, resume);
        QFETCH(QStringList, printed);
        for (int i = 0; i < 8; ++i)
            fixture_->append(QStringLiteral("ALL"));
        open();
        form_.reset();
        const QByteArray saved = savedState();
        QVERIFY(saved.contains("posizione 8\nultimo 8\n"));
        const QString directory = fixture_->folder() + QStringLiteral("/system/nodaria.dms");
        const QByteArray records = fileBytes(directory);
        if (gone == QLatin1String("emptied"))
            fixture_->truncateDirectory(0);
        else
            QVERIFY(QFile::remove(directory));

        MainWindow& form = open({resume, resume});
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        for (int tick = 0; tick < 2; ++tick)
            form.runCycle();
        QCOMPARE(savedState(), saved);

        fixture_->writeFile(QStringLiteral("system/nodaria.dms"), records);
        fixture_->append(QStringLiteral("ALL"));
        for (int tick = 0; tick < 4; ++tick)
            form.runCycle();
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), printed);
        QVERIFY(savedState().contains("posizione 9\nultimo 9\n"));
    }

    // The state file is written off the window's thread; one that cannot be written is said in the
    // status line all the same, and tried again at the next change.
    void stateThatCannotBeWrittenIsSaid() {
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        savedState();
        QFile::remove(fixture_->folder() + QStringLiteral("/tablino.stato"));
        QVERIFY(QDir(fixture_->folder()).mkdir(QStringLiteral("tablino.stato")));
        fixture_->append(QStringLiteral("ALL"));
        form.runCycle();
        form.runCycle();
        QTRY_VERIFY(statusText(form).startsWith(
            QStringLiteral("Il file di stato tablino.stato non si può scrivere")));
        QVERIFY(QDir(fixture_->folder()).rmdir(QStringLiteral("tablino.stato")));
        fixture_->append(QStringLiteral("ALL"));
        form.runCycle();
        QVERIFY(savedState().contains("posizione 2\n"));
    }

    // Without --riprendi the old messages are skipped as always, and counted.
    void downtimeIsReportedWithoutResume() {
        open();
        form_.reset();
        for (int i = 0; i < 3; ++i)
            fixture_->append(QStringLiteral("ALL"));
        MainWindow& form = open();
        // Offered in the bar, not advised in the status line.
        QCOMPARE(statusText(form), QString());
        QCOMPARE(control<QLabel>(form, "skippedMessagesLabel")->text(),
                 QStringLiteral("3 messaggi arrivati mentre TABLINO era chiuso (n. 1-3)"));
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        form.runCycle();
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QTRY_VERIFY(form.stateWritten());
        QVERIFY(savedState().contains("posizione 3\n"));
        QVERIFY(savedState().contains("saltati 0 0 1 3 3\n"));
    }

    // A failed job says it will be tried again, and the state file keeps it for a later run.
    void failedJobIsKeptForARetry() {
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        const QString blocked = fixture_->folder() + QStringLiteral("/bloccata");
        fixture_->writeFile(QStringLiteral("bloccata"), "un file, non una cartella");
        station_->printTarget.useFolder(blocked);
        fixture_->append(QStringLiteral("ALL"));
        form.runCycle();
        QVERIFY2(statusText(form).contains(QStringLiteral("Messaggio 1 non stampato: ")),
                 qPrintable(statusText(form)));
        QVERIFY2(statusText(form).endsWith(QStringLiteral("(nuovo tentativo fra 30 s, per 10 minuti)")),
                 qPrintable(statusText(form)));
        QVERIFY(savedState().contains("\nriprova 1 testo fallito "));
    }

    // A message the retry list gives up has its last word in the station log, once: a job that kept
    // failing, a text that never came.
    void givenUpMessagesHaveTheirLastWordInTheLog_data() {
        QTest::addColumn<bool>("textMissing");
        QTest::addColumn<QString>("lastWord");
        QTest::newRow("job failing for ten minutes")
            << false << QStringLiteral("non stampato: abbandonato dopo 10 minuti di tentativi");
        QTest::newRow("text never came")
            << true << QStringLiteral("non stampato: testo non arrivato entro 10 minuti");
    }
    void givenUpMessagesHaveTheirLastWordInTheLog() {
        QFETCH(bool, textMissing);
        QFETCH(QString, lastWord);
        MainWindow& form = open();
        qint64 now = 0;
        form.useClock([&now] { return now; });
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        if (textMissing) {
            fixture_->appendRecordOnly(1, QStringLiteral("ALL"));
        } else {
            fixture_->writeFile(QStringLiteral("bloccata"), "un file, non una cartella");
            station_->printTarget.useFolder(fixture_->folder() + QStringLiteral("/bloccata"));
            fixture_->append(QStringLiteral("ALL"));
        }
        for (; now <= 12 * 60 * 1000; now += 5000)
            form.runCycle();
        QVERIFY(form.cycle().retries().entries().isEmpty());
        const QByteArray log = fileBytes(fixture_->folder() + QStringLiteral("/stampe/registro.csv"));
        QCOMPARE(log.count(lastWord.toUtf8()), 1);
        QVERIFY(log.contains("\"abbandonato\",1,"));
    }

    // One log line for every record examined and for every reprint, whatever became of it.
    void stationLogHasALineForEveryRecord() {
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        // The title holds what can upset a CSV line: a comma, quotation marks and a line break.
        fixture_->append({0, QStringLiteral("ALL"), QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                          QStringLiteral("Frana, \"grave\"\r\nsubito"), QStringLiteral("Testo")});
        fixture_->append(QStringLiteral("SYSOP"));
        // Listed, but sent by the station itself. With the box for own messages left unticked it
        // has to be skipped, and the log must still mention it.
        fixture_->append(QStringLiteral("ALL"), QStringLiteral("QX0ABC"));
        // Three records and four cycles: the last cycle finds nothing to examine and must not add
        // a line.
        for (int tick = 0; tick < 4; ++tick)
            form.runCycle();
        WhenModal<QInputDialog> answer([](QInputDialog* prompt) {
            prompt->setTextValue(QStringLiteral("1"));
            prompt->accept();
        });
        control<QPushButton>(form, "reprintButton")->click();
        const QString pdf = QDir::toNativeSeparators(fixture_->pdfFolder());
        QList<QByteArray> lines =
            fileBytes(fixture_->folder() + QStringLiteral("/stampe/registro.csv")).split('\n');
        // The file ends with a line break, so splitting leaves an empty piece at the end. It is
        // checked and removed here, otherwise the count would be 6.
        QCOMPARE(lines.takeLast(), QByteArray());
        // The heading, three examined records and one reprint.
        QCOMPARE(lines.size(), 5);
        // Starts with the UTF-8 byte order mark. It stands in a literal of its own because a
        // hexadecimal escape takes in every hexadecimal digit that follows, and the "d" and "a" of
        // "data" are such digits. The "\r" is what splitting at "\n" leaves of the line end.
        QCOMPARE(
            lines.at(0),
            QByteArray("\xEF\xBB\xBF"
                       "data e ora,evento,numero,mittente,destinazione,titolo,percorso,stampato su,esito\r"));
        // Quotation marks in the title are doubled, and its line break becomes two visible
        // symbols, so a record stays on one line. The reprint of message 1 does not overwrite the
        // first PDF but gets the suffix "-2".
        const QStringList expected = {
            "\"esaminato\",1,\"IW1QXY\",\"ALL\",\"Frana, \"\"grave\"\"␍␊subito\",\"testo\",\"" + pdf +
                "/00000001-TESTO.pdf\",\"stampato\"\r",
            "\"esaminato\",2,\"IW1QXY\",\"SYSOP\",\"Titolo\",\"solo mostrato\",\"\",\"non stampato\"\r",
            "\"esaminato\",3,\"QX0ABC\",\"ALL\",\"Titolo\",\"saltato: proprio\",\"\",\"non stampato\"\r",
            "\"ristampa\",1,\"IW1QXY\",\"ALL\",\"Frana, \"\"grave\"\"␍␊subito\",\"testo\",\"" + pdf +
                "/00000001-TESTO-2.pdf\",\"stampato\"\r"};
        for (int i = 0; i < expected.size(); ++i) {
            // Index 0 is the heading, so the expected lines are compared from index 1 on.
            const QString line = QString::fromUtf8(lines.at(i + 1));
            // The time first: "yyyy-MM-dd HH:mm:ss" in quotes.
            QVERIFY2(QRegularExpression(QStringLiteral("^\"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\","))
                         .match(line)
                         .hasMatch(),
                     qPrintable(line));
            // Cuts off the time, which changes from run to run: a quotation mark, 19 characters, a
            // quotation mark and the comma make 22.
            QCOMPARE(line.mid(22), expected.at(i));
        }
    }

    // A log that cannot be written is a warning; the message is printed all the same.
    void unwritableLogStillPrints() {
        MainWindow& form = open();
        control<QLineEdit>(form, "destinationsEdit")->setText(QStringLiteral("ALL"));
        // A folder with the name of the log makes writing it fail, while the PDFs go elsewhere and
        // are not affected.
        QVERIFY(QDir(fixture_->folder()).mkpath(QStringLiteral("stampe/registro.csv")));
        fixture_->append(QStringLiteral("ALL"));
        form.runCycle();
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), QStringList{QStringLiteral("00000001-TESTO.pdf")});
        QVERIFY2(statusText(form).startsWith(QStringLiteral("Messaggio 1 stampato ")),
                 qPrintable(statusText(form)));
        // The warning is added after the report of the print, so the line still begins with the
        // success.
        QVERIFY2(statusText(form).endsWith(
                     QStringLiteral("; Registro stampe/registro.csv non scritto: non è un file")),
                 qPrintable(statusText(form)));
    }

  private:
    // The status line without its time.
    static QString statusText(const MainWindow& form) {
        return statusLineText(form).mid(9);
    }

    // The state file once the window has written every state it asked for.
    QByteArray savedState() const {
        if (form_ && !QTest::qWaitFor([this] { return form_->stateWritten(); }, 10000))
            qWarning("the state file is still being written");
        return fileBytes(fixture_->folder() + QStringLiteral("/tablino.stato"));
    }

    // A station with one message, and the state a run left after examining it (kept at `keptAtMs`,
    // 0 when the state does not say).
    bool keptAfterOneMessage(qint64 keptAtMs) {
        fixture_->append(QStringLiteral("ALL"));
        CycleState state;
        state.position = 1;
        state.lastNumber = 1;
        state.keptAtMs = keptAtMs;
        return saveState(fixture_->folder(), state).ok();
    }

    // The plain listing's PDF of message `number` as a cut run left it: `bytes`, written `secondsAgo`.
    bool leavePdf(qint32 number, const QByteArray& bytes, int secondsAgo) {
        QFile left(fixture_->pdfPath(QStringLiteral("%1-TESTO.pdf").arg(number, 8, 10, QLatin1Char('0'))));
        // Flushed before its time is set, or the write would stamp it again.
        return left.open(QIODevice::WriteOnly) && left.write(bytes) == bytes.size() && left.flush() &&
               (secondsAgo == 0 || left.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                                    QFileDevice::FileModificationTime));
    }

    // Called twice in a test, it acts as a restart on the same folder. The new station replaces
    // the old one before the new window replaces its predecessor, so form_ must be reset before a
    // second call: the old window would otherwise outlive the station it uses. The reference
    // returned is good until form_ is reset.
    MainWindow& open(const StartOptions& options = {}) {
        station_ = std::make_unique<Station>(fixture_->printingStation(Edition::Main));
        form_ = std::make_unique<MainWindow>(*station_, options);
        return *form_;
    }

    // Declared in the order of dependence. Members are destroyed in reverse, so the window goes
    // first, then the station, then the folder they work in.
    std::unique_ptr<PrintingFixture> fixture_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<MainWindow> form_;
};

// Creates the application object that widgets need and runs the slots. The generated file included
// next is required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
