#pragma once

#include "rendering/LinkOpenGate.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>

class WebPageEnvironment;

// A result page that stays on the HTML it was given: it cannot navigate anywhere else or open
// windows. A link the user clicks goes to the system browser instead: the page's bridge asks
// (openLink), and the page decides from what it saw of the user whether to believe it.
class ResultWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    ResultWebPage(WebPageEnvironment &environment, QObject *parent);

    // The page URL the view is about to load; the only main-frame navigation accepted.
    void expectNavigation(const QUrl &url) { m_expectedUrl = url; }

    // The view saw the user release a mouse button or press Enter over the page.
    void noteUserActivation();
    // Opens the address in the system browser if it follows such an action closely (see
    // LinkOpenGate); otherwise does nothing.
    void openLink(const QString &address);

Q_SIGNALS:
    // A navigation away from the page was refused.
    void navigationRefused(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    WebPageEnvironment &m_environment;
    QUrl m_expectedUrl;
    LinkOpenGate m_linkGate;
    QElapsedTimer m_clock;
};
