#pragma once

#include <QListWidget>

namespace tablino {

// The station's events as the status line said them, each with its time, newest first: the last few
// hundred, so that no event hides another. Rows are selected with the keyboard or the mouse, and
// Ctrl+C (or the context menu's "Copia") copies the selected ones as lines of text.
class EventList : public QListWidget {
    Q_OBJECT

  public:
    static constexpr int keptEvents = 500;

    explicit EventList(QWidget* parent = nullptr);

    void add(const QString& event);
    // The selected rows, newest first, one per line.
    QString selectedText() const;
    void copySelected() const;
};

} // namespace tablino
