/*
 * Builds the results header's export controls and keeps them in step with an ExportModel. A menu
 * action per format leads to chooseAndExport, whose accepted save dialog calls the model's start.
 * The model's stateChanged drives showState, which hides the progress widgets and either arms a
 * half-second timer or shows the end message. The timer, or construction during a running export,
 * calls showRunning to reveal them.
 */
#include "results/ExportPanel.h"

#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Gives each format's action a fixed object name, so the aboutToShow handler can find it again.
QString actionName(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf:
        return u"exportPdfAction"_s;
    case ExportFormat::docx:
        return u"exportDocxAction"_s;
    case ExportFormat::markdown:
        return u"exportMarkdownAction"_s;
    case ExportFormat::annotatedContract:
        return u"exportAnnotatedAction"_s;
    case ExportFormat::trackedContract:
        return u"exportTrackedAction"_s;
    }
    return {};
}

} // namespace

ExportPanel::ExportPanel(ExportModel &model, ExternalLinks::Opener openFolder, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_openFolder(std::move(openFolder))
    , m_button(new QPushButton(this))
    , m_busy(new QProgressBar(this))
    , m_status(UiStyle::label(QString(), UiStyle::Text::caption, this, true))
    , m_cancel(new QPushButton(this))
    , m_openFolderButton(new QPushButton(this))
    , m_showProgress(new QTimer(this))
{
    setObjectName(u"exportPanel"_s);
    // One row at the header's right: what the export is doing or did, then the button.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_button->setObjectName(u"exportButton"_s);
    m_button->setIcon(Icons::icon(u"square.and.arrow.down.on.square"_s, QPalette::ButtonText));
    // Texts given to m_texts are set again when changeEvent calls retranslate.
    m_texts.text(m_button, {u"导出"_s, u"Export"_s});
    auto *menu = new QMenu(m_button);
    menu->setObjectName(u"exportMenu"_s);
    for (ExportFormat format : ReportExport::formats()) {
        QAction *action = menu->addAction(QString());
        action->setObjectName(actionName(format));
        // The title is set through a bound function so that it also follows a language change.
        m_texts.bind(action, [action, format] { action->setText(ReportExport::formatTitle(format) + u"…"_s); });
        connect(action, &QAction::triggered, this, [this, format] { chooseAndExport(format); });
    }
    // An entry that kept no contract text has nothing to annotate, one without accepted
    // amendments nothing to track.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Enabling is decided each time the menu opens, so it reflects the model at that moment.
        // With the model gone, every action is disabled.
        for (ExportFormat format : ReportExport::formats()) {
            if (QAction *action = menu->findChild<QAction *>(actionName(format)))
                action->setEnabled(m_model && m_model->canExport(format));
        }
    });
    // A push button with a menu: a click and the screen reader's press and show-menu actions all
    // open it (a tool button in instant-popup mode answers neither accessible action).
    m_button->setMenu(menu);

    m_busy->setObjectName(u"exportProgressBar"_s);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    m_busy->setRange(0, 0);
    m_busy->setMaximumWidth(120);
    m_busy->setTextVisible(false);
    m_status->setObjectName(u"exportStatusLabel"_s);
    m_status->setWordWrap(true);
    m_cancel->setObjectName(u"cancelExportButton"_s);
    m_texts.text(m_cancel, {u"取消"_s, u"Cancel"_s});
    m_openFolderButton->setObjectName(u"openExportFolderButton"_s);
    m_texts.text(m_openFolderButton, {u"打开文件夹"_s, u"Open Folder"_s});
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addStretch(1);
    // The leading stretch pushes the row to the right, and factor 3 gives the wrapping status most
    // of the spare width.
    row->addWidget(m_status, 3);
    row->addWidget(m_busy);
    row->addWidget(m_cancel);
    row->addWidget(m_openFolderButton);
    row->addWidget(m_button);

    // Quick exports (Markdown, a short contract) end before anything would flicker.
    m_showProgress->setSingleShot(true);
    m_showProgress->setInterval(500);
    connect(m_showProgress, &QTimer::timeout, this, &ExportPanel::showRunning);
    // Cancel goes straight to the model; the panel learns the outcome only through stateChanged.
    connect(m_cancel, &QPushButton::clicked, &model, &ExportModel::cancel);
    connect(m_openFolderButton, &QPushButton::clicked, this, [this] {
        // Opens the folder holding the exported file: for a/b/report.pdf, a/b.
        if (m_openFolder && m_model && !m_model->exportedPath().isEmpty())
            m_openFolder(QUrl::fromLocalFile(QFileInfo(m_model->exportedPath()).absolutePath()));
    });
    connect(&model, &ExportModel::stateChanged, this, &ExportPanel::showState);
    showState();
    // Built again while an export runs (a new screen over the same model): its progress at once.
    if (model.isRunning())
        showRunning();
}

void ExportPanel::chooseAndExport(ExportFormat format)
{
    // Without a source from the model, or with the model gone, no dialog opens.
    const std::optional<ExportSource> source = m_model ? m_model->source() : std::nullopt;
    if (!source)
        return;
    auto *dialog = new QFileDialog(window(), ReportExport::formatTitle(format));
    dialog->setObjectName(u"exportFileDialog"_s);
    // The dialog is opened without blocking and deletes itself on close, so the choice is read
    // only in the accepted handler.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(ReportExport::fileFilter(format));
    // Only the extension of a default name built on the throwaway base "x" is used, so the dialog
    // appends it when the typed name has none.
    dialog->setDefaultSuffix(QFileInfo(ReportExport::defaultFileName(format, u"x"_s)).suffix());
    dialog->setDirectory(m_model->lastFolder());
    dialog->selectFile(ReportExport::defaultFileName(format, source->result.documentName));
    dialog->setWindowModality(Qt::WindowModal);
    // Whether the changes carry their findings as comments is asked where the file is chosen: in
    // Qt's own dialog, since the desktop's has no place for it.
    QCheckBox *comments = nullptr;
    if (format == ExportFormat::trackedContract) {
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        comments = new QCheckBox(
            L::text(u"将问题的理由作为批注附在修订上"_s, u"Add each finding's reason as a comment on its change"_s),
            dialog);
        comments->setObjectName(u"trackedCommentsCheckBox"_s);
        comments->setChecked(true);
        // The checkbox becomes a full-width row below the dialog's grid. If the layout is not a
        // grid, it is not added.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
            grid->addWidget(comments, grid->rowCount(), 0, 1, -1);
    }
    connect(dialog, &QDialog::accepted, this, [this, dialog, format, comments] {
        const QStringList files = dialog->selectedFiles();
        ExportOptions options;
        // Formats without the checkbox always get reasonsAsComments true.
        options.reasonsAsComments = !comments || comments->isChecked();
        if (!files.isEmpty() && m_model)
            m_model->start(format, files.first(), options);
    });
    dialog->open();
}

void ExportPanel::showState()
{
    if (!m_model)
        return;
    const ExportModel::State state = m_model->state();
    m_busy->hide();
    m_cancel->hide();
    // Every state first hides the progress widgets; Open Folder shows only after a finished
    // export.
    m_openFolderButton->setVisible(state == ExportModel::State::finished);
    if (state == ExportModel::State::running) {
        m_status->hide();
        // A quick export that ends before the timer fires reaches the stop below and never shows
        // progress.
        m_showProgress->start();
        return;
    }
    m_showProgress->stop();
    const QString &message = m_model->endMessage();
    m_status->setText(message);
    m_status->setAccessibleName(message);
    // An empty end message hides the label.
    m_status->setVisible(!message.isEmpty());
}

void ExportPanel::showRunning()
{
    // The timer can fire after the export has already ended.
    if (!m_model || !m_model->isRunning())
        return;
    m_status->setText(
        L::text(u"正在导出 %1…"_s, u"Exporting the %1…"_s).arg(ReportExport::formatTitle(m_model->format())));
    // The bar shows no text, so it gets the status line as its accessible name.
    m_busy->setAccessibleName(m_status->text());
    m_status->show();
    m_busy->show();
    m_cancel->show();
}

void ExportPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Re-applies every bound text, menu titles included.
    if (event->type() == QEvent::LanguageChange)
        m_texts.retranslate();
}
