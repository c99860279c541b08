/*
 * Paints each history row by hand and computes its height from font metrics alone. The style draws
 * only the item panel. The title is then drawn on one elided line in the headline font, followed
 * by an optional draft line and the update time in the small font, dimmed.
 */
#include "ui/HistoryRowDelegate.h"

#include "core/L.h"
#include "look/UiStyle.h"
#include "ui/HistoryListModel.h"

#include <QApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int verticalPadding = 4;
constexpr int lineSpacing = 2;
constexpr int horizontalPadding = 8;

} // namespace

void HistoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // The text is cleared so the style paints only the background and selection, and the text
    // below is drawn once, by hand.
    panel.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    // A disabled view takes its colours from the Disabled group.
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
    const QColor primary = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor secondary = primary;
    // The secondary lines are dimmed from the primary colour: alpha 0.8 on the selection colour,
    // 0.55 otherwise.
    secondary.setAlphaF(selected ? 0.8 : 0.55);

    // Content is inset 8 pixels on each side and 4 above and below.
    const QRect area = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QFont headline = UiStyle::font(UiStyle::Text::headline);
    const QFont small = UiStyle::font(UiStyle::Text::caption2);
    const QFontMetrics headlineMetrics(headline);
    const QFontMetrics smallMetrics(small);

    painter->save();
    // Titles in any script (right-to-left too) start at the row's leading edge and are cut off
    // at its end, so a long title never widens or breaks the row.
    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    int y = area.top();
    painter->setFont(headline);
    painter->setPen(primary);
    // simplified() turns newlines and runs of whitespace into single spaces, so the title fits on
    // one line.
    const QString title = index.data(Qt::DisplayRole).toString().simplified();
    QTextOption textOption(leading);
    // Taking the view's direction lets a right-to-left title start at its leading edge.
    textOption.setTextDirection(option.direction);
    textOption.setWrapMode(QTextOption::NoWrap);
    painter->drawText(QRect(area.left(), y, area.width(), headlineMetrics.height()),
                      headlineMetrics.elidedText(title, Qt::ElideRight, area.width()), textOption);
    y += headlineMetrics.height() + lineSpacing;

    painter->setFont(small);
    painter->setPen(secondary);
    // The draft line is drawn only for drafts, and it moves the time one line down; sizeHint gives
    // these rows the same extra line.
    if (index.data(HistoryListModel::IsDraftRole).toBool()) {
        painter->drawText(QRect(area.left(), y, area.width(), smallMetrics.height()), leading,
                          L::text(u"草稿"_s, u"Draft"_s));
        y += smallMetrics.height() + lineSpacing;
    }
    painter->drawText(QRect(area.left(), y, area.width(), smallMetrics.height()), leading,
                      index.data(HistoryListModel::UpdatedTextRole).toString());
    painter->restore();
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int headline = QFontMetrics(UiStyle::font(UiStyle::Text::headline)).height();
    const int small = QFontMetrics(UiStyle::font(UiStyle::Text::caption2)).height();
    // Draft rows have 2 small lines, others 1. For example, with a headline height of 20 and a
    // small height of 14, a draft row is 8 + 20 + 2 × 16 = 60, plus 4, giving 64 pixels; other
    // rows are 48.
    const int lines = index.data(HistoryListModel::IsDraftRole).toBool() ? 2 : 1;
    const int height = 2 * verticalPadding + headline + lines * (small + lineSpacing);
    // Width falls back to 200 when the option rect carries no width.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, height + 4);
}
