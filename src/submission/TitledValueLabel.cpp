/*
 * Keeps a plain-text label's accessible name built from its title and value, rebuilding it
 * whenever either one is set.
 */
#include "submission/TitledValueLabel.h"

#include "core/L.h"

using namespace Qt::StringLiterals;

TitledValueLabel::TitledValueLabel(const QString &title, QWidget *parent)
    : QLabel(parent)
    , m_title(title)
{
    setTextFormat(Qt::PlainText);
    refreshAccessibleName();
}

void TitledValueLabel::setTitle(const QString &title)
{
    m_title = title;
    refreshAccessibleName();
}

void TitledValueLabel::setValue(const QString &value)
{
    setText(value);
    refreshAccessibleName();
}

void TitledValueLabel::refreshAccessibleName()
{
    // An empty value leaves only the title; otherwise the title, a separator for the interface
    // language, and the value.
    setAccessibleName(text().isEmpty() ? m_title : m_title + L::text(u"："_s, u": "_s) + text());
}
