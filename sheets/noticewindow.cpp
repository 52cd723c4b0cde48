/*
 * Builds the short-lived notice window from a layout in twips: labels are made where the layout
 * gives a rectangle, then the window is coloured, placed and put on a timer that closes it.
 * Closing also deletes it, so a notice must be created with new and not be used after it has
 * closed.
 */
#include "noticewindow.h"

#include "twips.h"

#include "server/messagebase.h"

#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace {

const QColor noticeGrey(224, 224, 224);

void paintGrey(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, noticeGrey);
    widget->setPalette(palette);
    // Without this a child label would not fill its own background with the palette colour.
    widget->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* window, const std::optional<TwipsRect>& rect) {
    if (!rect)
        return nullptr;
    auto* label = new QLabel(window);
    label->setTextFormat(Qt::PlainText);
    paintGrey(label);
    placeChildInTwips(label, rect->left, rect->top, rect->width, rect->height);
    return label;
}

Qt::WindowFlags flagsFor(NoticeFrame frame) {
    // CustomizeWindowHint drops the default title bar buttons, so just the hints named here apply.
    if (frame == NoticeFrame::SmallFixed)
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    return Qt::Window;
}

} // namespace

NoticeWindow::NoticeWindow(const NoticeLayout& layout, QWidget* parent)
    : QWidget(parent, flagsFor(layout.frame))
    , Label1(makeLabel(this, layout.label1))
    , Label2(makeLabel(this, layout.label2))
    , Timer1(new QTimer(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(layout.caption);
    paintGrey(this);
    placeInTwips(this, 200, 200, layout.width, layout.height);
    Timer1->setInterval(2000);
    // The timer is repeating, but it is a child of the window and goes with it after the first
    // close.
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);
    Timer1->start();
}

void NoticeWindow::showMessage(qint32 number, const QString& title) {
    if (Label1)
        Label1->setText(QStringLiteral("Stampa del messaggio %1 in corso...").arg(number));
    if (Label2)
        Label2->setText(upToFirstNul(title));
}
