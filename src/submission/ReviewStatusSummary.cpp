/*
 * Draws the status card. refresh maps the current ReviewStatus through StatusCard::of to a colour,
 * an icon symbol, a title and a message. It renders the icon inside a gradient circle into a
 * pixmap held by m_icon, then asks for a repaint. paintEvent fills the rounded background with a
 * tint of the stored colour. refresh reruns on setStatus, on AppState's settingsChanged and on
 * palette changes.
 */
#include "submission/ReviewStatusSummary.h"

#include "appstate/AppState.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "submission/StatusCard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int iconSize = 28;
constexpr int circlePadding = 12;
// The circle is the 28-pixel icon plus 12 pixels on each side: 28 + 2 × 12 = 52 logical pixels.
constexpr int circleSize = iconSize + 2 * circlePadding;
} // namespace

ReviewStatusSummary::ReviewStatusSummary(AppState *appState, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_title(UiStyle::label(QString(), UiStyle::Text::headline, this))
    , m_message(UiStyle::label(QString(), UiStyle::Text::callout, this, true))
{
    setObjectName(u"statusSummary"_s);
    m_title->setObjectName(u"statusTitle"_s);
    m_message->setObjectName(u"statusMessage"_s);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_icon->setFixedSize(circleSize, circleSize);
    m_icon->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(14);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(m_title);
    column->addWidget(m_message);
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    if (appState)
        connect(appState, &AppState::settingsChanged, this, &ReviewStatusSummary::refresh);
    refresh();
}

void ReviewStatusSummary::setStatus(const ReviewStatus &status)
{
    m_status = status;
    refresh();
}

QString ReviewStatusSummary::title() const
{
    return m_title->text();
}

QString ReviewStatusSummary::message() const
{
    return m_message->text();
}

void ReviewStatusSummary::refresh()
{
    const StatusCard card = StatusCard::of(m_status);
    m_colour = card.colour;
    m_symbol = card.symbol;
    m_title->setText(card.title);
    m_message->setText(card.message);
    setAccessibleName(card.title);
    setAccessibleDescription(card.message);

    // The circle: a gradient of the status colour holding the white icon.
    const qreal dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels and tagged with the ratio. At a ratio of 2 it holds 104
    // × 104 pixels but lays out as 52 × 52, so it stays sharp.
    QPixmap circle(QSize(circleSize, circleSize) * dpr);
    circle.setDevicePixelRatio(dpr);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, circleSize, circleSize);
    gradient.setColorAt(0, m_colour.lighter(115));
    gradient.setColorAt(1, m_colour.darker(110));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(0, 0, circleSize, circleSize));
    // Drawn at the padding offset, the 28-pixel icon sits centred in the 52-pixel circle.
    painter.drawPixmap(circlePadding, circlePadding, Icons::pixmap(m_symbol, Qt::white, iconSize, dpr));
    painter.end();
    m_icon->setPixmap(circle);
    // paintEvent reads m_colour, so the background tint must be repainted after every refresh.
    update();
}

void ReviewStatusSummary::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1-pixel outline on whole pixels, so it is drawn crisply
    // inside the widget's edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor tint = m_colour;
    tint.setAlphaF(0.25);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, tint);
    gradient.setColorAt(1, palette().color(QPalette::Button));
    painter.setBrush(gradient);
    // The outline is a faint white on dark palettes and a faint black on light ones, both at 8%
    // opacity.
    QColor outline = UiStyle::isDark(palette()) ? QColor(255, 255, 255) : QColor(0, 0, 0);
    outline.setAlphaF(0.08);
    painter.setPen(QPen(outline, 1));
    painter.drawRoundedRect(area, 18, 18);
}

void ReviewStatusSummary::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change reruns refresh, so the pixmap and texts are rebuilt.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
