/*
 * Runs the offer of on-device text recognition for one PDF as a three-state machine. offer stores
 * the file, assessment, helper, loader and limit. accept creates a TextRecognitionRunner as a
 * child and connects its progress, finished and failed signals. Each outcome goes through
 * setState, and a success also sends recognised(). stopRunner detaches and cancels the runner on
 * every exit path.
 */
#include "workflow/DocumentRecognition.h"

#include "core/L.h"
#include "recognition/RecognitionTexts.h"

using namespace Qt::StringLiterals;

DocumentRecognition::DocumentRecognition(QObject *parent)
    : QObject(parent)
{}

DocumentRecognition::~DocumentRecognition()
{
    // Stopping here cancels the helper and disconnects the runner, so no signal reaches this
    // object while it is being destroyed.
    stopRunner();
}

QString DocumentRecognition::offerText() const
{
    if (m_state == State::none)
        return {};
    return RecognitionTexts::offer(m_assessment.pageCount, pagesToRecognise());
}

QString DocumentRecognition::progressText() const
{
    if (m_state != State::recognising)
        return {};
    // Shows the page being read, not the count done: after 2 of 12 it reads 3/12, and qMin keeps
    // it at 12/12 once every page is done.
    return RecognitionTexts::progress(qMin(m_pagesDone + 1, pagesToRecognise()), pagesToRecognise());
}

void DocumentRecognition::offer(const QString &pdfPath, const ScanAssessment &assessment, const QString &helperPath,
                                const DocumentLoader &loader, std::optional<qint64> limit)
{
    // Clearing first means a refused offer still drops the previous file's offer and notices.
    clear();
    if (!assessment.offersRecognition() || !TextRecognitionRunner::canRun(helperPath))
        return;
    m_pdfPath = pdfPath;
    m_assessment = assessment;
    m_helperPath = helperPath;
    m_loader = loader;
    m_limit = limit;
    setState(State::offered);
}

void DocumentRecognition::clear()
{
    stopRunner();
    // The notices can remain while the state is none, so wiping them still needs a changed signal
    // even when the state does not move.
    const bool hadNotice = !m_lowConfidencePages.isEmpty() || !m_failedPages.isEmpty() || m_failure;
    m_assessment = {};
    m_pdfPath.clear();
    m_failure.reset();
    m_lowConfidencePages.clear();
    m_failedPages.clear();
    m_pagesDone = 0;
    if (m_state != State::none)
        setState(State::none);
    else if (hadNotice)
        Q_EMIT changed();
}

void DocumentRecognition::accept()
{
    if (m_state != State::offered)
        return;
    m_failure.reset();
    m_pagesDone = 0;
    auto *runner = new TextRecognitionRunner(m_helperPath, m_loader, this);
    m_runner = runner;
    connect(runner, &TextRecognitionRunner::progressChanged, this, [this](int done, int) {
        m_pagesDone = done;
        Q_EMIT changed();
    });
    connect(runner, &TextRecognitionRunner::finished, this, [this](const RecognitionResult &result) {
        // stopRunner is safe to call inside the runner's own signal, because the runner is deleted
        // later.
        stopRunner();
        m_lowConfidencePages = result.lowConfidencePages;
        m_failedPages.clear();
        for (const RecognitionPageFailure &page : result.failedPages)
            m_failedPages.append(page.pageNumber);
        // The state is settled to none before recognised() is sent, so listeners see the finished
        // state.
        setState(State::none);
        Q_EMIT recognised(result.document);
    });
    connect(runner, &TextRecognitionRunner::failed, this, [this](const ReviewError &error) {
        stopRunner();
        const QString description = error.errorDescription();
        // An empty-document error or a blank description is replaced by a fixed sentence; the text
        // is made now, in the current language.
        m_failure = error.kind() == ReviewError::Kind::emptyDocument || description.isEmpty()
                        ? L::text(u"文字识别没有读出文字。"_s, u"Text recognition found no text."_s)
                        : description;
        setState(State::offered);
    });
    setState(State::recognising);
    runner->start(m_pdfPath, m_assessment, m_limit);
}

void DocumentRecognition::decline()
{
    if (m_state == State::offered)
        clear();
}

void DocumentRecognition::cancel()
{
    if (m_state != State::recognising)
        return;
    stopRunner();
    m_pagesDone = 0;
    setState(State::offered);
}

void DocumentRecognition::setState(State state)
{
    m_state = state;
    Q_EMIT changed();
}

void DocumentRecognition::stopRunner()
{
    if (!m_runner)
        return;
    TextRecognitionRunner *runner = m_runner;
    m_runner = nullptr;
    // Disconnecting before cancel keeps any signal that cancel causes from reaching this object's
    // handlers.
    runner->disconnect(this);
    runner->cancel();
    // May be called from within one of the runner's own signals.
    runner->deleteLater();
}
