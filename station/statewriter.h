#pragma once

#include "cyclestate.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>

namespace tablino {

// Writes the state file on a thread of its own, one write after another in the order asked, so that
// the window never waits for the disk: each write is synced to it before the file takes its name,
// which on a busy disk can take half a second. The log's lines appended before a write reach the disk
// before its state does.
class StateWriter : public QObject {
    Q_OBJECT

  public:
    explicit StateWriter(QString stationFolder, QObject* parent = nullptr);
    // Waits for the writes asked for, so that the last state reaches the disk.
    ~StateWriter() override;

    void write(const CycleState& state);
    // Every write asked for has been done.
    bool idle() const { return pending_.load() == 0; }

  signals:
    // A write failed, with its Italian reason.
    void failed(const QString& reason);

  private:
    const QString stationFolder_;
    QThreadPool pool_;
    std::atomic<int> pending_{0};
};

} // namespace tablino
