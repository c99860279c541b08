/*
 * Puts one radio button per application language in a tinted box and keeps the button group and
 * the view model in step both ways. A pick goes to the model through idToggled. Each model change
 * runs refresh, which checks the button that matches the model's language.
 */
#include "settings/LanguageTabView.h"

#include "core/AppLanguage.h"
#include "core/L.h"
#include "look/Surfaces.h"
#include "look/UiStyle.h"
#include "settings/SettingsViewModel.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LanguageTabView::LanguageTabView(SettingsViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_choices(new QButtonGroup(this))
{
    setObjectName(u"languageTab"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);

    QFrame *box = Surfaces::tintedBox(u"languageBox"_s, UiStyle::grey(), 0.08, 10, this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    const QString title = L::text(u"界面语言"_s, u"Interface Language"_s);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *label = new QLabel(title, box);
    row->addWidget(label);
    for (const AppLanguage language : AppLanguages::all()) {
        auto *choice = new QRadioButton(AppLanguages::displayName(language), box);
        choice->setObjectName(u"languageChoice-"_s + AppLanguages::rawValue(language));
        // The button id is the language's enum value as an int. The toggled handler and refresh
        // both use it to map between buttons and languages.
        m_choices->addButton(choice, int(language));
        row->addWidget(choice);
    }
    row->addStretch(1);
    // The label's buddy is the first button; value(0) yields null if there are no languages.
    label->setBuddy(m_choices->buttons().value(0));
    column->addLayout(row);
    column->addWidget(
        UiStyle::wrappingLabel(L::text(u"选择后点击保存生效。"_s, u"Choose language and click Save to apply."_s),
                               UiStyle::Text::caption, box, true));

    outer->addWidget(box);
    outer->addStretch(1);

    connect(m_choices, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // idToggled fires for the button turned off as well as for the one turned on. Only the
        // checked one sets the language.
        if (checked)
            m_model->setLanguage(AppLanguage(id));
    });
    connect(m_model, &SettingsViewModel::changed, this, &LanguageTabView::refresh);
    refresh();
}

void LanguageTabView::refresh()
{
    QAbstractButton *current = m_choices->button(int(m_model->language()));
    // Nothing happens if no button matches the model's language or if it is already checked.
    if (current && !current->isChecked()) {
        // Blocking the group's signals keeps a model-driven check from coming back through
        // idToggled into setLanguage.
        const QSignalBlocker blocker(m_choices);
        current->setChecked(true);
    }
}
