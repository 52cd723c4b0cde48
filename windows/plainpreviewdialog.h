#pragma once

#include "station/currentmessage.h"
#include "station/result.h"
#include "station/stationfiles.h"

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace tablino {

// The plain preview: the message text line by line in a fixed-pitch list, with zoom. "Stampa" (or
// the frame's close box) lets the print go ahead, "Esci" cancels it; Enter means "Stampa" and Esc
// means "Esci" wherever the focus is. Opened modal; it prints nothing
// and changes nothing itself: the caller asks cancelled() afterwards.
class PlainPreviewDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int startSize = 10;
    static constexpr int largestSize = 30;
    static constexpr int smallestSize = 8;

    // The controls its table builds and the dialog uses again.
    struct Controls {
        QLabel* headerLabel = nullptr;
        QPushButton* printButton = nullptr;
        QPushButton* cancelButton = nullptr;
        QPushButton* zoomOutButton = nullptr;
        QPushButton* zoomInButton = nullptr;
    };

    // Shows `text` as read for `message`, or why it could not be read.
    PlainPreviewDialog(const CurrentMessage& message, const Result<TextLines>& text,
                       QWidget* parent = nullptr);

    // Left with "Esci": the message is not to be printed.
    bool cancelled() const { return cancelled_; }
    // Why the message text could not be shown; empty when it was.
    QString readProblem() const { return readProblem_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyLayout();
    void zoomBy(int points);

    Controls controls_;
    QListWidget* linesList_;
    QLabel* readProblemLabel_; // shown only when the text could not be read
    QString readProblem_;
    bool cancelled_ = false;
};

} // namespace tablino
