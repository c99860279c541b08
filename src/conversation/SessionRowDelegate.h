#pragma once

#include <QStyledItemDelegate>

// A row of the session list: title and time of the last change on the first line, a two-line
// preview of the last message (or the message count) below.
class SessionRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
