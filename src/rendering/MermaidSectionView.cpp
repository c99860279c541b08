/*
 * Shows a flowchart answer in one of the states noDiagram (a placeholder label), drawing and drawn
 * (a MermaidWebView inside a rounded frame, with a zoom button once drawn), and failed (a
 * MermaidCodeFallback). rebuild() derives the code from the content through
 * MermaidRepair::repaired and calls draw(). The web view's diagramDrawn and diagramFailed signals
 * move the state on through takeDrawn() and takeFailure(). The first failure offers the code for
 * repair. showRepairedCode() draws the owner's result without offering again. clearBlock() removes
 * what the current state created before another block is built.
 */
#include "rendering/MermaidSectionView.h"

#include "core/L.h"
#include "flowchart/MermaidRepair.h"
#include "look/Icons.h"
#include "rendering/MermaidCodeFallback.h"
#include "rendering/MermaidWebView.h"
#include "rendering/MermaidZoomSheet.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Corner radius of the outline paintEvent() draws.
constexpr int frameRadius = 12;
// Keeps the square corners of the web view inside the rounded outline.
constexpr int frameInset = 4;
// Margin around the syntax-error panel inside the frame.
constexpr int fallbackInset = 16;
// Gap between the zoom button and the block's top and right edges.
constexpr int zoomButtonInset = 10;

// The window text colour at the given alpha, for the frame and the zoom button's outline.
QColor secondary(const QPalette &palette, qreal opacity)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(opacity);
    return color;
}

} // namespace

MermaidSectionView::MermaidSectionView(WebPageEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout must exist before rebuild(), since every state adds its widgets to it.
    rebuild();
}

void MermaidSectionView::setContent(const QString &content)
{
    m_content = content;
    rebuild();
}

void MermaidSectionView::clearBlock()
{
    // The view may be the sender of the signal being handled: it goes once that has returned.
    if (m_diagram) {
        m_diagram->hide();
        // Disconnected first, so a late diagramDrawn or diagramFailed from the view on its way out
        // reaches no handler.
        disconnect(m_diagram, nullptr, this, nullptr);
        m_diagram->deleteLater();
        m_diagram = nullptr;
    }
    // These widgets are not the sender being handled, so they go at once; deleting a null pointer
    // does nothing.
    delete m_fallback;
    m_fallback = nullptr;
    delete m_syntaxFallback;
    m_syntaxFallback = nullptr;
    delete m_zoomButton;
    m_zoomButton = nullptr;
    // The stored parse error belongs to the block being removed.
    m_parseError.reset();
}

void MermaidSectionView::rebuild()
{
    clearBlock();
    // New content resets the repair offer, so its code may be offered once again.
    m_repairOffered = false;
    m_repairing = false;
    // When repaired() gives no code, the placeholder is shown instead of a view.
    m_code = MermaidRepair::repaired(m_content);
    if (m_code) {
        draw(*m_code);
        return;
    }
    m_state = State::noDiagram;
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The placeholder gets 40 pixels of vertical room instead of the frame inset.
    column->setContentsMargins(0, 40, 0, 40);
    m_fallback = new QLabel(this);
    m_fallback->setObjectName(u"mermaidFallback"_s);
    m_fallback->setWordWrap(true);
    m_fallback->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_fallback->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_fallback);
    retranslate();
    update();
}

void MermaidSectionView::draw(const QString &code)
{
    m_state = State::drawing;
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setContentsMargins(frameInset, frameInset, frameInset, frameInset);
    m_diagram = new MermaidWebView(m_environment, MermaidWebViewLayout::inline_, this);
    connect(m_diagram, &MermaidWebView::diagramDrawn, this, &MermaidSectionView::takeDrawn);
    connect(m_diagram, &MermaidWebView::diagramFailed, this, &MermaidSectionView::takeFailure);
    // Connected before the diagram is set, so no result can arrive before its handler is in place.
    m_diagram->setMermaidDiagram(code);
    column->addWidget(m_diagram);

    // The zoom button waits for the drawing: code that does not parse has nothing to magnify.
    m_zoomButton = new QToolButton(this);
    m_zoomButton->setObjectName(u"zoomButton"_s);
    m_zoomButton->setCursor(Qt::PointingHandCursor);
    m_zoomButton->hide();
    styleZoomButton();
    retranslate();
    connect(m_zoomButton, &QToolButton::clicked, this, &MermaidSectionView::presentZoom);
    update();
}

void MermaidSectionView::takeDrawn()
{
    m_state = State::drawn;
    m_zoomButton->show();
    m_zoomButton->raise();
    placeZoomButton();
    // draw() only runs with m_code set, from rebuild() or showRepairedCode(), so it holds the
    // drawn code here.
    Q_EMIT diagramDrawn(*m_code);
}

void MermaidSectionView::takeFailure(const MermaidParseError &error)
{
    const QString code = *m_code;
    // clearBlock() deletes the sending view only later, so error stays valid for the rest of this
    // handler.
    clearBlock();
    m_state = State::failed;
    m_parseError = error;
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setContentsMargins(fallbackInset, fallbackInset, fallbackInset, fallbackInset);
    m_syntaxFallback = new MermaidCodeFallback(code, error, this);
    // A repair already under way when the drawing failed keeps its bar showing on the new panel.
    m_syntaxFallback->setRepairing(m_repairing);
    connect(m_syntaxFallback, &MermaidCodeFallback::regenerateRequested, this,
            &MermaidSectionView::regenerateRequested);
    connect(m_syntaxFallback, &MermaidCodeFallback::repairCancelled, this, [this] {
        m_repairing = false;
        Q_EMIT repairCancelled();
    });
    column->addWidget(m_syntaxFallback);
    m_syntaxFallback->show();
    update();
    Q_EMIT diagramFailed(code, error);
    // Only the answer's own code is offered for repair, and only once: a repaired code that
    // fails as well stays shown.
    if (!std::exchange(m_repairOffered, true))
        Q_EMIT repairWanted(code, error);
}

// Remembered even without a panel, so a panel that takeFailure() creates later starts in the same
// state.
void MermaidSectionView::setRepairing(bool repairing)
{
    m_repairing = repairing;
    if (m_syntaxFallback)
        m_syntaxFallback->setRepairing(repairing);
}

void MermaidSectionView::showRepairedCode(const QString &code)
{
    clearBlock();
    m_repairing = false;
    // With the offer marked as made, a failure of the repaired code shows the panel without asking
    // for another repair.
    m_repairOffered = true;
    m_code = code;
    draw(code);
}

void MermaidSectionView::styleZoomButton()
{
    if (!m_zoomButton)
        return;
    const QPalette palette = this->palette();
    m_zoomButton->setIcon(Icons::icon(u"magnifyingglass"_s, palette.color(QPalette::WindowText)));
    m_zoomButton->setIconSize({14, 14});
    QColor background = palette.color(QPalette::Window);
    // An 85% opaque window colour lets the diagram show faintly under the button.
    background.setAlphaF(0.85);
    const QColor outline = secondary(palette, 0.18);
    m_zoomButton->setStyleSheet(
        u"QToolButton { padding: 8px; border-radius: 10px; border: 1px solid %1; background: %2; }"
        u"QToolButton:hover { background: %3; }"_s.arg(outline.name(QColor::HexArgb), background.name(QColor::HexArgb),
                                                       palette.color(QPalette::Midlight).name()));
    // Sized to its icon and padding before placeZoomButton() uses its width.
    m_zoomButton->adjustSize();
}

void MermaidSectionView::presentZoom()
{
    // Only a drawn diagram is magnified, and no second sheet opens while m_zoomSheet is set.
    if (m_state != State::drawn || m_zoomSheet)
        return;
    // Parented to the window and deleted on close; its finished signal tells the owner the zoom is
    // gone.
    m_zoomSheet = new MermaidZoomSheet(m_environment, *m_code, window());
    m_zoomSheet->setAttribute(Qt::WA_DeleteOnClose, true);
    connect(m_zoomSheet, &QDialog::finished, this, [this] { Q_EMIT zoomPresentedChanged(false); });
    // open() shows the sheet window-modal and returns at once, so the signal follows immediately.
    m_zoomSheet->open();
    Q_EMIT zoomPresentedChanged(true);
}

void MermaidSectionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeZoomButton();
}

void MermaidSectionView::placeZoomButton()
{
    if (!m_zoomButton)
        return;
    // Top-right corner: in a 600-pixel-wide block, a 32-pixel-wide button sits at x 558, y 10.
    m_zoomButton->move(width() - m_zoomButton->width() - zoomButtonInset, zoomButtonInset);
}

void MermaidSectionView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The frame is drawn only around a diagram or the error panel, never around the placeholder.
    if (!m_diagram && !m_syntaxFallback)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(secondary(palette(), 0.15), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-pixel line on whole pixels just inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), frameRadius, frameRadius);
}

void MermaidSectionView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        styleZoomButton();
    else if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void MermaidSectionView::retranslate()
{
    // Each text is set only for widgets the current state created.
    if (m_fallback)
        m_fallback->setText(
            L::text(u"未检测到可渲染的 Mermaid 流程图。"_s, u"No renderable Mermaid diagram detected."_s));
    if (m_zoomButton) {
        m_zoomButton->setToolTip(L::text(u"放大查看"_s, u"View larger"_s));
        m_zoomButton->setAccessibleName(m_zoomButton->toolTip());
    }
}
