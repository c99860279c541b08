/*
 * Binds the stance editor to the view model's reviewPosition in both directions, with a flag that
 * stops the update from echoing back.
 */
#include "submission/PositionStepCard.h"

#include "look/IconLabel.h"
#include "workflow/ReviewViewModel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace WizardParts;

PositionStepCard::PositionStepCard(ReviewViewModel *model, QWidget *parent)
    : StepCard(parent)
    , m_model(model)
{
    setObjectName(u"positionStepCard"_s);
    QVBoxLayout *items = contentLayout();
    items->setSpacing(14);
    items->addWidget(heading(m_texts, {u"审核立场"_s, u"Review Stance"_s}, this));
    m_position = growingEditor(
        m_texts, {u"例如: 作为甲方、乙方、法务顾问..."_s, u"e.g., As Party A, Party B, Legal Advisor..."_s}, 3, 6, 0,
        this);
    m_position->setObjectName(u"reviewPositionField"_s);
    // An edit is pushed to the model only when the text differs. m_syncing is raised around the
    // write, so if reviewPositionChanged is emitted during setReviewPosition, the handler below
    // does not write the same text back into the editor being typed in.
    connect(m_position, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_model || m_model->reviewPosition() == m_position->toPlainText())
            return;
        m_syncing = true;
        m_model->setReviewPosition(m_position->toPlainText());
        m_syncing = false;
    });
    items->addWidget(m_position);
    items->addWidget(note(m_texts,
                          {u"审核立场会作为提示词的一部分传递给所有子任务。"_s,
                           u"Review stance will be included in all subtask prompts."_s},
                          this));
    if (m_model) {
        connect(m_model, &ReviewViewModel::reviewPositionChanged, this, [this] {
            if (!m_syncing)
                setTextIfDifferent(m_position, m_model->reviewPosition());
        });
        // Fills the editor once with the model's current stance; later model changes arrive
        // through the connection above.
        setTextIfDifferent(m_position, m_model->reviewPosition());
    }
}
