/*
 * Reads every prompt piece from the compiled resources into a name-keyed map once, then builds
 * each prompt by joining pieces with the caller's text. A piece is looked up by its name plus a
 * language suffix, so the Chinese mermaid opening is the key "mermaid_opening_zh". A piece that
 * cannot be found reads as an empty string rather than an error, and the prompt is assembled
 * without it. Only the caller's own inputs are trimmed; the pieces and the document text are
 * joined exactly as they are.
 */
#include "engine/PromptTemplates.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Every language other than English selects the "_zh" pieces.
QString suffix(AppLanguage language)
{
    return language == AppLanguage::english ? u"_en"_s : u"_zh"_s;
}

} // namespace

PromptTemplates::PromptTemplates()
{
    // Each piece is stored exactly, including leading or trailing line breaks; files are named
    // <piece>_<en|zh>.txt.
    QDirIterator it(u":/prompts"_s, QDir::Files);
    // Without the Subdirectories flag, the iterator lists only the top level of ":/prompts", so
    // files in subfolders are never loaded.
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that fails to open is skipped, and its piece later reads as empty.
        // completeBaseName drops only the last suffix, so "role_opening_en.txt" is stored as
        // "role_opening_en".
        if (file.open(QIODevice::ReadOnly))
            m_pieces.insert(QFileInfo(path).completeBaseName(), QString::fromUtf8(file.readAll()));
    }
}

QString PromptTemplates::contractForModel(const QString &contractText, bool textRecognised, AppLanguage language) const
{
    // Text that was not recognised from a scan goes to the model unchanged. For OCR text the note
    // is prepended with no separator, so any line break must be part of the note piece itself.
    if (!textRecognised)
        return contractText;
    return piece(u"recognised_text_note"_s + suffix(language)) + contractText;
}

QString PromptTemplates::piece(const QString &name) const
{
    // QHash::value returns an empty QString for a name that is not in the map.
    return m_pieces.value(name);
}

QString PromptTemplates::mermaid(const QString &documentText, AppLanguage language) const
{
    const QString s = suffix(language);
    return piece(u"mermaid_opening"_s + s) + documentText + piece(u"mermaid_closing"_s + s);
}

QString PromptTemplates::flowchartRepair(const QString &code, const QString &parserError, AppLanguage language) const
{
    const QString s = suffix(language);
    // The error and the code are trimmed but the surrounding pieces are not; for example, code "\n
    // graph TD\n" is inserted as "graph TD".
    return piece(u"flowchart_repair_opening"_s + s) + parserError.trimmed() + piece(u"flowchart_repair_middle"_s + s) +
           code.trimmed() + piece(u"flowchart_repair_closing"_s + s);
}

QString PromptTemplates::amendmentDraft(const QList<AmendmentDrafts::Item> &items, const QString &reviewPosition,
                                        AppLanguage language) const
{
    const QString s = suffix(language);
    const bool english = language == AppLanguage::english;
    QString findings;
    for (const AmendmentDrafts::Item &item : items) {
        // Each finding starts on its own line with its id in brackets. For id 7 in English this
        // gives "\n[7]\nPassage: …\nIssue: …\nReason: …\nSuggestion: …\n", with each field
        // trimmed.
        findings += u"\n[%1]\n"_s.arg(item.id);
        findings += (english ? u"Passage: "_s : u"原文："_s) + item.passage.trimmed() + u'\n';
        findings += (english ? u"Issue: "_s : u"问题："_s) + item.issue.trimmed() + u'\n';
        findings += (english ? u"Reason: "_s : u"风险原因："_s) + item.reason.trimmed() + u'\n';
        findings += (english ? u"Suggestion: "_s : u"修订建议："_s) + item.suggestion.trimmed() + u'\n';
    }
    return piece(u"amendment_draft_opening"_s + s) + reviewPosition.trimmed() + piece(u"amendment_draft_middle"_s + s) +
           findings + piece(u"amendment_draft_closing"_s + s);
}

QString PromptTemplates::contractOverview(const QString &documentText, AppLanguage language) const
{
    const QString s = suffix(language);
    return piece(u"overview_opening"_s + s) + documentText + piece(u"overview_closing"_s + s);
}

namespace {

QString trimmedRequirements(const QString &additionalRequirements, AppLanguage language)
{
    const QString trimmed = additionalRequirements.trimmed();
    // Requirements made only of white space count as empty and get the placeholder as well.
    return trimmed.isEmpty() ? PromptTemplates::additionalRequirementsPlaceholder(language) : trimmed;
}

} // namespace

QString PromptTemplates::audit(const QString &kind, const QString &documentText, const QString &reviewPosition,
                               const QString &additionalRequirements, AppLanguage language) const
{
    const QString s = suffix(language);
    // The kind string picks the lead-in and closing pieces: "legal" in English looks up
    // "legal_leadin_en" and "legal_closing_en". The role pieces are the same for all kinds.
    return piece(u"role_opening"_s + s) + reviewPosition.trimmed() + piece(u"role_middle"_s + s) +
           trimmedRequirements(additionalRequirements, language) + piece(kind + u"_leadin"_s + s) + documentText +
           piece(kind + u"_closing"_s + s);
}

QString PromptTemplates::foundationAudit(const QString &documentText, const QString &reviewPosition,
                                         const QString &additionalRequirements, AppLanguage language) const
{
    // The three public audits differ only in the kind string they pass here.
    return audit(u"foundation"_s, documentText, reviewPosition, additionalRequirements, language);
}

QString PromptTemplates::businessAudit(const QString &documentText, const QString &reviewPosition,
                                       const QString &additionalRequirements, AppLanguage language) const
{
    return audit(u"business"_s, documentText, reviewPosition, additionalRequirements, language);
}

QString PromptTemplates::legalAudit(const QString &documentText, const QString &reviewPosition,
                                    const QString &additionalRequirements, AppLanguage language) const
{
    return audit(u"legal"_s, documentText, reviewPosition, additionalRequirements, language);
}

// Static because it uses no pieces, only the playbook and the language.
QString PromptTemplates::playbookRules(const Playbook &playbook, AppLanguage language)
{
    const bool english = language == AppLanguage::english;
    QString rules;
    int number = 0;
    for (const PlaybookRule &rule : playbook.rules) {
        // Only one branch of the conditional is evaluated, so ++number runs once per rule and
        // rules are numbered 1, 2, 3 in playbook order.
        rules += english ? u"\n[Rule %1] %2\n"_s.arg(++number).arg(rule.topic.trimmed())
                         : u"\n【规则 %1】%2\n"_s.arg(++number).arg(rule.topic.trimmed());
        rules += (english ? u"Our position: "_s : u"我方标准："_s) + rule.position.trimmed() + u'\n';
        // Optional lines are left out when they are blank after trimming. A rule with only a topic
        // and a position therefore yields its header, its position and its level line.
        if (!rule.acceptable.trimmed().isEmpty())
            rules += (english ? u"Acceptable: "_s : u"可接受："_s) + rule.acceptable.trimmed() + u'\n';
        if (!rule.unacceptable.trimmed().isEmpty())
            rules += (english ? u"Never acceptable: "_s : u"不可接受："_s) + rule.unacceptable.trimmed() + u'\n';
        rules += (english ? u"Default risk level: "_s : u"默认风险等级："_s) + RiskLevels::word(rule.level, language) +
                 u'\n';
    }
    return rules;
}

QString PromptTemplates::playbookCheck(const QString &documentText, const QString &reviewPosition,
                                       const Playbook &playbook, AppLanguage language) const
{
    const QString s = suffix(language);
    // The numbered rules sit between the stance and the document text.
    return piece(u"playbook_opening"_s + s) + reviewPosition.trimmed() + piece(u"playbook_middle"_s + s) +
           playbookRules(playbook, language) + piece(u"playbook_leadin"_s + s) + documentText +
           piece(u"playbook_closing"_s + s);
}

QString PromptTemplates::auditSummary(const QString &documentText, const QString &detailedFindings,
                                      const QString &reviewPosition, AppLanguage language) const
{
    const QString s = suffix(language);
    return piece(u"summary_opening"_s + s) + documentText + piece(u"summary_middle"_s + s) + detailedFindings +
           piece(u"summary_stance_leadin"_s + s) + reviewPosition.trimmed() + piece(u"summary_closing"_s + s);
}

QString PromptTemplates::additionalRequirementsPlaceholder(AppLanguage language)
{
    return language == AppLanguage::english ? u"No additional review requirements"_s : u"无额外审核要求"_s;
}

QString PromptTemplates::chatSystemMessage(const QString &chatContext) const
{
    return piece(u"chat_system_opening_zh"_s) + chatContext;
}

QString PromptTemplates::connectionTestPrompt() const
{
    return piece(u"connection_test_zh"_s);
}
