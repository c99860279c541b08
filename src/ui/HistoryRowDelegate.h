#pragma once

#include <QStyledItemDelegate>

// Draws one history row: the title on one line (cut off when too long), "草稿" / "Draft" for a
// draft, and the time of the last change, in a column with 2 pixels between lines and 4 above and
// below. Row heights come from font metrics only, so thousands of rows lay out at once.
class HistoryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
