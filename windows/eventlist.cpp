/*
 * Keeps a bounded list of event rows, newest on top, and copies the selected ones to the
 * clipboard. add() inserts at the top and drops rows from the bottom, while the copy action runs
 * copySelected(), which takes its text from selectedText().
 */
#include "eventlist.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace tablino {

EventList::EventList(QWidget* parent)
    : QListWidget(parent) {
    setObjectName(QStringLiteral("eventList"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    // A long event is read whole by scrolling sideways, not cut.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    auto* copy = new QAction(QStringLiteral("&Copia"), this);
    copy->setShortcut(QKeySequence::Copy);
    // Fires only while the list itself has the focus, so Ctrl+C in a text field stays that field's
    // own.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &EventList::copySelected);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void EventList::add(const QString& event) {
    insertItem(0, event);
    // takeItem() hands the row's ownership to the caller, hence the delete: the 501st row goes
    // out.
    while (count() > keptEvents)
        delete takeItem(count() - 1);
}

QString EventList::selectedText() const {
    QStringList lines;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->isSelected())
            lines << item(row)->text();
    }
    return lines.join(QLatin1Char('\n'));
}

void EventList::copySelected() const {
    // With no row selected, the clipboard keeps what it held.
    if (const QString text = selectedText(); !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace tablino
