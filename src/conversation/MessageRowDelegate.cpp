/*
 * Sizes and paints the rows of the message list and handles clicks and tooltips on them, keeping
 * one Layout per message id in m_layouts. sizeHint asks layoutFor for an estimate, or for the
 * exact size once one exists. paint, clicks and tooltips ask for the exact layout; computeExact
 * splits the content into per-block documents and reuses the blocks that did not change. When an
 * exact height differs from the previous one, scheduleRelayout emits a single deferred
 * sizeHintChanged. paint draws only the visible blocks, each through a pixmap kept in m_pictures
 * under the block's serial. follow connects to the drawn model's row removals and resets, and
 * drops their layouts and pictures.
 */
#include "conversation/MessageRowDelegate.h"

#include "conversation/ConversationTexts.h"
#include "conversation/MessageDocument.h"
#include "conversation/MessageListModel.h"
#include "core/L.h"
#include "look/UiStyle.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTimer>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int headerSpacing = 8;
constexpr int blockSpacing = 10;
constexpr int copyButtonSize = 18;

bool isAssistant(const QModelIndex &index)
{
    return index.data(MessageListModel::RoleRole).toString() == u"assistant"_s;
}

// The header is never shorter than the copy button, so the button fits inside it.
int headerHeight(const QFont &base)
{
    return qMax(QFontMetrics(UiStyle::emphasis(base)).height(), copyButtonSize);
}

// For example, a 600 px row gives 600 − 48 − 26 − 12 − 28 = 486 px of text. A very narrow row
// still gets 60 px, and a wide one at most maxTextWidth.
int textWidthFor(int rowWidth)
{
    const int available = rowWidth - 2 * MessageRowDelegate::sideMargin - MessageRowDelegate::avatarSize -
                          MessageRowDelegate::avatarSpacing - 2 * MessageRowDelegate::bubblePaddingX;
    return qBound(60, available, MessageRowDelegate::maxTextWidth);
}

QColor bubbleTint(const QPalette &palette)
{
    QColor tint = palette.color(QPalette::Highlight);
    tint.setAlphaF(0.12f);
    return tint;
}

// An opaque colour with a translucent one drawn over it, as the painter blends them.
QColor blended(const QColor &below, const QColor &over)
{
    // A 1×1 RGB32 image has no alpha channel, so the colour read back is opaque. Picture
    // backgrounds need this.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(below);
    QPainter painter(&pixel);
    painter.fillRect(pixel.rect(), over);
    painter.end();
    return pixel.pixelColor(0, 0);
}

} // namespace

MessageRowDelegate::MessageRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

void MessageRowDelegate::clearCache()
{
    // The followed model and the serial counter are kept; new serials never collide with the
    // dropped ones.
    m_layouts.clear();
    m_pictures.clear();
}

void MessageRowDelegate::setRowWidth(int width)
{
    m_rowWidth = qMax(1, width);
}

bool MessageRowDelegate::measure(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The thinking row has a fixed size, so measuring it never reports a change.
    if (index.data(MessageListModel::IsThinkingRowRole).toBool())
        return false;
    // The caller lays the list out again when the height changed; no second layout is scheduled.
    const QSize before = layoutFor(option, index, false).size;
    // The first call returns the cached size, either an estimate or an earlier exact size. The
    // second call lays the row out exactly without scheduling a relayout, so if the row was
    // already exact, both sizes match and the result is false.
    return layoutFor(option, index, true, false).size != before;
}

void MessageRowDelegate::follow(const QAbstractItemModel *model) const
{
    // Only one model is followed at a time. Cached layouts are keyed by ids from the old model, so
    // they are all dropped.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_layouts.clear();
    m_pictures.clear();
    m_model = model;
    // Only the rows that go are looked at, so removing one message costs one lookup.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (parent.isValid())
                    return;
                for (int row = first; row <= last; ++row)
                    forgetPictures(m_layouts.take(m_model->index(row, 0).data(MessageListModel::IdRole).toUuid()));
            });
    // A reset (another session) keeps only the layouts of messages that are still shown.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_layouts.isEmpty())
            return;
        // After the reset, these are the ids of the new rows. A layout whose id is not among them
        // loses its pictures before it is removed.
        QSet<QUuid> shown;
        for (int row = 0, rows = m_model->rowCount(); row < rows; ++row)
            shown.insert(m_model->index(row, 0).data(MessageListModel::IdRole).toUuid());
        m_layouts.removeIf([this, &shown](const auto &entry) {
            if (shown.contains(entry.key()))
                return false;
            forgetPictures(entry.value());
            return true;
        });
    });
}

QSize MessageRowDelegate::thinkingRowSize(const QStyleOptionViewItem &option) const
{
    const int text = QFontMetrics(UiStyle::smaller(option.font)).height();
    // The text line is at least 14 px so the spinner fits: its strokes reach 6.5 px from its
    // centre. With 16 px text the row is 14 + 20 + 16 = 50 px high.
    return {m_rowWidth, 2 * rowGap + 2 * 10 + qMax(text, 14)};
}

void MessageRowDelegate::computeEstimate(Layout &layout, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const int width = textWidthFor(m_rowWidth);
    const QFontMetrics metrics(option.font);
    const QString content = index.data(MessageListModel::ContentRole).toString();
    // Wide (CJK) characters take about twice an average Latin letter.
    const double perLine = qMax(1.0, width / (metrics.averageCharWidth() * 1.6));
    qint64 lines = 0;
    qsizetype start = 0;
    // Using <= makes a trailing newline add one more line, and gives empty content one line: "a\n"
    // counts 2 lines.
    while (start <= content.size()) {
        qsizetype end = content.indexOf(u'\n', start);
        if (end < 0)
            end = content.size();
        lines += qMax<qint64>(1, qint64(std::ceil((end - start) / perLine)));
        start = end + 1;
    }
    // The cap keeps a huge text's height within int range.
    const int textHeight = int(qMin<qint64>(lines * metrics.lineSpacing(), 10'000'000));
    const int bubbleHeight = 2 * bubblePaddingY + headerHeight(option.font) + headerSpacing + textHeight;
    layout.size = {m_rowWidth, 2 * rowGap + qMax(avatarSize, bubbleHeight)};
    layout.exact = false;
}

void MessageRowDelegate::computeExact(Layout &layout, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const int maxWidth = textWidthFor(m_rowWidth);
    // contentBlocks is empty only for blank content; a single empty block then shows the
    // placeholder through setContent.
    QStringList texts = MessageDocument::contentBlocks(layout.content);
    const bool placeholder = texts.isEmpty();
    if (placeholder)
        texts = {QString()};
    // Blocks whose text did not change keep their document and its layout.
    QList<Block> blocks;
    blocks.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        Block block;
        block.markdown = texts[i];
        // A block is reused only at the same position with the same Markdown. Its document is
        // shared with the old layout, so its laid-out text stays valid. Placeholder blocks are
        // always rebuilt.
        if (i < layout.blocks.size() && layout.blocks[i].markdown == texts[i] && !placeholder) {
            block.document = layout.blocks[i].document;
            block.serial = layout.blocks[i].serial;
        } else {
            // The replaced block's picture is dropped, and its new serial keeps an old picture
            // from ever matching.
            if (i < layout.blocks.size())
                m_pictures.remove(layout.blocks[i].serial);
            block.serial = m_nextSerial++;
            block.document.reset(new MessageDocument);
            block.document->setDefaultFont(option.font);
            if (placeholder)
                block.document->setContent(QString());
            else
                block.document->setBlock(texts[i]);
        }
        // Setting the width triggers a new layout, so it is set only when it differs.
        if (block.document->textWidth() != maxWidth)
            block.document->setTextWidth(maxWidth);
        blocks.append(block);
    }
    // Old blocks past the new count leave no pictures behind.
    for (qsizetype i = texts.size(); i < layout.blocks.size(); ++i)
        m_pictures.remove(layout.blocks[i].serial);
    int ideal = 0;
    for (const Block &block : std::as_const(blocks))
        ideal = qMax(ideal, qMin(maxWidth, int(std::ceil(block.document->idealWidth()))));
    const int header = headerHeight(option.font);
    const QFontMetrics nameMetrics(UiStyle::emphasis(option.font));
    const QFontMetrics captionMetrics(UiStyle::smaller(option.font));
    // The bubble is never narrower than its header: the author texts, a sample time, the copy
    // button and 24 px of spacing.
    const int headerWidth = nameMetrics.horizontalAdvance(L::text(u"你"_s, u"You"_s) + u"AI"_s) +
                            captionMetrics.horizontalAdvance(u"00:00 PM"_s) + copyButtonSize + 24;
    // For example, with maxWidth 486, ideal 120 and header 200, the text is 200 px wide.
    const int textWidth = qMin(maxWidth, qMax(ideal, headerWidth));
    int textHeight = 0;
    for (Block &block : blocks) {
        if (textWidth != maxWidth)
            block.document->setTextWidth(textWidth); // a second layout, only for short text
        // Blocks are stacked 10 px apart, with tops relative to the text area. Heights 40 and 60
        // give tops 0 and 50 and a total of 110.
        if (textHeight > 0)
            textHeight += blockSpacing;
        block.top = textHeight;
        textHeight += int(std::ceil(block.document->size().height()));
    }
    layout.blocks = blocks;
    // measured stays true after the first exact layout, so later height changes are not reported
    // as corrected estimates.
    layout.measured = true;

    const int bubbleWidth = textWidth + 2 * bubblePaddingX;
    const int bubbleHeight = 2 * bubblePaddingY + header + headerSpacing + textHeight;
    layout.fromUser = !isAssistant(index);
    // Questions sit to the left of the right-hand avatar, answers to the right of the left-hand
    // one.
    const int bubbleX = layout.fromUser ? m_rowWidth - sideMargin - avatarSize - avatarSpacing - bubbleWidth
                                        : sideMargin + avatarSize + avatarSpacing;
    layout.bubble = QRect(bubbleX, rowGap, bubbleWidth, bubbleHeight);
    layout.text =
        QRect(bubbleX + bubblePaddingX, rowGap + bubblePaddingY + header + headerSpacing, textWidth, textHeight);
    layout.size = {m_rowWidth, 2 * rowGap + qMax(avatarSize, bubbleHeight)};
    layout.exact = true;
}

const MessageRowDelegate::Layout &MessageRowDelegate::layoutFor(const QStyleOptionViewItem &option,
                                                                const QModelIndex &index, bool exact,
                                                                bool relayoutWhenChanged) const
{
    // On first use, or when the index comes from another model, the caches are cleared and the new
    // model is followed.
    if (index.model() != m_model)
        follow(index.model());
    const QUuid id = index.data(MessageListModel::IdRole).toUuid();
    // operator[] creates a Layout with language and width −1, so a new entry always goes through
    // the refresh below.
    Layout &layout = m_layouts[id];
    const QString content = index.data(MessageListModel::ContentRole).toString();
    const int language = int(L::current);
    const bool sameText = layout.content.size() == content.size() &&
                          (layout.content.constData() == content.constData() || layout.content == content);
    if (!sameText || layout.language != language || layout.width != m_rowWidth) {
        // A streamed answer grows a little at a time: its last exact height is a better guess
        // than one from its length, and keeps the list from jumping between the two.
        const bool grew = layout.exact && layout.language == language && layout.width == m_rowWidth;
        layout.content = content;
        layout.language = language;
        layout.width = m_rowWidth;
        // Clearing exact forces computeExact at the next exact request, while the kept blocks let
        // unchanged ones be reused.
        layout.exact = false;
        if (!grew)
            computeEstimate(layout, option, index);
    }
    if (exact && !layout.exact) {
        const QSize before = layout.size;
        const bool wasMeasured = layout.measured;
        computeExact(layout, option, index);
        // Only the first exact measurement of a layout counts as a corrected estimate.
        if (layout.size != before && relayoutWhenChanged)
            scheduleRelayout(!wasMeasured);
    }
    return layout;
}

void MessageRowDelegate::scheduleRelayout(bool correctedEstimate) const
{
    // The flag accumulates until the timer fires, so one correction anywhere in a pass is
    // reported.
    m_correctedEstimate = m_correctedEstimate || correctedEstimate;
    if (m_relayoutScheduled)
        return;
    m_relayoutScheduled = true;
    auto *self = const_cast<MessageRowDelegate *>(this);
    // A zero-delay timer merges all height changes from one paint or measure pass into one
    // emission. The flags are cleared before emitting, so the slots may schedule again.
    QTimer::singleShot(0, self, [self] {
        self->m_relayoutScheduled = false;
        const bool corrected = self->m_correctedEstimate;
        self->m_correctedEstimate = false;
        Q_EMIT self->sizeHintChanged(QModelIndex());
        if (corrected)
            Q_EMIT self->estimatesCorrected();
    });
}

QSize MessageRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(MessageListModel::IsThinkingRowRole).toBool())
        return thinkingRowSize(option);
    // sizeHint never lays out Markdown unless the row is already exact.
    return layoutFor(option, index, false).size;
}

void MessageRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(MessageListModel::IsThinkingRowRole).toBool()) {
        paintThinkingRow(painter, option, index);
        return;
    }
    // Painting needs the exact layout, and taking it may schedule a relayout.
    const Layout &layout = layoutFor(option, index, true);
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);
    // After this translation, coordinates are row-relative, the same as layout.bubble and
    // layout.text.
    painter->translate(option.rect.topLeft());

    // Avatar: "AI" for the model, "你"/"You" for the user, each shown by its first letter.
    const QRect avatar(layout.fromUser ? m_rowWidth - sideMargin - avatarSize : sideMargin, rowGap, avatarSize,
                       avatarSize);
    QColor circle = layout.fromUser ? palette.color(QPalette::Highlight) : palette.color(QPalette::PlaceholderText);
    circle.setAlphaF(layout.fromUser ? 0.9f : 0.25f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(circle);
    painter->drawEllipse(avatar);
    QFont letterFont = UiStyle::emphasis(option.font);
    painter->setFont(letterFont);
    painter->setPen(layout.fromUser ? palette.color(QPalette::HighlightedText)
                                    : palette.color(QPalette::PlaceholderText));
    const QString author = layout.fromUser ? ConversationTexts::you() : u"AI"_s;
    painter->drawText(avatar, Qt::AlignCenter, author.left(1));

    // Bubble: plain for answers, tinted for questions.
    if (layout.fromUser) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(bubbleTint(palette));
        painter->drawRoundedRect(layout.bubble, 12, 12);
    }

    // Header: author, time, and the copy button while the pointer is over the row.
    const int header = headerHeight(option.font);
    const QRect headerRect(layout.bubble.left() + bubblePaddingX, layout.bubble.top() + bubblePaddingY,
                           layout.bubble.width() - 2 * bubblePaddingX, header);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->setFont(letterFont);
    // The time starts 8 px after the author's name.
    const int nameWidth = QFontMetrics(letterFont).horizontalAdvance(author);
    painter->drawText(headerRect, Qt::AlignLeft | Qt::AlignVCenter, author);
    painter->setFont(UiStyle::smaller(option.font));
    const QString time = QLocale().toString(
        index.data(MessageListModel::TimestampRole).toDateTime().toLocalTime().time(), QLocale::ShortFormat);
    painter->drawText(headerRect.adjusted(nameWidth + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, time);
    if (option.state & QStyle::State_MouseOver) {
        // copyButtonRect returns view coordinates, which are moved back into the row because the
        // painter is translated. Clicks hit the button whether or not it is drawn.
        const QRect copy = copyButtonRect(option, index).translated(-option.rect.topLeft());
        QPen pen(palette.color(QPalette::PlaceholderText), 1.4);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Two overlapping sheets, the usual "copy" picture.
        const QRectF back = QRectF(copy).adjusted(3, 2, -6, -5);
        painter->drawRoundedRect(back, 2, 2);
        painter->setBrush(option.palette.color(layout.fromUser ? QPalette::Base : QPalette::Window));
        painter->drawRoundedRect(back.translated(3, 3), 2, 2);
    }

    // Content.
    painter->translate(layout.text.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    // Blank content is drawn in the placeholder colour.
    const bool placeholder = MessageDocument::normalizedMarkdown(layout.content).isEmpty();
    context.palette.setColor(QPalette::Text,
                             placeholder ? palette.color(QPalette::PlaceholderText) : palette.color(QPalette::Text));
    // Only the part of a long answer that is on screen is drawn.
    const QRect shown = option.widget ? option.rect.intersected(option.widget->rect()) : option.rect;
    // The visible part of the row, in text-area coordinates, is used to skip blocks.
    const QRect shownInText = shown.translated(-option.rect.topLeft() - layout.text.topLeft());
    // The text sits on the list's background, or on the question's tinted bubble.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Pictures are filled with this colour, so it must match the surface under the text.
    QColor background = palette.color(view ? view->viewport()->backgroundRole() : QPalette::Window);
    if (layout.fromUser)
        background = blended(background, bubbleTint(palette));
    const bool growing = index.data(MessageListModel::IdRole).toUuid() == m_growingMessage;
    for (qsizetype i = 0; i < layout.blocks.size(); ++i) {
        const Block &block = layout.blocks[i];
        const QRect blockRect(0, block.top, layout.text.width(), int(std::ceil(block.document->size().height())));
        // For example, if the visible area spans y 0 to 200, a block whose top is 500 is skipped.
        if (!blockRect.intersects(shownInText))
            continue;
        // The growing message's last block is drawn directly every time. Other blocks are copied
        // from a picture, or drawn directly when drawPicture declines.
        if (!(growing && i == layout.blocks.size() - 1) && drawPicture(painter, block, context.palette, background))
            continue;
        painter->save();
        painter->translate(0, block.top);
        // The clip is moved into the block's coordinates so that only its visible lines are drawn.
        context.clip = QRectF(shownInText.translated(0, -block.top));
        block.document->documentLayout()->draw(painter, context);
        painter->restore();
    }
    painter->restore();
}

void MessageRowDelegate::paintThinkingRow(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const QFont font = UiStyle::smaller(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    const QSize size = thinkingRowSize(option);
    const int height = size.height() - 2 * rowGap;
    // The box holds 12 px of padding, the 14 px spinner, an 8 px gap, the text and 12 px of
    // padding, and is no wider than maxTextWidth.
    const QRect box(option.rect.left() + sideMargin, option.rect.top() + rowGap,
                    qMin(maxTextWidth, 12 + 14 + 8 + textWidth + 12), height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor outline = option.palette.color(QPalette::PlaceholderText);
    outline.setAlphaF(0.15f);
    painter->setPen(QPen(outline, 1));
    painter->setBrush(option.palette.color(QPalette::Base));
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    // A small spinner: twelve strokes, the newest darkest.
    const QPointF centre(box.left() + 12 + 7, box.center().y() + 0.5);
    for (int i = 0; i < 12; ++i) {
        QColor stroke = option.palette.color(QPalette::PlaceholderText);
        // With step s, stroke i gets alpha 0.15 + 0.85·((i − s) mod 12)/12. At s = 0, stroke 0 is
        // at 0.15 and stroke 11 at about 0.93, and each advance moves the darkest stroke by one.
        stroke.setAlphaF(0.15f + 0.85f * float((i + 12 - m_spinnerStep) % 12) / 12.0f);
        painter->setPen(QPen(stroke, 1.6, Qt::SolidLine, Qt::RoundCap));
        // The twelve strokes are 30° apart and run from radius 3.5 to 6.5.
        const double angle = (i * 30.0) * M_PI / 180.0;
        painter->drawLine(centre + QPointF(std::cos(angle) * 3.5, std::sin(angle) * 3.5),
                          centre + QPointF(std::cos(angle) * 6.5, std::sin(angle) * 6.5));
    }
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(box.adjusted(12 + 14 + 8, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QRect MessageRowDelegate::copyButtonRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Layout &layout = layoutFor(option, index, true);
    const int header = headerHeight(option.font);
    const int right = layout.bubble.right() - bubblePaddingX;
    // The button's right edge lines up with the text's right edge (QRect::right is left + width −
    // 1, hence the +1), and it is centred vertically in the header.
    return QRect(right - copyButtonSize + 1, layout.bubble.top() + bubblePaddingY + (header - copyButtonSize) / 2,
                 copyButtonSize, copyButtonSize)
        .translated(option.rect.topLeft());
}

bool MessageRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Other events and the thinking row get the default handling.
    if (event->type() != QEvent::MouseButtonRelease || index.data(MessageListModel::IsThinkingRowRole).toBool())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint pos = mouse->position().toPoint();
    if (copyButtonRect(option, index).contains(pos)) {
        // The copied text is the raw Markdown content, not the rendered text.
        QApplication::clipboard()->setText(index.data(MessageListModel::ContentRole).toString());
        return true;
    }
    // A click on a link opens it in the system browser, and only web and mail links.
    const Layout &layout = layoutFor(option, index, true);
    // The view position becomes row coordinates, then text-area coordinates.
    const QPoint inText = pos - option.rect.topLeft() - layout.text.topLeft();
    const QString anchor = anchorAt(layout, inText);
    if (!anchor.isEmpty()) {
        m_openLink(QUrl(anchor));
        return true;
    }
    return false;
}

bool MessageRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && !index.data(MessageListModel::IsThinkingRowRole).toBool()) {
        if (copyButtonRect(option, index).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), ConversationTexts::copyContent(), view);
            return true;
        }
        const Layout &layout = layoutFor(option, index, true);
        const QString anchor = anchorAt(layout, event->pos() - option.rect.topLeft() - layout.text.topLeft());
        if (!anchor.isEmpty()) {
            QToolTip::showText(event->globalPos(), anchor, view);
            return true;
        }
        // Over the row but on no button or link, any shown tooltip is hidden and the event is
        // reported as handled.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString MessageRowDelegate::anchorAt(const Layout &layout, const QPoint &inText) const
{
    for (const Block &block : layout.blocks) {
        const QPoint inBlock = inText - QPoint(0, block.top);
        // The first block whose vertical span holds the point answers. Points in the gaps between
        // blocks find no block and give an empty string.
        if (inBlock.y() >= 0 && inBlock.y() < block.document->size().height())
            return block.document->documentLayout()->anchorAt(inBlock);
    }
    return {};
}

bool MessageRowDelegate::drawPicture(QPainter *painter, const Block &block, const QPalette &colours,
                                     const QColor &background) const
{
    // A copy is exact only at a whole pixel ratio and a whole-pixel offset.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QTransform &transform = painter->deviceTransform();
    // For example, a pixel ratio of 1.5, or a scaled or fractionally offset painter, falls back to
    // direct drawing.
    if (ratio != std::floor(ratio) || transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy()))
        return false;
    const QSize size(int(std::ceil(block.document->textWidth())), int(std::ceil(block.document->size().height())));
    // For example, 486 × 300 at ratio 2 gives 972 × 600 × 4 = 2,332,800 bytes, under the 8 MiB
    // limit.
    const qsizetype bytes = qsizetype(size.width() * ratio) * qsizetype(size.height() * ratio) * 4;
    if (size.isEmpty() || bytes > largestPictureBytes)
        return false;
    const QRgb text = colours.color(QPalette::Text).rgba();
    const QRgb link = colours.color(QPalette::Link).rgba();
    const Picture *picture = m_pictures.object(block.serial);
    // A picture is redrawn when its size, ratio, text colour, link colour or background no longer
    // match.
    if (!picture || picture->size != size || picture->ratio != ratio || picture->text != text ||
        picture->link != link || picture->background != background.rgba()) {
        auto *drawn = new Picture{QPixmap(size * ratio), size, ratio, text, link, background.rgba()};
        drawn->pixmap.setDevicePixelRatio(ratio);
        // Drawn on the colour it will sit on, so that text is smoothed exactly as when drawn directly.
        drawn->pixmap.fill(background);
        QPainter onPicture(&drawn->pixmap);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = colours;
        block.document->documentLayout()->draw(&onPicture, context);
        onPicture.end();
        picture = drawn;
        // The cost is in KiB and at least 1; inserting under the same serial replaces the stale
        // picture.
        if (!m_pictures.insert(block.serial, drawn, qMax<qsizetype>(1, bytes / 1024)))
            return false; // over the budget on its own: nothing is kept, and the block is drawn directly
    }
    // The painter already sits at the text area's origin, so block.top places the copy.
    painter->drawPixmap(QPoint(0, block.top), picture->pixmap);
    return true;
}

void MessageRowDelegate::forgetPictures(const Layout &layout) const
{
    for (const Block &block : layout.blocks)
        m_pictures.remove(block.serial);
}
