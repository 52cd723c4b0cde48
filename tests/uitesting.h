#pragma once

// Helpers for the window tests: answering modal windows from inside their own event loop, and
// walking the Tab order.

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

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

// Closes and deletes every window a test left open.
inline void closeAllWindows() {
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The PDF files a folder holds, by name.
inline QStringList pdfFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

inline bool canReadPdfText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of a PDF as pdftotext reads it back.
inline QString pdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
