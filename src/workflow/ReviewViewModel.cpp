#include "workflow/ReviewViewModel.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "documents/DocumentLoader.h"
#include "documents/PdfTextExtractor.h"
#include "engine/FailureText.h"
#include "engine/ReviewService.h"
#include "recognition/ScanDetector.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QFileInfo>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <exception>
#include <new>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// What reading a file on the worker thread gave: the document, the loader's error, or the
// description of anything else that went wrong. Exceptions do not cross QFuture, values do.
using PreparationOutcome = std::variant<LoadedDocument, ReviewError, QString>;

struct Preparation {
    PreparationOutcome outcome;
    SourceFile source;
    // For a PDF: which of its pages are pictures, for the recognition offer.
    std::optional<ScanAssessment> scan;
};

// Runs a read, turning what it throws into an outcome.
template <typename Read> PreparationOutcome outcomeOf(Read read)
{
    try {
        return read();
    } catch (const ReviewError &error) {
        return error;
    } catch (const std::bad_alloc &) {
        // A file too large for the memory left is a read failure, as the loader reports it.
        return ReviewError::fileReadFailed();
    } catch (...) {
        return failureText(std::current_exception());
    }
}

// Whether a PDF read so far may be worth recognising: it had no text, or it has text (some of its
// pages may still be pictures). Damaged, locked or too large files are not.
bool mayHavePicturePages(const PreparationOutcome &outcome)
{
    if (std::holds_alternative<LoadedDocument>(outcome))
        return std::get<LoadedDocument>(outcome).kind == DocumentKind::pdf;
    const auto *error = std::get_if<ReviewError>(&outcome);
    return error && error->kind() == ReviewError::Kind::emptyDocument;
}

Preparation prepare(const DocumentLoader &loader, const QString &path, std::optional<qint64> limit)
{
    // Taken before the read: a file changed while it is read does not count as the one read.
    const QFileInfo before(path);
    Preparation preparation{{}, {path, before.size(), Timestamp::fromDateTime(before.lastModified())}, std::nullopt};
    // A PDF's pages are read once: the scan check takes every page's text as the loader takes it,
    // and the document is made from those texts as the loader makes it. A file the check cannot
    // open (missing, damaged, locked) is left to the loader, which says why.
    if (before.isFile() && path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        preparation.scan = ScanDetector::assess(path);
    if (const std::optional<ScanAssessment> &scan = preparation.scan) {
        preparation.outcome = outcomeOf([&] {
            return loader.documentFromText(DocumentKind::pdf, PdfTextExtractor::joinPages(scan->pageTexts), limit);
        });
    } else {
        preparation.outcome = outcomeOf([&] { return loader.loadDocument(path, limit); });
    }
    if (!mayHavePicturePages(preparation.outcome))
        preparation.scan.reset();
    return preparation;
}

QString lastPathComponent(const QUrl &url)
{
    return url.fileName();
}

QString localPath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

ReviewViewModel::ReviewViewModel(AppState *appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_reviewPosition(defaultReviewPosition())
    , m_recognition(new DocumentRecognition(this))
{
    connect(m_recognition, &DocumentRecognition::changed, this, &ReviewViewModel::recognitionChanged);
    connect(m_recognition, &DocumentRecognition::recognised, this, [this](const LoadedDocument &document) {
        setLoadedDocument(document);
        setPreparationError(std::nullopt);
    });
}

ReviewViewModel::~ReviewViewModel() = default;

QString ReviewViewModel::defaultReviewPosition()
{
    return L::text(u"公平立场（可编辑）"_s, u"Neutral/fair stance (editable)"_s);
}

AppState *ReviewViewModel::appState() const
{
    return m_appState;
}

void ReviewViewModel::setAppState(AppState *appState)
{
    if (m_appState == appState)
        return;
    m_appState = appState;
    Q_EMIT appStateChanged();
}

void ReviewViewModel::setReviewPosition(const QString &position)
{
    if (m_reviewPosition == position)
        return;
    m_reviewPosition = position;
    Q_EMIT reviewPositionChanged();
}

void ReviewViewModel::setAdditionalRequest(const QString &request)
{
    if (m_additionalRequest == request)
        return;
    m_additionalRequest = request;
    Q_EMIT additionalRequestChanged();
}

void ReviewViewModel::setSelectedTemplateIDs(const QSet<QUuid> &ids)
{
    if (m_selectedTemplateIDs == ids)
        return;
    m_selectedTemplateIDs = ids;
    Q_EMIT selectedTemplateIDsChanged();
}

void ReviewViewModel::setTemplateSelected(const QUuid &id, bool selected)
{
    QSet<QUuid> ids = m_selectedTemplateIDs;
    if (selected)
        ids.insert(id);
    else
        ids.remove(id);
    setSelectedTemplateIDs(ids);
}

void ReviewViewModel::setSelectedPlaybookID(const std::optional<QUuid> &id)
{
    if (m_selectedPlaybookID == id)
        return;
    m_selectedPlaybookID = id;
    Q_EMIT selectedPlaybookIDChanged();
}

std::optional<Playbook> ReviewViewModel::selectedPlaybook() const
{
    if (!m_selectedPlaybookID || !m_appState)
        return std::nullopt;
    for (const Playbook &playbook : m_appState->playbooks()) {
        if (playbook.id == *m_selectedPlaybookID)
            return playbook;
    }
    return std::nullopt;
}

QString ReviewViewModel::sanitizedReviewPosition() const
{
    const QString stance = m_reviewPosition.trimmed();
    return stance.isEmpty() ? defaultReviewPosition() : stance;
}

QString ReviewViewModel::combinedAdditionalRequest() const
{
    const QString free = m_additionalRequest.trimmed();
    if (!m_appState)
        return free;
    QStringList pieces;
    // Stored order, not the order of ticking; ids of deleted templates simply find nothing.
    for (const RequirementTemplate &requirement : m_appState->templates()) {
        if (!m_selectedTemplateIDs.contains(requirement.id))
            continue;
        const QString content = requirement.content.trimmed();
        if (!content.isEmpty())
            pieces.append(content);
    }
    if (!free.isEmpty())
        pieces.append(free);
    return pieces.join(u"\n\n"_s);
}

void ReviewViewModel::selectFile(const QUrl &url)
{
    cancelTasks();
    m_loadedSource.reset();
    m_recognition->clear();
    setStatus(ReviewStatus::idle());
    setSelectedFile(url, lastPathComponent(url));
    setLoadedDocument(std::nullopt);
    setPreparationError(std::nullopt);
    setPendingSubmission(false);
    startPreparation(url);
}

void ReviewViewModel::handleImporterFailure(const ImporterFailure &failure)
{
    if (failure.userCancelled)
        return;
    setStatus(ReviewStatus::failure(ReviewError::serviceError(failure.description)));
}

void ReviewViewModel::submitReview()
{
    if (m_status.isLoading() || m_recognition->isRecognising())
        return;
    if (m_preparationError)
        return;
    if (!m_loadedDocument) {
        if (!m_selectedFileURL)
            return;
        setPendingSubmission(true);
        if (m_isPreparingDocument)
            return; // the running preparation submits when it is done
        startPreparation(*m_selectedFileURL);
        return;
    }
    if (!m_selectedFileURL)
        return;
    setPendingSubmission(false);
    endRun();
    const CancellationToken cancellation = m_reviewTask.start();
    runReview(*m_loadedDocument, *m_selectedFileURL, cancellation);
}

void ReviewViewModel::reset()
{
    cancelTasks();
    m_loadedSource.reset();
    m_recognition->clear();
    setStatus(ReviewStatus::idle());
    setSelectedFile(std::nullopt, std::nullopt);
    setLastRunAt(std::nullopt);
    setLoadedDocument(std::nullopt);
    setPreparationError(std::nullopt);
    setIsPreparingDocument(false);
    setPendingSubmission(false);
}

void ReviewViewModel::displayHistoryRecord(const HistoryRecord &record)
{
    cancelTasks();
    m_loadedSource.reset();
    m_recognition->clear();
    setSelectedFile(std::nullopt, m_selectedFileName);
    setLoadedDocument(std::nullopt);
    setPreparationError(std::nullopt);
    setIsPreparingDocument(false);
    setPendingSubmission(false);
    if (!record.reviewResult) {
        setStatus(ReviewStatus::idle());
        setSelectedFileName(std::nullopt);
        setLastRunAt(std::nullopt);
        return;
    }
    const ReviewResult &result = *record.reviewResult;
    m_resultContract = record.contractText.value_or(QString());
    setStatus(ReviewStatus::success(result));
    setSelectedFileName(result.documentName);
    setLastRunAt(result.reviewedAt);
}

void ReviewViewModel::cancelTasks()
{
    m_reviewTask.cancel();
    endRun();
    m_preparationTask.cancel();
}

void ReviewViewModel::startPreparation(const QUrl &url)
{
    const CancellationToken cancellation = m_preparationTask.start();
    prepareDocument(url, cancellation);
}

QCoro::Task<> ReviewViewModel::prepareDocument(QUrl url, CancellationToken cancellation)
{
    if (!m_appState) {
        setPreparationError(ReviewError::serviceError(L::appStateMissing));
        setIsPreparingDocument(false);
        co_return;
    }
    setIsPreparingDocument(true);

    // The loader holds no state, so the worker gets its own copy and shares nothing with the UI
    // thread; the coroutine resumes here, on the UI thread, when the read is done.
    const DocumentLoader loader = m_appState->documentLoader();
    const std::optional<qint64> limit = m_appState->reviewService().configuration().maxInputTokens;
    const QString path = localPath(url);
    QFuture<Preparation> reading = QtConcurrent::run([loader, path, limit] { return prepare(loader, path, limit); });
    // Give the event loop one turn even when a small file is read before we get to wait for it,
    // so that whoever picked the file always sees the read in progress when selectFile returns.
    QCoro::Task<> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await turn;
    const Preparation preparation = co_await reading;
    const PreparationOutcome &outcome = preparation.outcome;

    // Cancelled (another file, a reset, a history entry shown, or this view model destroyed):
    // whoever cancelled has already put the fields in order.
    if (cancellation.isCancelled())
        co_return;

    // A scan without a text layer is read by recognition later: the same file.
    if (std::holds_alternative<LoadedDocument>(outcome) || preparation.scan)
        m_loadedSource = preparation.source;
    if (const auto *document = std::get_if<LoadedDocument>(&outcome)) {
        setLoadedDocument(*document);
        setPreparationError(std::nullopt);
    } else {
        const auto *error = std::get_if<ReviewError>(&outcome);
        setPreparationError(error ? *error : ReviewError::serviceError(std::get<QString>(outcome)));
        setLoadedDocument(std::nullopt);
    }
    setIsPreparingDocument(false);
    if (preparation.scan && m_appState)
        m_recognition->offer(path, *preparation.scan, m_appState->textRecognitionHelper(), loader, limit);

    if (m_pendingSubmissionAfterPreparation && !m_preparationError && m_loadedDocument) {
        setPendingSubmission(false);
        submitReview();
    } else if (m_preparationError) {
        setPendingSubmission(false);
    }
}

void ReviewViewModel::runReview(const LoadedDocument &document, const QUrl &originalURL,
                                const CancellationToken &cancellation)
{
    if (!m_appState) {
        setStatus(ReviewStatus::failure(ReviewError::serviceError(L::appStateMissing)));
        return;
    }
    const QString documentName = lastPathComponent(originalURL);
    setStatus(ReviewStatus::loading(documentName));
    if (cancellation.isCancelled())
        return; // an observer of the status change started something else
    // Normally the very document already loaded; comparing a long text would cost more than this.
    if (!m_loadedDocument || !m_loadedDocument->text.isSharedWith(document.text))
        setLoadedDocument(document);

    // Stance, requirements and playbook are taken now; later edits belong to the next review.
    AppState &state = *m_appState;
    ReviewRun *run = nullptr;
    try {
        run = state.reviewService()
                  .prepareReview(document, documentName, sanitizedReviewPosition(), combinedAdditionalRequest(),
                                 state.settings(), state.credentials(), selectedPlaybook())
                  .release();
    } catch (const ReviewError &error) {
        setStatus(ReviewStatus::failure(error));
        return;
    }
    run->setParent(this);
    m_run = run;
    connect(run, &ReviewRun::stageChanged, this, &ReviewViewModel::stageProgressChanged);
    connect(run, &ReviewRun::stageWritten, this, &ReviewViewModel::stageWritten);
    // The file is the one this document was read from; the text is what the review was given.
    connect(run, &ReviewRun::succeeded, this,
            [this, source = m_loadedSource, contract = document.text](const ReviewResult &answered) {
                endRun();
                ReviewResult result = answered;
                result.sourceFile = source;
                m_resultContract = contract;
                setStatus(ReviewStatus::success(result));
                setLastRunAt(result.reviewedAt);
            });
    connect(run, &ReviewRun::failed, this, [this](const ReviewError &error) {
        endRun();
        setStatus(ReviewStatus::failure(error));
    });
    run->start();
}

QString ReviewViewModel::resultContractForModel() const
{
    const ReviewResult *result = m_status.result();
    if (!result || !m_appState)
        return m_resultContract;
    return m_appState->reviewService().prompts().contractForModel(
        m_resultContract, result->textRecognised.value_or(false), m_appState->settings().language);
}

StageProgress ReviewViewModel::stageProgress(ReviewPipeline::Stage stage) const
{
    return m_run ? m_run->progress(stage) : StageProgress();
}

ReviewOutputs ReviewViewModel::outputsSoFar() const
{
    return m_run ? m_run->outputsSoFar() : ReviewOutputs();
}

bool ReviewViewModel::retryStage(ReviewPipeline::Stage stage)
{
    return m_run && m_run->retry(stage);
}

void ReviewViewModel::recogniseText()
{
    // The document of a running review stays what it was sent as.
    if (m_status.isLoading())
        return;
    m_recognition->accept();
}

void ReviewViewModel::declineRecognition()
{
    m_recognition->decline();
}

void ReviewViewModel::cancelRecognition()
{
    m_recognition->cancel();
}

void ReviewViewModel::stopReview()
{
    if (!m_status.isLoading())
        return;
    cancelTasks();
    setStatus(ReviewStatus::idle());
}

void ReviewViewModel::endRun()
{
    if (!m_run)
        return;
    ReviewRun *run = m_run;
    m_run = nullptr;
    run->cancel();
    disconnect(run, nullptr, this, nullptr);
    run->deleteLater();
}

void ReviewViewModel::setStatus(const ReviewStatus &status)
{
    if (!status.result())
        m_resultContract.clear();
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void ReviewViewModel::setSelectedFile(const std::optional<QUrl> &url, const std::optional<QString> &name)
{
    if (m_selectedFileURL != url) {
        m_selectedFileURL = url;
        Q_EMIT selectedFileURLChanged();
    }
    setSelectedFileName(name);
}

void ReviewViewModel::setSelectedFileName(const std::optional<QString> &name)
{
    if (m_selectedFileName == name)
        return;
    m_selectedFileName = name;
    Q_EMIT selectedFileNameChanged();
}

void ReviewViewModel::setLastRunAt(const std::optional<Timestamp> &at)
{
    if (m_lastRunAt == at)
        return;
    m_lastRunAt = at;
    Q_EMIT lastRunAtChanged();
}

void ReviewViewModel::setLoadedDocument(const std::optional<LoadedDocument> &document)
{
    // Documents are not compared: a contract's text can run to tens of megabytes.
    if (!m_loadedDocument && !document)
        return;
    m_loadedDocument = document;
    Q_EMIT loadedDocumentChanged();
}

void ReviewViewModel::setIsPreparingDocument(bool preparing)
{
    if (m_isPreparingDocument == preparing)
        return;
    m_isPreparingDocument = preparing;
    Q_EMIT isPreparingDocumentChanged();
}

void ReviewViewModel::setPreparationError(const std::optional<ReviewError> &error)
{
    if (m_preparationError == error)
        return;
    m_preparationError = error;
    Q_EMIT preparationErrorChanged();
}

void ReviewViewModel::setPendingSubmission(bool pending)
{
    if (m_pendingSubmissionAfterPreparation == pending)
        return;
    m_pendingSubmissionAfterPreparation = pending;
    Q_EMIT pendingSubmissionAfterPreparationChanged();
}
