#pragma once

#include "dispatcher.h"
#include "server/servercycle.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct Station;

// The main window: shows what the server cycle does, holds the live destinations, header-lines and
// margin fields, and carries start/pause, "Impostazioni", "Ristampa" and "Fine". Its Timer1 runs one
// server cycle every 5 seconds while the server runs. A status line at the bottom says what became of
// the last message and every failure.
class Form1 : public QWidget {
    Q_OBJECT

  public:
    explicit Form1(Station& station, QWidget* parent = nullptr);

    // The window's event handlers.
    void timer1Tick();
    void startOrPause(); // Command3
    void openSettings(); // Command2
    void reprint();      // Command4
    void finish();       // Command1

    const ServerCycle& cycle() const { return cycle_; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* statusLine = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void startUp();
    void showTick(const TickResult& result);
    void showPrinted();
    void showStatus(const QString& text);
    void reportReprintFailure(const QString& reason);
    PlainFields plainFields() const;

    Station& station_;
    ServerCycle cycle_;
    Dispatcher dispatcher_;
    QElapsedTimer clock_;
    // The printer-selection dialog starts from the last choice.
    QPrinter printerChoice_;
    // A tick or a reprint is running (a modal window of theirs may be open): ticks that fall due
    // meanwhile are skipped, since both write the one Current message.
    bool busy_ = false;
    // Whether the cycle knows where the directory ended at start-up.
    bool cycleStarted_ = false;
};
