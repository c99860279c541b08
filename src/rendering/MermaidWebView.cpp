/*
 * Shows one Mermaid diagram in a lazily created web page and reports, once per code, whether it
 * was drawn. setMermaidDiagram stores the code, returns the state to pending and reloads; the page
 * answers through the "diagramStatus" channel object, and takeStatus turns the first matching
 * answer into drawn or failed and emits the signal for it. Only the zoom layout is magnified: the
 * stored factor is set directly when the view is created or a page finishes loading, and
 * setMagnification applies it while keeping the middle of the view in place.
 */
#include "rendering/MermaidWebView.h"

#include "rendering/ContentHeight.h"
#include "rendering/ContentHeightBridge.h"
#include "rendering/PassthroughWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QPointer>
#include <QWebChannel>

using namespace Qt::StringLiterals;

namespace {

// Zoom gets no height rule, so it fills its space and scrolls; inline starts at the initial height
// and never shrinks below the minimum.
std::optional<LazyWebView::HeightRule> heightRuleFor(MermaidWebViewLayout layout)
{
    if (layout == MermaidWebViewLayout::zoom)
        return std::nullopt;
    return LazyWebView::HeightRule{ContentHeight::inlineDiagramInitial, ContentHeight::inlineDiagramMinimum};
}

} // namespace

MermaidWebView::MermaidWebView(WebPageEnvironment &environment, MermaidWebViewLayout layout, QWidget *parent)
    : LazyWebView(environment, heightRuleFor(layout), parent)
    , m_layout(layout)
{}

void MermaidWebView::setMermaidDiagram(const QString &diagram)
{
    m_mermaidDiagram = diagram;
    // Back to pending so takeStatus accepts the report of the new load; clearing the error keeps
    // it present only in the failed state.
    m_drawState = DrawState::pending;
    m_parseError.reset();
    reload();
}

void MermaidWebView::setMagnification(double magnification)
{
    // The inline layout ignores magnification, so its factor stays at 1.0.
    if (m_layout != MermaidWebViewLayout::zoom)
        return;
    m_magnification = magnification;
    applyMagnification(true);
}

QString MermaidWebView::pageHtml() const
{
    // The check is chosen while the page is built, which is why setParseFirst only takes effect at
    // the next load.
    return MermaidPage::html(m_mermaidDiagram, m_layout, environment().scriptDirectory(),
                             m_parseFirst ? MermaidPage::Check::parseFirst : MermaidPage::Check::none);
}

QString MermaidWebView::shownContentScript() const
{
    // Only a drawing the page said it finished (its strokes recoloured) is kept.
    return m_drawState == DrawState::drawn ? MermaidPage::drawnDiagramScript.toString() : QString();
}

QString MermaidWebView::restoredPageHtml(const QString &drawnDiagram) const
{
    return MermaidPage::restoredHtml(drawnDiagram, m_layout);
}

void MermaidWebView::registerChannelObjects(QWebChannel &channel)
{
    // Parented to the channel, so the bridge lives exactly as long as the channel does.
    auto *status = new PageMessageBridge(&channel);
    channel.registerObject(u"diagramStatus"_s, status);
    // Applied from the event loop, after the call that delivered the message has returned.
    connect(status, &PageMessageBridge::received, this, &MermaidWebView::takeStatus, Qt::QueuedConnection);
}

void MermaidWebView::takeStatus(const QVariant &body)
{
    // Only the document of the current code counts: one replaced since may still be reporting.
    const QVariantMap status = body.toMap();
    // Both conditions must hold: a second report after drawn or failed is ignored, and so is any
    // report from a page other than the current one, compared without its fragment.
    if (m_drawState != DrawState::pending ||
        QUrl(status.value(u"page"_s).toString()).adjusted(QUrl::RemoveFragment) != currentUrl())
        return;
    if (status.value(u"drawn"_s).toBool()) {
        m_drawState = DrawState::drawn;
        Q_EMIT diagramDrawn();
        return;
    }
    m_drawState = DrawState::failed;
    // A body without a readable error still yields a default error, so the failed state always has
    // one to emit.
    m_parseError = MermaidParseError::fromVariant(body).value_or(MermaidParseError{});
    Q_EMIT diagramFailed(*m_parseError);
}

void MermaidWebView::webViewCreated()
{
    applyMagnification(false);
}

void MermaidWebView::pageLoadFinished()
{
    applyMagnification(false);
}

void MermaidWebView::applyMagnification(bool keepCentre)
{
    PassthroughWebView *view = webView();
    if (!view || m_layout != MermaidWebViewLayout::zoom)
        return;
    if (!keepCentre) {
        view->setZoomFactor(m_magnification);
        return;
    }
    // Read the point of the diagram under the middle of the view, magnify, then scroll that point
    // back to the middle.
    QPointer<MermaidWebView> self(this);
    // The weak pointer lets the callback return quietly if the view, or its web view, is gone by
    // the time the script answers.
    page()->runJavaScript(u"[scrollX + innerWidth / 2, scrollY + innerHeight / 2]"_s, [self](const QVariant &centre) {
        if (!self || !self->webView())
            return;
        self->webView()->setZoomFactor(self->m_magnification);
        const QVariantList point = centre.toList();
        // An answer that is not two numbers leaves the new factor applied but skips the scroll.
        if (point.size() != 2)
            return;
        // Two animation frames pass before scrolling, so the new factor has been laid out;
        // innerWidth is then read at that factor. Example: middle point (500, 400), view now 500 ×
        // 300 CSS pixels wide and high: scrollTo(250, 250) puts that point back in the middle.
        self->page()->runJavaScript(
            u"requestAnimationFrame(() => requestAnimationFrame(() => scrollTo(%1 - innerWidth / 2, %2 - innerHeight / 2)))"_s
                .arg(point.at(0).toDouble())
                .arg(point.at(1).toDouble()));
    });
}
