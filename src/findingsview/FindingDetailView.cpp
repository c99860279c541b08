/*
 * Shows one finding in full below the table. The pane holds a title, a meta line, and three
 * heading-and-text pairs for the quote, the reason and the suggestion, all as selectable wrapping
 * labels. showFinding fills every label from a FindingRow, or switches to a prompt state when
 * given nullptr. The constructor ends in that prompt state, so the pane starts with an instruction
 * rather than empty labels.
 */
#include "findingsview/FindingDetailView.h"

#include "core/L.h"
#include "findings/FindingTexts.h"
#include "look/UiStyle.h"
#include "workflow/FindingsViewModel.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each label is created empty and word-wrapped, with mouse selection so its text can be copied.
QLabel *textLabel(UiStyle::Text style, QWidget *parent, bool secondary, const QString &name)
{
    QLabel *label = UiStyle::label(QString(), style, parent, secondary);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

FindingDetailView::FindingDetailView(QWidget *parent)
    : QWidget(parent)
    , m_title(textLabel(UiStyle::Text::headline, this, false, u"findingDetailTitle"_s))
    , m_meta(textLabel(UiStyle::Text::caption, this, true, u"findingDetailMeta"_s))
    , m_quoteHeading(textLabel(UiStyle::Text::caption, this, true, u"findingDetailQuoteHeading"_s))
    , m_quote(textLabel(UiStyle::Text::body, this, false, u"findingDetailQuote"_s))
    , m_reasonHeading(textLabel(UiStyle::Text::caption, this, true, u"findingDetailReasonHeading"_s))
    , m_reason(textLabel(UiStyle::Text::body, this, false, u"findingDetailReason"_s))
    , m_suggestionHeading(textLabel(UiStyle::Text::caption, this, true, u"findingDetailSuggestionHeading"_s))
    , m_suggestion(textLabel(UiStyle::Text::body, this, false, u"findingDetailSuggestion"_s))
{
    setObjectName(u"findingDetail"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(m_title);
    layout->addWidget(m_meta);
    // Each heading is followed by its own body label, with 6 pixels of space before the pair.
    for (QLabel *heading : {m_quoteHeading, m_reasonHeading, m_suggestionHeading}) {
        layout->addSpacing(6);
        layout->addWidget(heading);
        layout->addWidget(heading == m_quoteHeading ? m_quote : heading == m_reasonHeading ? m_reason : m_suggestion);
    }
    showFinding(nullptr, true);
}

void FindingDetailView::showFinding(const FindingRow *row, bool hasContract)
{
    // When nothing is selected, every label except the title is hidden, and the title is reused
    // for the prompt.
    const QList<QWidget *> details{m_meta,   m_quoteHeading,      m_quote,     m_reasonHeading,
                                   m_reason, m_suggestionHeading, m_suggestion};
    for (QWidget *detail : details)
        detail->setVisible(row != nullptr);
    if (!row) {
        m_title->setText(L::text(u"选择一项问题，查看详情并在合同中找到它。"_s,
                                 u"Select a finding to read it in full and find it in the contract."_s));
        // The prompt changes the title's font and colour, so the branch below must set them back
        // to headline and window text before showing a finding.
        m_title->setFont(UiStyle::font(UiStyle::Text::callout));
        m_title->setForegroundRole(QPalette::PlaceholderText);
        return;
    }
    const Finding &finding = row->finding;
    const QString none = L::text(u"（未填写）"_s, u"(none given)"_s);
    m_title->setFont(UiStyle::font(UiStyle::Text::headline));
    m_title->setForegroundRole(QPalette::WindowText);
    m_title->setText(finding.type.isEmpty() ? L::text(u"未注明类型"_s, u"No type given"_s) : finding.type);
    // The meta line joins level, audit stage, number and location status with " · ". Without a
    // contract, the last part is the text that says there is nothing to locate in, not a quote
    // status.
    m_meta->setText(
        QStringList{FindingTexts::level(finding.level), FindingTexts::stage(finding.stage),
                    L::text(u"第 %1 项"_s, u"No. %1"_s).arg(finding.number),
                    hasContract ? FindingTexts::status(row->location.status) : FindingTexts::statusWithoutContract()}
            .join(u" · "_s));
    m_quoteHeading->setText(L::text(u"原文表述"_s, u"Original text"_s));
    // Empty fields show "(none given)" rather than nothing under their heading.
    m_quote->setText(finding.quoteCell.isEmpty() ? none : finding.quoteCell);
    m_reasonHeading->setText(L::text(u"风险原因"_s, u"Risk reason"_s));
    m_reason->setText(finding.reason.isEmpty() ? none : finding.reason);
    m_suggestionHeading->setText(L::text(u"修订建议"_s, u"Suggested amendment"_s));
    m_suggestion->setText(finding.suggestion.isEmpty() ? none : finding.suggestion);
}
