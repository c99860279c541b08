#pragma once

#include "exporting/ExportModel.h"
#include "look/ExternalLinks.h"
#include "look/LanguageTexts.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The results header's Export: a button with the formats, Qt's save dialog for the path (and,
// for the contract with tracked changes, whether its changes carry their findings as comments),
// then the export's progress (after half a second) with Cancel, and its end: "已导出到 …" with
// Open Folder, or what went wrong. Shows the window's ExportModel, which runs the export.
class ExportPanel : public QWidget
{
    Q_OBJECT
public:
    // `openFolder` opens a folder in the desktop's file manager (ExternalLinks::folderOpener()).
    ExportPanel(ExportModel &model, ExternalLinks::Opener openFolder, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Opens the save dialog for the format.
    void chooseAndExport(ExportFormat format);
    void showState();
    void showRunning();

    LanguageTexts m_texts;
    QPointer<ExportModel> m_model;
    ExternalLinks::Opener m_openFolder;
    QPushButton *m_button;
    QProgressBar *m_busy;
    QLabel *m_status;
    QPushButton *m_cancel;
    QPushButton *m_openFolderButton;
    QTimer *m_showProgress;
};
