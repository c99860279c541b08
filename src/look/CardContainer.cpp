/*
 * Paints the two rounded widgets of the look. The card's layout margins leave room around a
 * rectangle that its paint event draws over a stacked shadow. The plain panel is filled with the
 * window text colour at a fixed opacity. Both read the palette at paint time, so a palette change
 * shows on the next repaint.
 */
#include "look/CardContainer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CardContainer::CardContainer(QWidget *parent)
    : QWidget(parent)
    , m_content(new QVBoxLayout(this))
{
    // With shadowMargin 10 and padding 20 the margins are 30 left and right, 25 at the top and 35
    // at the bottom. The card in paintEvent is inset 10, 5, 10 and 15, so the content always sits
    // 20 pixels inside the drawn card.
    m_content->setContentsMargins(shadowMargin + padding, shadowMargin / 2 + padding, shadowMargin + padding,
                                  shadowMargin * 3 / 2 + padding);
    m_content->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CardContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This inset must stay in step with the layout margins set in the constructor, or the content
    // would slide off the card.
    const QRectF card = QRectF(rect()).adjusted(shadowMargin, shadowMargin / 2.0, -shadowMargin, -shadowMargin * 1.5);

    // A soft shadow: a few widening, fading outlines below the card, about 12 pixels of blur
    // moved 8 pixels down, at 5 % black in all.
    painter.setPen(Qt::NoPen);
    constexpr int steps = 6;
    // Going from the widest layer (spread 9.6) to the narrowest (1.6) stacks six equally faint
    // layers, each at alpha about 0.013, so the shadow darkens toward the card's edge.
    for (int i = steps; i >= 1; --i) {
        const qreal spread = i * 1.6;
        QColor shade(0, 0, 0);
        shade.setAlphaF(0.05 / steps * 1.6);
        painter.setBrush(shade);
        painter.drawRoundedRect(card.translated(0, 8).adjusted(-spread, -spread, spread, spread), radius + spread,
                                radius + spread);
    }

    const QColor base = palette().color(QPalette::Base);
    QColor faded = base;
    faded.setAlphaF(0.85);
    // The fill runs diagonally, from the opaque base colour at the top left to 85 % opacity at the
    // bottom right.
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0, base);
    gradient.setColorAt(1, faded);
    painter.setBrush(gradient);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.06);
    painter.setPen(QPen(outline, 1));
    painter.drawRoundedRect(card, radius, radius);
}

RoundedPanel::RoundedPanel(int radius, qreal fillOpacity, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fillOpacity(fillOpacity)
{}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(m_fillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
