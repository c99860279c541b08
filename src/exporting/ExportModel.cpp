/*
 * Drives report exports for the screens. It builds an ExportSource from the result on show and the
 * current amendments, and hands it to a ReportExporter it owns as a child. It then mirrors the
 * exporter's finished, failed and cancelled signals into a State and an end message, emitting
 * stateChanged each time. It also remembers the folder of the last export, which starts as the
 * Documents folder.
 */
#include "exporting/ExportModel.h"

#include "core/L.h"
#include "exporting/ReportExporter.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/ReviewViewModel.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

ExportModel::ExportModel(ReviewViewModel &viewModel, AmendmentsViewModel &amendments, WebPageEnvironment &environment,
                         QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_amendments(&amendments)
    , m_exporter(new ReportExporter(environment, this))
    , m_lastFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    connect(m_exporter, &ReportExporter::finished, this, [this](const QString &path) {
        m_exportedPath = path;
        end(State::finished, ReportExport::exportedText(QDir::toNativeSeparators(path)) + m_exporter->notice());
    });
    connect(m_exporter, &ReportExporter::failed, this, [this](const QString &message) {
        end(State::failed, L::text(u"导出失败："_s, u"Export failed: "_s) + message);
    });
    connect(m_exporter, &ReportExporter::cancelled, this,
            [this] { end(State::cancelled, L::text(u"已取消导出。"_s, u"Export cancelled."_s)); });
}

ExportModel::~ExportModel() = default;

std::optional<ExportSource> ExportModel::source() const
{
    // With no view model or no result there is nothing to export.
    const ReviewResult *result = m_viewModel ? m_viewModel->status().result() : nullptr;
    if (!result)
        return std::nullopt;
    ExportSource shown{*result, m_viewModel->resultContractText()};
    // The result shown is the one the review finished with or the history gave; its amendments
    // have been made since and are stored with its entry as they are made.
    if (m_amendments && m_amendments->reviewID() == result->id &&
        (shown.result.amendments || !m_amendments->amendments().isEmpty()))
        shown.result.amendments = m_amendments->amendments();
    return shown;
}

bool ExportModel::canExport(ExportFormat format) const
{
    const std::optional<ExportSource> shown = source();
    if (!shown)
        return false;
    switch (format) {
    case ExportFormat::pdf:
    case ExportFormat::docx:
    case ExportFormat::markdown:
        return true;
    case ExportFormat::annotatedContract:
        return !shown->contractText.trimmed().isEmpty();
    case ExportFormat::trackedContract:
        // A tracked contract also needs at least one accepted amendment.
        return !shown->contractText.trimmed().isEmpty() && ReportExport::acceptedAmendments(shown->result) > 0;
    }
    return false;
}

void ExportModel::start(ExportFormat format, const QString &path, const ExportOptions &options)
{
    const std::optional<ExportSource> shown = source();
    // Without a source the call does nothing, with no state change and no signal.
    if (!shown)
        return;
    setLastFolder(QFileInfo(path).absolutePath());
    m_exporter->start(format, path, *shown, options); // a running export ends first, as cancelled
    // These are set after the exporter's start so that an earlier export ending as cancelled
    // during that call does not leave its state or message standing.
    m_format = format;
    m_exportedPath.clear();
    m_endMessage.clear();
    m_state = State::running;
    Q_EMIT stateChanged();
}

void ExportModel::cancel()
{
    // The outcome arrives through the exporter's cancelled signal, which calls end().
    m_exporter->cancel();
}

void ExportModel::setLastFolder(const QString &folder)
{
    // An empty folder, such as from an empty path, keeps the previous one.
    if (!folder.isEmpty())
        m_lastFolder = folder;
}

void ExportModel::end(State state, const QString &message)
{
    m_state = state;
    m_endMessage = message;
    Q_EMIT stateChanged();
}
