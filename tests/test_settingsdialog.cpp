#include "fixtures.h"
#include "uitesting.h"
#include "server/settings.h"
#include "server/station.h"
#include "ui/form3.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

const QByteArray stationIni = "QX0ABC\r\nALL RALLY\r\n5\r\n2\r\nCourier New\r\n10\r\n";

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        fixture_ = std::make_unique<StationFixture>();
        fixture_->writeFile(QStringLiteral("tablino.ini"), stationIni);
        station_ = std::make_unique<Station>(Edition::Main, fixture_->folder());
    }
    void cleanup() { closeAllWindows(); }

    void opensWithTheFileValues() {
        Form3 dialog(*station_);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Impostazioni"));
        QCOMPARE(dialog.Text1->text(), QStringLiteral("QX0ABC"));
        QCOMPARE(dialog.Combo1->currentText(), QStringLiteral("Courier New"));
        QCOMPARE(dialog.Combo2->currentText(), QStringLiteral("10"));
        QCOMPARE(dialog.Combo1->count(), QFontDatabase::families().size());
        QStringList sizes;
        for (int i = 0; i < dialog.Combo2->count(); ++i)
            sizes << dialog.Combo2->itemText(i);
        QCOMPARE(sizes, QStringList({"8", "10", "12", "15", "18"}));
        QCOMPARE(dialog.Label2->text(), QStringLiteral("Nominativo stazione"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("Font per la stampa"));
        QCOMPARE(dialog.Label3->text(), QStringLiteral("Dimensione"));
        QCOMPARE(dialog.Command1->text(), QStringLiteral("Ok"));
        QVERIFY(dialog.problem().isEmpty());
    }

    void placesItsControlsInTwips() {
        Form3 dialog(*station_);
        QCOMPARE(dialog.Text1->geometry(), QRect(152, 12, 105, 19));
        QCOMPARE(dialog.Combo1->geometry(), QRect(152, 44, 185, 21));
        QCOMPARE(dialog.Command1->geometry(), QRect(256, 76, 81, 25));
        dialog.show();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.frameGeometry(), QRect(13, 13, 362, 116));
    }

    void tabOrderStartsAtTheFont() {
        Form3 dialog(*station_);
        QCOMPARE(dialog.focusWidget(), dialog.Combo1);
        const QList<QWidget*> expected = {dialog.Combo1, dialog.Combo2, dialog.Command1, dialog.Text1};
        QCOMPARE(tabOrderFrom(dialog.Combo1), expected);
    }

    // Lines 2 to 4 come from the file as it is when "Ok" is pressed, not as it was at opening.
    void okWritesCallsignFontAndSize() {
        Form3 dialog(*station_);
        fixture_->writeFile(QStringLiteral("tablino.ini"), "QX0ABC\r\nPROCIV ALL\r\n1\r\n4\r\nCourier New\r\n10\r\n");
        dialog.Text1->setText(QStringLiteral("IZ1ABC"));
        dialog.Combo1->setEditText(QStringLiteral("Liberation Mono"));
        dialog.Combo2->setEditText(QStringLiteral("11"));
        dialog.show();
        dialog.Command1->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(fileBytes(), QByteArray("IZ1ABC\r\nPROCIV ALL\r\n1\r\n4\r\nLiberation Mono\r\n11\r\n"));
        QCOMPARE(station_->settings.callsign, QStringLiteral("IZ1ABC"));
        QCOMPARE(station_->settings.fontName, QStringLiteral("Liberation Mono"));
        QCOMPARE(station_->settings.fontSize, qint16(11));
        QCOMPARE(station_->settings.destinations, QStringLiteral("PROCIV ALL"));
    }

    void frameCloseWritesNothing() {
        station_->settings.callsign = QStringLiteral("QX0ZZZ");
        Form3 dialog(*station_);
        dialog.Text1->setText(QStringLiteral("IZ1ABC"));
        dialog.Combo2->setEditText(QStringLiteral("12"));
        dialog.show();
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(fileBytes(), stationIni);
        QCOMPARE(station_->settings.callsign, QStringLiteral("QX0ABC")); // as loaded at opening
        QCOMPARE(station_->settings.fontSize, qint16(10));
    }

    void sizeBoxTakesOnlyWholeNumbers() {
        Form3 dialog(*station_);
        dialog.show();
        QLineEdit* size = dialog.Combo2->lineEdit();
        size->clear();
        QTest::keyClicks(size, QStringLiteral("1x2,5 "));
        QCOMPARE(size->text(), QStringLiteral("125"));
        // An empty box is no size: "Ok" writes nothing and the dialog stays open.
        size->clear();
        dialog.Command1->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(fileBytes(), stationIni);
        QCOMPARE(dialog.focusWidget(), dialog.Combo2);
    }

    // Typing a prefix of a list entry must not turn into that entry.
    void typedTextIsWrittenAsTyped_data() {
        QTest::addColumn<bool>("fontBox");
        QTest::addColumn<QString>("typed");
        QTest::newRow("size 1, a prefix of 10") << false << "1";
        const QStringList families = QFontDatabase::families();
        for (const QString& family : families) {
            if (family.size() > 1 && !families.contains(family.chopped(1))) {
                QTest::newRow("font, a prefix of a listed family") << true << family.chopped(1);
                break;
            }
        }
    }
    void typedTextIsWrittenAsTyped() {
        QFETCH(bool, fontBox);
        QFETCH(QString, typed);
        Form3 dialog(*station_);
        dialog.show();
        QComboBox* box = fontBox ? dialog.Combo1 : dialog.Combo2;
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), typed);
        dialog.Command1->click();
        QVERIFY(!dialog.isVisible());
        const QList<QByteArray> lines = fileBytes().split('\n');
        QCOMPARE(QString::fromLatin1(lines.value(fontBox ? 4 : 5)).chopped(1), typed);
    }

    void missingFileKeepsTheValuesInUseAndSaysSo() {
        QVERIFY(QFile::remove(fixture_->folder() + QStringLiteral("/tablino.ini")));
        station_->settings.callsign = QStringLiteral("IK1XYZ");
        station_->settings.fontSize = 12;
        Form3 dialog(*station_);
        QCOMPARE(dialog.Text1->text(), QStringLiteral("IK1XYZ"));
        QCOMPARE(dialog.Combo2->currentText(), QStringLiteral("12"));
        QVERIFY(dialog.problem().contains(QStringLiteral("tablino.ini")));
    }

  private:
    QByteArray fileBytes() const {
        QFile file(fixture_->folder() + QStringLiteral("/tablino.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<StationFixture> fixture_;
    std::unique_ptr<Station> station_;
};

QTEST_MAIN(TestSettingsDialog)
#include "test_settingsdialog.moc"
