#pragma once

#include "look/ExternalLinks.h"

#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSharedPointer>
#include <QStyledItemDelegate>
#include <QUuid>

class MessageDocument;

// Draws the rows of the message list: a message with its avatar, author, time, hover copy button
// and Markdown content, or the "thinking" row. Rows are measured lazily: a row that was never
// drawn gets a cheap estimate from its text length, and its exact height (which needs the Markdown
// laid out) is taken the first time it is drawn, so that a session of thousands of messages opens
// at once. A row whose height turned out different asks the list to lay out again. Layouts are
// kept per message id and dropped when their row leaves the model it was drawn from.
//
// The drawn text of each block is kept as a picture (up to a memory budget) and copied to the
// screen, so that redrawing the list while an answer streams in lays out and draws only the block
// that grows: the last block of the growing message is always drawn afresh. Pictures follow the
// block's document, width, colours and pixel ratio, and go with their layout.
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
    // How many messages have a cached layout (for tests).
    qsizetype cachedLayoutCount() const { return m_layouts.size(); }
    // The message whose text is growing (a streamed answer), or none: its last block is drawn
    // afresh every time instead of being kept as a picture.
    void setGrowingMessage(const QUuid &id) { m_growingMessage = id; }
    // How many block pictures are kept (for tests).
    qsizetype cachedPictureCount() const { return m_pictures.size(); }
    // The memory the kept pictures may take, and what one picture may take.
    static constexpr qsizetype pictureBudgetBytes = 40 * 1024 * 1024;
    static constexpr qsizetype largestPictureBytes = 8 * 1024 * 1024;

Q_SIGNALS:
    // Emitted when a row that had an estimated height got its exact one.
    void estimatesCorrected();

private:
    // The system's handler behind the one link rule (ExternalLinks).
    ExternalLinks::Opener m_openLink = ExternalLinks::systemOpener();

    struct Block {
        QString markdown;
        QSharedPointer<MessageDocument> document;
        quint64 serial = 0; // names the document's picture
        int top = 0;        // within the text area
    };
    // The drawn text of one block, on the colour it sits on.
    struct Picture {
        QPixmap pixmap;
        QSize size;
        qreal ratio = 1;
        QRgb text = 0;
        QRgb link = 0;
        QRgb background = 0;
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

    const Layout &layoutFor(const QStyleOptionViewItem &option, const QModelIndex &index, bool exact,
                            bool relayoutWhenChanged = true) const;
    // Starts pruning the cache on the row removals and resets of the model whose rows are drawn.
    void follow(const QAbstractItemModel *model) const;
    void computeExact(Layout &layout, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void computeEstimate(Layout &layout, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void scheduleRelayout(bool correctedEstimate) const;
    // The link under a point of a row, if any.
    QString anchorAt(const Layout &layout, const QPoint &inText) const;
    QSize thinkingRowSize(const QStyleOptionViewItem &option) const;
    void paintThinkingRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // Copies the block's picture (drawn now if missing or stale); false when the block must be
    // drawn directly (too large, or a pixel ratio or transformation a copy would blur).
    bool drawPicture(QPainter *painter, const Block &block, const QPalette &colours, const QColor &background) const;
    void forgetPictures(const Layout &layout) const;

    mutable QHash<QUuid, Layout> m_layouts;
    mutable QCache<quint64, Picture> m_pictures{pictureBudgetBytes / 1024}; // cost in KiB
    mutable quint64 m_nextSerial = 1;
    QUuid m_growingMessage;
    mutable QPointer<const QAbstractItemModel> m_model; // the model the cached layouts belong to
    mutable bool m_relayoutScheduled = false;
    mutable bool m_correctedEstimate = false;
    int m_spinnerStep = 0;
    int m_rowWidth = 600;
};
