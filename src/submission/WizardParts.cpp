/*
 * Factory functions that build the step cards' widgets; texts tied to the interface language go
 * into the card's LanguageTexts, as phrases or as callbacks that set several widgets together.
 * StepCard forwards a language change to those bound texts first and then to its languageChanged
 * hook.
 */
#include "submission/WizardParts.h"

#include "look/IconLabel.h"
#include "look/UiStyle.h"
#include "submission/TitledValueLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WizardParts {

QLabel *heading(LanguageTexts &texts, LanguageTexts::Phrase text, QWidget *parent)
{
    QLabel *label = UiStyle::label(QString(), UiStyle::Text::title3, parent);
    label->setWordWrap(true);
    // The label is created empty, and the call on the card's LanguageTexts gives back the label it
    // receives.
    return texts.text(label, std::move(text));
}

IconLabel *note(LanguageTexts &texts, LanguageTexts::Phrase text, QWidget *parent)
{
    auto *label = new IconLabel(u"info.circle"_s, QString(), parent);
    UiStyle::apply(label, UiStyle::Text::caption);
    label->setSecondary(true);
    label->setWordWrap(true);
    return texts.text(label, std::move(text));
}

IconLabel *warning(const QString &symbol, QWidget *parent)
{
    auto *label = new IconLabel(symbol, QString(), parent);
    UiStyle::apply(label, UiStyle::Text::callout);
    label->setColour(UiStyle::orange(), true);
    label->setWordWrap(true);
    return label;
}

QWidget *busyRow(LanguageTexts &texts, LanguageTexts::Phrase text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *spinner = new QProgressBar(row);
    // A range of 0 to 0 turns QProgressBar into an indeterminate busy indicator.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 8);
    layout->addWidget(spinner);
    QLabel *label = UiStyle::label(QString(), UiStyle::Text::callout, row, true);
    // One callback sets both the visible text and the spinner's accessible name, so both follow a
    // language change together.
    texts.bind(label, [spinner, label, text] {
        label->setText(text());
        spinner->setAccessibleName(text());
    });
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

QPlainTextEdit *growingEditor(LanguageTexts &texts, LanguageTexts::Phrase placeholder, int minLines, int maxLines,
                              int minHeight, QWidget *parent)
{
    auto *editor = new QPlainTextEdit(parent);
    texts.bind(editor, [editor, placeholder] {
        editor->setPlaceholderText(placeholder());
        editor->setAccessibleName(placeholder());
    });
    editor->setTabChangesFocus(true);
    editor->setMaximumWidth(fieldMaxWidth);
    // The vertical policy is Fixed because fit sets the height itself.
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Counts visual lines: each block adds its laid-out line count, and an empty or unlaid block
    // still adds 1. For example, with a line spacing of 17, 3 lines, a frame width of 1 and a
    // document margin of 4, the height is 51 + 2 + 8 = 61, or minHeight if that is larger.
    auto fit = [editor, minLines, maxLines, minHeight] {
        const int lineHeight = editor->fontMetrics().lineSpacing();
        int lines = 0;
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
        // Clamping at maxLines stops the growth there, and the editor scrolls after that.
        lines = std::clamp(lines, minLines, maxLines);
        const int frame = 2 * editor->frameWidth() + int(editor->document()->documentMargin() * 2);
        editor->setFixedHeight(std::max(minHeight, lines * lineHeight + frame));
    };
    // The height is recomputed on every content change; the direct call sizes the editor before
    // any text is entered.
    QObject::connect(editor->document(), &QTextDocument::contentsChanged, editor, fit);
    fit();
    return editor;
}

QWidget *summaryRow(LanguageTexts &texts, LanguageTexts::Phrase title, const QString &symbol, TitledValueLabel **value,
                    QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new IconLabel(symbol, QString(), row);
    icon->setSecondary(true);
    icon->setIconSize(18);
    icon->setFixedWidth(20);
    // Top alignment keeps the icon beside the title when the value wraps onto several lines.
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    QLabel *titleLabel = UiStyle::label(QString(), UiStyle::Text::subheadline, row);
    QFont font = titleLabel->font();
    font.setWeight(QFont::DemiBold);
    titleLabel->setFont(font);
    column->addWidget(titleLabel);
    auto *detail = new TitledValueLabel(QString(), row);
    UiStyle::apply(detail, UiStyle::Text::callout);
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The same callback gives the title to the visible label and to the value label, so the
    // value's accessible name follows the language too.
    texts.bind(titleLabel, [titleLabel, detail, title] {
        titleLabel->setText(title());
        detail->setTitle(title());
    });
    column->addWidget(detail);
    layout->addLayout(column, 1);
    *value = detail;
    return row;
}

void setTextIfDifferent(QPlainTextEdit *editor, const QString &text)
{
    if (editor->toPlainText() != text)
        editor->setPlainText(text);
}

} // namespace WizardParts

StepCard::StepCard(QWidget *parent)
    : CardContainer(parent)
{}

void StepCard::changeEvent(QEvent *event)
{
    CardContainer::changeEvent(event);
    // Bound texts are retranslated before languageChanged runs, so texts a card composes itself
    // can use the new phrases.
    if (event->type() == QEvent::LanguageChange) {
        m_texts.retranslate();
        languageChanged();
    }
}
