#pragma once

#include "queuehealth.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tablino {

enum class WatchOccasion { JobEnded, Tick };

// Decides when to ask the scheduler about the chosen queue (after every job; on a server tick only
// once the last question is old enough) and which answers reach the status line: a problem when it
// appears or changes, and the queue's recovery, so a lasting fault is not repeated every tick.
class QueueWatch {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds tickInterval{30};

    explicit QueueWatch(Clock clock = &std::chrono::steady_clock::now);

    bool due(WatchOccasion occasion) const;
    // Takes the answer to a question asked now; returns the status line text when it is news.
    std::optional<QString> take(const QueueHealth& health);

  private:
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> lastAsked_;
    QString shownProblem_; // empty while the queue is healthy
};

} // namespace tablino
