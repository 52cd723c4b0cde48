#pragma once

#include "cupsfixture.h"
#include "tools/feed/samples.h"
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
// A sample message of `kind` as message `number` (0: the next one).
OutgoingMessage numbered(SampleKind kind, qint32 number);

// The cycle's tick, its job's hand-over included, up to its end.
bool runCycleToEnd(MainWindow& form);
// One tick on the window's own clock, a retry interval later, then a question about the followed
// jobs; false when either did not end.
bool tickAndFollow(MainWindow& form, qint64& now);
// Such ticks until `done`, or false when the ticks run out first.
bool tickUntil(MainWindow& form, qint64& now, const std::function<bool()>& done, int ticks = 12);

// The documents the scheduler took since `before`, and how many of them hold `text`.
QStringList newDocuments(const PrivateScheduler& scheduler, const QStringList& before);
qsizetype copiesOf(const QStringList& documents, const QString& text);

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
