#pragma once

#include "look/LanguageTexts.h"
#include "submission/SubmissionSteps.h"

#include <QCoroTask>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class ConfirmStepCard;
class FileStepCard;
class PositionStepCard;
class QPushButton;
class RequirementsStepCard;
class ReviewStatusSummary;
class ReviewViewModel;
class StepCard;
class StepsSidebar;
class TemplateManagerSheetView;

// The four-step submission wizard: the status card on top, the steps sidebar beside the active
// step's card (one widget per step), and the footer with Previous / Next / Start Review. All input
// lives in the review view model; the wizard presents it, keeps the active step valid
// (SubmissionRules) and starts the submission.
class ReviewSubmissionView : public QWidget
{
    Q_OBJECT
public:
    // Awaited when the user presses Start Review, before the review is submitted (the history
    // shell makes sure the review has its entry); its result is not used.
    using PrepareForSubmission = std::function<QCoro::Task<std::optional<QUuid>>()>;

    ReviewSubmissionView(AppState *appState, ReviewViewModel *viewModel, PrepareForSubmission prepare,
                         QWidget *parent = nullptr);

    SubmissionStep activeStep() const { return m_activeStep; }
    void setActiveStep(SubmissionStep step);
    SubmissionRules rules() const;
    TemplateManagerSheetView *templateManager() const;
    // What a pointer over a template row shows; empty when nothing is previewed.
    const std::optional<QString> &hoveredTemplatePreview() const;
    void presentTemplateManager();

Q_SIGNALS:
    void viewResultsRequested();
    // Select File / Reselect: the workspace opens the file chooser.
    void chooseFileRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildFooter();
    void clampActiveStep();
    void refresh();
    void submit();
    QCoro::Task<> runSubmission();

    QPointer<AppState> m_appState;
    QPointer<ReviewViewModel> m_viewModel;
    PrepareForSubmission m_prepare;
    SubmissionStep m_activeStep = SubmissionStep::file;
    QPointer<TemplateManagerSheetView> m_templateManager;
    LanguageTexts m_texts;

    ReviewStatusSummary *m_statusCard = nullptr;
    QPushButton *m_viewResults = nullptr;
    StepsSidebar *m_sidebar = nullptr;
    FileStepCard *m_fileCard = nullptr;
    PositionStepCard *m_positionCard = nullptr;
    RequirementsStepCard *m_requirementsCard = nullptr;
    ConfirmStepCard *m_confirmCard = nullptr;
    QList<StepCard *> m_cards;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_submit = nullptr;
};
