#include "noticewindow.h"

#include "windowlook.h"
#include "windowplacement.h"

#include <QLabel>
#include <QTimer>

namespace tablino {

namespace {

constexpr int closeAfterMs = 2000;

// Returns nullptr when the layout has no rectangle for the line; showMessage() tests for that
// before it uses the label. Otherwise the window owns the label as its Qt parent.
QLabel* makeLine(QWidget* window, const char* objectName, const std::optional<TwipsRect>& rect) {
    if (!rect)
        return nullptr;
    auto* label = new QLabel(window);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    paintBackground(label, QColor(lightGrey));
    placeChildInTwips(label, *rect);
    return label;
}

// A small frame without minimise and maximise boxes, as fits a notice that closes itself.
constexpr Qt::WindowFlags noticeFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

NoticeWindow::NoticeWindow(const NoticeLayout& layout, QWidget* parent)
    : QWidget(parent, noticeFlags)
    , progressLabel_(makeLine(this, "progressLabel", layout.progressLine))
    , titleLabel_(makeLine(this, "titleLabel", layout.titleLine))
    , closeTimer_(new QTimer(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(layout.caption));
    // A notice has no parent to take an icon from.
    setWindowIcon(noticeIcon());
    paintBackground(this, QColor(lightGrey));
    placeInTwips(this, 200, 200, layout.width, layout.height, WindowSizing::Fixed);
    closeTimer_->setObjectName(QStringLiteral("closeTimer"));
    closeTimer_->setInterval(closeAfterMs);
    connect(closeTimer_, &QTimer::timeout, this, &QWidget::close);
    closeTimer_->start();
}

void NoticeWindow::showMessage(qint32 number, const QString& title) {
    if (progressLabel_)
        progressLabel_->setText(QStringLiteral("Stampa del messaggio %1 in corso...").arg(number));
    // The title comes after: it is shortened to fit, not fitted.
    fitLayoutToFont(this);
    if (titleLabel_)
        showField(titleLabel_, title);
}

} // namespace tablino
