#pragma once

#include "settings/LinkOpener.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QPushButton;
class QSpinBox;
class QStringListModel;
class QToolButton;
class SettingsViewModel;

// The models tab: the API key, the link to the DeepSeek console, the custom-provider switch with
// its three fields, or the built-in configuration. Binds to the view model and holds no state.
class ModelsTabView : public QWidget
{
    Q_OBJECT

public:
    // Where users get a DeepSeek key or top up their balance.
    static QUrl consoleURL();

    ModelsTabView(SettingsViewModel *model, LinkOpener openLink, QWidget *parent = nullptr);

    QLineEdit *apiKeyField() const { return m_apiKeyField; }

private:
    QWidget *buildKeyBox();
    QWidget *buildConsoleLinkBox();
    QWidget *buildCustomProviderBox();
    QWidget *buildBuiltInProviderBox();
    QWidget *buildRequestsBox();
    void refresh();

    SettingsViewModel *m_model;
    LinkOpener m_openLink;
    QLineEdit *m_apiKeyField = nullptr;
    QToolButton *m_showKeyButton = nullptr;
    QCheckBox *m_customSwitch = nullptr;
    QFrame *m_customBox = nullptr;
    QFrame *m_builtInBox = nullptr;
    QLineEdit *m_baseURLField = nullptr;
    QLineEdit *m_chatModelField = nullptr;
    QLineEdit *m_reasonerModelField = nullptr;
    QWidget *m_endpointPathNotice = nullptr;
    QLabel *m_plainHttpNotice = nullptr;
    QPushButton *m_fetchModelsButton = nullptr;
    QStringListModel *m_modelNames = nullptr;
    QSpinBox *m_firstTokenWaitField = nullptr;
    QSpinBox *m_requestsAtOnceField = nullptr;
};
