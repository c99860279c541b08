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
    // Shows a new text in the page already there (an answer that grows while it is written): the
    // page converts and cleans it as it did the first and puts it in place, keeping its document.
    // Updates that come faster than the page takes them are folded into the latest; a hidden page
    // takes the latest when it is shown. A page not created yet, loading or put away gets the text
    // when it is next built.
    void updateMarkdown(const QString &markdown);

Q_SIGNALS:
    // The page shows this text now (after a load or an update in place).
    void markdownShown(const QString &markdown);

protected:
    void showEvent(QShowEvent *event) override;
    QString pageHtml() const override;
    QString shownContentScript() const override;
    QString restoredPageHtml(const QString &shownContent) const override;
    void pageLoadFinished() override;

private:
    void pushMarkdown();

    QString m_markdown;
    // The text of the document last built, then of the latest update it took.
    mutable QString m_pageMarkdown;
    bool m_updateInFlight = false;
};
