#pragma once

#include "core/ReviewError.h"
#include "engine/TransportError.h"

#include <QTest>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

// Runs coroutines of the engine to their end from a test, with a bounded wait on the event loop,
// and tells what they threw.

template <typename T> struct TaskOutcome {
    bool finished = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <> struct TaskOutcome<void> {
    bool finished = false;
    std::exception_ptr error;
};

namespace engine_test {

template <typename T> QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome->value = co_await task;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

// Starts the task and returns its outcome, which fills in while the event loop runs.
template <typename T> std::shared_ptr<TaskOutcome<T>> start(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    capture(std::move(task), outcome);
    return outcome;
}

// Generous bound: only a hung client ever reaches it.
inline constexpr int waitLimitMs = 20000;

template <typename T> std::shared_ptr<TaskOutcome<T>> finish(std::shared_ptr<TaskOutcome<T>> outcome)
{
    (void)QTest::qWaitFor([&] { return outcome->finished; }, waitLimitMs);
    return outcome;
}

template <typename T> std::shared_ptr<TaskOutcome<T>> run(QCoro::Task<T> task)
{
    return finish(start(std::move(task)));
}

// The error of type E that the task threw, if that is what it threw.
template <typename E> std::optional<E> errorOf(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const E &typed) {
        return typed;
    } catch (...) {
    }
    return std::nullopt;
}

inline std::optional<ReviewError> reviewErrorOf(const std::exception_ptr &error)
{
    return errorOf<ReviewError>(error);
}

inline std::optional<TransportError> transportErrorOf(const std::exception_ptr &error)
{
    return errorOf<TransportError>(error);
}

} // namespace engine_test
