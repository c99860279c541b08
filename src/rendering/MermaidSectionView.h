#pragma once

// The zoom sheet is held through a QPointer, which needs the complete type wherever this is used.
#include "rendering/MermaidZoomSheet.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MermaidWebView;
class QLabel;
class QToolButton;
class WebPageEnvironment;

// The flowchart block of the results: the diagram drawn inline in a rounded frame with a button
// that opens the zoom sheet, or a short notice when the answer holds no diagram.
class MermaidSectionView : public QWidget
{
    Q_OBJECT
public:
    MermaidSectionView(WebPageEnvironment &environment, QWidget *parent = nullptr);

    const QString &content() const { return m_content; }
    // Sets the stored flowchart answer and rebuilds the block.
    void setContent(const QString &content);

    // The Mermaid code taken from the answer, or nothing.
    std::optional<QString> normalizedMermaid() const;

    bool isZoomPresented() const { return !m_zoomSheet.isNull(); }
    MermaidZoomSheet *zoomSheet() const { return m_zoomSheet; }
    MermaidWebView *diagramView() const { return m_diagram; }
    QLabel *fallbackLabel() const { return m_fallback; }

    // What the zoom button does: opens the zoom sheet over the window.
    void presentZoom();

Q_SIGNALS:
    void zoomPresentedChanged(bool presented);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void rebuild();
    void placeZoomButton();
    void styleZoomButton();

    WebPageEnvironment &m_environment;
    QString m_content;
    MermaidWebView *m_diagram = nullptr;
    QLabel *m_fallback = nullptr;
    QToolButton *m_zoomButton = nullptr;
    QPointer<MermaidZoomSheet> m_zoomSheet;
};
