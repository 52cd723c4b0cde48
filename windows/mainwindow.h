#pragma once

#include "dispatcher.h"
#include "startoptions.h"
#include "station/reprint.h"
#include "station/servercycle.h"

#include <QElapsedTimer>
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
class QTimer;

namespace tablino {

class PrinterHealth;
struct Station;
enum class WatchOccasion;

// The main window: shows what the server cycle does, holds the live destinations, header-lines and
// margin fields, and carries start/pause, "Impostazioni", "Ristampa" and "Fine". Its cycle timer runs
// one server cycle every 5 seconds while the server runs. A status line at the bottom says what became
// of the last message and every failure.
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
        QLineEdit* destinationsEdit = nullptr;
        QLineEdit* headerLinesEdit = nullptr;
        QLineEdit* leftMarginEdit = nullptr;
        QCheckBox* printOwnCheck = nullptr;
        QCheckBox* previewCheck = nullptr;
        QPushButton* startPauseButton = nullptr;
        QPushButton* settingsButton = nullptr;
        QPushButton* reprintButton = nullptr;
        QPushButton* finishButton = nullptr;
    };

    explicit MainWindow(Station& station, const StartOptions& options = {}, QWidget* parent = nullptr);

    // One server cycle, as the cycle timer fires it.
    void runCycle();
    void startOrPause();
    void openSettings();
    void reprint();
    void finish();

    const ServerCycle& cycle() const { return cycle_; }
    // The clock the cycle's waits are measured on, in milliseconds; tests run it on their own time.
    void useClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void startUp(const StartOptions& options);
    // Starts the cycle as the options ask; returns what the status line says about it.
    QString startCycle();
    // Writes the state file when the cycle's state has changed since it was last written.
    Status keepState();
    void showTick(const TickResult& result);
    void showPrinted();
    void showStatus(const QString& text);
    void updateStatusToolTip();
    // Says when NODARIA's message directory is missing from the station folder, and when it appears.
    void checkStationFolder();
    // The number or offered line the operator gave; nullopt when cancelled.
    std::optional<QString> askReprintNumber(const QList<ReprintChoice>& choices);
    void reportReprintFailure(const QString& reason);
    // Asks about the printer's queue when the jobs go to one; the answer comes later.
    void watchPrinter(WatchOccasion occasion);
    void showPrinterHealth(const QString& printer, const QString& text);
    // Opens the printer-selection dialog only when the print service answers, since the dialog
    // would hang with it.
    void choosePrinter();
    PlainFields plainFields() const;

    Station& station_;
    Controls controls_;
    QTimer* const cycleTimer_;
    ServerCycle cycle_;
    Dispatcher dispatcher_;
    QElapsedTimer clock_;
    std::function<qint64()> nowMs_ = [this] { return clock_.elapsed(); };
    PrinterHealth* const printerHealth_;
    // The printer-selection dialog starts from the last choice; made when it first opens, since a
    // printer object asks the print service for its default.
    std::unique_ptr<QPrinter> printerChoice_;
    // A tick or a reprint is running (a modal window of theirs may be open): ticks that fall due
    // meanwhile are skipped, since both write the one Current message.
    bool busy_ = false;
    // Whether the cycle knows where the directory ended at start-up.
    bool cycleStarted_ = false;
    CycleStart cycleStart_;
    // What the state file holds.
    QByteArray keptState_;
    bool directoryMissing_ = false;
    // What the status line said, with its time, newest first.
    QStringList statusHistory_;
};

} // namespace tablino
