#pragma once

#include <QUrl>
#include <QWebEnginePage>

class WebPageEnvironment;

// A result page that stays on the HTML it was given: it cannot navigate anywhere else or open
// windows. A link the user clicks goes to the system browser instead (openLink, called by the
// page's bridge for trusted clicks only).
class ResultWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    ResultWebPage(WebPageEnvironment &environment, QObject *parent);

    // The page URL the view is about to load; the only main-frame navigation accepted.
    void expectNavigation(const QUrl &url) { m_expectedUrl = url; }

    // Whether a link of this kind is handed to the system browser when clicked.
    static bool opensExternally(const QUrl &url);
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
};
