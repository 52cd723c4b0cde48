#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace tablino {

// The one thread every question to the print scheduler runs on, one question after another, so
// that the window's thread never waits for the scheduler and a hung one holds no more than this
// thread. Each question ends by its own deadline (SchedulerConnection), so the queue drains
// whatever the scheduler does; callers keep at most one question of a kind out.
class SpoolerWorker {
  public:
    SpoolerWorker();
    // Drops the questions not yet begun and waits for the one running, which its deadline ends.
    ~SpoolerWorker();
    SpoolerWorker(const SpoolerWorker&) = delete;
    SpoolerWorker& operator=(const SpoolerWorker&) = delete;

    // The answer comes through the future; QFuture::then with a context object takes it on that
    // object's thread.
    template <typename Question> auto ask(Question question) {
        return QtConcurrent::run(&pool_, std::move(question));
    }

  private:
    QThreadPool pool_;
};

} // namespace tablino
