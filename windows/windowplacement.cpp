#include "windowplacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QtMath>

namespace tablino {

namespace {

double logicalDpiOf(const QWidget* widget) {
    const QScreen* screen = widget->screen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

// Keeps a window's outer size once the window manager has put a frame round it: the frame is
// only known after the window has been shown, so the inside is corrected then, a single time.
class OuterSizeKeeper : public QObject {
  public:
    OuterSizeKeeper(QWidget* window, const QSize& outer)
        : QObject(window)
        , window_(window)
        , outer_(outer) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                   event->type() == QEvent::Show)) {
            const QSize frame = window_->frameGeometry().size() - window_->size();
            if (!frame.isNull()) {
                window_->resize(outer_ - frame);
                // Once only: later resizes are the operator's.
                window_->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

  private:
    QWidget* window_;
    QSize outer_;
};

} // namespace

int twipsToPixels(const QWidget* widget, int twips) {
    return twipsToPixels(twips, logicalDpiOf(widget));
}

int pixelsToTwips(const QWidget* widget, int pixels) {
    return qRound(pixels * double(twipsPerInch) / logicalDpiOf(widget));
}

void placeInTwips(QWidget* window, int left, int top, int width, int height) {
    const double dpi = logicalDpiOf(window);
    const QSize outer(twipsToPixels(width, dpi), twipsToPixels(height, dpi));
    // move() places a top-level window by its frame; resize() sizes its inside.
    window->move(twipsToPixels(left, dpi), twipsToPixels(top, dpi));
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(outer - frame);
    if (frame.isNull() && !window->isVisible())
        window->installEventFilter(new OuterSizeKeeper(window, outer));
}

void placeChildInTwips(QWidget* child, int left, int top, int width, int height) {
    const double dpi = logicalDpiOf(child);
    child->setGeometry(twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                       twipsToPixels(height, dpi));
}

} // namespace tablino
