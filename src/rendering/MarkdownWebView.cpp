#include "rendering/MarkdownWebView.h"

#include "rendering/ContentHeight.h"
#include "rendering/MarkdownPage.h"
#include "rendering/WebPageEnvironment.h"

MarkdownWebView::MarkdownWebView(WebPageEnvironment &environment, QWidget *parent)
    : LazyWebView(environment, HeightRule{ContentHeight::markdownInitial, ContentHeight::markdownMinimum}, parent)
{}

void MarkdownWebView::setMarkdown(const QString &markdown)
{
    m_markdown = markdown;
    reload();
}

QString MarkdownWebView::pageHtml() const
{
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
