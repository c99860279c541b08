#pragma once

#include <QDialog>

class AppState;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TemplateManager;

// The sheet in which requirement templates are created, edited and deleted: the list on the left,
// the editor on the right. A window-modal dialog over the wizard, closed with Close or Escape;
// every change goes to the application state's list and the template file at once.
class TemplateManagerSheetView : public QDialog
{
    Q_OBJECT
public:
    TemplateManagerSheetView(AppState *appState, QWidget *parent = nullptr);

    TemplateManager &manager() const { return *m_manager; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildList();
    void refresh();

    AppState *m_appState;
    TemplateManager *m_manager;
    QLabel *m_inlineMessage;
    QLabel *m_emptyList;
    QListWidget *m_list;
    QLineEdit *m_name;
    QLineEdit *m_description;
    QPlainTextEdit *m_content;
    QPushButton *m_save;
    QPushButton *m_delete;
    QToolButton *m_add;
    bool m_appeared = false;
    bool m_refreshing = false;
};
