/*
 * Edits the requirement templates stored in AppState. The manager holds a draft (name,
 * description, content), the id of the template being edited and the id highlighted in the list,
 * and emits changed after each state change so a view can redraw. Each operation reads the whole
 * list from AppState, changes a copy and writes the whole list back through saveTemplates; without
 * an AppState the list reads empty and writes are dropped. loadTemplate is the one path that
 * copies a stored template into the draft and sets both ids.
 */
#include "submission/TemplateManager.h"

#include "appstate/AppState.h"
#include "core/L.h"

using namespace Qt::StringLiterals;

TemplateManager::TemplateManager(AppState *appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
{}

// The draft setters emit only on a real change, so setting identical text causes no redraw.
void TemplateManager::setDraftName(const QString &text)
{
    if (m_draftName == text)
        return;
    m_draftName = text;
    Q_EMIT changed();
}

void TemplateManager::setDraftDescription(const QString &text)
{
    if (m_draftDescription == text)
        return;
    m_draftDescription = text;
    Q_EMIT changed();
}

void TemplateManager::setDraftContent(const QString &text)
{
    if (m_draftContent == text)
        return;
    m_draftContent = text;
    Q_EMIT changed();
}

// A whitespace-only name or content cannot be saved; the description is optional.
bool TemplateManager::canSave() const
{
    return !m_draftName.trimmed().isEmpty() && !m_draftContent.trimmed().isEmpty();
}

// Opening selects the first stored template; with an empty list the draft is left as it was.
void TemplateManager::appear()
{
    const QList<RequirementTemplate> list = templates();
    if (!list.isEmpty())
        loadTemplate(list.first());
}

// A null id clears only the list highlight, keeping the draft and edited id. An id not found in
// the list is ignored.
void TemplateManager::setListSelection(const std::optional<QUuid> &id)
{
    if (!id) {
        if (m_listSelection) {
            m_listSelection.reset();
            Q_EMIT changed();
        }
        return;
    }
    for (const RequirementTemplate &candidate : templates()) {
        if (candidate.id == *id) {
            loadTemplate(candidate);
            return;
        }
    }
}

void TemplateManager::createAndSelectNew()
{
    // The new template is stored at once with empty content, so canSave stays false until content
    // is typed.
    const RequirementTemplate created{QUuid::createUuid(), L::text(u"未命名模板"_s, u"Untitled template"_s), QString(),
                                      std::nullopt};
    QList<RequirementTemplate> list = templates();
    list.append(created);
    writeList(list);
    loadTemplate(created);
    m_inlineMessage = L::text(u"已创建未命名模板，请编辑后保存。"_s, u"Created untitled template. Edit and save."_s);
    Q_EMIT changed();
}

void TemplateManager::saveTemplate()
{
    const QString name = m_draftName.trimmed();
    const QString content = m_draftContent.trimmed();
    const QString description = m_draftDescription.trimmed();
    if (name.isEmpty() || content.isEmpty())
        return;
    // A blank description is stored as no description; loadTemplate turns it back into an empty
    // string.
    const std::optional<QString> storedDescription =
        description.isEmpty() ? std::nullopt : std::optional<QString>(description);

    QList<RequirementTemplate> list = templates();
    bool overwritten = false;
    // An edited template is overwritten in place and keeps its id and position. If the edited id
    // is no longer in the list, the draft is appended under a fresh id.
    if (m_selectedTemplateID) {
        for (RequirementTemplate &existing : list) {
            if (existing.id == *m_selectedTemplateID) {
                existing.name = name;
                existing.content = content;
                existing.description = storedDescription;
                overwritten = true;
                break;
            }
        }
    }
    if (!overwritten) {
        const RequirementTemplate created{QUuid::createUuid(), name, content, storedDescription};
        list.append(created);
        m_selectedTemplateID = created.id;
        m_listSelection = created.id;
    }
    writeList(list);
    m_inlineMessage = L::text(u"模板已保存。"_s, u"Template saved."_s);
    Q_EMIT changed();
}

// Every entry with the edited id is removed. The editor then loads the first remaining template,
// or clears the draft when none remain.
void TemplateManager::deleteTemplate()
{
    if (!m_selectedTemplateID)
        return;
    QList<RequirementTemplate> list = templates();
    const QUuid removed = *m_selectedTemplateID;
    list.removeIf([&](const RequirementTemplate &candidate) { return candidate.id == removed; });
    writeList(list);
    if (!list.isEmpty())
        loadTemplate(list.first());
    else
        createNew();
    // The message is set after createNew, because createNew clears it.
    m_inlineMessage = L::text(u"模板已删除。"_s, u"Template deleted."_s);
    Q_EMIT changed();
}

// The stored list is untouched; with no edited id, the next save appends a new template.
void TemplateManager::createNew()
{
    m_selectedTemplateID.reset();
    m_listSelection.reset();
    m_draftName.clear();
    m_draftDescription.clear();
    m_draftContent.clear();
    m_inlineMessage.reset();
    Q_EMIT changed();
}

void TemplateManager::loadTemplate(const RequirementTemplate &value)
{
    m_selectedTemplateID = value.id;
    m_listSelection = value.id;
    m_draftName = value.name;
    m_draftDescription = value.description.value_or(QString());
    m_draftContent = value.content;
    Q_EMIT changed();
}

void TemplateManager::writeList(const QList<RequirementTemplate> &list)
{
    if (!m_appState)
        return;
    m_appState->saveTemplates(list);
}

QList<RequirementTemplate> TemplateManager::templates() const
{
    return m_appState ? m_appState->templates() : QList<RequirementTemplate>();
}
