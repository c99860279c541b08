#pragma once

#include <QWidget>

class QButtonGroup;
class SettingsViewModel;

// The language tab: the interface language picker; the choice applies when saved.
class LanguageTabView : public QWidget
{
    Q_OBJECT

public:
    explicit LanguageTabView(SettingsViewModel *model, QWidget *parent = nullptr);

private:
    void refresh();

    SettingsViewModel *m_model;
    QButtonGroup *m_choices;
};
