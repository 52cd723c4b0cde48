#include "fixtures.h"
#include "server/station.h"
#include "ui/form3.h"
#include "ui/leggimsg.h"
#include "ui/tablino.h"
#include "uitesting.h"

#include <QCheckBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QString pausedTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC (in pausa)");
const QString runningTitle = QStringLiteral("Stampa messaggi di NODARIA - Zalberti QX0ABC");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the reprint's error box showed.
struct ErrorBox {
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
    void init() { fixture_ = std::make_unique<PrintingFixture>(); }
    void cleanup() {
        form_.reset();
        station_.reset();
        closeAllWindows();
    }

    void firstStartInAnEmptyFolder() {
        Form1& form = open();
        QCOMPARE(fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini")),
                 QByteArray("QX0ABC\r\n-\r\n3\r\n0\r\nCourier New\r\n10\r\n"));
        QCOMPARE(form.Text2->text(), QStringLiteral("-"));
        QCOMPARE(form.Text1->text(), QStringLiteral("3"));
        QCOMPARE(form.Text3->text(), QStringLiteral("0"));
        for (QLabel* value : {form.Label1, form.Label11, form.Label4, form.Label19, form.Label17, form.Label7,
                              form.Label9, form.Label14, form.Label15, form.Label8}) {
            QCOMPARE(value->text(), QStringLiteral("-"));
            QCOMPARE(value->textFormat(), Qt::PlainText);
        }
        QCOMPARE(form.windowTitle(), pausedTitle);
        QCOMPARE(form.Command3->text(), QStringLiteral("Avvia il server"));
        QVERIFY(!form.Check1->isChecked());
        QVERIFY(!form.Check2->isChecked());
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 5000);
        QCOMPARE(form.focusWidget(), form.Text2);
        QVERIFY(form.statusLine->text().isEmpty());
        QVERIFY(!form.windowIcon().isNull());
    }

    void tabOrder() {
        Form1& form = open();
        const QList<QWidget*> expected = {form.Text2, form.Command1, form.Command2,
                                          form.Text1, form.Command3, form.Command4,
                                          form.Text3, form.Check1,   form.Check2};
        QCOMPARE(tabOrderFrom(form.Text2), expected);
    }

    // At 96 DPI 15 twips make a pixel.
    void controlsSitAtTheirTwips() {
        Form1& form = open();
        QCOMPARE(form.Label2->geometry(), QRect(8, 8, 113, 17));
        QCOMPARE(form.Label7->geometry(), QRect(248, 56, 289, 17));
        QCOMPARE(form.Text2->geometry(), QRect(176, 80, 345, 19));
        QCOMPARE(form.Check1->geometry(), QRect(420, 156, 85, 13));
        QCOMPARE(form.Command1->geometry(), QRect(416, 184, 105, 25));
        QCOMPARE(form.statusLine->geometry(), QRect(8, 216, 513, 17));
        form.show();
        QCoreApplication::processEvents();
        // 7980 x 3345 twips, and the status line's 360 below the buttons.
        QCOMPARE(form.frameGeometry(), QRect(13, 13, 532, 247));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(224, 224, 224));
        QCOMPARE(form.Text2->palette().color(QPalette::Base), QColor(Qt::white));
    }

    // The controls keep their sizes, so a large system font must not cut any caption short.
    void captionsShowWholeWithALargeSystemFont() {
        const QFont systemFont = QApplication::font();
        QFont large = systemFont;
        large.setPointSizeF(14);
        QApplication::setFont(large);
        Form1& form = open();
        QApplication::setFont(systemFont);
        QVERIFY(form.font().pointSizeF() < 14);
        for (QWidget* control : {static_cast<QWidget*>(form.Label3), static_cast<QWidget*>(form.Label5),
                                 static_cast<QWidget*>(form.Label6), static_cast<QWidget*>(form.Check2),
                                 static_cast<QWidget*>(form.Check1), static_cast<QWidget*>(form.Command3)})
            QVERIFY(control->sizeHint().width() <= control->width());
    }

    void startAndPause() {
        fixture_->append(QStringLiteral("ALL"));
        Form1& form = open();
        const qint64 lastExamined = form.cycle().lastExamined();
        form.Command3->click();
        QCOMPARE(form.Command3->text(), QStringLiteral("Pausa"));
        QCOMPARE(form.windowTitle(), runningTitle);
        QVERIFY(form.Timer1->isActive());
        form.Command3->click();
        QCOMPARE(form.Command3->text(), QStringLiteral("Avvia il server"));
        QCOMPARE(form.windowTitle(), pausedTitle);
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(form.cycle().lastExamined(), lastExamined);
    }

    void aTickPrintsAPlainMessage() {
        fixture_->append(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("SYSOP"));
        Form1& form = open();
        form.Text2->setText(QStringLiteral("SYSOP ALL"));
        const qint32 number =
            fixture_->append({0, QStringLiteral("ALL"), QStringLiteral("ITA"), QStringLiteral("IW1QXY"),
                              QStringLiteral("<img src=x>"), QStringLiteral("Prima riga\nSeconda riga")});
        form.timer1Tick();

        QCOMPARE(form.Label1->text(), QStringLiteral("3"));
        QCOMPARE(form.Label11->text(), QString::number(number));
        QCOMPARE(form.Label4->text(), QString::number(number));
        QCOMPARE(form.Label19->text(), QStringLiteral("IW1QXY"));
        QCOMPARE(form.Label17->text(), QStringLiteral("ALL"));
        QCOMPARE(form.Label7->text(), QStringLiteral("<img src=x>")); // shown literally, NUL fill left out
        QCOMPARE(form.Label9->text(), QString::number(number));
        QCOMPARE(form.Label14->text(), QStringLiteral("IW1QXY"));
        QCOMPARE(form.Label15->text(), QStringLiteral("ALL"));
        QCOMPARE(form.Label8->text(), QStringLiteral("<img src=x>"));

        const QString pdf =
            fixture_->pdfPath(QStringLiteral("%1-TESTO.pdf").arg(number, 8, 10, QLatin1Char('0')));
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), QStringList(QFileInfo(pdf).fileName()));
        QVERIFY2(form.statusLine->text().contains(QStringLiteral("Messaggio %1 stampato nel file %2")
                                                      .arg(number)
                                                      .arg(QDir::toNativeSeparators(pdf))),
                 qPrintable(form.statusLine->text()));
        if (canReadPdfText()) {
            const QString text = pdfText(pdf);
            QVERIFY(text.contains(QStringLiteral("Prima riga")));
            QVERIFY(text.contains(QStringLiteral("Seconda riga")));
        }
    }

    void aMessageNotToPrintShowsOnlyAsExamined() {
        Form1& form = open();
        const qint32 number = fixture_->append(QStringLiteral("SYSOP"));
        form.timer1Tick();
        QCOMPARE(form.Label4->text(), QString::number(number));
        QCOMPARE(form.Label17->text(), QStringLiteral("SYSOP"));
        QCOMPARE(form.Label9->text(), QStringLiteral("-"));
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
    }

    void aFailingPrintIsReportedInTheStatusLine() {
        Form1& form = open();
        form.Text2->setText(QStringLiteral("ALL"));
        form.Text1->setText(QStringLiteral("tre"));
        const qint32 number = fixture_->append(QStringLiteral("ALL"));
        form.timer1Tick();
        QVERIFY2(form.statusLine->text().contains(QStringLiteral("Messaggio %1 non stampato: ").arg(number)),
                 qPrintable(form.statusLine->text()));
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QCOMPARE(form.Label9->text(), QString::number(number));
    }

    // The plain preview keeps its tick open; a tick that falls due meanwhile must not start.
    void noTickWhileThePreviewIsOpen() {
        Form1& form = open();
        form.Text2->setText(QStringLiteral("ALL"));
        form.Check1->setChecked(true);
        const qint32 first = fixture_->append(QStringLiteral("ALL"));
        const qint32 second = fixture_->append(QStringLiteral("ALL"));
        qint64 examinedDuringPreview = -1;
        QString header;
        WhenModal<Form4> leave([&](Form4* preview) {
            header = preview->Label1->text();
            form.timer1Tick();
            examinedDuringPreview = form.cycle().lastExamined();
            preview->Command2->click(); // "Esci"
        });
        form.timer1Tick();
        QVERIFY(leave.answered());
        QVERIFY(header.startsWith(QStringLiteral("Mess.%1 - DA ").arg(first)));
        QCOMPARE(examinedDuringPreview, 1);
        QCOMPARE(form.Label4->text(), QString::number(first));
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QVERIFY(form.statusLine->text().contains(QStringLiteral("annullato")));
        QCOMPARE(form.Label9->text(), QString::number(first)); // still shown as the last printed

        form.Check1->setChecked(false);
        form.timer1Tick();
        QCOMPARE(form.Label4->text(), QString::number(second));
        QCOMPARE(pdfFiles(fixture_->pdfFolder()).size(), 1);
    }

    void reprintByNumber() {
        fixture_->append({42, QStringLiteral("SYSOP"), QStringLiteral("ITA"), QStringLiteral("QX0ABC"),
                          QStringLiteral("Quarantadue"), QStringLiteral("Testo 42")});
        fixture_->append(QStringLiteral("ALL"));
        Form1& form = open();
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
        form.Command4->click();
        QVERIFY(answer.answered());
        QCOMPARE(title, QStringLiteral("Ristampa messaggio"));
        QCOMPARE(label, QStringLiteral("Numero del messaggio da ristampare:"));
        QCOMPARE(offered, QStringLiteral("-"));
        // Neither the destinations list nor the own-message test applies.
        QCOMPARE(pdfFiles(fixture_->pdfFolder()), QStringList(QStringLiteral("00000042-TESTO.pdf")));
        QCOMPARE(form.Label9->text(), QStringLiteral("42"));
        QCOMPARE(form.Label8->text(), QStringLiteral("Quarantadue"));
        QVERIFY(form.statusLine->text().contains(QStringLiteral("Messaggio 42 stampato")));
        if (canReadPdfText())
            QVERIFY(pdfText(fixture_->pdfPath(QStringLiteral("00000042-TESTO.pdf"))).contains("Testo 42"));

        // The next reprint offers the number printed last.
        WhenModal<QInputDialog> cancel([&](QInputDialog* prompt) {
            offered = prompt->textValue();
            prompt->reject();
        });
        form.Command4->click();
        QCOMPARE(offered, QStringLiteral("42"));
    }

    void reprintFailures_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("not a number") << "abc"
                                      << "numero";
        QTest::newRow("not in the directory") << "99"
                                              << "99";
        QTest::newRow("text file missing") << "7"
                                           << "mail\\00000007.MES";
    }
    void reprintFailures() {
        QFETCH(QString, answer);
        QFETCH(QString, reasonPart);
        fixture_->appendRecordOnly(7, QStringLiteral("ALL"));
        Form1& form = open();
        WhenModal<QInputDialog> prompt([&](QInputDialog* dialog) {
            dialog->setTextValue(answer);
            dialog->accept();
        });
        ErrorBox seen;
        WhenModal<QMessageBox> box([&](QMessageBox* dialog) {
            seen = {true,           dialog->windowTitle(),     dialog->text(),      dialog->informativeText(),
                    dialog->icon(), dialog->standardButtons(), dialog->textFormat()};
            dialog->button(QMessageBox::Ok)->click();
        });
        form.Command4->click();
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("TABLINO"));
        QCOMPARE(seen.text, QStringLiteral("Si è verificato un errore, verifica i dati!"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY2(seen.reason.contains(reasonPart), qPrintable(seen.reason));
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
    }

    void reprintCancelledOrEmptyDoesNothing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancel") << true;
        QTest::newRow("empty answer") << false;
    }
    void reprintCancelledOrEmptyDoesNothing() {
        QFETCH(bool, cancel);
        fixture_->append(QStringLiteral("ALL"));
        Form1& form = open();
        WhenModal<QInputDialog> prompt([&](QInputDialog* dialog) {
            dialog->setTextValue(QString());
            cancel ? dialog->reject() : dialog->accept();
        });
        WhenModal<QMessageBox> box([](QMessageBox* dialog) { dialog->button(QMessageBox::Ok)->click(); });
        form.Command4->click();
        QVERIFY(prompt.answered());
        QVERIFY(!box.answered());
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QCOMPARE(form.Label9->text(), QStringLiteral("-"));
    }

    void fineSavesTheFieldsAndTheSettingsInUse() {
        Form1& form = open();
        form.show();
        form.Text2->setText(QStringLiteral("ALL SYSOP"));
        form.Text3->setText(QStringLiteral("4"));
        station_->settings.callsign = QStringLiteral("IZ1ABC");
        form.Command1->click();
        QCOMPARE(fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini")),
                 QByteArray("IZ1ABC\r\nALL SYSOP\r\n3\r\n4\r\nCourier New\r\n 10 \r\n"));
        QVERIFY(!form.isVisible());
    }

    void closingByTheFrameSavesNothing() {
        Form1& form = open();
        form.show();
        const QByteArray before = fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini"));
        form.Text2->setText(QStringLiteral("ALL SYSOP"));
        form.close();
        QCOMPARE(fileBytes(fixture_->folder() + QStringLiteral("/tablino.ini")), before);
    }

    // tablino.ini cannot be written (here a folder holds its name): "Fine" says so and keeps the window.
    void fineThatCannotSaveKeepsTheProgramOpen() {
        QVERIFY(QDir(fixture_->folder()).mkdir(QStringLiteral("tablino.ini")));
        Form1& form = open();
        form.show();
        QVERIFY(form.statusLine->text().contains(QStringLiteral("tablino.ini")));
        ErrorBox seen;
        WhenModal<QMessageBox> box([&](QMessageBox* dialog) {
            seen.shown = true;
            seen.reason = dialog->informativeText();
            dialog->button(QMessageBox::Ok)->click();
        });
        form.Command1->click();
        QVERIFY(seen.shown);
        QVERIFY(seen.reason.contains(QStringLiteral("tablino.ini")));
        QVERIFY(form.isVisible());
    }

    // A directory that cannot be read at start-up is read at the next tick instead: the messages already
    // in it are never printed as new.
    void unreadableDirectoryAtStartUpIsReadLater() {
        QVERIFY(QDir(fixture_->folder()).mkpath(QStringLiteral("system/nodaria.dms")));
        Form1& form = open();
        form.Text2->setText(QStringLiteral("ALL"));
        QVERIFY(!form.statusLine->text().isEmpty());
        QVERIFY(QDir(fixture_->folder()).rmdir(QStringLiteral("system/nodaria.dms")));
        fixture_->append(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("ALL"));
        form.timer1Tick();
        QCOMPARE(form.cycle().lastExamined(), 2);
        form.timer1Tick();
        QVERIFY(pdfFiles(fixture_->pdfFolder()).isEmpty());
        QCOMPARE(form.Label4->text(), QStringLiteral("-"));
    }

    // The settings dialog, then the printer choice; no tick runs while either is open.
    void settingsThenPrinterChoice() {
        Form1& form = open();
        form.Text2->setText(QStringLiteral("ALL"));
        fixture_->append(QStringLiteral("ALL"));
        const QString target = station_->printTarget.describe();
        QStringList opened;
        WhenModal<Form3> settings([&](Form3* dialog) {
            opened << dialog->windowTitle();
            form.timer1Tick();
            dialog->close();
        });
        WhenModal<QPrintDialog> printers([&](QPrintDialog* dialog) {
            opened << QStringLiteral("printer choice");
            form.timer1Tick();
            dialog->reject();
        });
        form.Command2->click();
        QCOMPARE(opened, QStringList({"Impostazioni", "printer choice"}));
        QCOMPARE(form.cycle().lastExamined(), 0);
        QCOMPARE(station_->printTarget.describe(), target);
        form.timer1Tick();
        QCOMPARE(form.cycle().lastExamined(), 1);
    }

  private:
    Form1& open() {
        station_ = std::make_unique<Station>(fixture_->printingStation(Edition::Main));
        form_ = std::make_unique<Form1>(*station_);
        return *form_;
    }

    std::unique_ptr<PrintingFixture> fixture_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<Form1> form_;
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
