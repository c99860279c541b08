/*
 * Shows the contract in a read-only plain text edit whose positions match those of the contract
 * string. Findings are overlaid as extra selections, and plain clicks are reported as contract
 * positions. displayText swaps the characters the document would merge or treat as structure for
 * replacements of the same count. setContract loads that text and clears the marks, setMarks tints
 * ranges in it, and reveal and clicked use the same offsets, so callers pass raw contract
 * positions straight through.
 */
#include "findingsview/ContractTextView.h"

#include "findings/FindingTexts.h"
#include "findingsview/FindingColours.h"
#include "look/UiStyle.h"

#include <QMouseEvent>
#include <QTextCursor>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The block breaks and frame marks QTextDocument makes of characters; each is replaced by one
// character so that positions do not move.
constexpr char16_t beginningOfFrame = 0xFDD0;
constexpr char16_t endOfFrame = 0xFDD1;

} // namespace

ContractTextView::ContractTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    UiStyle::apply(this, UiStyle::Text::body);
    document()->setDocumentMargin(12);
}

QString ContractTextView::displayText(const QString &text)
{
    QString shown = text;
    // Pairs are replaced before lone \r, so "a\r\nb" becomes "a \nb", still four units, rather
    // than two line breaks.
    shown.replace(u"\r\n"_s, u" \n"_s);
    shown.replace(u'\r', u'\n');
    shown.replace(QChar(beginningOfFrame), u' ');
    shown.replace(QChar(endOfFrame), u' ');
    return shown;
}

void ContractTextView::setContract(const QString &text)
{
    // Checking sizes first skips the full comparison for most changed texts; an unchanged text
    // keeps its marks and its scroll position.
    if (text.size() == m_text.size() && text == m_text)
        return;
    m_text = text;
    // The old marks refer to positions in the previous text, so they are dropped before the new
    // text loads.
    setExtraSelections({});
    setPlainText(displayText(text));
}

void ContractTextView::setMarks(const QList<Mark> &marks)
{
    // characterCount includes the document's closing paragraph separator, so end is the length of
    // the shown text. For "abc" it is 3: a mark from 2 of length 5 is cut to 2..3, and a mark
    // starting at 3 is skipped.
    const int end = document()->characterCount() - 1;
    // A light tint disappears on a dark page sooner than on a white one.
    const qreal light = UiStyle::isDark(palette()) ? 0.24 : 0.14;
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(marks.size());
    // The current mark goes last so that it is drawn over any mark it overlaps.
    for (bool current : {false, true}) {
        for (const Mark &mark : marks) {
            if (mark.current != current || mark.length <= 0 || mark.start >= end)
                continue;
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(document());
            selection.cursor.setPosition(int(mark.start));
            selection.cursor.setPosition(int(qMin<qsizetype>(mark.start + mark.length, end)), QTextCursor::KeepAnchor);
            QColor tint = FindingColours::level(mark.level);
            tint.setAlphaF(mark.current ? 0.42 : light);
            selection.format.setBackground(tint);
            if (mark.current) {
                selection.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
                selection.format.setUnderlineColor(FindingColours::level(mark.level));
            } else if (mark.approximate) {
                selection.format.setUnderlineStyle(QTextCharFormat::DotLine);
                selection.format.setUnderlineColor(FindingColours::level(mark.level));
            }
            selections.append(selection);
        }
    }
    setExtraSelections(selections);
}

void ContractTextView::reveal(qsizetype position)
{
    QTextCursor cursor(document());
    const qsizetype last = document()->characterCount() - 1;
    // Positions out of range are clamped to the text, so the view scrolls to its start or end
    // instead.
    cursor.setPosition(int(std::clamp<qsizetype>(position, 0, last)));
    setTextCursor(cursor);
    centerCursor();
}

void ContractTextView::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position().toPoint();
    QPlainTextEdit::mousePressEvent(event);
}

void ContractTextView::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    // A press and release more than 4 pixels apart (Manhattan distance) counts as a drag, not a
    // click.
    if ((event->position().toPoint() - m_pressedAt).manhattanLength() > 4)
        return;
    // The character under the pointer, not the nearest gap between characters.
    const QPoint at = event->position().toPoint();
    QTextCursor cursor = cursorForPosition(at);
    const QRect before = cursorRect(cursor);
    // cursorForPosition returns the nearest gap between characters; if the pointer lies left of
    // that gap, it was over the previous character. Clicking the right half of the character at 5
    // gives gap 6, so 5 is reported.
    if (cursor.position() > 0 && at.x() < before.left())
        cursor.movePosition(QTextCursor::PreviousCharacter);
    Q_EMIT clicked(cursor.position());
}
