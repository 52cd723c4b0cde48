#pragma once

// Helpers for the window tests: answering modal windows from inside their own event loop, and
// walking the Tab order.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tablino {

// Answers the first modal window of type Dialog that opens while this object lives: it is polled
// from every event loop, the modal one included, and handed to `answer` once.
template <typename Dialog> class WhenModal {
  public:
    explicit WhenModal(std::function<void(Dialog*)> answer)
        : timer_(std::make_unique<QTimer>()) {
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this, answer = std::move(answer)] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer_->stop();
            answered_ = true;
            answer(dialog);
        });
        timer_->start(5);
    }

    bool answered() const { return answered_; }

  private:
    std::unique_ptr<QTimer> timer_;
    bool answered_ = false;
};

// A window's control by its object name; nullptr where the window has none of that name and type.
template <typename Control> Control* control(const QObject& window, const char* objectName) {
    return window.findChild<Control*>(QLatin1String(objectName));
}

// A notice's frame: a fixed size, no minimise or maximise box.
inline bool hasNoticeFrame(const QWidget& window) {
    constexpr Qt::WindowFlags boxes = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    return window.minimumSize() == window.maximumSize() && !(window.windowFlags() & boxes);
}

// The focusable controls of a window in Tab order, starting from `first`.
inline QList<QWidget*> tabOrderFrom(QWidget* first) {
    QList<QWidget*> order;
    QWidget* widget = first;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->focusProxy())
            order << widget;
        widget = widget->nextInFocusChain();
    } while (widget != first && order.size() < 100);
    return order;
}

} // namespace tablino
