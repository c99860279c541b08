#pragma once

#include "exporting/ReportExport.h"
#include "look/ExternalLinks.h"
#include "look/LanguageTexts.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class ReportExporter;
class WebPageEnvironment;

// The results header's Export: a button with the four formats, Qt's save dialog for the path,
// then the export's progress (after half a second) with Cancel, and its end: "已导出到 …" with
// Open Folder, or what went wrong.
class ExportPanel : public QWidget
{
    Q_OBJECT
public:
    // `source` gives what to export at the moment the user asks (nothing when no result is shown);
    // `openFolder` opens a folder in the desktop's file manager (ExternalLinks::folderOpener()).
    ExportPanel(WebPageEnvironment &environment, std::function<std::optional<ExportSource>()> source,
                ExternalLinks::Opener openFolder, QWidget *parent = nullptr);

    ReportExporter &exporter() const { return *m_exporter; }
    // Starts the export to `path` directly, as the save dialog does once the user chose it.
    void exportTo(ExportFormat format, const QString &path);
    // Opens the save dialog for the format.
    void chooseAndExport(ExportFormat format);
    // The folder the save dialog opens in: the last export's (the window keeps it between runs).
    const QString &lastFolder() const { return m_lastFolder; }
    void setLastFolder(const QString &folder);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showRunning();
    void showEnd(const QString &message, bool succeeded);

    LanguageTexts m_texts;
    std::function<std::optional<ExportSource>()> m_source;
    ExternalLinks::Opener m_openFolder;
    ReportExporter *m_exporter;
    QPushButton *m_button;
    QProgressBar *m_busy;
    QLabel *m_status;
    QPushButton *m_cancel;
    QPushButton *m_openFolderButton;
    QTimer *m_showProgress;
    QString m_lastFolder;
    QString m_exportedPath;
};
