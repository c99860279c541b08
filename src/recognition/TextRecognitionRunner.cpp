#include "recognition/TextRecognitionRunner.h"

#include "documents/PdfTextExtractor.h"
#include "recognition/PageImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

using namespace Qt::StringLiterals;

struct TextRecognitionRunner::Job {
    QProcess *process = nullptr;
    QTimer *deadline = nullptr;
    int pageIndex = 0;
    QString imagePath;
};

struct TextRecognitionRunner::Run {
    QString pdfPath;
    ScanAssessment assessment;
    std::optional<qint64> maxEstimatedTokenCount;
    // Shared with the render tasks: a task that outlives a cancelled run still writes into a
    // folder that exists, and the folder goes with the last of them.
    std::shared_ptr<QTemporaryDir> images;
    QList<int> toRender;                          // image pages not rendered yet, in page order
    QList<std::pair<int, QString>> renderedPages; // rendered, waiting for a helper
    QMap<int, int> dpiOfPage;
    QFutureWatcher<int> *render = nullptr; // the one render in flight, if any
    QList<Job *> jobs;                     // helpers at work
    QMap<int, PageReading> readings;       // finished pages
    std::optional<QString> language;       // decided once a page shows it
    // Cancelled when the run ends in any way, so that a queued step of it is told from one of the
    // run after it.
    CancellationToken token;
};

TextRecognitionRunner::TextRecognitionRunner(QString helperPath, DocumentLoader loader, QObject *parent)
    : QObject(parent)
    , m_helperPath(std::move(helperPath))
    , m_loader(std::move(loader))
{}

TextRecognitionRunner::~TextRecognitionRunner()
{
    cancel();
}

QString TextRecognitionRunner::helperBesideApplication()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"pactora-ocr"_s);
}

bool TextRecognitionRunner::canRun(const QString &helperPath)
{
    const QFileInfo helper(helperPath);
    return helper.isFile() && helper.isExecutable();
}

void TextRecognitionRunner::start(const QString &pdfPath, const ScanAssessment &assessment,
                                  std::optional<qint64> maxEstimatedTokenCount)
{
    cancel();
    auto run = std::make_unique<Run>();
    run->pdfPath = pdfPath;
    run->assessment = assessment;
    run->maxEstimatedTokenCount = maxEstimatedTokenCount;
    run->toRender = assessment.imagePages;
    run->token = m_runTask.start();
    run->images = std::make_shared<QTemporaryDir>(QDir(QDir::tempPath()).filePath(u"pactora-ocr-XXXXXX"_s));
    m_run = std::move(run);
    // The first step runs from the event loop, so that finished() or failed() (an unusable
    // temporary folder, nothing to read) never reaches the caller inside start().
    QTimer::singleShot(0, this, [this, token = m_run->token] {
        if (token.isCancelled())
            return;
        if (!m_run->images->isValid()) {
            // Without a private folder no page image can be handed to the helper.
            for (const int page : std::as_const(m_run->toRender))
                m_run->readings.insert(page, PageReading{{}, 0, PageReading::Failure::renderFailed});
            m_run->toRender.clear();
        }
        pump();
    });
    Q_EMIT progressChanged(0, int(assessment.imagePages.size()));
}

void TextRecognitionRunner::cancel()
{
    if (!m_run)
        return;
    m_runTask.cancel();
    stopHelpers();
    if (m_run->render) {
        // The render task cannot be interrupted; its result is dropped and its image goes with
        // the temporary folder, which the task itself keeps until it ends.
        m_run->render->disconnect(this);
        m_run->render->deleteLater();
    }
    m_run.reset();
}

void TextRecognitionRunner::stopHelpers()
{
    for (Job *job : std::as_const(m_run->jobs)) {
        delete job->deadline;
        if (!job->process) {
            delete job;
            continue;
        }
        job->process->disconnect(this);
        if (job->process->state() != QProcess::NotRunning) {
            // SIGKILL: a helper holds nothing that needs cleaning up. The process object stays
            // until Qt has collected the exit, so no zombie is left behind.
            QObject::connect(job->process, &QProcess::finished, job->process, &QObject::deleteLater);
            job->process->kill();
        } else {
            job->process->deleteLater();
        }
        delete job;
    }
    m_run->jobs.clear();
}

void TextRecognitionRunner::pump()
{
    // A helper that cannot be started at all ends its page inside QProcess::start(), and a
    // receiver of progressChanged may cancel or start another run: a pump reached from within a
    // pump only asks the outer one to look again, and the outer one checks that its run is still
    // the current one after every step that can emit.
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    const auto current = [token = m_run->token] { return !token.isCancelled(); };
    m_pumping = true;
    do {
        m_pumpAgain = false;
        while (current() && m_run->jobs.size() < kParallelHelpers && !m_run->renderedPages.isEmpty()) {
            const auto [page, path] = m_run->renderedPages.takeFirst();
            startHelper(page, path, m_run->dpiOfPage.value(page, PageImage::kDpi));
        }
        if (!current())
            break;
        Run &run = *m_run;
        // One page rendered ahead of each helper: the next helper never waits for poppler, and
        // no more page images than helpers wait on disk.
        if (!run.render && !run.toRender.isEmpty() && run.renderedPages.size() < kParallelHelpers)
            startRender(run.toRender.takeFirst());
        if (!run.render && run.jobs.isEmpty() && run.renderedPages.isEmpty() && run.toRender.isEmpty()) {
            m_pumping = false;
            finish();
            return;
        }
    } while (m_pumpAgain);
    m_pumping = false;
}

void TextRecognitionRunner::startRender(int pageIndex)
{
    Run &run = *m_run;
    const QString imagePath = run.images->filePath(u"page-%1.pgm"_s.arg(pageIndex + 1));
    auto *watcher = new QFutureWatcher<int>(this);
    run.render = watcher;
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, pageIndex, imagePath] {
        watcher->deleteLater();
        m_run->render = nullptr;
        rendered(pageIndex, imagePath, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([pdfPath = run.pdfPath, pageIndex, imagePath, folder = run.images] {
        return PageImage::render(pdfPath, pageIndex, imagePath);
    }));
}

void TextRecognitionRunner::rendered(int pageIndex, const QString &imagePath, int dpi)
{
    if (dpi <= 0) {
        QFile::remove(imagePath);
        pageDone(pageIndex, PageReading{{}, 0, PageReading::Failure::renderFailed});
        return;
    }
    m_run->dpiOfPage.insert(pageIndex, dpi);
    m_run->renderedPages.append({pageIndex, imagePath});
    pump();
}

void TextRecognitionRunner::startHelper(int pageIndex, const QString &imagePath, int dpi)
{
    Run &run = *m_run;
    auto *job = new Job{new QProcess(this), new QTimer(this), pageIndex, imagePath};
    run.jobs.append(job);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Debian's libtesseract runs four OpenMP threads per process unless told otherwise; with a
    // helper per core they only fight each other (several times slower, measured).
    environment.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
    job->process->setProcessEnvironment(environment);
    job->process->setProgram(m_helperPath);
    job->process->setArguments({u"--page"_s, QString::number(pageIndex), u"--language"_s,
                                run.language.value_or(QString::fromLatin1(RecognitionLanguage::unknown)), u"--dpi"_s,
                                QString::number(dpi), imagePath});
    // Leptonica's and Tesseract's own complaints are not for the user; the exit code and the
    // JSON line say what happened.
    job->process->setStandardErrorFile(QProcess::nullDevice());
    job->process->setStandardInputFile(QProcess::nullDevice());

    connect(job->process, &QProcess::finished, this, [this, job](int exitCode, QProcess::ExitStatus status) {
        helperEnded(job, readHelperOutput(status, exitCode, job->process->readAllStandardOutput(), job->pageIndex));
    });
    connect(job->process, &QProcess::errorOccurred, this, [this, job](QProcess::ProcessError error) {
        // A helper that ran ends through finished(); only one that never started ends here.
        if (error == QProcess::FailedToStart)
            helperEnded(job, PageReading{{}, 0, PageReading::Failure::failedToStart});
    });
    job->deadline->setSingleShot(true);
    connect(job->deadline, &QTimer::timeout, this, [this, job] {
        job->process->disconnect(this);
        QObject::connect(job->process, &QProcess::finished, job->process, &QObject::deleteLater);
        job->process->kill();
        job->process = nullptr;
        helperEnded(job, PageReading{{}, 0, PageReading::Failure::timedOut});
    });
    job->deadline->start(kPageTimeoutMs);
    job->process->start();
}

void TextRecognitionRunner::helperEnded(Job *job, const PageReading &reading)
{
    Run &run = *m_run;
    run.jobs.removeOne(job);
    if (job->process) {
        job->process->disconnect(this);
        job->process->deleteLater();
    }
    job->deadline->deleteLater();
    QFile::remove(job->imagePath);
    const int pageIndex = job->pageIndex;
    delete job;
    pageDone(pageIndex, reading);
}

void TextRecognitionRunner::pageDone(int pageIndex, const PageReading &reading)
{
    Run &run = *m_run;
    run.readings.insert(pageIndex, reading);
    if (!run.language && reading.succeeded())
        run.language = RecognitionLanguage::fitting(reading.text);
    const CancellationToken token = run.token;
    Q_EMIT progressChanged(int(run.readings.size()), int(run.assessment.imagePages.size()));
    // A receiver of progressChanged may have cancelled, or started another run.
    if (!token.isCancelled())
        pump();
}

void TextRecognitionRunner::finish()
{
    const std::unique_ptr<Run> run = std::move(m_run);
    m_runTask.cancel(); // the run has ended: nothing queued of it may go on

    RecognitionResult result;
    QStringList pages;
    bool recognisedAny = false;
    for (int index = 0; index < run->assessment.pageCount; ++index) {
        QString text = run->assessment.pageTexts.value(index);
        const auto reading = run->readings.constFind(index);
        if (reading != run->readings.cend()) {
            if (!reading->succeeded()) {
                result.failedPages.append({index + 1, reading->failureMessage(index + 1)});
                continue;
            }
            text = reading->text.trimmed();
            if (!text.isEmpty()) {
                recognisedAny = true;
                if (reading->confidence < kLowConfidence)
                    result.lowConfidencePages.append(index + 1);
            }
        }
        if (!text.isEmpty())
            pages.append(std::move(text));
    }

    if (pages.isEmpty() && !result.failedPages.isEmpty()) {
        Q_EMIT failed(ReviewError::serviceError(result.failedPages.first().message));
        return;
    }
    try {
        result.document = m_loader.documentFromText(DocumentKind::pdf, PdfTextExtractor::joinPages(pages),
                                                    run->maxEstimatedTokenCount);
    } catch (const ReviewError &error) {
        Q_EMIT failed(error);
        return;
    }
    result.document.textRecognised = recognisedAny;
    Q_EMIT finished(result);
}
