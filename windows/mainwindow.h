#pragma once

#include "dispatcher.h"
#include "mainwindowcontrols.h"

#include "engine/startoptions.h"
#include "engine/stationengine.h"

#include <QPointer>
#include <QPrinter>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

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
    void reportReprintFailure(const QString& reason);
    // Opens the printer-selection dialog only when the print service answers, since the dialog
    // would hang with it.
    void choosePrinter();
    void openPrinterChoice(const PrinterList& system);

    Station& station_;
    MainWindowControls controls_;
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
