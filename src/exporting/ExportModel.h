#pragma once

#include "exporting/ReportExport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AmendmentsViewModel;
class ReportExporter;
class ReviewViewModel;
class WebPageEnvironment;

// The window's exports: what is exported (the result the review view model shows, with the
// contract it was made from), the one export running, how the last one ended and the folder it
// went to. Outlives the results screen, so an export goes on, and its end is still told, while the
// screen is built again. The export panel binds to it and keeps no state of its own.
class ExportModel : public QObject
{
    Q_OBJECT
public:
    enum class State { idle, running, finished, failed, cancelled };

    // `amendments`: the amendments of the result shown, as made in this window since it was stored.
    ExportModel(ReviewViewModel &viewModel, AmendmentsViewModel &amendments, WebPageEnvironment &environment,
                QObject *parent = nullptr);
    ~ExportModel() override;

    // The result shown, with its amendments as they are now, and its contract; nothing while no
    // result is shown.
    std::optional<ExportSource> source() const;
    // Whether the result shown can be exported in the format: as a contract only when it kept its
    // contract text, with tracked changes only when amendments are accepted.
    bool canExport(ExportFormat format) const;

    // Exports the result shown to `path` (a running export is cancelled first). Does nothing when
    // no result is shown.
    void start(ExportFormat format, const QString &path, const ExportOptions &options = {});
    void cancel();

    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::running; }
    ExportFormat format() const { return m_format; }
    // The file the last export wrote; empty unless it finished.
    const QString &exportedPath() const { return m_exportedPath; }
    // How the last export ended, in the interface language of that moment: "已导出到 …" (with what
    // it could not do as asked), the failure, or that it was cancelled. Empty while idle or running.
    const QString &endMessage() const { return m_endMessage; }

    // The folder the save dialog opens in: the last export's, else the user's documents.
    const QString &lastFolder() const { return m_lastFolder; }
    // An empty folder changes nothing.
    void setLastFolder(const QString &folder);

Q_SIGNALS:
    void stateChanged();

private:
    void end(State state, const QString &message);

    QPointer<ReviewViewModel> m_viewModel;
    QPointer<AmendmentsViewModel> m_amendments;
    ReportExporter *m_exporter; // a child
    State m_state = State::idle;
    ExportFormat m_format = ExportFormat::pdf;
    QString m_exportedPath;
    QString m_endMessage;
    QString m_lastFolder;
};
