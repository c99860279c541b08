/*
 * Lays out an icon beside a selectable plain-text label, and draws the icon pixmap again through
 * refreshIcon whenever the symbol, colour, size, secondary state, palette or font change, or the
 * widget is shown. The icon's colour is chosen in order: a colour set with setColour, then the
 * placeholder colour for secondary text, then the window text colour.
 */
#include "look/IconLabel.h"

#include "look/Icons.h"
#include "look/UiStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

IconLabel::IconLabel(const QString &symbol, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(text, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Plain text, so text from outside is never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    // The accessible name follows the text here and in setText.
    setAccessibleName(text);
    refreshIcon();
}

void IconLabel::setText(const QString &text)
{
    m_text->setText(text);
    setAccessibleName(text);
}

QString IconLabel::text() const
{
    return m_text->text();
}

void IconLabel::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    refreshIcon();
}

void IconLabel::setColour(const QColor &colour, bool alsoText)
{
    m_colour = colour;
    if (alsoText)
        UiStyle::setTextColour(m_text, colour);
    refreshIcon();
}

void IconLabel::setSecondary(bool secondary)
{
    m_secondary = secondary;
    m_text->setForegroundRole(secondary ? QPalette::PlaceholderText : QPalette::WindowText);
    refreshIcon();
}

void IconLabel::setWordWrap(bool wrap)
{
    m_text->setWordWrap(wrap);
}

void IconLabel::setIconSize(int size)
{
    m_iconSize = size;
    refreshIcon();
}

void IconLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change can change the default icon colour, and a font change the line height that
    // sets the icon box's height.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        refreshIcon();
}

void IconLabel::showEvent(QShowEvent *event)
{
    // The device pixel ratio may differ once the widget is on a screen, so the pixmap is drawn
    // again at show time.
    QWidget::showEvent(event);
    refreshIcon();
}

void IconLabel::refreshIcon()
{
    // Once setColour has been called, that colour stays for the icon, and setSecondary then
    // changes only the text's role.
    const QColor colour = m_colour      ? *m_colour
                          : m_secondary ? palette().color(QPalette::PlaceholderText)
                                        : palette().color(QPalette::WindowText);
    // The icon sits on the first line of the text.
    const int size = std::max(m_iconSize, 12);
    // The box is at least one text line high. A 16 pixel icon beside a 20 pixel line gets a 16×20
    // box with the icon top-centred, level with the first line.
    m_icon->setFixedSize(size, std::max(size, m_text->fontMetrics().height()));
    m_icon->setPixmap(Icons::pixmap(m_symbol, colour, size, devicePixelRatioF()));
}
