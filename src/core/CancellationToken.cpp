#include "core/CancellationToken.h"

bool CancellationToken::isCancelled() const
{
    return m_state && m_state->cancelled;
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> action) const
{
    if (!m_state)
        return {};
    if (m_state->cancelled) {
        action();
        return {};
    }
    const quint64 id = m_state->nextId++;
    m_state->actions.emplace(id, std::move(action));
    return CancellationRegistration(m_state, id);
}

CancellationRegistration::~CancellationRegistration()
{
    release();
}

CancellationRegistration::CancellationRegistration(CancellationRegistration &&other) noexcept
    : m_state(std::move(other.m_state))
    , m_id(other.m_id)
{
    other.m_id = 0;
}

CancellationRegistration &CancellationRegistration::operator=(CancellationRegistration &&other) noexcept
{
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void CancellationRegistration::release()
{
    if (const auto state = m_state.lock())
        state->actions.erase(m_id);
    m_state.reset();
    m_id = 0;
}

CancellationSource::CancellationSource()
    : m_state(std::make_shared<detail::CancellationState>())
{}

CancellationSource::CancellationSource(const CancellationToken &parent)
    : CancellationSource()
{
    // A weak reference: the parent's action list must not keep this source's state alive, and
    // the source itself may move.
    std::weak_ptr<detail::CancellationState> weak = m_state;
    m_parentLink = parent.onCancel([weak] {
        if (const auto state = weak.lock())
            cancelState(state);
    });
}

bool CancellationSource::isCancelled() const
{
    return m_state->cancelled;
}

void CancellationSource::cancel()
{
    // Keep the state alive while actions run: an action may destroy this source.
    cancelState(m_state);
}

void CancellationSource::cancelState(std::shared_ptr<detail::CancellationState> state)
{
    if (state->cancelled.exchange(true))
        return;
    // An action may withdraw later registrations (by destroying the object that held them), so
    // take them out one at a time instead of iterating over a copy.
    while (!state->actions.empty()) {
        auto first = state->actions.begin();
        auto action = std::move(first->second);
        state->actions.erase(first);
        action();
    }
}

CancellationToken CancellableTaskSlot::start()
{
    cancel();
    m_current = std::make_unique<CancellationSource>();
    return m_current->token();
}

void CancellableTaskSlot::cancel()
{
    if (m_current) {
        // Move out first: cancelling may run code that starts a new task in this slot.
        auto previous = std::move(m_current);
        previous->cancel();
    }
}
