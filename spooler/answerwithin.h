#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace tablino {

// Runs `question` on a thread of its own and waits for its answer until `deadline`. Whatever libcups
// does that it cannot time (name look-ups, service discovery) then cannot hold the caller: a question
// still running is left to end by itself and `unanswered` is returned.
template <typename Answer>
Answer answerWithin(std::chrono::milliseconds deadline, std::function<Answer()> question, Answer unanswered) {
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    try {
        std::thread([promise, question = std::move(question)] { promise->set_value(question()); }).detach();
    } catch (const std::system_error&) {
        return unanswered; // no thread to be had: the question was never asked
    }
    if (answer.wait_for(deadline) != std::future_status::ready)
        return unanswered;
    return answer.get();
}

} // namespace tablino
