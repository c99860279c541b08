#include "rendering/MarkdownWebView.h"

#include "rendering/ContentHeight.h"
#include "rendering/MarkdownPage.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QPointer>

MarkdownWebView::MarkdownWebView(WebPageEnvironment &environment, QWidget *parent)
    : LazyWebView(environment, HeightRule{ContentHeight::markdownInitial, ContentHeight::markdownMinimum}, parent)
{}

void MarkdownWebView::setMarkdown(const QString &markdown)
{
    m_markdown = markdown;
    reload();
}

void MarkdownWebView::updateMarkdown(const QString &markdown)
{
    if (markdown == m_markdown)
        return;
    m_markdown = markdown;
    pushMarkdown();
}

void MarkdownWebView::pushMarkdown()
{
    // Not shown yet: the page is built from the text when it is. Hidden (another tab): the text
    // waits until it is shown, rather than being converted again for nobody at every piece.
    if (!page() || !isVisible())
        return;
    // The engine would load the page put away from its address again: build it anew instead.
    if (isPageDiscarded()) {
        reload();
        return;
    }
    // The document being loaded, or the update on its way, is followed by the latest text.
    if (isLoading() || m_updateInFlight || m_pageMarkdown == m_markdown)
        return;
    m_updateInFlight = true;
    const QString text = m_markdown;
    QPointer<MarkdownWebView> self(this);
    page()->runJavaScript(MarkdownPage::updateScript(text), [self, text](const QVariant &shown) {
        // A page being deleted answers at once: nothing of the view may be touched then.
        if (!self || !self->page())
            return;
        self->m_updateInFlight = false;
        if (!shown.toBool()) {
            // The page was the lighter one restored from what it showed.
            self->reload();
            return;
        }
        self->m_pageMarkdown = text;
        Q_EMIT self->markdownShown(text);
        self->pushMarkdown();
    });
}

void MarkdownWebView::showEvent(QShowEvent *event)
{
    LazyWebView::showEvent(event);
    pushMarkdown();
}

void MarkdownWebView::pageLoadFinished()
{
    m_updateInFlight = false;
    if (m_pageMarkdown == m_markdown)
        Q_EMIT markdownShown(m_markdown);
    else
        pushMarkdown();
}

QString MarkdownWebView::pageHtml() const
{
    m_pageMarkdown = m_markdown;
    return MarkdownPage::html(m_markdown, environment().scriptDirectory());
}

QString MarkdownWebView::shownContentScript() const
{
    return MarkdownPage::shownContentScript.toString();
}

QString MarkdownWebView::restoredPageHtml(const QString &shownContent) const
{
    return MarkdownPage::restoredHtml(shownContent);
}
