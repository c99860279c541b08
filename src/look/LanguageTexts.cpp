/*
 * Keeps text-setting callbacks and runs them again on retranslate. TranslatedWidget triggers that
 * from its own LanguageChange event.
 */
#include "look/LanguageTexts.h"

#include <QEvent>

#include <algorithm>

void LanguageTexts::bind(QObject *target, std::function<void()> apply)
{
    apply();
    m_bindings.push_back({target, std::move(apply)});
}

void LanguageTexts::retranslate()
{
    // Bindings whose target was destroyed are removed first, so their callbacks, which hold the
    // raw widget pointer, never run on a deleted widget.
    std::erase_if(m_bindings, [](const Binding &binding) { return binding.target.isNull(); });
    for (const Binding &binding : m_bindings)
        binding.apply();
}

TranslatedWidget::TranslatedWidget(QWidget *parent)
    : QWidget(parent)
{}

void TranslatedWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_texts.retranslate();
}
