#pragma once

#include "look/CardContainer.h"
#include "look/LanguageTexts.h"

#include <QString>

class IconLabel;
class QLabel;
class QPlainTextEdit;
class TitledValueLabel;

// The pieces the wizard's step cards are made of. Texts that follow the interface language are
// bound to the card's LanguageTexts.
namespace WizardParts {

inline constexpr int fieldMaxWidth = 520;

QLabel *heading(LanguageTexts &texts, LanguageTexts::Phrase text, QWidget *parent);
IconLabel *note(LanguageTexts &texts, LanguageTexts::Phrase text, QWidget *parent);
// An orange warning whose text the card sets.
IconLabel *warning(const QString &symbol, QWidget *parent);
// A small busy indicator with its text, 8 pixels apart.
QWidget *busyRow(LanguageTexts &texts, LanguageTexts::Phrase text, QWidget *parent);
// A multi-line field that grows with its text from minLines to maxLines, then scrolls.
QPlainTextEdit *growingEditor(LanguageTexts &texts, LanguageTexts::Phrase placeholder, int minLines, int maxLines,
                              int minHeight, QWidget *parent);
// An icon, a title and the value under it (the confirm step's rows).
QWidget *summaryRow(LanguageTexts &texts, LanguageTexts::Phrase title, const QString &symbol, TitledValueLabel **value,
                    QWidget *parent);
// Sets an editor's text only when it differs, so the cursor stays where the user has it.
void setTextIfDifferent(QPlainTextEdit *editor, const QString &text);

} // namespace WizardParts

// A wizard step's card: re-labels itself when the interface language changes.
class StepCard : public CardContainer
{
    Q_OBJECT
public:
    explicit StepCard(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    // After the bound texts: for texts the card composes itself.
    virtual void languageChanged() {}

    LanguageTexts m_texts;
};
