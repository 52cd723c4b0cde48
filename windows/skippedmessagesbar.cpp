/*
 * Tells the operator which messages were skipped and passes button clicks on as signals. A click
 * neither prints nor hides the bar here; it goes away when offer() is called with an empty list or
 * its owner hides it.
 */
#include "skippedmessagesbar.h"

#include "station/servercycle.h"
#include "windowplacement.h"

#include <QLabel>
#include <QPushButton>

namespace tablino {

SkippedMessagesBar::SkippedMessagesBar(QWidget* parent)
    : QWidget(parent)
    , skippedLabel_(new QLabel(this))
    , printButton_(new QPushButton(QStringLiteral("&Stampa"), this))
    , dismissButton_(new QPushButton(QStringLiteral("I&gnora"), this)) {
    setObjectName(QStringLiteral("skippedMessagesBar"));
    skippedLabel_->setObjectName(QStringLiteral("skippedMessagesLabel"));
    printButton_->setObjectName(QStringLiteral("printSkippedButton"));
    dismissButton_->setObjectName(QStringLiteral("dismissSkippedButton"));
    skippedLabel_->setTextFormat(Qt::PlainText);
    // Its buttons are pressed on purpose, never by an Enter meant for another control.
    printButton_->setAutoDefault(false);
    dismissButton_->setAutoDefault(false);
    // Vertically centred on the buttons: 60 + 255 / 2 and 375 / 2 both give 187.5 twips.
    placeChildInTwips(skippedLabel_, 0, 60, 5295, 255);
    placeChildInTwips(printButton_, 5400, 0, 1095, 375);
    placeChildInTwips(dismissButton_, 6600, 0, 1095, 375);
    connect(printButton_, &QPushButton::clicked, this, &SkippedMessagesBar::printAsked);
    connect(dismissButton_, &QPushButton::clicked, this, &SkippedMessagesBar::dismissAsked);
    // An explicitly hidden child stays hidden when its parent is shown, so the bar waits for
    // offer().
    hide();
}

void SkippedMessagesBar::offer(const QList<SkippedRange>& skipped) {
    if (skipped.isEmpty())
        return hide();
    const QString text = skippedText(skipped);
    skippedLabel_->setText(text);
    // The label's width is fixed, so the tooltip carries the text in case it is cut.
    skippedLabel_->setToolTip(text);
    show();
}

} // namespace tablino
