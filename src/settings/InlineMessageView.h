#pragma once

#include <QFrame>

class IconLabel;
class SettingsViewModel;

// The sheet's message box: a green tick for a saved change, a red warning for an error. Hidden
// while the view model has no message.
class InlineMessageView : public QFrame
{
    Q_OBJECT

public:
    explicit InlineMessageView(SettingsViewModel *model, QWidget *parent = nullptr);

private:
    void refresh();

    SettingsViewModel *m_model;
    IconLabel *m_message;
};
