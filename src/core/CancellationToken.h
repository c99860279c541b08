#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

// The application's one way to stop work: the review's requests and coroutines, an export, the
// text recognition of a scan, the locating of findings.
//
// A CancellationSource owns the right to cancel; the CancellationTokens it hands out let a running
// task ask "was I cancelled?" after each wait and register what to do on cancellation (abort a
// network reply). A default-constructed token is never cancelled.
//
// Sources, registrations and cancel() belong to the UI thread, so no locks are taken. A copy of a
// token may go to a worker thread, which may only ask isCancelled(): the flag is atomic, so work
// on a worker (locating findings, writing a file) stops soon after the user cancels.
namespace detail {
struct CancellationState;
}

class CancellationRegistration;

class CancellationToken
{
public:
    CancellationToken() = default;

    bool isCancelled() const;

    // Runs action once when the token is cancelled (at once if it already is). Dropping the
    // returned registration withdraws the action; an action never runs after that.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> action) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : m_state(std::move(state))
    {}

    std::shared_ptr<detail::CancellationState> m_state;
};

class CancellationRegistration
{
public:
    CancellationRegistration() = default;
    ~CancellationRegistration();
    CancellationRegistration(CancellationRegistration &&other) noexcept;
    CancellationRegistration &operator=(CancellationRegistration &&other) noexcept;
    CancellationRegistration(const CancellationRegistration &) = delete;
    CancellationRegistration &operator=(const CancellationRegistration &) = delete;

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, quint64 id)
        : m_state(std::move(state))
        , m_id(id)
    {}
    void release();

    std::weak_ptr<detail::CancellationState> m_state;
    quint64 m_id = 0;
};

class CancellationSource
{
public:
    CancellationSource();
    // A source that is also cancelled when parent is cancelled (a review cancels its stages).
    explicit CancellationSource(const CancellationToken &parent);

    CancellationToken token() const { return CancellationToken(m_state); }
    bool isCancelled() const;
    // Marks the token cancelled and runs the registered actions, each once, in registration order.
    void cancel();

private:
    static void cancelState(std::shared_ptr<detail::CancellationState> state);

    std::shared_ptr<detail::CancellationState> m_state;
    CancellationRegistration m_parentLink;
};

// The handle a view model keeps for one kind of task: starting a task of that kind cancels the
// previous one, and the running task checks its token after every wait so that, once cancelled,
// it changes nothing.
class CancellableTaskSlot
{
public:
    // Cancels the task started before (if any) and returns the token of the new one.
    CancellationToken start();
    // Cancels the current task, if any.
    void cancel();
    ~CancellableTaskSlot() { cancel(); }

private:
    std::unique_ptr<CancellationSource> m_current;
};

namespace detail {
struct CancellationState {
    std::atomic<bool> cancelled = false;
    quint64 nextId = 1;
    std::map<quint64, std::function<void()>> actions;
};
} // namespace detail
