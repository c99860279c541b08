/*
 * Carries out one export as a chain of steps, each handing on to the next. start locates the
 * findings on a worker. located then picks the path by format: markdown is written at once; PDF
 * and Word are drawn by a ReportRenderer, then printed or read back as blocks; the two contracts
 * are built on a worker. write puts the bytes in place on a worker. Every worker answer comes back
 * through onWorker, which drops it once that export's token is cancelled. end stops the task and
 * the renderer, and each way of ending calls it before emitting its one signal.
 */
#include "exporting/ReportExporter.h"

#include "core/AtomicFile.h"
#include "core/L.h"
#include "rendering/ReportRenderer.h"
#include "reporting/DocxWriter.h"
#include "reporting/ReportDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

QString writeFailure(const QString &path, const QString &reason)
{
    // The path is shown with native separators, so "C:/x/a.pdf" reads "C:\x\a.pdf" on Windows.
    return L::text(
               u"无法写入 %1（%2）。请检查磁盘空间、文件夹是否存在以及写入权限。"_s,
               u"Could not write %1 (%2). Check the free space, that the folder exists and that you may write there."_s)
        .arg(QDir::toNativeSeparators(path), reason);
}

// The contract made on a copy of the user's file when it is unchanged since the review read it;
// when that fails (it no longer holds the text the review read), made anew from the text.
template <typename Made>
Made fromOriginal(const ExportSource &source, const std::function<Made(std::optional<QByteArray>)> &make)
{
    std::optional<QByteArray> original = ReportExporter::unchangedOriginal(source);
    const bool copied = original.has_value();
    Made made = make(std::move(original));
    // A retry from the text alone happens only when the user's file was used. A failure that was
    // already made from the text is returned as it is.
    if (copied && made.failure != AnnotationFailure::none)
        made = make(std::nullopt);
    return made;
}

} // namespace

ReportExporter::ReportExporter(WebPageEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
{}

// The slot cancels the running export: a worker still locating or writing stops early.
ReportExporter::~ReportExporter() = default;

template <typename T> void ReportExporter::onWorker(std::function<T()> work, std::function<void(const T &)> then)
{
    auto *watcher = new QFutureWatcher<T>(this);
    // The token captured is the one current when the work was queued, so the answer of an export
    // that has since ended or been replaced is dropped. `then` runs on this object's thread.
    connect(watcher, &QFutureWatcher<T>::finished, this, [watcher, cancellation = m_cancellation, then] {
        watcher->deleteLater();
        if (!cancellation.isCancelled())
            then(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void ReportExporter::start(ExportFormat format, const QString &path, const ExportSource &source,
                           const ExportOptions &options)
{
    // A running export ends with cancelled() before this one's state overwrites its fields.
    cancel();
    m_running = true;
    m_format = format;
    m_path = path;
    m_source = source;
    m_options = options;
    m_notice.clear();
    m_cancellation = m_task.start();
    // Local copies go to the worker, so it never reads m_source while a later start replaces it.
    const ReviewOutputs outputs = source.result.outputs;
    const QString contract = source.contractText;
    onWorker<QList<FindingRow>>(
        [outputs, contract, cancellation = m_cancellation] {
            try {
                return LocatedFindings::rows(outputs, contract, cancellation);
            } catch (...) {
                // The contract formats then get no comments or listed findings, since they are
                // built from the same rows.
                return QList<FindingRow>(); // the report then says it has no findings table
            }
        },
        [this](const QList<FindingRow> &rows) { located(rows); });
}

void ReportExporter::located(const QList<FindingRow> &rows)
{
    switch (m_format) {
    case ExportFormat::markdown:
        write(MarkdownReport::write(ReportExport::content(m_source, rows)).toUtf8());
        return;
    case ExportFormat::pdf:
    case ExportFormat::docx: {
        // A renderer still held from an earlier export is deleted before a new one is made.
        delete m_renderer;
        m_renderer = new ReportRenderer(m_environment, this);
        connect(m_renderer, &ReportRenderer::failed, this, &ReportExporter::fail);
        connect(m_renderer, &ReportRenderer::ready, this, [this] {
            if (m_format == ExportFormat::pdf)
                m_renderer->printPdf();
            else
                m_renderer->readBlocks();
        });
        connect(m_renderer, &ReportRenderer::pdfReady, this, &ReportExporter::write);
        connect(m_renderer, &ReportRenderer::blocksReady, this, [this](const QString &json) {
            // The blocks carry the diagram's picture (about half a megabyte of text): parsed, like
            // the document is written, on the worker.
            onWorker<std::optional<QByteArray>>(
                [json]() -> std::optional<QByteArray> {
                    // Text that is not valid JSON gives an empty object, which has no "blocks"
                    // key, so it ends in the same failure as a page that could not read itself
                    // back.
                    const QJsonObject document = QJsonDocument::fromJson(json.toUtf8()).object();
                    if (!document.contains(u"blocks"_s))
                        return std::nullopt; // the page could not read itself back
                    return DocxWriter::write(ReportDocument::fromJson(document));
                },
                [this](const std::optional<QByteArray> &docx) {
                    if (docx)
                        write(*docx);
                    else
                        fail(L::text(u"Word 文件未能生成。"_s, u"The Word file could not be made."_s));
                });
        });
        // Every signal is connected before load, so none of the renderer's answers can be missed.
        m_renderer->load(ReportExport::content(m_source, rows));
        return;
    }
    case ExportFormat::annotatedContract:
    case ExportFormat::trackedContract:
        writeContract(rows);
        return;
    }
}

// A copy of the user's own DOCX when it is unchanged since the review read it, else a new
// document of the contract text. Every text of the document (headings, comments, reasons) is
// chosen here, on the UI thread, in the language of the moment; the worker only reads the file
// and writes.
void ReportExporter::writeContract(const QList<FindingRow> &rows)
{
    // Copied so the worker lambdas hold their own source, independent of m_source.
    const ExportSource source = m_source;
    if (m_format == ExportFormat::annotatedContract) {
        // Built on the UI thread without the user's file. The worker fills in originalDocx once it
        // has read the file.
        const ContractAnnotation annotation = ReportExport::annotation(source, rows, std::nullopt);
        const QString failure = L::text(u"批注版合同未能生成。"_s, u"The annotated contract could not be made."_s);
        onWorker<AnnotatedContract>(
            [source, annotation] {
                return fromOriginal<AnnotatedContract>(source, [&annotation](std::optional<QByteArray> original) {
                    ContractAnnotation made = annotation;
                    made.originalDocx = std::move(original);
                    return ContractAnnotator::annotate(made);
                });
            },
            [this, failure](const AnnotatedContract &made) {
                if (made.failure == AnnotationFailure::none)
                    write(made.docx);
                else
                    fail(failure);
            });
        return;
    }
    const TrackedContractRequest request = ReportExport::trackedContract(source, rows, m_options, std::nullopt);
    const QString failure =
        L::text(u"修订版合同未能生成。"_s, u"The contract with tracked changes could not be made."_s);
    onWorker<TrackedContract>(
        [source, request] {
            return fromOriginal<TrackedContract>(source, [&request](std::optional<QByteArray> original) {
                TrackedContractRequest made = request;
                made.originalDocx = std::move(original);
                return TrackedContractWriter::write(made);
            });
        },
        [this, failure](const TrackedContract &made) {
            if (made.failure != AnnotationFailure::none) {
                fail(failure);
                return;
            }
            // Each entry of refusals is empty for an amendment that was written. Only the ones
            // that hold a reason are counted.
            const auto refused = std::count_if(made.refusals.begin(), made.refusals.end(),
                                               [](const std::optional<TrackedRefusal> &r) { return r.has_value(); });
            if (refused > 0)
                m_notice = ReportExport::refusedAmendmentsText(refused);
            write(made.docx);
        });
}

std::optional<QByteArray> ReportExporter::unchangedOriginal(const ExportSource &source)
{
    // Only a DOCX result that recorded its source file can reuse it.
    if (!source.result.sourceFile || source.result.documentKind != DocumentKind::docx)
        return std::nullopt;
    const SourceFile &file = *source.result.sourceFile;
    const QFileInfo now(file.path);
    if (!now.isFile() || now.size() != file.size || Timestamp::fromDateTime(now.lastModified()) != file.modified)
        return std::nullopt;
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = in.readAll();
    // The size is checked again after reading, since the file may change between the check and the
    // read.
    if (bytes.size() != file.size)
        return std::nullopt;
    return bytes;
}

void ReportExporter::write(const QByteArray &bytes)
{
    const QString path = m_path;
    onWorker<std::optional<QString>>(
        [path, bytes, cancellation = m_cancellation] {
            return AtomicFile::write(path, bytes, {std::nullopt, cancellation});
        },
        [this](const std::optional<QString> &reason) {
            // m_path is still this export's path here, because the token check in onWorker drops
            // answers from ended exports.
            const QString path = m_path;
            if (reason) {
                fail(writeFailure(path, *reason));
                return;
            }
            end();
            Q_EMIT finished(path);
        });
}

void ReportExporter::fail(const QString &message)
{
    // Makes a second ending a no-op, so only one of failed() or cancelled() is emitted per export.
    if (!m_running)
        return;
    end();
    Q_EMIT failed(message);
}

void ReportExporter::cancel()
{
    if (!m_running)
        return;
    end();
    Q_EMIT cancelled();
}

void ReportExporter::end()
{
    m_running = false;
    m_task.cancel();
    if (m_renderer) {
        // The renderer is disconnected before it is cancelled, so its cancelling cannot call back
        // into fail. It is deleted later because end may run from inside one of its own signals.
        m_renderer->disconnect(this);
        m_renderer->cancel();
        m_renderer->deleteLater();
        m_renderer = nullptr;
    }
}
