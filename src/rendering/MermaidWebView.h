#pragma once

#include "rendering/LazyWebView.h"
#include "rendering/MermaidPage.h"

// A Mermaid diagram as a page. The inline layout starts 288 pixels high and follows the diagram,
// never below 200; the zoom layout fills its space, scrolls, and is magnified.
class MermaidWebView : public LazyWebView
{
    Q_OBJECT
public:
    MermaidWebView(WebPageEnvironment &environment, MermaidWebViewLayout layout, QWidget *parent = nullptr);

    MermaidWebViewLayout layout() const { return m_layout; }
    const QString &mermaidDiagram() const { return m_mermaidDiagram; }
    double magnification() const { return m_magnification; }

    // Loads the page again, whether or not the code changed.
    void setMermaidDiagram(const QString &diagram);
    // Zoom layout only: magnifies the page around the middle of the view.
    void setMagnification(double magnification);

protected:
    QString pageHtml() const override;
    void webViewCreated() override;
    void pageLoadFinished() override;

private:
    void applyMagnification(bool keepCentre);

    MermaidWebViewLayout m_layout;
    QString m_mermaidDiagram;
    double m_magnification = 1.0;
};
