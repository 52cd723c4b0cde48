#pragma once

#include "windowplacement.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QTimer;

namespace tablino {

// A self-closing printing notice: its caption, outer size in twips, and where its two lines sit
// (the progress line "Stampa del messaggio N in corso..." and the message title), where it has them.
struct NoticeLayout {
    const char* caption = ""; // UTF-8
    int width = 0;
    int height = 0;
    std::optional<TwipsRect> progressLine;
    std::optional<TwipsRect> titleLine;
};

// The self-closing notice the printing windows share: light grey window and lines, placed at
// 200, 200 twips, closed by its timer 2 seconds after it was created, deleted when it closes.
// Its lines show their text as plain text whatever it contains.
class NoticeWindow : public QWidget {
    Q_OBJECT

  public:
    explicit NoticeWindow(const NoticeLayout& layout, QWidget* parent = nullptr);

    // "Stampa del messaggio N in corso..." on the progress line and the title, up to its first NUL, on
    // the title line, for whichever of the two the layout has.
    void showMessage(qint32 number, const QString& title);

  private:
    QLabel* const progressLabel_; // nullptr where the layout has no such line
    QLabel* const titleLabel_;
    QTimer* const closeTimer_;
};

} // namespace tablino
