#pragma once

#include "rendering/MermaidZoom.h"

#include <QDialog>

class MermaidWebView;
class QSlider;
class QToolButton;
class QPushButton;
class WebPageEnvironment;

// The diagram at a size the user chooses: a window-modal sheet (at least 900 × 620) with zoom
// controls above a scrolling, magnified copy of the diagram. It starts at 100% each time.
class MermaidZoomSheet : public QDialog
{
    Q_OBJECT
public:
    MermaidZoomSheet(WebPageEnvironment &environment, const QString &mermaidDiagram, QWidget *parent);

    const QString &mermaidDiagram() const { return m_mermaidDiagram; }
    double magnification() const { return m_zoom.magnification(); }
    MermaidWebView *diagramView() const { return m_view; }

    void zoomOut();
    void zoomIn();
    void resetZoom();

Q_SIGNALS:
    void magnificationChanged(double magnification);

private:
    void setMagnificationFromSlider(int value);
    void showMagnification();

    QString m_mermaidDiagram;
    MermaidZoom m_zoom;
    QSlider *m_slider = nullptr;
    MermaidWebView *m_view = nullptr;
};
