#include "windowlook.h"

#include "station/messagedirectory.h"
#include "station/stationfiles.h"
#include "station/stationlog.h"
#include "windowplacement.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace tablino {

namespace {

// A small printer: paper tray, body with its slot, and the sheet that comes out.
void drawPrinter(QPainter& painter) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.5, 1.5, 7, 5)); // paper going in
    painter.setBrush(QColor(96, 96, 104));
    painter.drawRect(QRectF(1.5, 6.5, 13, 6)); // body
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.5, 10.5, 7, 4)); // sheet coming out
    painter.setPen(QPen(QColor(0, 160, 0), 1));
    painter.drawPoint(QPointF(12.5, 8.5)); // power lamp
}

QPixmap drawn(int size, void (*draw)(QPainter&)) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, size > 16);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

// The width a control's caption needs. A button's size hint has a floor of its own (80 px in Qt's
// styles) that says nothing about its caption: its text and margins are what must fit.
int captionWidth(const QWidget* control) {
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
               button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return control->sizeHint().width();
}

// Whether the caption of every label, check box and button shows whole in the window's font: as
// wide as it needs and a line of the font high.
bool captionsFit(const QWidget* window) {
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        const bool captioned = qobject_cast<const QLabel*>(control) ||
                               qobject_cast<const QCheckBox*>(control) ||
                               qobject_cast<const QPushButton*>(control);
        if (captioned &&
            (captionWidth(control) > control->width() || control->fontMetrics().height() > control->height()))
            return false;
    }
    return true;
}

void shrinkFontToCaptions(QWidget* window) {
    constexpr qreal smallestReadable = 7;
    QFont font = window->font();
    while (!captionsFit(window) && font.pointSizeF() - 0.5 >= smallestReadable) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        window->setFont(font);
    }
}

// The largest scale at which the window's controls, with a frame's allowance, stay on its screen.
double largestScale(const QWidget* window) {
    QRect controls;
    for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            controls |= child->geometry();
    }
    const QScreen* screen = window->screen();
    if (!screen || controls.isEmpty())
        return 1;
    constexpr int frameAllowance = 80;
    const QSize available = screen->availableGeometry().size() - QSize(frameAllowance, frameAllowance);
    const double scale = layoutScale(window);
    return qMax(1.0, scale * qMin(double(available.width()) / (controls.right() + 1),
                                  double(available.height()) / (controls.bottom() + 1)));
}

} // namespace

void fitLayoutToFont(QWidget* window, LayoutRoom room) {
    const QFont system = window->font();
    if (system.pointSizeF() <= usualPointSize)
        return shrinkFontToCaptions(window);
    // The layout grows by the larger font's ratio to what the usual font needed in it.
    QFont usual = system;
    usual.setPointSizeF(usualPointSize);
    window->setFont(usual);
    shrinkFontToCaptions(window);
    // A window that fills the screen lays its controls out from its own size: they may grow by far.
    constexpr double largestFilling = 3;
    const double largest = room == LayoutRoom::FillsScreen ? largestFilling : largestScale(window);
    double scale = qMin(largest, system.pointSizeF() / window->font().pointSizeF());
    window->setFont(system);
    const WindowPlace place = room == LayoutRoom::FillsScreen ? WindowPlace::Kept : WindowPlace::Scaled;
    setLayoutScale(window, scale, place);
    // Font sizes do not scale their captions' widths exactly.
    while (!captionsFit(window) && scale * 1.05 <= largest) {
        scale *= 1.05;
        setLayoutScale(window, scale, place);
    }
    // Only where the screen has no more room does the font give way.
    shrinkFontToCaptions(window);
}

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void showElided(QLabel* label, const QString& text) {
    // A line break would split the label into two clipped lines.
    label->setText(label->fontMetrics().elidedText(withControlPictures(text), Qt::ElideRight,
                                                   label->contentsRect().width()));
    label->setToolTip(plainToolTip(text));
}

void showField(QLabel* label, const QString& field) {
    showElided(label, upToFirstNul(field));
}

QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

void showErrorBox(QWidget* parent, const QString& text, const QString& reason) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("TABLINO"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(withShownTextPaths(reason));
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box.exec();
}

QIcon mainWindowIcon() {
    // The printer with the station's antenna mast on it, radiating.
    return QIcon(drawn(16, [](QPainter& painter) {
        drawPrinter(painter);
        painter.setPen(QPen(QColor(200, 0, 0), 1));
        painter.drawLine(QPointF(2.5, 6), QPointF(2.5, 0.5));
        painter.drawLine(QPointF(0.5, 1.5), QPointF(2.5, 3.5));
        painter.drawLine(QPointF(4.5, 1.5), QPointF(2.5, 3.5));
    }));
}

QIcon noticeIcon() {
    // The printer with lines of text on the sheet that comes out.
    return QIcon(drawn(32, [](QPainter& painter) {
        drawPrinter(painter);
        painter.setPen(QPen(Qt::black, 0.5));
        for (double y : {12.0, 13.25})
            painter.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    }));
}

} // namespace tablino
