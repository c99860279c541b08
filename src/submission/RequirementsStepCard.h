#pragma once

#include "submission/WizardParts.h"

#include <QPointer>

#include <optional>

class AppState;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class ReviewViewModel;

// Step 3: saved requirement templates to tick (with a preview of the one under the pointer) and
// the free-text requirements, kept in step with the review view model.
class RequirementsStepCard : public StepCard
{
    Q_OBJECT
public:
    RequirementsStepCard(AppState *appState, ReviewViewModel *model, QWidget *parent = nullptr);

    // What a pointer over a template row shows; empty when nothing is previewed.
    const std::optional<QString> &hoveredTemplatePreview() const { return m_hoveredPreview; }
    void setHoveredTemplatePreview(const std::optional<QString> &preview);

Q_SIGNALS:
    void manageTemplatesRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildTemplateChooser();
    // The check boxes follow the ticked set.
    void refresh();

    QPointer<AppState> m_appState;
    QPointer<ReviewViewModel> m_model;
    std::optional<QString> m_hoveredPreview;
    bool m_syncing = false;
    RoundedPanel *m_templateChooser = nullptr;
    QVBoxLayout *m_templateRows = nullptr;
    RoundedPanel *m_previewBox = nullptr;
    QLabel *m_previewText = nullptr;
    QPlainTextEdit *m_additional = nullptr;
};
