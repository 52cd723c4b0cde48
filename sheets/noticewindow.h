#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QTimer;

// A rectangle in twips, inside a window's client area.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class NoticeFrame {
    Standard,
    // No system menu, no minimise and maximise boxes, not resizable.
    SmallFixed,
};

struct NoticeLayout {
    QString caption;
    int width = 0; // outer size, twips
    int height = 0;
    std::optional<TwipsRect> label1;
    std::optional<TwipsRect> label2;
    NoticeFrame frame = NoticeFrame::Standard;
};

// The self-closing notice the printing windows share: light grey window and labels, placed at
// 200, 200 twips, closed by Timer1 2 seconds after it was created, deleted when it closes.
// Labels show their text as plain text whatever it contains.
class NoticeWindow : public QWidget {
    Q_OBJECT

  public:
    explicit NoticeWindow(const NoticeLayout& layout, QWidget* parent = nullptr);

    // "Stampa del messaggio N in corso..." in Label1 and the title, up to its first NUL, in Label2,
    // for whichever of the two the layout has.
    void showMessage(qint32 number, const QString& title);

    // nullptr where the layout has no such label.
    QLabel* const Label1;
    QLabel* const Label2;
    QTimer* const Timer1;
};
