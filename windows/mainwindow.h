#pragma once

#include "dispatcher.h"

#include "engine/startoptions.h"
#include "engine/stationengine.h"
#include "station/reprint.h"

#include <QPointer>
#include <QPrinter>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tablino {

class EventList;
class HelpWindow;
class SkippedMessagesBar;

struct Station;

// The main window over the station engine: shows what the cycle does, holds the live destinations,
// header-lines and margin fields the engine reads, and carries start/pause, "Impostazioni",
// "Ristampa" and "Fine". The engine's cycle runs whatever dialog is open. A status line at the bottom
// says what became of the last message and every failure; the event list keeps them.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    // The controls its tables build and the window uses again; the captions are found by name.
    struct Controls {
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

    explicit MainWindow(Station& station, const StartOptions& options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // One server cycle, as the cycle timer fires it.
    void runCycle() { engine_->runCycle(); }
    void startOrPause();
    void openSettings();
    void reprint();
    void finish();
    // Asks for another station folder; a station chosen ends this one's window as "Fine" does.
    void changeStation();
    void showHelp();
    // The station the operator chose to go on with, once this window has ended.
    const std::optional<QString>& nextStation() const { return nextStation_; }

    StationEngine& engine() { return *engine_; }
    const ServerCycle& cycle() const { return engine_->cycle(); }
    JobFollower& jobFollower() { return engine_->jobFollower(); }
    bool printing() const { return engine_->printing(); }
    bool stateWritten() const { return engine_->stateWritten(); }
    void useClock(std::function<qint64()> nowMs) { engine_->useClock(std::move(nowMs)); }

  signals:
    // The cycle's job, or the reprint's, is over: what it became is in the status line and the log.
    void printingEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void startUp();
    void showRunning(bool running);
    // The bar offering what a plain start skipped, shown while there is something to offer.
    void offerSkipped(const QList<SkippedRange>& skipped);
    void showTick(const TickResult& result);
    void showPrinted(const CurrentMessage& message);
    void showStatus(const QString& text);
    void showEvents(bool shown);
    // Places the skipped-messages bar and the event list below the fixed part, as far as they show,
    // and gives the window their height.
    void fitBottom();
    // Writes the fields into tablino.ini; a failure is said and keeps the window open.
    bool saveSettings();
    // The number or offered line the operator gave; nullopt when cancelled.
    std::optional<QString> askReprintNumber(const QList<ReprintChoice>& choices);
    void reportReprintFailure(const QString& reason);
    // Opens the printer-selection dialog only when the print service answers, since the dialog
    // would hang with it.
    void choosePrinter();
    void openPrinterChoice(const PrinterList& system);

    Station& station_;
    Controls controls_;
    Dispatcher dispatcher_;
    // Deleted first, while the dispatcher it prints through still lives.
    StationEngine* const engine_;
    SkippedMessagesBar* const skippedBar_;
    EventList* const eventList_;
    QPointer<HelpWindow> help_;
    // The printer-selection dialog starts from the last choice; made when it first opens, since a
    // printer object asks the print service for its default.
    std::unique_ptr<QPrinter> printerChoice_;
    // The inside's height in twips, with the bar and the event list as shown.
    int insideHeight_ = 0;
    std::optional<QString> nextStation_;
};

} // namespace tablino
