#pragma once

#include "drawing/sheetlayouts.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace tablino {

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
