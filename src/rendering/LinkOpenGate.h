#pragma once

#include <QUrl>

#include <optional>

// Decides whether a link a page asks to open may go to the system browser. A page shows model
// output, so its word that the user clicked is not enough: an open must follow a real mouse
// release (or Enter) on the view closely, each such action allows one open, opens are spaced out,
// and only web and mail addresses leave the application.
class LinkOpenGate
{
public:
    // How long after the user's action a link may open, and the least time between two opens.
    static constexpr qint64 activationWindowMs = 1500;
    static constexpr qint64 minimumIntervalMs = 1000;

    // The user released a mouse button, or pressed Enter, over the view at nowMs.
    void noteUserActivation(qint64 nowMs);

    // Whether url may open now; a yes uses up the user's action.
    bool allows(const QUrl &url, qint64 nowMs);

private:
    std::optional<qint64> m_activationAt;
    std::optional<qint64> m_lastOpenAt;
};
