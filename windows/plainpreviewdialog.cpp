#include "plainpreviewdialog.h"

#include "controltable.h"
#include "windowlook.h"

#include "drawing/fontstandins.h"
#include "station/messagedirectory.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace tablino {

namespace {

using Controls = PlainPreviewDialog::Controls;

constexpr ControlEntry<Controls, QLabel> labels[] = {
    {"headerLabel", &Controls::headerLabel, {nullptr, 240, 120, 8895, 255}},
};
// The buttons keep to the bottom right corner: here left counts from the window's right edge and
// top from its bottom edge (the layout rule places them so). In Tab order.
constexpr int leftmostButtonFromRight = 5100;
constexpr int buttonHeight = 255;
constexpr ControlEntry<Controls, QPushButton> buttons[] = {
    {"printButton", &Controls::printButton, {"Stampa", 2500, 900, 855, buttonHeight}},
    {"cancelButton", &Controls::cancelButton, {"Esci", 1200, 900, 855, buttonHeight}},
    {"zoomOutButton", &Controls::zoomOutButton, {"Zoom -", 3800, 900, 855, buttonHeight}},
    {"zoomInButton", &Controls::zoomInButton, {"Zoom +", leftmostButtonFromRight, 900, 855, buttonHeight}},
};

// A field left as a single NUL by the cleaning (an empty route, say) shows as nothing.
QString headerLine(const CurrentMessage& message) {
    return QStringLiteral("Mess.") + QString::number(message.number) + QStringLiteral(" - DA ") +
           upToFirstNul(message.sender) + QStringLiteral(" A ") + upToFirstNul(message.destination) +
           QLatin1Char('@') + upToFirstNul(message.route) + QStringLiteral("  :") +
           upToFirstNul(message.title);
}

QFont listFont() {
    QFont font(fixedPitchFamily(QStringLiteral("Courier New")));
    font.setPointSize(PlainPreviewDialog::startSize);
    return font;
}

} // namespace

PlainPreviewDialog::PlainPreviewDialog(const CurrentMessage& message, const Result<TextLines>& text,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Anteprima"));
    paintBackground(this, QColor(lightGrey));
    // Placed before its controls exist: they follow the window's size, so they ask no minimum of it.
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    placeInTwips(this, 200, 200, pixelsToTwips(this, screen.width()) - 400,
                 pixelsToTwips(this, screen.height()) - 800);
    createControls(this, controls_, labels);
    linesList_ = new QListWidget(this);
    linesList_->setObjectName(QStringLiteral("linesList"));
    createControls(this, controls_, buttons);
    readProblemLabel_ = new QLabel(this);
    readProblemLabel_->setObjectName(QStringLiteral("readProblemLabel"));
    readProblemLabel_->setTextFormat(Qt::PlainText);
    readProblemLabel_->setStyleSheet(QStringLiteral("color: #b00000"));
    readProblemLabel_->hide();

    linesList_->setFont(listFont());

    if (text) {
        linesList_->addItems(text.value().lines);
        readProblem_ = text.value().warnings.join(QStringLiteral("; "));
    } else {
        readProblem_ = text.errorMessage();
    }
    if (!readProblem_.isEmpty()) {
        readProblemLabel_->show();
    }

    connect(controls_.printButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(controls_.cancelButton, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        reject();
    });
    connect(controls_.zoomOutButton, &QPushButton::clicked, this, [this] { zoomBy(-2); });
    connect(controls_.zoomInButton, &QPushButton::clicked, this, [this] { zoomBy(+2); });
    // The zoom keys of every viewer; Ctrl+= too, where "+" takes Shift.
    for (const int key : {Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Minus}) {
        auto* shortcut = new QShortcut(QKeySequence(int(Qt::CTRL) | key), this);
        connect(shortcut, &QShortcut::activated, this,
                [this, key] { zoomBy(key == Qt::Key_Minus ? -2 : +2); });
    }

    setTabChain({controls_.printButton, controls_.cancelButton, linesList_, controls_.zoomOutButton,
                 controls_.zoomInButton});
    // Enter goes to "Stampa" whichever button or the list has the focus.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    controls_.printButton->setDefault(true);
    controls_.printButton->setFocus();
    applyLayout();
    // The buttons' captions and a line of the header fit; then the texts from the message go in.
    fitLayoutToFont(this, LayoutRoom::FillsScreen);
    applyLayout();
    controls_.headerLabel->setText(headerLine(message));
    readProblemLabel_->setText(readProblem_);
}

void PlainPreviewDialog::keyPressEvent(QKeyEvent* event) {
    // A dialog takes Esc as closing by the frame, which lets the print go ahead: here it means "Esci".
    if (event->matches(QKeySequence::Cancel))
        return controls_.cancelButton->click();
    QDialog::keyPressEvent(event);
}

void PlainPreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyLayout();
}

// The list fills the window but for its margins; the buttons keep to the bottom right corner.
void PlainPreviewDialog::applyLayout() {
    const int width = pixelsToTwips(this, frameGeometry().width());
    const int height = pixelsToTwips(this, frameGeometry().height());
    placeChildInTwips(linesList_, 100, 500, qMax(0, width - 400), qMax(0, height - 1600));
    for (const auto& [name, member, place] : buttons) {
        const TwipsRect& fromCorner = place.rect;
        placeChildInTwips(controls_.*member, width - fromCorner.left, height - fromCorner.top,
                          fromCorner.width, fromCorner.height);
    }
    placeChildInTwips(readProblemLabel_, 240, height - 900, qMax(0, width - leftmostButtonFromRight - 360),
                      buttonHeight);
}

void PlainPreviewDialog::zoomBy(int points) {
    QFont font = linesList_->font();
    const int size = font.pointSize() + points;
    if (size < smallestSize || size > largestSize)
        return;
    font.setPointSize(size);
    linesList_->setFont(font);
    applyLayout();
}

} // namespace tablino
