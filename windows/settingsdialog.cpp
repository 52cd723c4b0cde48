#include "settingsdialog.h"

#include "controltable.h"
#include "engine/station.h"
#include "windowlook.h"

#include "drawing/fontstandins.h"
#include "station/settings.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace tablino {

namespace {

using Controls = SettingsDialog::Controls;

// The numbers are left, top, width and height in twips. The captions name no member of Controls,
// as the dialog does not use them again.
constexpr ControlEntry<Controls, QLabel> labels[] = {
    {"callsignCaption", nullptr, {"Nominativo stazione", 300, 240, 1815, 195}},
    {"fontCaption", nullptr, {"Font per la stampa", 300, 720, 1695, 255}},
    {"sizeCaption", nullptr, {"Dimensione", 300, 1200, 1755, 195}},
};
constexpr ControlEntry<Controls, QLineEdit> fields[] = {
    {"callsignEdit", &Controls::callsignEdit, {nullptr, 2280, 180, 1575, 285}},
};
constexpr ControlEntry<Controls, QComboBox> lists[] = {
    {"fontCombo", &Controls::fontCombo, {nullptr, 2280, 660, 2775, 315}},
    {"sizeCombo", &Controls::sizeCombo, {nullptr, 2280, 1140, 735, 315}},
};
constexpr ControlEntry<Controls, QPushButton> buttons[] = {
    {"okButton", &Controls::okButton, {"Ok", 3840, 1140, 1215, 375}},
};

// Suggestions only: the box is editable, and its validator takes whole numbers from 1 to 999.
const QStringList fontSizes = {QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
                               QStringLiteral("15"), QStringLiteral("18")};

} // namespace

SettingsDialog::SettingsDialog(Station& station, QWidget* parent)
    : QDialog(parent)
    , station_(station) {
    setWindowTitle(QStringLiteral("Impostazioni"));
    paintBackground(this, QColor(lightGrey));
    createControls(this, controls_, labels);
    createControls(this, controls_, fields);
    createControls(this, controls_, lists);
    createControls(this, controls_, buttons);
    fitLayoutToFont(this);
    placeInTwips(this, 200, 200, 5430, 1740);

    loadIntoSettings();
    QComboBox* const fontCombo = controls_.fontCombo;
    QComboBox* const sizeCombo = controls_.sizeCombo;
    for (QComboBox* list : {fontCombo, sizeCombo}) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        // What the operator types is written as typed, never completed to a longer entry.
        list->setCompleter(nullptr);
    }
    // Qt offers no per-printer font list: these are the fonts the printing can use, each as itself. The
    // generic names ("Sans Serif", "Monospace") are no face of their own and would print in another.
    // One entry per family: the foundries Qt tells apart ("C059 [UKWN]") draw the same face, and the
    // family's own name is what tablino.ini keeps.
    QStringList offered;
    for (const QString& family : QFontDatabase::families()) {
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        if (!offered.contains(name) && installedFamily(name) == name)
            offered << name;
    }
    fontCombo->addItems(offered);
    sizeCombo->addItems(fontSizes);
    // Line 6 of tablino.ini must read back as a whole number: digits only, no group separators.
    auto* wholeNumber = new QIntValidator(1, 999, sizeCombo);
    QLocale digitsOnly = QLocale::c();
    digitsOnly.setNumberOptions(QLocale::RejectGroupSeparator);
    wholeNumber->setLocale(digitsOnly);
    sizeCombo->lineEdit()->setValidator(wholeNumber);
    controls_.callsignEdit->setText(station.settings.callsign);
    fontCombo->setEditText(station.settings.fontName);
    sizeCombo->setEditText(QString::number(station.settings.fontSize));

    // The default "Courier New" is seldom installed on Linux: the face that prints is named.
    const auto nameFace = [fontCombo](const QString& name) {
        const QString face = fixedPitchFamily(name);
        fontCombo->setToolTip(plainToolTip(
            face == name ? QStringLiteral("Si stampa con «%1»").arg(name)
                         : QStringLiteral("«%1» non è installato: si stampa con «%2»").arg(name, face)));
    };
    nameFace(fontCombo->currentText());
    connect(fontCombo, &QComboBox::editTextChanged, this, nameFace);
    connect(controls_.okButton, &QPushButton::clicked, this, &SettingsDialog::ok);
    setTabChain({fontCombo, sizeCombo, controls_.okButton, controls_.callsignEdit});
    fontCombo->setFocus();
}

void SettingsDialog::loadIntoSettings() {
    if (const Status loaded = reloadSettings(station_); !loaded)
        noteProblem(loaded.errorMessage() + QStringLiteral(": restano le impostazioni in uso"));
}

// Joins problems with "; ", so a failed read and a failed write in the same ok() both reach
// problem().
void SettingsDialog::noteProblem(const QString& text) {
    problem_ += (problem_.isEmpty() ? QString() : QStringLiteral("; ")) + text;
}

void SettingsDialog::ok() {
    QComboBox* const sizeCombo = controls_.sizeCombo;
    // With an empty size or 0 the dialog stays open with the box's text selected, and nothing is
    // read or written.
    if (!sizeCombo->lineEdit()->hasAcceptableInput()) {
        sizeCombo->setFocus();
        sizeCombo->lineEdit()->selectAll();
        return;
    }
    // Forgets what was noted at opening; a read that still fails is noted again. Reading afresh
    // gives linesFromDialog() the file's present settings to combine with the three typed values.
    problem_.clear();
    loadIntoSettings();
    const QString callsign = controls_.callsignEdit->text();
    const QString fontName = controls_.fontCombo->currentText();
    const QString sizeText = sizeCombo->currentText();
    const Status written =
        writeSettings(station_.folder, linesFromDialog(station_.settings, callsign, fontName, sizeText));
    if (!written)
        noteProblem(written.errorMessage() +
                    QStringLiteral(": le nuove impostazioni valgono solo fino alla chiusura"));
    // Done even when the write failed, so the new values hold for this run. It must follow
    // loadIntoSettings(), which replaces all the settings. The size passed the validator, so it is
    // at most 999 and fits a qint16.
    station_.settings.callsign = callsign;
    station_.settings.fontName = fontName;
    station_.settings.fontSize = static_cast<qint16>(sizeText.toInt());
    accept();
}

} // namespace tablino
