#pragma once

#include "core/CancellationToken.h"
#include "exporting/ReportExport.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ReportRenderer;
class WebPageEnvironment;

// Runs one export at a time: the findings located on a worker, the report page drawn and
// printed (PDF) or read back as blocks (Word), the Word files and the annotated contract written
// on a worker, and the file put in place by the one atomic writer (AtomicFile: written beside the
// chosen path and renamed over it at the end), so that a cancelled or failed export leaves
// nothing at the path. Every text is chosen on the UI thread, never on a worker.
// Ends in exactly one of finished(), failed() or cancelled(). No nested event loops.
class ReportExporter : public QObject
{
    Q_OBJECT
public:
    explicit ReportExporter(WebPageEnvironment &environment, QObject *parent = nullptr);
    ~ReportExporter() override;

    // Cancels a running export first.
    void start(ExportFormat format, const QString &path, const ExportSource &source, const ExportOptions &options = {});
    void cancel();
    bool isRunning() const { return m_running; }
    ExportFormat format() const { return m_format; }
    // What the finished export did not do as asked (amendments that could not be tracked), in the
    // interface language of its start; empty when nothing.
    const QString &notice() const { return m_notice; }

    // The user's DOCX as it was read, when it is still at its path with the same size and
    // modification time; nothing otherwise (gone, changed, not a DOCX). Blocking.
    static std::optional<QByteArray> unchangedOriginal(const ExportSource &source);

Q_SIGNALS:
    void finished(const QString &path);
    void failed(const QString &message);
    void cancelled();

private:
    void located(const QList<FindingRow> &rows);
    void writeContract(const QList<FindingRow> &rows);
    void write(const QByteArray &bytes);
    void fail(const QString &message);
    void end();
    // Runs `work` on a worker and `then` here with its result, unless the export ended meanwhile.
    template <typename T> void onWorker(std::function<T()> work, std::function<void(const T &)> then);

    WebPageEnvironment &m_environment;
    ReportRenderer *m_renderer = nullptr;
    ExportFormat m_format = ExportFormat::pdf;
    QString m_path;
    ExportSource m_source;
    ExportOptions m_options;
    QString m_notice;
    bool m_running = false;
    // The running export's: cancelled when it ends in any way, so that no worker's answer of it
    // is taken and a worker still at it stops early.
    CancellationToken m_cancellation;
    CancellableTaskSlot m_task; // declared last: destroyed first
};
