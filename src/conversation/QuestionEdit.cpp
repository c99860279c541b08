/*
 * A question field that grows with its laid-out line count, clamped to one to five lines, and that
 * turns a plain Return into the submitted signal.
 */
#include "conversation/QuestionEdit.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace {
constexpr int maxVisibleLines = 5;
}

QuestionEdit::QuestionEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each edit asks the layout for a new sizeHint, so the field still grows and shrinks under its
    // fixed vertical policy.
    connect(this, &QPlainTextEdit::textChanged, this, &QWidget::updateGeometry);
}

int QuestionEdit::heightForLines(int lines) const
{
    const int frame = 2 * frameWidth() + int(2 * document()->documentMargin());
    return lines * fontMetrics().lineSpacing() + frame + 2;
}

QSize QuestionEdit::sizeHint() const
{
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    return {QPlainTextEdit::sizeHint().width(), heightForLines(qBound(1, lines, maxVisibleLines))};
}

QSize QuestionEdit::minimumSizeHint() const
{
    return {80, heightForLines(1)};
}

void QuestionEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        event->accept();
        return;
    }
    // Shift+Return or Shift+Enter inserts the newline here instead of passing the key to the base
    // handler.
    if (enter) {
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
