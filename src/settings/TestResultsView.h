#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

class QVBoxLayout;
class SettingsViewModel;

// The results of the last connection test: a heading and one row per tested model, in order.
// Hidden while there are none.
class TestResultsView : public QWidget
{
    Q_OBJECT

public:
    explicit TestResultsView(SettingsViewModel *model, QWidget *parent = nullptr);

private:
    void refresh();

    SettingsViewModel *m_model;
    QVBoxLayout *m_rows;
    QList<QUuid> m_shown;
};
