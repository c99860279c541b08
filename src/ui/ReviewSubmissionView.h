#pragma once

#include "ui/SubmissionSteps.h"

#include <QCoroTask>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class CardContainer;
class IconLabel;
class QLabel;
class TitledValueLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class ReviewStatusSummary;
class ReviewViewModel;
class StepsSidebar;
class TemplateManagerSheetView;
class RoundedPanel;

// The four-step submission wizard: the status card on top, the steps sidebar beside the active
// step's card, and the footer with Previous / Next / Start Review. All input lives in the review
// view model; the wizard presents it, keeps the active step valid (SubmissionRules) and starts
// the submission.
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
    const std::optional<QString> &hoveredTemplatePreview() const { return m_hoveredPreview; }
    void setHoveredTemplatePreview(const std::optional<QString> &preview);
    void presentTemplateManager();

Q_SIGNALS:
    void viewResultsRequested();
    // Select File / Reselect: the workspace opens the file chooser.
    void chooseFileRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFileCard();
    QWidget *buildPositionCard();
    QWidget *buildRequirementsCard();
    QWidget *buildConfirmCard();
    QWidget *buildFooter();
    void rebuildTemplateChooser();
    void clampActiveStep();
    void refresh();
    void submit();
    QCoro::Task<> runSubmission();

    QPointer<AppState> m_appState;
    QPointer<ReviewViewModel> m_viewModel;
    PrepareForSubmission m_prepare;
    SubmissionStep m_activeStep = SubmissionStep::file;
    std::optional<QString> m_hoveredPreview;
    QPointer<TemplateManagerSheetView> m_templateManager;
    bool m_syncingText = false;

    ReviewStatusSummary *m_statusCard = nullptr;
    QPushButton *m_viewResults = nullptr;
    StepsSidebar *m_sidebar = nullptr;
    QList<CardContainer *> m_cards;

    // File step.
    IconLabel *m_selectedFile = nullptr;
    QLabel *m_documentDetail = nullptr;
    IconLabel *m_noFile = nullptr;
    QWidget *m_fileParsing = nullptr;
    IconLabel *m_fileError = nullptr;
    QPushButton *m_reselect = nullptr;
    // Stance step.
    QPlainTextEdit *m_position = nullptr;
    // Requirements step.
    RoundedPanel *m_templateChooser = nullptr;
    QVBoxLayout *m_templateRows = nullptr;
    RoundedPanel *m_previewBox = nullptr;
    QLabel *m_previewText = nullptr;
    QPlainTextEdit *m_additional = nullptr;
    // Confirm step.
    TitledValueLabel *m_fileSummary = nullptr;
    TitledValueLabel *m_positionSummary = nullptr;
    TitledValueLabel *m_additionalSummary = nullptr;
    QWidget *m_confirmParsing = nullptr;
    IconLabel *m_confirmError = nullptr;
    // Footer.
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_submit = nullptr;
};
