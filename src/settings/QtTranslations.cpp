/*
 * Installs Qt's own Chinese translation when Chinese is asked for and removes it otherwise.
 * m_installed records what is installed, so apply does nothing when the wanted state already
 * holds.
 */
#include "settings/QtTranslations.h"

#include "appstate/AppState.h"
#include "core/L.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

QtTranslations::QtTranslations(AppState *state, QObject *parent)
    : QObject(parent)
{
    apply(L::current);
    if (state)
        connect(state, &AppState::languageChanged, this, [this] { apply(L::current); });
}

QtTranslations::~QtTranslations()
{
    // Switching to English removes the translator from the application before m_qtbase, which owns
    // it, is destroyed.
    apply(AppLanguage::english);
}

void QtTranslations::apply(AppLanguage language)
{
    const bool wanted = language == AppLanguage::chinese;
    if (wanted == m_installed)
        return;
    if (!wanted) {
        QCoreApplication::removeTranslator(m_qtbase.get());
        m_installed = false;
        return;
    }
    // The translator is loaded once and kept for later switches. A failed load leaves m_installed
    // false, so the next Chinese request tries again.
    if (!m_qtbase) {
        auto translator = std::make_unique<QTranslator>();
        // Without the translation Qt simply stays English; that is no reason to bother the user.
        if (!translator->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return;
        m_qtbase = std::move(translator);
    }
    m_installed = QCoreApplication::installTranslator(m_qtbase.get());
}
