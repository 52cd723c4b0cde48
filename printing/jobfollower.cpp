/*
 * Keeps the list of jobs being followed and turns the scheduler's answers into signals. A timer
 * calls check(), which copies the questions and sends them to the spooler's worker; the answers
 * come back to take() on this object's thread, so the lists need no lock. settle() runs the same
 * way for one uncertain job, with a flag of its own, so the two kinds of question do not hold each
 * other up.
 */
#include "jobfollower.h"

#include "printtarget.h"

#include <algorithm>
#include <utility>

namespace tablino {

JobFollower::JobFollower(SpoolerWorker& spooler, std::function<qint64()> nowMs, QObject* parent)
    : QObject(parent)
    , spooler_(spooler)
    , nowMs_(std::move(nowMs)) {
    timer_.setInterval(followIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &JobFollower::check);
}

void JobFollower::follow(const FollowedJob& job) {
    // The two lists grow and shrink together: jobs_ must hold the same jobs as followed_, without
    // their progress.
    followed_.append({job, JobProgress(nowMs_())});
    jobs_.append(job);
    timer_.start();
}

void JobFollower::check() {
    if (checking_ || followed_.isEmpty())
        return;
    checking_ = true;
    QList<int> asked;
    // Plain copies go to the worker, which therefore never touches followed_ while this thread
    // changes it.
    QList<std::pair<QString, int>> questions;
    for (const Followed& followed : std::as_const(followed_)) {
        asked << followed.job.jobId;
        questions.append({followed.job.printer, followed.job.jobId});
    }
    spooler_
        .ask([questions] {
            QList<JobStatus> answers;
            for (const auto& [printer, jobId] : questions)
                answers << askJob({printer, jobId, QString(), 0});
            return answers;
        })
        .then(this, [this, asked](const QList<JobStatus>& answers) { take(answers, asked); });
}

void JobFollower::take(const QList<JobStatus>& answers, const QList<int>& asked) {
    checking_ = false;
    const qint64 now = nowMs_();
    // Answers pair with ids by position, but each job is looked up again by id, since the list may
    // have changed while the question was out. Jobs followed meanwhile are not in `asked` and wait
    // for the next check.
    for (qsizetype index = 0; index < asked.size(); ++index) {
        const auto place = std::find_if(followed_.begin(), followed_.end(), [&](const Followed& followed) {
            return followed.job.jobId == asked.at(index);
        });
        if (place == followed_.end())
            continue;
        const std::optional<JobNews> news = place->progress.take(answers.at(index), now, stallLimitMs_);
        if (!news)
            continue;
        // Copied because erase() below invalidates `place`. A finished job leaves both lists
        // before the signal goes out, so a receiver reading jobs() no longer finds it.
        const FollowedJob job = place->job;
        if (isFinal(news->phase)) {
            followed_.erase(place);
            jobs_.removeIf([&job](const FollowedJob& kept) { return kept.jobId == job.jobId; });
        }
        emit this->news(job, *news);
    }
    if (followed_.isEmpty())
        timer_.stop();
}

void JobFollower::settle(const RetryEntry& job) {
    if (settling_)
        return;
    settling_ = true;
    // Built just as for the hand-over, so that a job whose id never came back (0) can be
    // recognised by its name.
    const QString jobName = schedulerJobName(job.record.number, jobKindFor(job.route));
    spooler_
        .ask([job, jobName] {
            const JobStatus status = askJob({job.printer, job.jobId, jobName, job.handedOverAt});
            // A job there without its document is never printed whole: it goes, and the message is sent
            // again.
            if (status.failure.isEmpty() && status.found && !wasTaken(status) &&
                status.state != JobState::Cancelled && status.state != JobState::Aborted &&
                status.state != JobState::Completed)
                cancelJob(job.printer, status.jobId);
            return status;
        })
        .then(this, [this, job](const JobStatus& status) {
            settling_ = false;
            // A failed question settles nothing: no signal goes out, and with the flag cleared the
            // entry can be asked about again.
            if (status.failure.isEmpty())
                emit settled(job, wasTaken(status), status.jobId);
        });
}

} // namespace tablino
