#pragma once

#include "flowchart/MermaidParseError.h"
#include "rendering/LazyWebView.h"
#include "rendering/MermaidPage.h"

#include <optional>

// A Mermaid diagram as a page. The inline layout starts 288 pixels high and follows the diagram,
// never below 200; the zoom layout fills its space, scrolls, and is magnified.
//
// The page draws only code that mermaid parses and says which it was: the view tells once per
// code, whether the diagram was drawn or why it could not be (a page brought back after being put
// away says nothing new: it shows the drawing it had, or draws again if it had none finished).
class MermaidWebView : public LazyWebView
{
    Q_OBJECT
public:
    enum class DrawState { pending, drawn, failed };

    MermaidWebView(WebPageEnvironment &environment, MermaidWebViewLayout layout, QWidget *parent = nullptr);

    MermaidWebViewLayout layout() const { return m_layout; }
    const QString &mermaidDiagram() const { return m_mermaidDiagram; }
    double magnification() const { return m_magnification; }
    DrawState drawState() const { return m_drawState; }
    // Why the current code was not drawn (only in the failed state).
    const std::optional<MermaidParseError> &parseError() const { return m_parseError; }

    // Loads the page again, whether or not the code changed.
    void setMermaidDiagram(const QString &diagram);
    // Zoom layout only: magnifies the page around the middle of the view.
    void setMagnification(double magnification);
    // Off only to measure the check or compare drawings: the page then draws as mermaid alone
    // would, syntax error picture included, and says nothing. Applies from the next load.
    void setParseFirst(bool parseFirst) { m_parseFirst = parseFirst; }

Q_SIGNALS:
    void diagramDrawn();
    void diagramFailed(const MermaidParseError &error);

protected:
    QString pageHtml() const override;
    void registerChannelObjects(QWebChannel &channel) override;
    void webViewCreated() override;
    void pageLoadFinished() override;
    QString shownContentScript() const override;
    QString restoredPageHtml(const QString &drawnDiagram) const override;

private:
    void applyMagnification(bool keepCentre);
    void takeStatus(const QVariant &body);

    MermaidWebViewLayout m_layout;
    QString m_mermaidDiagram;
    double m_magnification = 1.0;
    bool m_parseFirst = true;
    DrawState m_drawState = DrawState::pending;
    std::optional<MermaidParseError> m_parseError;
};
