/*
 * Paints a session row by hand. It draws the style's item background with its text cleared, then
 * the emphasised title, elided, with the time right-aligned on the first line. Up to two preview
 * lines follow in a smaller font. sizeHint reserves that height whatever the content, so every row
 * is equally tall.
 */
#include "conversation/SessionRowDelegate.h"

#include "conversation/SessionListModel.h"
#include "look/UiStyle.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int paddingX = 10;
constexpr int paddingY = 7;
constexpr int lineGap = 6;

// Up to two lines of text, the second elided at its end.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    // Newlines become spaces, so the preview wraps as one paragraph; only the first 1000
    // characters are laid out.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat.left(1000), font);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(flat.mid(line.textStart(), line.textLength()));
        // If the second line stops before the end of the text, it is replaced by the rest of the
        // text elided to the width, so an ellipsis shows that more follows.
        if (lines.size() == 2 && line.textStart() + line.textLength() < flat.size()) {
            const QFontMetrics metrics(font);
            lines.last() = metrics.elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    return lines;
}

} // namespace

QSize SessionRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int title = QFontMetrics(UiStyle::emphasis(option.font)).height();
    const int caption = QFontMetrics(UiStyle::smaller(option.font)).lineSpacing();
    // Padding above and below, the title height, the gap and two caption lines; 160 is only the
    // width hint.
    return {160, 2 * paddingY + title + lineGap + 2 * caption};
}

void SessionRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Clearing the text keeps the style from drawing the title a second time under the hand-drawn
    // one.
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor primary = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row the secondary text takes the highlighted-text colour, so it stays readable
    // on the highlight.
    QColor secondary = selected ? primary : option.palette.color(QPalette::PlaceholderText);
    const QRect inner = option.rect.adjusted(paddingX, paddingY, -paddingX, -paddingY);

    painter->save();
    const QFont caption = UiStyle::smaller(option.font);
    const QString time = index.data(SessionListModel::TimeRole).toString();
    const int timeWidth = QFontMetrics(caption).horizontalAdvance(time);
    const QFont title = UiStyle::emphasis(option.font);
    const int titleHeight = QFontMetrics(title).height();
    // The title ends six pixels short of the time, whose width is measured from the actual string.
    const QRect titleRect(inner.left(), inner.top(), inner.width() - timeWidth - 6, titleHeight);
    painter->setFont(title);
    painter->setPen(primary);
    painter->drawText(
        titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(title).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleRect.width()));
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(QRect(inner.right() - timeWidth, inner.top(), timeWidth, titleHeight),
                      Qt::AlignRight | Qt::AlignVCenter, time);

    const int lineHeight = QFontMetrics(caption).lineSpacing();
    int y = inner.top() + titleHeight + lineGap;
    for (const QString &line : twoLines(index.data(SessionListModel::PreviewRole).toString(), caption, inner.width())) {
        painter->drawText(QRect(inner.left(), y, inner.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    painter->restore();
}
