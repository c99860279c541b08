#pragma once

#include "workflow/ResultTabs.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What a result tab shows while its stage has no answer: the stage waiting, running (with the time
// so far) or failed, with its failure text and "Retry this stage"; one quiet line above the text
// while that is being written. The results view feeds it the stage's progress and refreshes it
// every second while it runs.
class StageStatusView : public QWidget
{
    Q_OBJECT
public:
    StageStatusView(ResultTab tab, QWidget *parent = nullptr);

    void setProgress(const StageProgress &progress);
    // Re-reads the texts (the time so far, the interface language).
    void refresh();

Q_SIGNALS:
    void retryRequested();

private:
    void setCompact(bool compact);

    ResultTab m_tab;
    bool m_compact = false;
    QVBoxLayout *m_column = nullptr;
    StageProgress m_progress;
    QString m_shownSymbol;
    QLabel *m_icon;
    QLabel *m_headline;
    QLabel *m_detail;
    QPushButton *m_retry;
};
