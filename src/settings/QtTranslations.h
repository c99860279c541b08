#pragma once

#include "core/AppLanguage.h"

#include <QObject>

#include <memory>

class AppState;
class QTranslator;

// Qt's own texts (file dialog, message box buttons, the network's error messages) follow the
// interface language: Qt's Chinese translation is installed while Chinese is in force and removed
// for English. Applies the current language at once and again on every language change of the
// state.
class QtTranslations : public QObject
{
    Q_OBJECT

public:
    explicit QtTranslations(AppState *state, QObject *parent = nullptr);
    ~QtTranslations() override;

    // Whether Qt's Chinese texts are installed now (false also when the translation is missing).
    bool isChineseInstalled() const { return m_installed; }

    void apply(AppLanguage language);

private:
    std::unique_ptr<QTranslator> m_qtbase;
    bool m_installed = false;
};
