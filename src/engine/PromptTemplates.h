#pragma once

#include "core/AppLanguage.h"
#include "core/Records.h"
#include "engine/AmendmentDrafts.h"

#include <QHash>
#include <QString>

// Every text the application sends to the language model, apart from the review system prompt.
// The fixed pieces are UTF-8 files under src/engine/prompts/, compiled into the ":/prompts"
// resource and read once when the catalogue is built; prompts are assembled by plain
// concatenation, so nothing inserted (contract text, stance, requirements) is escaped or changed
// apart from the trimming described below.
class PromptTemplates
{
public:
    PromptTemplates(); // reads every piece once

    // Flowchart prompt: opening, document text, closing.
    QString mermaid(const QString &documentText, AppLanguage language) const;
    // The flowchart's repair round: an instruction of ours, the parser's error, the code that did
    // not parse in a mermaid fence. Asks for the corrected code only.
    QString flowchartRepair(const QString &code, const QString &parserError, AppLanguage language) const;
    // Contract overview prompt: opening, document text, closing.
    QString contractOverview(const QString &documentText, AppLanguage language) const;

    // The three audits share the role opening and middle. The review position and the additional
    // requirements are trimmed of white space and line breaks at both ends; empty requirements are
    // replaced by additionalRequirementsPlaceholder(language).
    QString foundationAudit(const QString &documentText, const QString &reviewPosition,
                            const QString &additionalRequirements, AppLanguage language) const;
    QString businessAudit(const QString &documentText, const QString &reviewPosition,
                          const QString &additionalRequirements, AppLanguage language) const;
    QString legalAudit(const QString &documentText, const QString &reviewPosition,
                       const QString &additionalRequirements, AppLanguage language) const;

    // The playbook check: the trimmed stance, the playbook's rules numbered in order (topic, our
    // position, what we can accept and never accept when said, the default level), the document,
    // and the table asked for (序号 | 审核要点 | 合同约定（原文）| 符合情况 | 风险等级 | 修改建议, the
    // status one of 符合 / 偏离 / 缺失; in English Meets / Deviates / Missing).
    QString playbookCheck(const QString &documentText, const QString &reviewPosition, const Playbook &playbook,
                          AppLanguage language) const;
    // The rules as that prompt lists them.
    static QString playbookRules(const Playbook &playbook, AppLanguage language);

    // Summary prompt: opening, document text, middle, detailed findings, stance lead-in, trimmed
    // review position, closing.
    QString auditSummary(const QString &documentText, const QString &detailedFindings, const QString &reviewPosition,
                         AppLanguage language) const;

    // Amendments for findings: an instruction of ours with the trimmed stance, the findings
    // numbered with their passage, issue, reason and suggestion, and the answer's form (a JSON
    // array of {"id", "replacement"}).
    QString amendmentDraft(const QList<AmendmentDrafts::Item> &items, const QString &reviewPosition,
                           AppLanguage language) const;

    // The contract text as the model is given it: text recognised from a scanned copy (OCR)
    // is preceded by one sentence saying so, so that the model does not report misread
    // characters as drafting errors without saying they may be recognition errors.
    QString contractForModel(const QString &contractText, bool textRecognised, AppLanguage language) const;

    // "No additional review requirements" / "无额外审核要求".
    static QString additionalRequirementsPlaceholder(AppLanguage language);

    // Chat system message: the Chinese chat system opening followed by the context, whatever the
    // interface language.
    QString chatSystemMessage(const QString &chatContext) const;

    // The connection-test prompt (Chinese only).
    QString connectionTestPrompt() const;

private:
    QString piece(const QString &name) const;
    // Role opening, position, role middle, requirements, <kind>_leadin, document, <kind>_closing.
    QString audit(const QString &kind, const QString &documentText, const QString &reviewPosition,
                  const QString &additionalRequirements, AppLanguage language) const;

    QHash<QString, QString> m_pieces;
};
