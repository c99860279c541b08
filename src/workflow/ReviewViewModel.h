#pragma once

#include "core/CancellationToken.h"
#include "core/Records.h"
#include "core/ReviewError.h"
#include "core/ReviewStatus.h"
#include "engine/ReviewRun.h"
#include "workflow/DocumentRecognition.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class AppState;

// What the file chooser reports when it could not give a file. A chooser the user closed without
// picking anything is not an error worth showing; anything else is shown as a failed review.
struct ImporterFailure {
    QString description;
    bool userCancelled = false;

    static ImporterFailure cancelled() { return {QString(), true}; }
    static ImporterFailure error(const QString &description) { return {description, false}; }
};

// Everything about one review while the user prepares and runs it: the chosen file, the document
// read from it, the stance, the additional requirements and ticked templates, and the status the
// screens show. Lives on the UI thread; every observable field has its own change signal, sent
// only when the value really changes.
//
// Two kinds of task run here, each in its own slot: reading the picked file (on a worker thread,
// so a long PDF never freezes the window) and running the review. Starting a task cancels the
// previous one of its kind, and a cancelled task changes nothing.
//
// While a review runs (`status` loading) its stages are reported one by one: stageProgress()
// holds each stage's state and answer (and its text so far while it is written), a failed stage
// can be sent again with retryStage(), and stopReview() gives up the whole review. The status
// becomes success only when every output is there, so a partial review lives here, in memory,
// until then.
//
// The view model never touches the history: the history shell watches `status` (through its
// ReviewProgressRelay) and stores a review when it starts and when it succeeds.
class ReviewViewModel : public QObject
{
    Q_OBJECT

public:
    explicit ReviewViewModel(AppState *appState = nullptr, QObject *parent = nullptr);
    ~ReviewViewModel() override;

    // "公平立场（可编辑）" / "Neutral/fair stance (editable)" in the language in force now.
    static QString defaultReviewPosition();

    // The application state the view model reads its services, settings, key and templates from.
    // Not owned; the workspace sets it each time it is shown. Absent, work ends in
    // "内部状态未准备就绪。".
    AppState *appState() const;
    void setAppState(AppState *appState);

    const ReviewStatus &status() const { return m_status; }
    const std::optional<QUrl> &selectedFileURL() const { return m_selectedFileURL; }
    const std::optional<QString> &selectedFileName() const { return m_selectedFileName; }
    const std::optional<Timestamp> &lastRunAt() const { return m_lastRunAt; }
    const std::optional<LoadedDocument> &loadedDocument() const { return m_loadedDocument; }
    bool isPreparingDocument() const { return m_isPreparingDocument; }
    // The contract the result shown was made from: the document of the review that has just
    // finished here, or the stored text of the entry shown from the history; empty while no
    // result is shown.
    const QString &resultContractText() const { return m_resultContract; }
    // The same contract as the model is given it (chat, the flowchart's repair): preceded by the
    // recognition note when the result's text was recognised from page images.
    QString resultContractForModel() const;
    const std::optional<ReviewError> &preparationError() const { return m_preparationError; }
    // True after a submit that came before the document was ready: the review starts as soon as
    // the document is read.
    bool pendingSubmissionAfterPreparation() const { return m_pendingSubmissionAfterPreparation; }

    const QString &reviewPosition() const { return m_reviewPosition; }
    void setReviewPosition(const QString &position);
    const QString &additionalRequest() const { return m_additionalRequest; }
    void setAdditionalRequest(const QString &request);
    const QSet<QUuid> &selectedTemplateIDs() const { return m_selectedTemplateIDs; }
    void setSelectedTemplateIDs(const QSet<QUuid> &ids);
    // Ticks or unticks one template (the wizard's check boxes).
    void setTemplateSelected(const QUuid &id, bool selected);

    // The playbook the review is checked against: none by default. An id no longer among the
    // application's playbooks (deleted meanwhile) chooses none.
    const std::optional<QUuid> &selectedPlaybookID() const { return m_selectedPlaybookID; }
    void setSelectedPlaybookID(const std::optional<QUuid> &id);
    // The chosen playbook as it is now, or nothing.
    std::optional<Playbook> selectedPlaybook() const;

    // The stance actually sent: trimmed, or the default stance when nothing is left.
    QString sanitizedReviewPosition() const;
    // The requirements actually sent: the ticked templates' contents in stored order, then the
    // free text, each trimmed, empty ones dropped, joined by one empty line.
    QString combinedAdditionalRequest() const;

    // The offer to read a scanned PDF with on-device text recognition, made after the read of a
    // PDF whose pages are pictures; its state and texts for the file step.
    const DocumentRecognition &recognition() const { return *m_recognition; }
    // Takes the offer (not while a review runs): the recognised text becomes the document.
    void recogniseText();
    void declineRecognition();
    // Stops a recognition at once; the wizard is as it was before the offer was taken.
    void cancelRecognition();

    // Makes the file the current one and starts reading it.
    void selectFile(const QUrl &url);
    // The file chooser failed; shown unless the user simply closed it.
    void handleImporterFailure(const ImporterFailure &failure);
    // Starts the review, or arranges for it to start once the document is read. Does nothing
    // while a review runs, when the file could not be read, or when no file is chosen.
    void submitReview();
    // Back to an empty workspace; stance, free text and ticked templates are kept.
    void reset();
    // Shows a stored history entry instead of a live review.
    void displayHistoryRecord(const HistoryRecord &record);

    // A stage of the running review; waiting (and empty) when no review runs.
    StageProgress stageProgress(ReviewPipeline::Stage stage) const;
    // The running review's answers so far (empty outputs when none runs).
    ReviewOutputs outputsSoFar() const;
    // Sends a failed stage of the running review again; false when there is none to retry.
    bool retryStage(ReviewPipeline::Stage stage);
    // Stops the running review and every request of it; the workspace goes back to idle with the
    // file still chosen, ready to start again.
    void stopReview();

Q_SIGNALS:
    void statusChanged();
    void selectedFileURLChanged();
    void selectedFileNameChanged();
    void lastRunAtChanged();
    void loadedDocumentChanged();
    void isPreparingDocumentChanged();
    void preparationErrorChanged();
    void pendingSubmissionAfterPreparationChanged();
    void reviewPositionChanged();
    void additionalRequestChanged();
    void selectedTemplateIDsChanged();
    void selectedPlaybookIDChanged();
    void appStateChanged();
    // A stage of the running review started, answered or failed.
    void stageProgressChanged(ReviewPipeline::Stage stage);
    // A running stage's answer grew (stageProgress(stage).written), once for every piece.
    void stageWritten(ReviewPipeline::Stage stage);
    // The recognition offer, its progress or its notice changed.
    void recognitionChanged();

private:
    void startPreparation(const QUrl &url);
    QCoro::Task<> prepareDocument(QUrl url, CancellationToken cancellation);
    void runReview(const LoadedDocument &document, const QUrl &originalURL, const CancellationToken &cancellation);
    void cancelTasks();
    void endRun();

    void setStatus(const ReviewStatus &status);
    void setSelectedFile(const std::optional<QUrl> &url, const std::optional<QString> &name);
    void setSelectedFileName(const std::optional<QString> &name);
    void setLastRunAt(const std::optional<Timestamp> &at);
    void setLoadedDocument(const std::optional<LoadedDocument> &document);
    void setIsPreparingDocument(bool preparing);
    void setPreparationError(const std::optional<ReviewError> &error);
    void setPendingSubmission(bool pending);

    QPointer<AppState> m_appState;

    ReviewStatus m_status;
    std::optional<QUrl> m_selectedFileURL;
    std::optional<QString> m_selectedFileName;
    std::optional<Timestamp> m_lastRunAt;
    std::optional<LoadedDocument> m_loadedDocument;
    // The file the loaded document was read from (kept with its result); nothing when no file was read.
    std::optional<SourceFile> m_loadedSource;
    QString m_resultContract;
    bool m_isPreparingDocument = false;
    std::optional<ReviewError> m_preparationError;
    QString m_reviewPosition;
    QString m_additionalRequest;
    QSet<QUuid> m_selectedTemplateIDs;
    std::optional<QUuid> m_selectedPlaybookID;
    bool m_pendingSubmissionAfterPreparation = false;

    CancellableTaskSlot m_preparationTask;
    CancellableTaskSlot m_reviewTask;
    // The running review's stages; a child of this view model, let go with deleteLater because it
    // may be ended from within one of its own signals.
    QPointer<ReviewRun> m_run;
    DocumentRecognition *m_recognition = nullptr; // a child
};
