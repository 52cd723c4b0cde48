/*
 * Shows the station's callsign, print font and font size for editing and saves them to its
 * settings file. The constructor builds the controls from the tables below, reloads the file into
 * station_.settings and fills the controls from there. ok() checks the size, reloads once more,
 * writes the file and updates the settings in use. Problems with the file do not stop the dialog:
 * they are gathered in problem_.
 */
#include "form3.h"

#include "look.h"
#include "server/settings.h"
#include "server/station.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// Each entry gives the member, its caption, then left, top, width and height in twips, 1440 to the
// inch: 300 is 20 pixels at 96 DPI. A nullptr stands for no caption.
constexpr ControlEntry<Form3, QLabel> labels[] = {
    {&Form3::Label2, {"Nominativo stazione", 300, 240, 1815, 195}},
    {&Form3::Label1, {"Font per la stampa", 300, 720, 1695, 255}},
    {&Form3::Label3, {"Dimensione", 300, 1200, 1755, 195}},
};
constexpr ControlEntry<Form3, QLineEdit> fields[] = {
    {&Form3::Text1, {nullptr, 2280, 180, 1575, 285}},
};
constexpr ControlEntry<Form3, QComboBox> lists[] = {
    {&Form3::Combo1, {nullptr, 2280, 660, 2775, 315}},
    {&Form3::Combo2, {nullptr, 2280, 1140, 735, 315}},
};
constexpr ControlEntry<Form3, QPushButton> buttons[] = {
    {&Form3::Command1, {"Ok", 3840, 1140, 1215, 375}},
};

const QStringList fontSizes = {QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
                               QStringLiteral("15"), QStringLiteral("18")};

} // namespace

Form3::Form3(Station& station, QWidget* parent)
    : QDialog(parent)
    , station_(station) {
    setWindowTitle(QStringLiteral("Impostazioni"));
    paintLightGrey(this);
    createControls(this, labels);
    createControls(this, fields);
    createControls(this, lists);
    createControls(this, buttons);
    fitFontToCaptions(this);
    placeInTwips(this, 200, 200, 5430, 1740);

    // Has to come before the fields are filled below, so that they show what the file holds now.
    loadIntoSettings();
    for (QComboBox* list : {Combo1, Combo2}) {
        // Must be first: a combo box has a line edit, and can take a completer setting, only once
        // it is editable.
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        // What the operator types is written as typed, never completed to a longer entry.
        list->setCompleter(nullptr);
    }
    // Qt offers no per-printer font list: these are the fonts the printing can use.
    Combo1->addItems(QFontDatabase::families());
    // These are suggestions; any size from 1 to 999 can be typed.
    Combo2->addItems(fontSizes);
    // Line 6 of tablino.ini must read back as a whole number: digits only, no group separators.
    auto* wholeNumber = new QIntValidator(1, 999, Combo2);
    QLocale digitsOnly = QLocale::c();
    digitsOnly.setNumberOptions(QLocale::RejectGroupSeparator);
    wholeNumber->setLocale(digitsOnly);
    Combo2->lineEdit()->setValidator(wholeNumber);
    Text1->setText(station.settings.callsign);
    // Set after addItems, because filling an empty list selects its first entry and would
    // overwrite the text.
    Combo1->setEditText(station.settings.fontName);
    Combo2->setEditText(QString::number(station.settings.fontSize));

    connect(Command1, &QPushButton::clicked, this, &Form3::ok);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Command1);
    setTabOrder(Command1, Text1);
    Combo1->setFocus();
}

// A file that cannot be read leaves the values in use as they are.
void Form3::loadIntoSettings() {
    const Result<Settings> loaded = loadSettings(station_.folder);
    if (loaded)
        station_.settings = loaded.value();
    else
        noteProblem(loaded.errorMessage() + QStringLiteral(": restano le impostazioni in uso"));
}

void Form3::noteProblem(const QString& text) {
    // Keeps earlier problems: a failed read followed by a failed write gives both texts, separated
    // by a semicolon.
    problem_ += (problem_.isEmpty() ? QString() : QStringLiteral("; ")) + text;
}

void Form3::ok() {
    // An empty size or 0 keeps the dialog open with the text selected for retyping. Past this
    // point the size is between 1 and 999, so the cast to qint16 below loses nothing.
    if (!Combo2->lineEdit()->hasAcceptableInput()) {
        Combo2->setFocus();
        Combo2->lineEdit()->selectAll();
        return;
    }
    problem_.clear();
    // Reading again keeps changes made to the file's other settings while the dialog was open; the
    // write below would otherwise put back the old values.
    loadIntoSettings();
    const QString callsign = Text1->text();
    const QString fontName = Combo1->currentText();
    const QString sizeText = Combo2->currentText();
    const Status written =
        writeSettings(station_.folder, linesFromDialog(station_.settings, callsign, fontName, sizeText));
    if (!written)
        noteProblem(written.errorMessage() +
                    QStringLiteral(": le nuove impostazioni valgono solo fino alla chiusura"));
    // Done after the reload, which replaces the settings as a whole, and also when the write
    // failed, so that the new values count at least for this session.
    station_.settings.callsign = callsign;
    station_.settings.fontName = fontName;
    station_.settings.fontSize = static_cast<qint16>(sizeText.toInt());
    accept();
}
