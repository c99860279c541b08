#pragma once

#include "rendering/LazyWebView.h"

// One markdown text (an answer of the review or of the chat) as a rendered page that starts 200
// pixels high and then follows its content, never below 160.
class MarkdownWebView : public LazyWebView
{
    Q_OBJECT
public:
    explicit MarkdownWebView(WebPageEnvironment &environment, QWidget *parent = nullptr);

    const QString &markdown() const { return m_markdown; }
    // Loads the page again, whether or not the text changed.
    void setMarkdown(const QString &markdown);

protected:
    QString pageHtml() const override;
    QString shownContentScript() const override;
    QString restoredPageHtml(const QString &shownContent) const override;

private:
    QString m_markdown;
};
