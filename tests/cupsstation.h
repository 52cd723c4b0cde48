#pragma once

#include "cupsjobs.h"
#include "windows/mainwindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace tablino {

// What the main window's status line says now, without its time.
QString statusText(const MainWindow& form);
QByteArray fileBytes(const QString& path);

// The cycle's tick, its job's hand-over included, up to its end.
bool runCycleToEnd(MainWindow& form);
// One tick on the window's own clock, a retry interval later, then a question about the followed
// jobs; false when either did not end.
bool tickAndFollow(MainWindow& form, qint64& now);
// Such ticks until `done`, or false when the ticks run out first.
bool tickUntil(MainWindow& form, qint64& now, const std::function<bool()>& done, int ticks = 12);

// The longest time, in ms, this thread's event loop went without running while `work` ran.
template <typename Work> qint64 longestStall(Work work) {
    QElapsedTimer sinceLast;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, [&] { longest = std::max(longest, sinceLast.restart()); });
    sinceLast.start();
    beat.start();
    work();
    longest = std::max(longest, sinceLast.elapsed());
    return longest;
}

} // namespace tablino
