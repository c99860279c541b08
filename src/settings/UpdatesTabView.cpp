/*
 * Builds the updates tab: a heading, a check button and a caption, with the button kept in step
 * with the UpdateCheckFlow. A click starts the flow's check. Each changed() from the flow makes
 * refresh show "Checking..." and disable the button while a check runs. When the check ends, it
 * restores the label and enables the button.
 */
#include "settings/UpdatesTabView.h"

#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "settings/UpdateCheckFlow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UpdatesTabView::UpdatesTabView(UpdateCheckFlow *flow, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_checkButton(new QPushButton(this))
{
    setObjectName(u"updatesTab"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(
        UiStyle::wrappingLabel(L::text(u"检查更新"_s, u"Check for Updates"_s), UiStyle::Text::headline, this));

    m_checkButton->setObjectName(u"checkForUpdatesButton"_s);
    // With auto-default off, the button does not become the dialog's default when focused, so
    // Enter cannot start a check by accident.
    m_checkButton->setAutoDefault(false);
    m_checkButton->setIcon(Icons::icon(u"arrow.clockwise"_s, QPalette::ButtonText));
    column->addWidget(m_checkButton, 0, Qt::AlignLeft);
    // The flow is the connection's context, so clicks stop reaching it once the flow is destroyed.
    connect(m_checkButton, &QPushButton::clicked, m_flow, [this] { m_flow->checkForUpdate(); });

    column->addWidget(UiStyle::wrappingLabel(
        L::text(u"保持应用最新以获得最新的模型兼容性与修复。"_s, u"Stay updated for compatibility and fixes."_s),
        UiStyle::Text::caption, this, true));
    column->addStretch(1);

    connect(m_flow, &UpdateCheckFlow::changed, this, &UpdatesTabView::refresh);
    refresh();
}

void UpdatesTabView::refresh()
{
    // The same flag drives the text and the enabled state, so a disabled button always reads
    // "Checking...".
    const bool checking = m_flow->isCheckingUpdate();
    m_checkButton->setText(checking ? L::text(u"检查中..."_s, u"Checking..."_s)
                                    : L::text(u"检查更新"_s, u"Check for Updates"_s));
    m_checkButton->setEnabled(!checking);
}
