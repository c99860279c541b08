#pragma once

#include <QPointF>
#include <QUrl>
#include <QWidget>

#include <optional>

class PageMessageBridge;
class PassthroughWebView;
class QTimer;
class QWebChannel;
class ResultWebPage;
class WebPageEnvironment;

// The part the markdown and the diagram views share: a plain widget that creates its web view
// only when it is first shown (so opening the application does not start the web engine), loads
// its page again on every update, and, when it follows its content, takes the height the page
// reports ("contentHeight" messages and the scrollHeight read after loading).
//
// A view that follows its content and stays hidden for a moment (a result tab not shown) has its
// page discarded by the engine, which frees the page's renderer; shown again, the page is loaded
// from the same address and comes back as it was, scrolled where it was. A view that can say what
// its page shows has that address serve a lighter page built from it meanwhile, so coming back
// costs a new renderer and the layout, not the whole rendering again.
class LazyWebView : public QWidget
{
    Q_OBJECT
public:
    struct HeightRule {
        int initial;
        int minimum;
    };

    // Without a height rule the view fills whatever space its layout gives it.
    LazyWebView(WebPageEnvironment &environment, std::optional<HeightRule> heightRule, QWidget *parent);
    ~LazyWebView() override;

    // The web view, or nullptr until the widget has been shown once.
    PassthroughWebView *webView() const { return m_webView; }
    ResultWebPage *page() const { return m_page; }

    // The height the view asks its layout for (only when it follows its content).
    std::optional<int> heightConstraint() const { return m_heightConstraint; }
    // Whether the page is taller than a view may be and scrolls inside the view.
    bool scrollsItself() const { return m_scrollsItself; }
    // Whether the page has been put away while the view is hidden.
    bool isPageDiscarded() const;

    // How long a view stays hidden before its page is discarded.
    static constexpr int discardDelayMs = 2000;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void heightConstraintChanged(int height);
    // A page finished loading (ok is false when it could not be loaded).
    void pageLoaded(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Loads the current page again (before the first show there is nothing to load yet).
    void reload();
    virtual QString pageHtml() const = 0;
    // Before the page first loads: a view whose page says more than its height registers the
    // objects for that here.
    virtual void registerChannelObjects(QWebChannel &channel) { Q_UNUSED(channel) }
    virtual void webViewCreated() {}
    // An expression the page answers, just before it is put away, with what it shows as a string
    // (anything else: nothing to keep); empty when the view has no lighter page.
    virtual QString shownContentScript() const { return {}; }
    // The page to come back with, built from that string; empty to load the page as it was built.
    virtual QString restoredPageHtml(const QString &shownContent) const
    {
        Q_UNUSED(shownContent)
        return {};
    }
    // Whether a document is being loaded (it cannot take scripts meant for the one it replaces).
    bool isLoading() const { return m_loading; }
    // The address the view loaded last (its current document), empty before the first load.
    const QUrl &currentUrl() const { return m_currentUrl; }
    virtual void pageLoadFinished() {}
    WebPageEnvironment &environment() const { return m_environment; }

private:
    void createWebView();
    void takeReportedHeight(const QVariant &body);
    void readScrollHeight();
    void setScrollsItself(bool scrolls);
    void discardPage();
    void restorePage();

    WebPageEnvironment &m_environment;
    std::optional<HeightRule> m_heightRule;
    std::optional<int> m_heightConstraint;
    PassthroughWebView *m_webView = nullptr;
    ResultWebPage *m_page = nullptr;
    PageMessageBridge *m_bridge = nullptr;
    bool m_scrollsItself = false;
    bool m_loading = false;
    QUrl m_currentUrl;
    // An update arrived while the page was discarded: load it when shown.
    bool m_reloadWhenShown = false;
    // Where the page was scrolled when it was discarded, until it has been scrolled back.
    std::optional<QPointF> m_scrollToRestore;
    QTimer *m_discardTimer = nullptr;
};
