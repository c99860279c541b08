#include "rendering/LazyWebView.h"

#include "rendering/ContentHeight.h"
#include "rendering/ContentHeightBridge.h"
#include "rendering/PassthroughWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

#include <utility>

using namespace Qt::StringLiterals;

LazyWebView::LazyWebView(WebPageEnvironment &environment, std::optional<HeightRule> heightRule, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_heightRule(heightRule)
{
    m_discardTimer = new QTimer(this);
    m_discardTimer->setSingleShot(true);
    m_discardTimer->setInterval(discardDelayMs);
    connect(m_discardTimer, &QTimer::timeout, this, &LazyWebView::discardPage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_heightRule) {
        // Like a high-priority (not required) constraint: the layout gives this height unless a
        // minimum height set from outside asks for more.
        m_heightConstraint = m_heightRule->initial;
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
}

LazyWebView::~LazyWebView()
{
    m_environment.withdrawPages(this);
    // A page being deleted answers its pending scripts at once, with no result, while this
    // object still exists: clear the pointers first so those answers find no view to act on.
    ResultWebPage *page = std::exchange(m_page, nullptr);
    PassthroughWebView *view = std::exchange(m_webView, nullptr);
    if (page)
        disconnect(page, nullptr, this, nullptr);
    // The page must go before the view it draws into. A view without a page makes itself a new
    // one (of the engine's default profile) when it is next hidden, as when a window holding it
    // closes: hide it while it still has its page.
    if (view) {
        view->hide();
        view->setPage(nullptr);
    }
    delete page;
}

QSize LazyWebView::sizeHint() const
{
    return {400, m_heightConstraint.value_or(400)};
}

QSize LazyWebView::minimumSizeHint() const
{
    return {100, m_heightConstraint.value_or(100)};
}

void LazyWebView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_discardTimer->stop();
    if (!m_webView) {
        createWebView();
        reload();
        return;
    }
    restorePage();
}

void LazyWebView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only views that follow their content are put away: the zoom view lives only while its sheet
    // is open, and its page has a magnification to keep.
    if (m_page && m_heightRule)
        m_discardTimer->start();
}

bool LazyWebView::isPageDiscarded() const
{
    return m_page && m_page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
}

void LazyWebView::discardPage()
{
    // A page still loading is put away once it has loaded (the load restarts the timer), so the
    // page the engine reloads later is the one the view shows now.
    if (!m_page || isVisible() || m_loading || isPageDiscarded() || m_page->devToolsPage())
        return;
    const QString shown = shownContentScript();
    const QString query = shown.isEmpty() ? u"[scrollX, scrollY]"_s : u"[scrollX, scrollY, ("_s + shown + u")]"_s;
    QPointer<LazyWebView> self(this);
    m_page->runJavaScript(query, [self](const QVariant &result) {
        if (!self || !self->m_page || self->isVisible() || self->m_loading || self->isPageDiscarded())
            return;
        const QVariantList answer = result.toList();
        if (answer.size() >= 2 && (answer.at(0).toDouble() != 0 || answer.at(1).toDouble() != 0))
            self->m_scrollToRestore = QPointF(answer.at(0).toDouble(), answer.at(1).toDouble());
        // Coming back costs a new renderer, building the page and laying it out. The building
        // (libraries loaded and compiled, the text converted and cleaned, the diagram drawn) is
        // skipped when the address serves the page built from what it shows now.
        if (answer.size() == 3 && answer.at(2).typeId() == QMetaType::QString) {
            const QString restored = self->restoredPageHtml(answer.at(2).toString());
            if (!restored.isEmpty())
                self->m_environment.replacePublishedPage(self, self->m_currentUrl, restored);
        }
        self->m_page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
        self->m_environment.pageWorkSettled();
    });
}

void LazyWebView::restorePage()
{
    if (!isPageDiscarded())
        return;
    // Active again, the engine loads the page's address, which is still published (with the
    // lighter page, if the view has one). (An update that arrived meanwhile is loaded once that has
    // finished: a load started now would be replaced by the engine's own.)
    m_loading = true;
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void LazyWebView::createWebView()
{
    m_webView = new PassthroughWebView(this);
    m_page = new ResultWebPage(m_environment, nullptr);
    auto *channel = new QWebChannel(m_page);
    m_bridge = new PageMessageBridge(m_page);
    channel->registerObject(u"contentHeight"_s, m_bridge);
    auto *links = new LinkClickBridge(m_page);
    channel->registerObject(u"externalLink"_s, links);
    connect(links, &LinkClickBridge::clicked, m_page, &ResultWebPage::openLink);
    registerChannelObjects(*channel);
    // The channel lives in the bridge's own script world: page scripts cannot reach it.
    m_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    m_webView->setPage(m_page);
    connect(m_webView, &PassthroughWebView::userActivated, m_page, &ResultWebPage::noteUserActivation);
    layout()->addWidget(m_webView);
    // Messages are applied from the event loop, after the call that delivered them has returned.
    connect(m_bridge, &PageMessageBridge::received, this, &LazyWebView::takeReportedHeight, Qt::QueuedConnection);
    // Only loads of the page the view shows now count: a page put away and brought back may
    // still finish loading an address the view has since replaced.
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.url().adjusted(QUrl::RemoveFragment) != m_currentUrl)
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            // A new document starts with the page's own overflow rule again; the view's rule for
            // tall pages is applied anew when the page reports its height.
            m_loading = true;
            m_scrollsItself = false;
            m_webView->setForwardsWheel(true);
            return;
        }
        m_loading = false;
        if (std::exchange(m_reloadWhenShown, false)) {
            reload();
            return;
        }
        const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        if (ok)
            readScrollHeight();
        pageLoadFinished();
        if (!isVisible() && m_heightRule)
            m_discardTimer->start();
        m_environment.pageWorkSettled();
        Q_EMIT pageLoaded(ok);
    });
    webViewCreated();
}

void LazyWebView::reload()
{
    if (!m_webView)
        return;
    m_scrollToRestore.reset();
    if (isPageDiscarded()) {
        m_reloadWhenShown = true;
        return;
    }
    // A new document starts with the page's own overflow rule again.
    m_scrollsItself = false;
    m_webView->setForwardsWheel(true);
    m_loading = true;
    m_currentUrl = m_environment.publishPage(this, pageHtml());
    m_page->expectNavigation(m_currentUrl);
    m_page->load(m_currentUrl);
}

void LazyWebView::readScrollHeight()
{
    if (!m_heightRule)
        return;
    QPointer<LazyWebView> self(this);
    m_page->runJavaScript(u"document.documentElement.scrollHeight"_s, [self](const QVariant &result) {
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, result] {
                    if (self)
                        self->takeReportedHeight(result);
                },
                Qt::QueuedConnection);
    });
}

void LazyWebView::setScrollsItself(bool scrolls)
{
    if (m_scrollsItself == scrolls)
        return;
    m_scrollsItself = scrolls;
    m_webView->setForwardsWheel(!scrolls);
    // The pages hide their overflow because they are meant to be as tall as their content; one
    // that cannot be gets its scrolling back (an inline style, so the page's own rule stays).
    const QString overflow = scrolls ? u"'auto'"_s : u"''"_s;
    m_page->runJavaScript(
        u"document.documentElement.style.overflow = %1; if (document.body) document.body.style.overflow = %1;"_s.arg(
            overflow));
}

void LazyWebView::takeReportedHeight(const QVariant &body)
{
    if (!m_heightRule)
        return;
    const std::optional<double> height = ContentHeight::positiveNumber(body);
    if (!height)
        return;
    setScrollsItself(ContentHeight::needsOwnScrolling(*height));
    // A page brought back goes to where it was scrolled, once it can scroll again.
    if (const std::optional<QPointF> scroll = std::exchange(m_scrollToRestore, std::nullopt))
        m_page->runJavaScript(u"scrollTo(%1, %2)"_s.arg(scroll->x()).arg(scroll->y()));
    const int constraint = ContentHeight::viewHeight(*height, m_heightRule->minimum);
    if (m_heightConstraint == constraint)
        return;
    m_heightConstraint = constraint;
    updateGeometry();
    // A view shown on its own (no layout above it) sizes itself.
    if (isWindow())
        resize(width(), constraint);
    Q_EMIT heightConstraintChanged(constraint);
}
