#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
struct Station;

// The plain preview: the message text line by line in a fixed-pitch list, with zoom. "Stampa" (or
// the frame's close box) lets the print go ahead, "Esci" cancels it by emptying textPath. Opened
// modal; it prints nothing itself.
class Form4 : public QDialog {
    Q_OBJECT

  public:
    static constexpr int startSize = 10;
    static constexpr int largestSize = 30;
    static constexpr int smallestSize = 8;

    explicit Form4(Station& station, QWidget* parent = nullptr);

    // Why the message text could not be shown; empty when it was.
    QString readProblem() const { return readProblem_; }

    QLabel* Label1 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr; // "Stampa"
    QPushButton* Command2 = nullptr; // "Esci"
    QPushButton* Command3 = nullptr; // "Zoom -"
    QPushButton* Command4 = nullptr; // "Zoom +"
    // Shown only when the text could not be read.
    QLabel* problemNote = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyLayout();
    void zoomBy(int points);

    Station& station_;
    QString readProblem_;
};
