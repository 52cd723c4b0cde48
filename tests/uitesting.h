#pragma once

// Helpers for the window tests: answering modal windows from inside their own event loop, and
// walking the Tab order.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QList>
#include <QListWidget>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace tablino {

// What every WhenModal shares: the list of those alive, so that a modal window none of them expects is
// recognised, and the deadline after which a test that waits on a modal window gives up.
class ModalAnswer {
  public:
    static constexpr int deadlineMs = 10000;

    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool answered() const { return answered_; }

  protected:
    ModalAnswer()
        : timer_(std::make_unique<QTimer>())
        , deadline_(deadlineMs) {
        alive().append(this);
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { poll(); });
        timer_->start(5);
    }
    virtual ~ModalAnswer() { alive().removeOne(this); }

    // Whether `modal` is this one's to answer, still unanswered.
    virtual bool wants(QWidget* modal) const = 0;
    virtual void answer(QWidget* modal) = 0;
    virtual const char* dialogName() const = 0;

  private:
    static QList<ModalAnswer*>& alive() {
        static QList<ModalAnswer*> answers;
        return answers;
    }

    // Ends a modal window whatever it is, so that the test goes on and reports instead of hanging.
    static void dismiss(QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }

    // Every WhenModal alive keeps polling, answered or not, so that an unexpected modal window is
    // always seen.
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            for (ModalAnswer* candidate : alive()) {
                if (candidate->wants(modal)) {
                    candidate->answered_ = true;
                    candidate->answer(modal);
                    return;
                }
            }
            const QString what =
                QStringLiteral("%1 \"%2\"")
                    .arg(QLatin1String(modal->metaObject()->className()), modal->windowTitle());
            dismiss(modal);
            QTest::qFail(qPrintable(QStringLiteral("unexpected modal window %1, closed").arg(what)), __FILE__,
                         __LINE__);
            return;
        }
        if (!answered_ && !timedOut_ && deadline_.hasExpired()) {
            timedOut_ = true;
            QTest::qFail(qPrintable(QStringLiteral("no modal %1 opened within %2 s")
                                        .arg(QLatin1String(dialogName()))
                                        .arg(deadlineMs / 1000)),
                         __FILE__, __LINE__);
        }
    }

    std::unique_ptr<QTimer> timer_;
    QDeadlineTimer deadline_;
    bool answered_ = false;
    bool timedOut_ = false;
};

// Answers the first modal window of type Dialog that opens while this object lives: it is polled
// from every event loop, the modal one included, and handed to `answer` once. Any other modal window
// that opens meanwhile, and no other WhenModal alive expects, is closed and fails the test; so does
// waiting longer than the deadline for the dialog.
template <typename Dialog> class WhenModal : public ModalAnswer {
  public:
    explicit WhenModal(std::function<void(Dialog*)> answer)
        : answer_(std::move(answer)) {}

  private:
    bool wants(QWidget* modal) const override { return !answered() && qobject_cast<Dialog*>(modal); }
    void answer(QWidget* modal) override { answer_(qobject_cast<Dialog*>(modal)); }
    const char* dialogName() const override { return Dialog::staticMetaObject.className(); }

    std::function<void(Dialog*)> answer_;
};

// The shown top-level windows of type Window.
template <typename Window> QList<Window*> visibleWindows() {
    QList<Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            windows << window;
    }
    return windows;
}

// Closes and deletes every window a test left open.
inline void closeAllWindows() {
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window's control by its object name; nullptr where the window has none of that name and type.
template <typename Control> Control* control(const QObject& window, const char* objectName) {
    return window.findChild<Control*>(QLatin1String(objectName));
}

// What a main window's status line said last, whole: the newest row of its event list (the line itself
// cuts a long text with "…").
inline QString statusLineText(const QObject& window) {
    const auto* events = control<QListWidget>(window, "eventList");
    return events && events->count() > 0 ? events->item(0)->text() : QString();
}

// A notice's frame: a fixed size, no minimise or maximise box.
inline bool hasNoticeFrame(const QWidget& window) {
    constexpr Qt::WindowFlags boxes = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    return window.minimumSize() == window.maximumSize() && !(window.windowFlags() & boxes);
}

// Ends the running event loop after `ms` unless it has ended by then: a call expected to return at once
// that starts a window after all fails its test instead of waiting for ever.
inline std::unique_ptr<QTimer> quitEventLoopAfter(int ms) {
    auto deadline = std::make_unique<QTimer>();
    deadline->setSingleShot(true);
    QObject::connect(deadline.get(), &QTimer::timeout, qApp, &QCoreApplication::quit);
    deadline->start(ms);
    return deadline;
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
