#pragma once

#include "settings/LinkOpener.h"
#include "settings/UpdateChecker.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include <optional>

class AppState;
class QPushButton;
class QTabWidget;
class SettingsViewModel;
class UpdateCheckFlow;
struct UpdateAlert;

// The settings sheet: API key and provider, interface language, update check and version
// information, over the window it belongs to (window-modal). Each opening has a view model of its
// own, loaded from the state when the sheet is built; closing discards what was not saved. A
// successful save closes it. Escape closes; Return in a text field moves to the next field
// instead of saving, Ctrl+Return saves from anywhere.
class SettingsSheetView : public QDialog
{
    Q_OBJECT

public:
    enum class Tab { basic, language, updates, about };

    struct Options {
        // Where the update information is read; the address set at build time by default.
        std::optional<QUrl> updateEndpoint = UpdateChecker::defaultEndpoint();
        // Opens links; the system's handler by default.
        LinkOpener openLink;
    };

    SettingsSheetView(AppState *state, QWidget *parent = nullptr);
    SettingsSheetView(AppState *state, Options options, QWidget *parent = nullptr);
    ~SettingsSheetView() override;

    SettingsViewModel *viewModel() const { return m_model; }
    UpdateCheckFlow *updateFlow() const { return m_updateFlow; }
    void selectTab(Tab tab);

    // The update alert on screen, if any.
    QMessageBox *updateAlertBox() const { return m_alertBox; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildActionBar();
    void refresh();
    void scheduleFit();
    void save();
    void showUpdateAlert();
    void openDownload(const UpdateAlert &alert);

    QPointer<AppState> m_state;
    LinkOpener m_openLink;
    SettingsViewModel *m_model;
    UpdateCheckFlow *m_updateFlow;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_testButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPointer<QMessageBox> m_alertBox;
    bool m_fitScheduled = false;
};
