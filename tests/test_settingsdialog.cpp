/*
 * Opens the settings dialog on a station whose folder holds a known tablino.ini, works its
 * controls and checks what the boxes show, what the file holds and what the station's settings
 * hold. The dialog reads the file when it opens and again at "Ok". An accepted "Ok" writes the
 * file and updates the settings, while closing by the frame or pressing "Ok" with an empty size
 * box writes nothing. A new folder, file and station are made before every test and data row.
 */
#include "drawing/fontstandins.h"
#include "fixtures.h"
#include "station/settings.h"
#include "uitesting.h"
#include "windows/settingsdialog.h"
#include "engine/station.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <memory>

using namespace tablino;

namespace {

// Destinations, header lines and margin differ from the defaults -, 3 and 0, so a value kept from
// the file cannot be mistaken for a default.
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
        SettingsDialog dialog(*station_);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Impostazioni"));
        QCOMPARE(control<QLineEdit>(dialog, "callsignEdit")->text(), QStringLiteral("QX0ABC"));
        QCOMPARE(control<QComboBox>(dialog, "fontCombo")->currentText(), QStringLiteral("Courier New"));
        QCOMPARE(control<QComboBox>(dialog, "sizeCombo")->currentText(), QStringLiteral("10"));
        // The fonts offered are those the printing draws in: each one prints as itself, and the face
        // that stands in for the station's Courier New is among them.
        const QComboBox* fonts = control<QComboBox>(dialog, "fontCombo");
        // Without entries the loop below would check nothing and still pass.
        QVERIFY(fonts->count() > 0);
        QStringList offered;
        for (int i = 0; i < fonts->count(); ++i) {
            QCOMPARE(fixedPitchFamily(fonts->itemText(i)), fonts->itemText(i));
            offered << fonts->itemText(i);
        }
        // By family, without the foundry Qt adds where two foundries have one ("C059 [UKWN]").
        QVERIFY2(offered.filter(QStringLiteral(" [")).isEmpty(), qPrintable(offered.join(QLatin1Char('|'))));
        // The set drops duplicates, so equal sizes mean that no family is offered twice.
        QCOMPARE(QSet<QString>(offered.begin(), offered.end()).size(), offered.size());
        QVERIFY2(fonts->findText(fixedPitchFamily(QStringLiteral("Courier New"))) >= 0,
                 qPrintable(fixedPitchFamily(QStringLiteral("Courier New"))));
        QStringList sizes;
        for (int i = 0; i < control<QComboBox>(dialog, "sizeCombo")->count(); ++i)
            sizes << control<QComboBox>(dialog, "sizeCombo")->itemText(i);
        QCOMPARE(sizes, QStringList({"8", "10", "12", "15", "18"}));
        QCOMPARE(control<QLabel>(dialog, "callsignCaption")->text(), QStringLiteral("Nominativo stazione"));
        QCOMPARE(control<QLabel>(dialog, "fontCaption")->text(), QStringLiteral("Font per la stampa"));
        QCOMPARE(control<QLabel>(dialog, "sizeCaption")->text(), QStringLiteral("Dimensione"));
        QCOMPARE(control<QPushButton>(dialog, "okButton")->text(), QStringLiteral("Ok"));
        QVERIFY(dialog.problem().isEmpty());
    }

    // The font box names the face that prints: the stand-in where the font named is not installed.
    void fontBoxNamesThePrintedFace() {
        SettingsDialog dialog(*station_);
        QComboBox* fonts = control<QComboBox>(dialog, "fontCombo");
        const QString standIn = fixedPitchFamily(QStringLiteral("Courier New"));
        if (standIn == QLatin1String("Courier New"))
            QSKIP("Courier New is installed here: no stand-in to name");
        QVERIFY2(fonts->toolTip().contains(
                     QStringLiteral("«Courier New» non è installato: si stampa con «%1»").arg(standIn)),
                 qPrintable(fonts->toolTip()));
        fonts->setEditText(standIn);
        QVERIFY2(fonts->toolTip().contains(QStringLiteral("Si stampa con «%1»").arg(standIn)),
                 qPrintable(fonts->toolTip()));
    }

    void placesItsControlsInTwips() {
        SettingsDialog dialog(*station_);
        // Pixels at 96 DPI, where 15 twips make one pixel: a left edge of 2280 twips is 152, a
        // width of 1575 is 105.
        QCOMPARE(control<QLineEdit>(dialog, "callsignEdit")->geometry(), QRect(152, 12, 105, 19));
        QCOMPARE(control<QComboBox>(dialog, "fontCombo")->geometry(), QRect(152, 44, 185, 21));
        QCOMPARE(control<QPushButton>(dialog, "okButton")->geometry(), QRect(256, 76, 81, 25));
        // Before the window is shown frameGeometry has no frame to count, so the dialog is shown
        // and its pending events are handled first.
        dialog.show();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.frameGeometry(), QRect(13, 13, 362, 116));
    }

    void tabOrderStartsAtTheFont() {
        SettingsDialog dialog(*station_);
        QCOMPARE(dialog.focusWidget(), control<QComboBox>(dialog, "fontCombo"));
        const QList<QWidget*> expected = {
            control<QComboBox>(dialog, "fontCombo"), control<QComboBox>(dialog, "sizeCombo"),
            control<QPushButton>(dialog, "okButton"), control<QLineEdit>(dialog, "callsignEdit")};
        QCOMPARE(tabOrderFrom(control<QComboBox>(dialog, "fontCombo")), expected);
    }

    // Lines 2 to 4 come from the file as it is when "Ok" is pressed, not as it was at opening.
    void okWritesCallsignFontAndSize() {
        SettingsDialog dialog(*station_);
        // Between opening and "Ok" the file changes from ALL RALLY, 5, 2 to PROCIV ALL, 1, 4, so
        // the bytes checked below tell which reading the dialog used.
        fixture_->writeFile(QStringLiteral("tablino.ini"),
                            "QX0ABC\r\nPROCIV ALL\r\n1\r\n4\r\nCourier New\r\n10\r\n");
        control<QLineEdit>(dialog, "callsignEdit")->setText(QStringLiteral("IZ1ABC"));
        control<QComboBox>(dialog, "fontCombo")->setEditText(QStringLiteral("Liberation Mono"));
        control<QComboBox>(dialog, "sizeCombo")->setEditText(QStringLiteral("11"));
        dialog.show();
        control<QPushButton>(dialog, "okButton")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(fileBytes(), QByteArray("IZ1ABC\r\nPROCIV ALL\r\n1\r\n4\r\nLiberation Mono\r\n11\r\n"));
        QCOMPARE(station_->settings.callsign, QStringLiteral("IZ1ABC"));
        QCOMPARE(station_->settings.fontName, QStringLiteral("Liberation Mono"));
        QCOMPARE(station_->settings.fontSize, qint16(11));
        // The station takes over the destinations read again at "Ok", not just the values of the
        // three boxes.
        QCOMPARE(station_->settings.destinations, QStringLiteral("PROCIV ALL"));
    }

    void frameCloseWritesNothing() {
        // This callsign is only in memory. Opening the dialog replaces it with QX0ABC from the
        // file, and closing by the frame leaves it at that: neither QX0ZZZ nor the typed IZ1ABC
        // remains.
        station_->settings.callsign = QStringLiteral("QX0ZZZ");
        SettingsDialog dialog(*station_);
        control<QLineEdit>(dialog, "callsignEdit")->setText(QStringLiteral("IZ1ABC"));
        control<QComboBox>(dialog, "sizeCombo")->setEditText(QStringLiteral("12"));
        dialog.show();
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(fileBytes(), stationIni);
        QCOMPARE(station_->settings.callsign, QStringLiteral("QX0ABC")); // as loaded at opening
        QCOMPARE(station_->settings.fontSize, qint16(10));
    }

    void sizeBoxTakesOnlyWholeNumbers() {
        SettingsDialog dialog(*station_);
        dialog.show();
        QLineEdit* size = control<QComboBox>(dialog, "sizeCombo")->lineEdit();
        size->clear();
        // Sent as key presses because setText would bypass a validator. The x, the comma and the
        // space are refused, and 125 stays.
        QTest::keyClicks(size, QStringLiteral("1x2,5 "));
        QCOMPARE(size->text(), QStringLiteral("125"));
        // An empty box is no size: "Ok" writes nothing and the dialog stays open.
        size->clear();
        control<QPushButton>(dialog, "okButton")->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(fileBytes(), stationIni);
        // Focus began on the font box, so the refused "Ok" has moved it to the box that has to be
        // filled in.
        QCOMPARE(dialog.focusWidget(), control<QComboBox>(dialog, "sizeCombo"));
    }

    // Typing a prefix of a list entry must not turn into that entry.
    void typedTextIsWrittenAsTyped_data() {
        QTest::addColumn<bool>("fontBox");
        QTest::addColumn<QString>("typed");
        QTest::newRow("size 1, a prefix of 10") << false << "1";
        const QStringList families = QFontDatabase::families();
        for (const QString& family : families) {
            // The shortened name must not be a family itself, or it would be an entry in its own
            // right and prove nothing; a one-letter name would leave nothing to type. The first
            // family that fits is enough, and if none does only the size row runs.
            if (family.size() > 1 && !families.contains(family.chopped(1))) {
                QTest::newRow("font, a prefix of a listed family") << true << family.chopped(1);
                break;
            }
        }
    }
    void typedTextIsWrittenAsTyped() {
        QFETCH(bool, fontBox);
        QFETCH(QString, typed);
        SettingsDialog dialog(*station_);
        dialog.show();
        QComboBox* box =
            fontBox ? control<QComboBox>(dialog, "fontCombo") : control<QComboBox>(dialog, "sizeCombo");
        box->lineEdit()->clear();
        // Key presses are needed here: completion in an editable combo box reacts to typing, and
        // after "1" it could fill in "10".
        QTest::keyClicks(box->lineEdit(), typed);
        control<QPushButton>(dialog, "okButton")->click();
        QVERIFY(!dialog.isVisible());
        const QList<QByteArray> lines = fileBytes().split('\n');
        // Splitting at LF leaves the CR at the end of each line, and chopped(1) takes it off.
        // Index 4 is the font line, index 5 the size line.
        QCOMPARE(QString::fromLatin1(lines.value(fontBox ? 4 : 5)).chopped(1), typed);
    }

    void missingFileKeepsTheValuesInUseAndSaysSo() {
        // The file goes after the station is made and before the dialog opens, so the dialog has
        // only the settings in memory to show.
        QVERIFY(QFile::remove(fixture_->folder() + QStringLiteral("/tablino.ini")));
        station_->settings.callsign = QStringLiteral("IK1XYZ");
        station_->settings.fontSize = 12;
        SettingsDialog dialog(*station_);
        QCOMPARE(control<QLineEdit>(dialog, "callsignEdit")->text(), QStringLiteral("IK1XYZ"));
        QCOMPARE(control<QComboBox>(dialog, "sizeCombo")->currentText(), QStringLiteral("12"));
        QVERIFY(dialog.problem().contains(QStringLiteral("tablino.ini")));
    }

  private:
    QByteArray fileBytes() const {
        QFile file(fixture_->folder() + QStringLiteral("/tablino.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before station_ and so destroyed after it: when the test object goes, the folder
    // outlasts the station that uses it.
    std::unique_ptr<StationFixture> fixture_;
    std::unique_ptr<Station> station_;
};

QTEST_MAIN(TestSettingsDialog)
#include "test_settingsdialog.moc"
