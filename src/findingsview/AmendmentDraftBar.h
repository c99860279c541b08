#pragma once

#include "look/LanguageTexts.h"

#include <QPointer>
#include <QWidget>

class AmendmentsViewModel;
class FindingsViewModel;
class QLabel;
class QProgressBar;
class QPushButton;

// Above the findings: "起草修改" asks the review model to draft amendments for the findings the
// list shows (the filters choose which), or "起草所选修改（n）" for the rows selected when there are
// several; then the drafting's progress with Cancel, and what it came to, with Retry when a request
// failed.
class AmendmentDraftBar : public QWidget
{
    Q_OBJECT
public:
    AmendmentDraftBar(AmendmentsViewModel &amendments, FindingsViewModel &findings, QWidget *parent = nullptr);

    // The findings selected in the list (indexes into the view model's rows): two or more are
    // what is drafted; one is only the finding being read.
    void setSelection(const QList<int> &rows);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QPointer<AmendmentsViewModel> m_amendments;
    QPointer<FindingsViewModel> m_findings;
    LanguageTexts m_texts;
    QPushButton *m_draft;
    QProgressBar *m_busy;
    QLabel *m_status;
    QPushButton *m_cancel;
    QPushButton *m_retry;
    QList<int> m_selection;
};
