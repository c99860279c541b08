/*
 * Builds the strip that starts, follows and recovers amendment drafting. The Draft button gathers
 * either the several selected findings or every finding the list shows, and hands them with the
 * contract text to AmendmentsViewModel::draft. refresh rebuilds every label, visibility and the
 * progress bar from the two view models. It runs on each draftingChanged, rowsChanged, selection
 * change and language change, so the bar keeps no drafting state of its own. Both view models are
 * held by QPointer, and each handler returns early once either of them is gone.
 */
#include "findingsview/AmendmentDraftBar.h"

#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/FindingsViewModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

AmendmentDraftBar::AmendmentDraftBar(AmendmentsViewModel &amendments, FindingsViewModel &findings, QWidget *parent)
    : QWidget(parent)
    , m_amendments(&amendments)
    , m_findings(&findings)
    , m_draft(new QPushButton(this))
    , m_busy(new QProgressBar(this))
    , m_status(UiStyle::wrappingLabel(QString(), UiStyle::Text::caption, this, true))
    , m_cancel(new QPushButton(this))
    , m_retry(new QPushButton(this))
{
    setObjectName(u"amendmentDraftBar"_s);
    m_draft->setObjectName(u"draftAmendmentsButton"_s);
    m_draft->setIcon(Icons::icon(u"sparkle"_s, QPalette::ButtonText));
    m_busy->setObjectName(u"draftProgressBar"_s);
    m_busy->setMaximumWidth(120);
    m_busy->setTextVisible(false);
    m_status->setObjectName(u"draftStatusLabel"_s);
    m_cancel->setObjectName(u"cancelDraftButton"_s);
    // m_texts keeps each text pair so that changeEvent can reset these fixed captions when the
    // language changes; texts that carry counts are set in refresh instead.
    m_texts.text(m_cancel, {u"取消"_s, u"Cancel"_s});
    m_retry->setObjectName(u"retryDraftsButton"_s);
    m_texts.text(m_retry, {u"重试"_s, u"Retry"_s});

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // At the right of the findings' counts: what drafting is doing or did, then the button.
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_status, 1);
    row->addWidget(m_busy);
    row->addWidget(m_cancel);
    row->addWidget(m_retry);
    row->addWidget(m_draft);

    // The selection and the visible rows are both indexes into rows(). Two or more selected
    // findings draft just those findings; a single selected row only marks the finding being read,
    // so the whole filtered list is drafted.
    connect(m_draft, &QPushButton::clicked, this, [this] {
        if (!m_amendments || !m_findings)
            return;
        QList<FindingRow> listed;
        for (const int index : m_selection.size() > 1 ? m_selection : m_findings->visibleRows())
            listed.append(m_findings->rows()[index]);
        m_amendments->draft(listed, m_findings->contractText());
    });
    // Using amendments as the context object drops these connections if that view model is
    // destroyed.
    connect(m_cancel, &QPushButton::clicked, &amendments, &AmendmentsViewModel::cancelDraft);
    connect(m_retry, &QPushButton::clicked, &amendments, &AmendmentsViewModel::retryFailedDrafts);
    connect(&amendments, &AmendmentsViewModel::draftingChanged, this, &AmendmentDraftBar::refresh);
    connect(&findings, &FindingsViewModel::rowsChanged, this, &AmendmentDraftBar::refresh);
    refresh();
}

void AmendmentDraftBar::setSelection(const QList<int> &rows)
{
    m_selection = rows;
    refresh();
}

void AmendmentDraftBar::refresh()
{
    if (!m_amendments || !m_findings)
        return;
    const bool selected = m_selection.size() > 1;
    m_draft->setText(selected ? L::text(u"起草所选修改（%1）"_s, u"Draft Selected (%1)"_s).arg(m_selection.size())
                              : L::text(u"起草修改"_s, u"Draft Amendments"_s));
    m_draft->setToolTip(selected ? L::text(u"请模型为所选的问题起草修改后的条款"_s,
                                           u"Ask the model to redraft the passages of the findings selected"_s)
                                 : L::text(u"请模型为列表中的问题起草修改后的条款"_s,
                                           u"Ask the model to redraft the passages of the findings listed"_s));
    const bool drafting = m_amendments->isDrafting();
    // The button is disabled while a run is going, so a second draft cannot start over it, and
    // also when there is no contract or the filters leave nothing listed.
    m_draft->setEnabled(!drafting && m_findings->hasContract() && !m_findings->visibleRows().isEmpty());
    m_busy->setVisible(drafting);
    m_cancel->setVisible(drafting);
    m_retry->setVisible(!drafting && m_amendments->hasFailedDrafts());
    // Qt draws a 0..0 range as a busy indicator, so the maximum is kept at 1 or more and a run
    // with no requests shows an empty bar.
    m_busy->setRange(0, qMax(1, m_amendments->draftRequestsTotal()));
    m_busy->setValue(m_amendments->draftRequestsDone());
    // The count names the request in progress: with 2 of 5 done it reads "3 of 5". Outside a run,
    // the label shows the note the view model keeps about the last run.
    const QString status = drafting ? L::text(u"正在起草修改（%1/%2）…"_s, u"Drafting amendments (%1 of %2)…"_s)
                                          .arg(m_amendments->draftRequestsDone() + 1)
                                          .arg(m_amendments->draftRequestsTotal())
                                    : m_amendments->draftNote();
    m_status->setText(status);
    m_status->setAccessibleName(status);
    m_busy->setAccessibleName(status);
}

void AmendmentDraftBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_texts.retranslate();
        refresh();
    }
}
