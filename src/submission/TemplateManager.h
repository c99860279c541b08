#pragma once

#include "core/Records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <optional>

class AppState;

// The template manager's logic: the editor's draft fields, the template Save overwrites and
// Delete removes, the highlighted row and the confirmation line. Works directly on the
// application state's template list: create, save and delete replace that list and write it
// through the template store at once. Fresh for each opening of the sheet.
class TemplateManager : public QObject
{
    Q_OBJECT
public:
    explicit TemplateManager(AppState *appState, QObject *parent = nullptr);

    const QString &draftName() const { return m_draftName; }
    const QString &draftDescription() const { return m_draftDescription; }
    const QString &draftContent() const { return m_draftContent; }
    void setDraftName(const QString &text);
    void setDraftDescription(const QString &text);
    void setDraftContent(const QString &text);

    const std::optional<QUuid> &selectedTemplateID() const { return m_selectedTemplateID; }
    const std::optional<QUuid> &listSelection() const { return m_listSelection; }
    const std::optional<QString> &inlineMessage() const { return m_inlineMessage; }

    bool canSave() const;
    bool canDelete() const { return m_selectedTemplateID.has_value(); }

    // When the sheet is shown: the first template goes into the editor, if there is one.
    void appear();
    // The user highlighted a row: its template goes into the editor (unsaved edits are dropped).
    void setListSelection(const std::optional<QUuid> &id);

    void createAndSelectNew();
    void saveTemplate();
    void deleteTemplate();
    void createNew();

Q_SIGNALS:
    // Any field changed (the sheet redraws from the getters).
    void changed();

private:
    void loadTemplate(const RequirementTemplate &value);
    void writeList(const QList<RequirementTemplate> &templates);
    QList<RequirementTemplate> templates() const;

    QPointer<AppState> m_appState;
    QString m_draftName;
    QString m_draftDescription;
    QString m_draftContent;
    std::optional<QUuid> m_selectedTemplateID;
    std::optional<QUuid> m_listSelection;
    std::optional<QString> m_inlineMessage;
};
