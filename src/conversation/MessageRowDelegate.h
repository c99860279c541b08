#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QStyledItemDelegate>
#include <QUuid>

class MessageDocument;
class MessageListModel;

// Draws the rows of the message list: a message with its avatar, author, time, hover copy button
// and Markdown content, or the "thinking" row. Rows are measured lazily: a row that was never
// drawn gets a cheap estimate from its text length, and its exact height (which needs the Markdown
// laid out) is taken the first time it is drawn, so that a session of thousands of messages opens
// at once. A row whose height turned out different asks the list to lay out again.
class MessageRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int sideMargin = 24;
    static constexpr int rowGap = 7; // half of the 14 points between rows
    static constexpr int avatarSize = 26;
    static constexpr int avatarSpacing = 12;
    static constexpr int bubblePaddingX = 14;
    static constexpr int bubblePaddingY = 10;
    static constexpr int maxTextWidth = 720;

    explicit MessageRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The copy button's place in a row drawn at rect (for tests and the tooltip).
    QRect copyButtonRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // Advances the spinner of the thinking row.
    void advanceSpinner() { m_spinnerStep = (m_spinnerStep + 1) % 12; }
    // Drops every cached layout (after a language or font change).
    void clearCache();
    // Rows fill the list's width; the list tells the delegate when it changes.
    void setRowWidth(int width);
    int rowWidth() const { return m_rowWidth; }
    // Takes the exact height of a row now (a row whose text changed), instead of when drawn.
    // True when the row's height changed.
    bool measure(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // Drops the cached layout of a message that left the list.
    void forget(const QUuid &id);

Q_SIGNALS:
    // Emitted when a row that had an estimated height got its exact one.
    void estimatesCorrected();

private:
    struct Block {
        QString markdown;
        QSharedPointer<MessageDocument> document;
        int top = 0; // within the text area
    };
    struct Layout {
        // The placeholder or the content's blocks, laid out one below the other.
        QList<Block> blocks;
        bool measured = false;
        QString content;
        int language = -1;
        int width = -1;
        QSize size;
        bool exact = false;
        QRect bubble; // relative to the row's top-left corner
        QRect text;
        bool fromUser = false;
    };

    const Layout &layoutFor(const QStyleOptionViewItem &option, const QModelIndex &index, bool exact) const;
    void computeExact(Layout &layout, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void computeEstimate(Layout &layout, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void scheduleRelayout(bool correctedEstimate) const;
    // The link under a point of a row, if any.
    QString anchorAt(const Layout &layout, const QPoint &inText) const;
    QSize thinkingRowSize(const QStyleOptionViewItem &option) const;
    void paintThinkingRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    mutable QHash<QUuid, Layout> m_layouts;
    mutable bool m_relayoutScheduled = false;
    mutable bool m_correctedEstimate = false;
    int m_spinnerStep = 0;
    int m_rowWidth = 600;
};
