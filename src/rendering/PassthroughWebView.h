#pragma once

#include <QPointer>
#include <QWebEngineView>

// The web view of the result pages. The pages sit inside a scrolling results pane and have no
// scrolling of their own, so a wheel turned over a page scrolls the pane.
class PassthroughWebView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit PassthroughWebView(QWidget *parent = nullptr);

    // Off while the page scrolls itself (a page too tall for its view), so one turn of the wheel
    // does not scroll both the page and the pane.
    void setForwardsWheel(bool forwards) { m_forwardsWheel = forwards; }
    bool forwardsWheel() const { return m_forwardsWheel; }

Q_SIGNALS:
    // The user released a mouse button or pressed Enter over the page: the only moments a link
    // in it may open.
    void userActivated();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static bool isUserActivation(const QEvent *event);
    void forwardWheel(QWheelEvent *event);
    void showInspector();

    QPointer<QWebEngineView> m_inspector;
    bool m_forwardsWheel = true;
};
