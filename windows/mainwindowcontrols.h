#pragma once

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tablino {

// The main window's controls that it uses again once built; the captions are found by name.
struct MainWindowControls {
    QLabel* recordCountLabel = nullptr;
    QLabel* newestNumberLabel = nullptr;
    QLabel* examinedNumberLabel = nullptr;
    QLabel* examinedSenderLabel = nullptr;
    QLabel* examinedDestinationLabel = nullptr;
    QLabel* examinedTitleLabel = nullptr;
    QLabel* printedNumberLabel = nullptr;
    QLabel* printedSenderLabel = nullptr;
    QLabel* printedDestinationLabel = nullptr;
    QLabel* printedTitleLabel = nullptr;
    QLabel* statusLine = nullptr;
    QLabel* destinationsCaption = nullptr;
    QLabel* headerLinesCaption = nullptr;
    QLabel* leftMarginCaption = nullptr;
    QLineEdit* destinationsEdit = nullptr;
    QLineEdit* headerLinesEdit = nullptr;
    QLineEdit* leftMarginEdit = nullptr;
    QCheckBox* printOwnCheck = nullptr;
    QCheckBox* previewCheck = nullptr;
    QPushButton* startPauseButton = nullptr;
    QPushButton* settingsButton = nullptr;
    QPushButton* reprintButton = nullptr;
    QPushButton* finishButton = nullptr;
    QPushButton* eventsButton = nullptr;
    QPushButton* stationFolderButton = nullptr;
    QPushButton* aboutButton = nullptr;
    QPushButton* helpButton = nullptr;
};

// The window grows by the status line and the row under it; the skipped-messages bar and the event
// list, while shown, come below.
constexpr int mainWindowWidth = 7980;
constexpr int mainWindowHeight = 4125;
constexpr int eventListHeight = 2520;

// Builds every control of the main window, placed in twips, named, captioned, in `window`.
void createMainWindowControls(QWidget* window, MainWindowControls& controls);

} // namespace tablino
