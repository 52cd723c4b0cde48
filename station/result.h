#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace tablino {

// What went wrong, where callers and tests tell failures apart; the message says it to the operator.
enum class FailureKind {
    Unspecified,
    Missing,        // a file that is not there
    Damaged,        // a file that is not in its format
    NotWritten,     // a write that did not reach the disk whole
    NotStationFile, // a link, a device or a file of another folder where a station file should be
    InUse,          // the station is another run's
};

// A failure carries the Italian text the operator reads in the status line or a message box.
struct Failure {
    QString message;
    FailureKind kind = FailureKind::Unspecified;
    // The same input will fail the same way again: trying it again is pointless.
    bool lasting() const { return kind == FailureKind::NotStationFile; }
};

// Value or failure; logic returns these, only windows show them.
template <typename T = std::monostate> class Result {
  public:
    Result(T value)
        : state_(std::move(value)) {}
    Result(Failure failure)
        : state_(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(state_); }
    T& value() { return std::get<T>(state_); }
    const Failure& failure() const { return std::get<Failure>(state_); }
    QString errorMessage() const { return ok() ? QString() : failure().message; }

  private:
    std::variant<T, Failure> state_;
};

using Status = Result<std::monostate>;
inline Status success() {
    return Status(std::monostate{});
}

} // namespace tablino
