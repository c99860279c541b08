/*
 * A window-modal dialog showing the diagram with zoom controls: a header with the title, zoom out,
 * a slider, zoom in, a "100%" reset and a close button, then a divider, then a zoom-layout
 * MermaidWebView taking the remaining height. Each control changes the MermaidZoom first and then
 * calls showMagnification, which moves the slider to match without re-triggering it, passes the
 * factor to the view, and emits magnificationChanged only when the view's factor really changed.
 */
#include "rendering/MermaidZoomSheet.h"

#include "core/L.h"
#include "look/Icons.h"
#include "rendering/MermaidWebView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The slider works in whole hundredths of the magnification.
int sliderValue(double magnification)
{
    // Rounding, not truncation, keeps drifted values on the right tick: 0.6000000000000001 gives
    // 60, and 0.5 gives 50.
    return static_cast<int>(std::lround(magnification * 100.0));
}

QToolButton *iconButton(const QString &symbol, const QString &help, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(Icons::icon(symbol, QPalette::ButtonText));
    button->setIconSize({16, 16});
    button->setToolTip(help);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MermaidZoomSheet::MermaidZoomSheet(WebPageEnvironment &environment, const QString &mermaidDiagram, QWidget *parent)
    : QDialog(parent)
    , m_mermaidDiagram(mermaidDiagram)
{
    // Window modal blocks input to the parent window only, not to the whole application.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(L::text(u"业务流程图"_s, u"Business Flow"_s));
    setMinimumSize(900, 620);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(12);
    auto *title = new QLabel(L::text(u"业务流程图"_s, u"Business Flow"_s), this);
    QFont headline = title->font();
    headline.setBold(true);
    headline.setPointSizeF(headline.pointSizeF() + 1);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch(1);

    QToolButton *zoomOutButton =
        iconButton(u"minus.magnifyingglass"_s, L::text(u"缩小"_s, u"Zoom out"_s), u"zoomOutButton"_s, this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(u"zoomSlider"_s);
    m_slider->setFixedWidth(160);
    // In hundredths, the slider runs from 50 to 300.
    m_slider->setRange(sliderValue(MermaidZoom::minimum), sliderValue(MermaidZoom::maximum));
    // Both the arrow keys and page keys move the slider by 20, matching the buttons' 0.2 step.
    m_slider->setSingleStep(sliderValue(MermaidZoom::step));
    m_slider->setPageStep(sliderValue(MermaidZoom::step));
    QToolButton *zoomInButton =
        iconButton(u"plus.magnifyingglass"_s, L::text(u"放大"_s, u"Zoom in"_s), u"zoomInButton"_s, this);
    auto *resetButton = new QToolButton(this);
    resetButton->setObjectName(u"resetZoomButton"_s);
    resetButton->setText(u"100%"_s);
    resetButton->setToolTip(L::text(u"重置"_s, u"Reset"_s));
    resetButton->setAutoRaise(true);
    QFont resetFont = resetButton->font();
    resetFont.setBold(true);
    resetButton->setFont(resetFont);
    auto *closeButton = new QPushButton(L::text(u"关闭"_s, u"Close"_s), this);
    closeButton->setObjectName(u"closeButton"_s);
    // Without this, the close button could become the dialog's default and Enter would close the
    // sheet.
    closeButton->setAutoDefault(false);
    // The casts give the initializer list one element type, so the five controls can be added in a
    // single loop.
    for (QWidget *control :
         {static_cast<QWidget *>(zoomOutButton), static_cast<QWidget *>(m_slider), static_cast<QWidget *>(zoomInButton),
          static_cast<QWidget *>(resetButton), static_cast<QWidget *>(closeButton)})
        header->addWidget(control);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    m_view = new MermaidWebView(environment, MermaidWebViewLayout::zoom, this);
    // Set before the code is loaded; if the web view does not exist yet, the factor is applied
    // when it is created.
    m_view->setMagnification(m_zoom.magnification());
    m_view->setMermaidDiagram(m_mermaidDiagram);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(divider);
    column->addWidget(m_view, 1);

    connect(zoomOutButton, &QToolButton::clicked, this, &MermaidZoomSheet::zoomOut);
    connect(zoomInButton, &QToolButton::clicked, this, &MermaidZoomSheet::zoomIn);
    connect(resetButton, &QToolButton::clicked, this, &MermaidZoomSheet::resetZoom);
    // valueChanged fires while the slider is dragged as well as on key presses, so the view
    // follows the drag.
    connect(m_slider, &QSlider::valueChanged, this, &MermaidZoomSheet::setMagnificationFromSlider);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The first sync puts the slider at 100; the view already holds 1.0, so no signal is emitted
    // yet.
    showMagnification();
}

void MermaidZoomSheet::zoomOut()
{
    m_zoom.zoomOut();
    showMagnification();
}

void MermaidZoomSheet::zoomIn()
{
    m_zoom.zoomIn();
    showMagnification();
}

void MermaidZoomSheet::resetZoom()
{
    m_zoom.reset();
    showMagnification();
}

void MermaidZoomSheet::setMagnificationFromSlider(int value)
{
    // Slider values are not snapped to the step: 137 gives 1.37, clamped into 0.5 to 3.0.
    m_zoom.setMagnification(value / 100.0);
    showMagnification();
}

void MermaidZoomSheet::showMagnification()
{
    const double magnification = m_zoom.magnification();
    {
        // Without the blocker, setValue would call setMagnificationFromSlider again from inside
        // this method.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(sliderValue(magnification));
    }
    // An exact comparison works because both sides hold the same double. Example: zoomIn at 3.0
    // leaves 3.0, so nothing is set or emitted.
    if (m_view->magnification() != magnification) {
        m_view->setMagnification(magnification);
        Q_EMIT magnificationChanged(magnification);
    }
}
