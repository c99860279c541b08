/*
 * Builds and paints the wizard's steps sidebar. StepsSidebar creates one StepRowButton per step in
 * the order of SubmissionSteps::all() and stacks them in a padded column. It re-emits each row's
 * click as stepClicked carrying that row's step. Each row paints itself from its step and a visual
 * state that the owner sets through setVisualState; a new row starts locked. sizeHint and
 * paintEvent measure the same wrapped text column, so the row height matches what is drawn.
 */
#include "submission/StepsSidebar.h"

#include "look/Icons.h"
#include "look/UiStyle.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Circle diameter; it also sets the minimum row height and the text column's left edge.
constexpr int circle = 32;
constexpr int glyphSize = 16;
constexpr int gap = 12;
// Space above and below the taller of the circle and the text block.
constexpr int verticalPadding = 6;
} // namespace

StepRowButton::StepRowButton(SubmissionStep step, QWidget *parent)
    : QAbstractButton(parent)
    , m_step(step)
{
    // The name carries the step's integer value, e.g. stepRow_2 for requirements.
    setObjectName(u"stepRow_%1"_s.arg(int(step)));
    retranslate();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// updateGeometry is needed because new text may wrap onto a different number of lines, which
// changes sizeHint.
void StepRowButton::retranslate()
{
    setText(SubmissionSteps::title(m_step));
    setAccessibleName(SubmissionSteps::title(m_step));
    setAccessibleDescription(SubmissionSteps::caption(m_step));
    setToolTip(SubmissionSteps::caption(m_step));
    updateGeometry();
    update();
}

void StepRowButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void StepRowButton::setVisualState(StepVisualState state)
{
    // An unchanged state schedules no repaint.
    if (m_state == state)
        return;
    m_state = state;
    update();
}

qreal StepRowButton::drawnOpacity() const
{
    return m_state == StepVisualState::locked ? 0.45 : 1.0;
}

// Titles and captions wrap within the sidebar's width rather than being cut off.
QSize StepRowButton::sizeHint() const
{
    // Example: with a 136-wide column, a 20-high title and a 14-high caption give 36, so the row
    // is max(32, 36) + 12 = 48 high.
    const int textWidth = textColumnWidth();
    const int textHeight = QFontMetrics(UiStyle::font(UiStyle::Text::headline))
                               .boundingRect(0, 0, textWidth, 1000, Qt::TextWordWrap, text())
                               .height() +
                           QFontMetrics(UiStyle::font(UiStyle::Text::caption))
                               .boundingRect(0, 0, textWidth, 1000, Qt::TextWordWrap, SubmissionSteps::caption(m_step))
                               .height() +
                           2;
    return QSize(180, std::max(circle, textHeight) + 2 * verticalPadding);
}

// 180 - 32 - 12 leaves 136 pixels for the title and caption.
int StepRowButton::textColumnWidth() const
{
    // The sidebar is 220 wide with 20 of padding on each side.
    return 180 - circle - gap;
}

void StepRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything drawn below, so a locked row's circle, icon and text all
    // fade to 0.45 together.
    painter.setOpacity(drawnOpacity());
    const QPalette &pal = palette();
    const QColor accent = UiStyle::accent(pal);
    QColor separator = pal.color(QPalette::Mid);

    QColor fill;
    QColor iconColour;
    QString symbol = SubmissionSteps::symbol(m_step);
    // Only a completed step swaps its own symbol for a check mark. Only the current step gets a
    // solid accent circle with a white icon.
    switch (m_state) {
    case StepVisualState::completed:
        fill = accent;
        fill.setAlphaF(0.16);
        iconColour = accent;
        symbol = u"checkmark"_s;
        break;
    case StepVisualState::current:
        fill = accent;
        iconColour = Qt::white;
        break;
    case StepVisualState::available:
        fill = separator;
        fill.setAlphaF(0.25);
        iconColour = UiStyle::secondary(pal);
        break;
    case StepVisualState::locked:
        fill = separator;
        fill.setAlphaF(0.15);
        // A locked icon is dimmed in its colour as well, on top of the row-wide 0.45 opacity.
        iconColour = UiStyle::secondary(pal, 0.62 * 0.6);
        break;
    }

    // The circle sits at the left edge, centred vertically in the row.
    const int top = (height() - circle) / 2;
    const QRect circleRect(0, top, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circleRect);
    const QRect iconRect(circleRect.center().x() - glyphSize / 2 + 1, circleRect.center().y() - glyphSize / 2 + 1,
                         glyphSize, glyphSize);
    painter.drawPixmap(iconRect, Icons::pixmap(symbol, iconColour, glyphSize, devicePixelRatioF()));

    const QFont headline = UiStyle::font(UiStyle::Text::headline);
    const QFont caption = UiStyle::font(UiStyle::Text::caption);
    const QFontMetrics headMetrics(headline);
    const QFontMetrics captionMetrics(caption);
    const int textLeft = circle + gap;
    const int textWidth = textColumnWidth();
    const QRect titleBox = headMetrics.boundingRect(0, 0, textWidth, 1000, Qt::TextWordWrap, text());
    const QRect captionBox =
        captionMetrics.boundingRect(0, 0, textWidth, 1000, Qt::TextWordWrap, SubmissionSteps::caption(m_step));
    // The title, a 2-pixel gap and the caption are centred as one block; this uses the same 2
    // pixels that sizeHint adds.
    int y = (height() - titleBox.height() - 2 - captionBox.height()) / 2;
    painter.setFont(headline);
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(QRect(textLeft, y, textWidth, titleBox.height()), Qt::AlignLeft | Qt::TextWordWrap, text());
    y += titleBox.height() + 2;
    painter.setFont(caption);
    painter.setPen(UiStyle::secondary(pal));
    painter.drawText(QRect(textLeft, y, textWidth, captionBox.height()), Qt::AlignLeft | Qt::TextWordWrap,
                     SubmissionSteps::caption(m_step));

    // The focus ring resets opacity to 1.0, so it shows at full strength even on a faded locked
    // row.
    if (hasFocus()) {
        painter.setOpacity(1.0);
        QColor ring = accent;
        ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

StepsSidebar::StepsSidebar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"stepsSidebar"_s);
    setFixedWidth(220);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    // The step is captured by value, so each row's click reports its own step.
    for (SubmissionStep step : SubmissionSteps::all()) {
        auto *row = new StepRowButton(step, this);
        connect(row, &QAbstractButton::clicked, this, [this, step] { Q_EMIT stepClicked(step); });
        m_rows.insert(step, row);
        column->addWidget(row);
    }
    // The stretch keeps the rows packed at the top when the sidebar is taller than they need.
    column->addStretch(1);
    // The fixed 220 width is what textColumnWidth's 180 assumes: 220 minus 20 of padding on each
    // side.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
}

void StepsSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The panel is filled with the palette's Base colour as a rounded rectangle of radius 18.
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()), 18, 18);
}
