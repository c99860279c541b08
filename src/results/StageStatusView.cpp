/*
 * Shows one result tab's stage state and switches between two layouts. setProgress stores the
 * progress and calls refresh, which asks ResultTabs::showsWrittenText whether answer text is being
 * written. If it is, the view turns compact: a single secondary line holding headline and detail,
 * with the icon, detail label and retry button hidden. Otherwise it shows a centred icon, headline
 * and selectable detail, plus a retry button only for a failed stage, whose clicks are forwarded
 * as retryRequested.
 */
#include "results/StageStatusView.h"

#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "results/StageTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StageStatusView::StageStatusView(ResultTab tab, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_icon(new QLabel(this))
    , m_headline(UiStyle::label(QString(), UiStyle::Text::headline, this))
    , m_detail(UiStyle::label(QString(), UiStyle::Text::callout, this, true))
    , m_retry(new QPushButton(this))
{
    // The object name carries the tab's number, so each tab's status view can be told apart.
    setObjectName(u"stageStatus_%1"_s.arg(int(tab)));
    m_headline->setObjectName(u"stageHeadline"_s);
    m_detail->setObjectName(u"stageDetail"_s);
    m_retry->setObjectName(u"retryStageButton"_s);
    m_icon->setAlignment(Qt::AlignCenter);
    for (QLabel *label : {m_headline, m_detail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    // The failure text is worth copying into a support request.
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_retry->setIcon(Icons::icon(u"arrow.clockwise"_s));
    connect(m_retry, &QPushButton::clicked, this, &StageStatusView::retryRequested);

    auto *column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(m_icon);
    column->addWidget(m_headline);
    column->addWidget(m_detail);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Filled at once from a default progress, so the labels are never blank before the first
    // setProgress.
    setProgress({});
}

void StageStatusView::setProgress(const StageProgress &progress)
{
    m_progress = progress;
    refresh();
}

void StageStatusView::setCompact(bool compact)
{
    // The early return keeps margins, font and colour from being reapplied on every refresh when
    // the layout has not changed.
    if (m_compact == compact)
        return;
    m_compact = compact;
    // Above the text being written the state is one quiet line; alone in the tab it is the
    // tab's centre.
    if (compact)
        m_column->setContentsMargins(4, 0, 4, 8);
    else
        m_column->setContentsMargins(24, 32, 24, 32);
    UiStyle::apply(m_headline, compact ? UiStyle::Text::callout : UiStyle::Text::headline);
    // The colour is set explicitly in both directions because setTextColour persists: leaving
    // compact must restore the window text colour.
    UiStyle::setTextColour(m_headline, compact ? UiStyle::secondary(palette()) : palette().color(QPalette::WindowText));
    m_headline->setAlignment(compact ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    m_icon->setVisible(!compact);
}

void StageStatusView::refresh()
{
    const bool writing = ResultTabs::showsWrittenText(m_tab, m_progress);
    setCompact(writing);
    if (writing) {
        m_headline->setText(StageTexts::headline(m_tab, m_progress) + u" · "_s + StageTexts::detail(m_progress));
        m_detail->hide();
        m_retry->hide();
        setAccessibleName(m_headline->text());
        setAccessibleDescription(QString());
        return;
    }
    const QString symbol = StageTexts::symbol(m_tab, m_progress);
    // The pixmap is redrawn only when the symbol name changes, and only then is the colour read.
    // Each symbol here comes with a single colour from StageTexts::colour.
    if (symbol != m_shownSymbol) {
        m_shownSymbol = symbol;
        const QColor colour = StageTexts::colour(m_progress, UiStyle::secondary(palette()));
        m_icon->setPixmap(Icons::pixmap(symbol, colour, 36, devicePixelRatioF()));
    }
    m_headline->setText(StageTexts::headline(m_tab, m_progress));
    const QString detail = StageTexts::detail(m_progress);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    const bool failed = m_progress.state == StageProgress::State::failed;
    m_retry->setVisible(failed);
    // Set on every refresh, so a language change reaches the button whenever refresh runs.
    m_retry->setText(L::text(u"重试此阶段"_s, u"Retry this stage"_s));
    m_retry->setAccessibleName(m_retry->text());
    // Only a failed stage gives the button a description, namely its failure text.
    m_retry->setAccessibleDescription(failed ? detail : QString());
    setAccessibleName(m_headline->text());
    setAccessibleDescription(detail);
}
