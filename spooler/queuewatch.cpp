/*
 * Remembers when the last answer came and which problem text was last reported, so that due() can
 * space out the ticks and take() can pass on changes only.
 */
#include "queuewatch.h"

#include "queuestatustext.h"

#include <utility>

namespace tablino {

QueueWatch::QueueWatch(Clock clock)
    : clock_(std::move(clock)) {}

bool QueueWatch::due(WatchOccasion occasion) const {
    return occasion == WatchOccasion::JobEnded || !lastAsked_ || clock_() - *lastAsked_ >= tickInterval;
}

std::optional<QString> QueueWatch::take(const QueueHealth& health) {
    lastAsked_ = clock_();
    const QString text = queueStatusText(health);
    if (isHealthy(health)) {
        if (shownProblem_.isEmpty())
            return std::nullopt;
        shownProblem_.clear();
        return text;
    }
    // The text includes the number of waiting jobs, so going from 1 to 2 is news again.
    if (text == shownProblem_)
        return std::nullopt;
    shownProblem_ = text;
    return text;
}

} // namespace tablino
