#pragma once

#include "station/cyclestate.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tablino {

// Below the status line while a plain start has skipped messages that arrived while TABLINO was
// closed: says which, and offers "Stampa" and "Ignora". It asks nothing and stops nothing: the cycle
// runs on whatever the operator does with it.
class SkippedMessagesBar : public QWidget {
    Q_OBJECT

  public:
    // Its height in twips, by which the main window grows while it shows.
    static constexpr int heightTwips = 600;

    explicit SkippedMessagesBar(QWidget* parent);
    // Shown with `skipped` when there are any, hidden otherwise.
    void offer(const QList<SkippedRange>& skipped);
    QPushButton* printButton() const { return printButton_; }
    QPushButton* dismissButton() const { return dismissButton_; }

  signals:
    void printAsked();
    void dismissAsked();

  private:
    QLabel* const skippedLabel_;
    QPushButton* const printButton_;
    QPushButton* const dismissButton_;
};

} // namespace tablino
