#pragma once

#include "look/LanguageTexts.h"

#include <QWidget>

class AppState;
class QLabel;
class QPushButton;

// A band across the top of the window while the history or the templates could not be saved: why,
// that nothing on screen is lost, and Retry Now. Saving is retried by itself meanwhile; the band
// goes once both are on disk.
class SaveFailureBanner : public QWidget
{
    Q_OBJECT
public:
    explicit SaveFailureBanner(AppState &appState, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    AppState &m_appState;
    LanguageTexts m_texts;
    QLabel *m_text;
    QPushButton *m_retry;
};
