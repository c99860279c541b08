/*
 * Shows a wrapping, selectable warning line with an icon and a Retry Now button on an
 * orange-tinted band. It hides itself when neither the history nor the templates has a failed
 * save. refresh rebuilds the text from SaveFailureNotice on each failureChanged of either
 * SaveRetry and on a language change.
 */
#include "ui/SaveFailureBanner.h"

#include "appstate/AppState.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "ui/SaveFailureNotice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

SaveFailureBanner::SaveFailureBanner(AppState &appState, QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_text(UiStyle::label(QString(), UiStyle::Text::callout, this))
    , m_retry(new QPushButton(this))
{
    setObjectName(u"saveFailureBanner"_s);
    setAutoFillBackground(true);
    QPalette tinted = palette();
    // An alpha of 40 out of 255 gives a faint tint. autoFillBackground is needed for the Window
    // colour to be painted at all.
    QColor band = UiStyle::orange();
    band.setAlpha(40);
    tinted.setColor(QPalette::Window, band);
    setPalette(tinted);

    m_text->setObjectName(u"saveFailureText"_s);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_retry->setObjectName(u"retrySaveButton"_s);
    m_retry->setIcon(Icons::icon(u"arrow.clockwise"_s));
    m_texts.bind(m_retry, [this] {
        m_retry->setText(L::text(u"立即重试"_s, u"Retry Now"_s));
        m_retry->setAccessibleName(m_retry->text());
    });
    // Each store is retried only if its retry is pending, so one click can retry both.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_appState.historyController().saveRetry().isPending())
            m_appState.historyController().saveRetry().retryNow();
        if (m_appState.templatesSaveRetry().isPending())
            m_appState.templatesSaveRetry().retryNow();
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    auto *warning = new QLabel(this);
    warning->setPixmap(Icons::icon(u"exclamationmark.triangle.fill"_s, UiStyle::orange()).pixmap(18, 18));
    row->addWidget(warning, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);

    connect(&appState.historyController().saveRetry(), &SaveRetry::failureChanged, this, &SaveFailureBanner::refresh);
    connect(&appState.templatesSaveRetry(), &SaveRetry::failureChanged, this, &SaveFailureBanner::refresh);
    refresh();
}

void SaveFailureBanner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The button text is redone through m_texts, but the banner text is built by refresh in
        // the current language, so both calls are needed.
        m_texts.retranslate();
        refresh();
    }
    QWidget::changeEvent(event);
}

void SaveFailureBanner::refresh()
{
    const SaveFailureNotice::Failures failures = SaveFailureNotice::of(m_appState);
    m_text->setText(SaveFailureNotice::banner(failures));
    m_text->setAccessibleName(m_text->text());
    setAccessibleName(m_text->text());
    // The widget is visible exactly while at least one store reports a failure.
    setVisible(failures.any());
}
