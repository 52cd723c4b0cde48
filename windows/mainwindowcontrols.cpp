/*
 * Lays out the main window from four constant tables, one per widget class, and builds the widgets
 * in a single call. A row holds the object name, the MainWindowControls member that receives the
 * pointer, or nullptr, and the caption with left, top, width and height in twips.
 * createMainWindowControls hands each table to createControls, so moving or renaming a control
 * means editing its row alone.
 */
#include "mainwindowcontrols.h"

#include "controltable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tablino {

namespace {

// Rows with a nullptr member are fixed captions, reached by object name. The three captions with
// an & have a member: a QLabel's mnemonic works only once setBuddy has named the field it leads
// to. The rightmost labels end at 7815, as 3720 + 4095 does for the examined title, inside the
// window width of 7980.
constexpr ControlEntry<MainWindowControls, QLabel> labels[] = {
    {"recordCountCaption", nullptr, {"Messaggi presenti", 120, 120, 1695, 255}},
    {"recordCountLabel", &MainWindowControls::recordCountLabel, {"-", 2640, 120, 855, 255}},
    {"newestNumberCaption", nullptr, {"Ultimo numero", 3720, 120, 1335, 255}},
    {"newestNumberLabel", &MainWindowControls::newestNumberLabel, {"-", 5040, 120, 975, 255}},
    {"examinedNumberCaption", nullptr, {"Ultimo numero esaminato", 120, 480, 2415, 255}},
    {"examinedNumberLabel", &MainWindowControls::examinedNumberLabel, {"-", 2640, 480, 855, 255}},
    {"examinedSenderCaption", nullptr, {"Da", 3720, 480, 375, 255}},
    {"examinedSenderLabel", &MainWindowControls::examinedSenderLabel, {"-", 4200, 480, 1335, 255}},
    {"examinedDestinationCaption", nullptr, {"Dest.", 5760, 480, 495, 255}},
    {"examinedDestinationLabel", &MainWindowControls::examinedDestinationLabel, {"-", 6360, 480, 1455, 255}},
    {"examinedTitleCaption", nullptr, {"Titolo", 2640, 840, 735, 255}},
    // Ends with the fields above it, inside the window: a longer title is shortened with "…".
    {"examinedTitleLabel", &MainWindowControls::examinedTitleLabel, {"-", 3720, 840, 4095, 255}},
    {"destinationsCaption",
     &MainWindowControls::destinationsCaption,
     {"&Destinazioni da stampare", 120, 1200, 2415, 255}},
    {"printedNumberCaption", nullptr, {"Ultimo messaggio stampato", 120, 1560, 2535, 255}},
    {"printedNumberLabel", &MainWindowControls::printedNumberLabel, {"-", 2640, 1560, 855, 255}},
    {"printedSenderCaption", nullptr, {"Da", 3720, 1560, 375, 255}},
    {"printedSenderLabel", &MainWindowControls::printedSenderLabel, {"-", 4200, 1560, 1335, 255}},
    {"printedDestinationCaption", nullptr, {"Dest.", 5760, 1560, 495, 255}},
    {"printedDestinationLabel", &MainWindowControls::printedDestinationLabel, {"-", 6360, 1560, 1455, 255}},
    {"printedTitleCaption", nullptr, {"Titolo", 120, 1920, 735, 255}},
    {"printedTitleLabel", &MainWindowControls::printedTitleLabel, {"-", 960, 1920, 4815, 255}},
    {"headerLinesCaption", &MainWindowControls::headerLinesCaption, {"Righe i&ntestazione", 120, 2280, 1695, 255}},
    {"leftMarginCaption", &MainWindowControls::leftMarginCaption, {"&Margine sinistro", 3360, 2280, 1455, 255}},
    // Below the button row: what became of the last message, and every failure.
    {"statusLine", &MainWindowControls::statusLine, {nullptr, 120, 3240, 7695, 255}},
};
// Each field begins 105 twips after its caption ends: the first caption covers 120 to 2535, its
// field starts at 2640. A wider caption needs its field moved.
constexpr ControlEntry<MainWindowControls, QLineEdit> fields[] = {
    {"destinationsEdit", &MainWindowControls::destinationsEdit, {nullptr, 2640, 1200, 5175, 285}},
    {"headerLinesEdit", &MainWindowControls::headerLinesEdit, {nullptr, 1920, 2280, 495, 285}},
    {"leftMarginEdit", &MainWindowControls::leftMarginEdit, {nullptr, 4920, 2280, 495, 285}},
};
// The letters after & must stay distinct across all the tables, O and E here included: a letter
// used twice becomes an ambiguous shortcut, which no longer presses its button directly.
constexpr ControlEntry<MainWindowControls, QCheckBox> checkBoxes[] = {
    {"printOwnCheck", &MainWindowControls::printOwnCheck, {"Stampa pr&opri", 6300, 1920, 1515, 255}},
    {"previewCheck", &MainWindowControls::previewCheck, {"Ant&eprima", 6300, 2340, 1275, 255}},
};
// The upper row ends at 2760 + 375 = 3135, the status line covers 3240 to 3495 and the lower row
// starts at 3600, so a taller row must push down what lies below.
constexpr ControlEntry<MainWindowControls, QPushButton> buttons[] = {
    {"startPauseButton", &MainWindowControls::startPauseButton, {"&Avvia il server", 120, 2760, 1575, 375}},
    {"settingsButton", &MainWindowControls::settingsButton, {"&Impostazioni", 2160, 2760, 1575, 375}},
    {"reprintButton", &MainWindowControls::reprintButton, {"&Ristampa", 4200, 2760, 1575, 375}},
    {"finishButton", &MainWindowControls::finishButton, {"&Fine", 6240, 2760, 1575, 375}},
    // Under the status line, the desk's own: the event list, the station folder, about and help.
    {"eventsButton", &MainWindowControls::eventsButton, {"E&venti", 120, 3600, 1335, 375}},
    {"stationFolderButton",
     &MainWindowControls::stationFolderButton,
     {"Cartella della s&tazione…", 1560, 3600, 2655, 375}},
    {"aboutButton", &MainWindowControls::aboutButton, {"Informa&zioni", 4320, 3600, 1815, 375}},
    {"helpButton", &MainWindowControls::helpButton, {"Ai&uto", 6240, 3600, 1575, 375}},
};

} // namespace

void createMainWindowControls(QWidget* window, MainWindowControls& controls) {
    // Unless it is set elsewhere, Qt's Tab order follows creation: fields, then check boxes, then
    // buttons.
    createControls(window, controls, labels);
    createControls(window, controls, fields);
    createControls(window, controls, checkBoxes);
    createControls(window, controls, buttons);
}

} // namespace tablino
