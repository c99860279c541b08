#pragma once

#include <QWidget>

class QPushButton;
class UpdateCheckFlow;

// The updates tab: the check button (disabled while a check runs) and its caption. The alert is
// shown by the sheet.
class UpdatesTabView : public QWidget
{
    Q_OBJECT

public:
    explicit UpdatesTabView(UpdateCheckFlow *flow, QWidget *parent = nullptr);

private:
    void refresh();

    UpdateCheckFlow *m_flow;
    QPushButton *m_checkButton;
};
