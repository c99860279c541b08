/*
 * Shows the recognition state of the loaded file and hides itself when there is nothing to show.
 * The offer block (text, failure line, Recognise and Cancel) shows in the offered state, and the
 * progress block (label, bar, Cancel) shows while recognising. The notice shows whenever
 * noticeText finds a recognised document. The three buttons only emit signals, which the owner
 * turns into view model calls. The panel holds no model connection of its own, so it is current
 * only after each refresh.
 */
#include "submission/RecognitionPanel.h"

#include "look/IconLabel.h"
#include "look/UiStyle.h"
#include "recognition/RecognitionTexts.h"
#include "submission/WizardParts.h"
#include "workflow/ReviewViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RecognitionPanel::RecognitionPanel(QWidget *parent)
    : TranslatedWidget(parent)
{
    setObjectName(u"recognitionPanel"_s);
    auto *items = new QVBoxLayout(this);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(10);

    m_offer = new QWidget(this);
    auto *offer = new QVBoxLayout(m_offer);
    offer->setContentsMargins(0, 0, 0, 0);
    offer->setSpacing(8);
    m_offerText = new IconLabel(u"doc.text.magnifyingglass"_s, QString(), m_offer);
    m_offerText->setObjectName(u"recognitionOfferLabel"_s);
    m_offerText->setWordWrap(true);
    UiStyle::apply(m_offerText, UiStyle::Text::callout);
    offer->addWidget(m_offerText);
    // The failure line lives inside the offer block, so a recognition failure is seen only while
    // the offer is showing.
    m_failure = WizardParts::warning(u"exclamationmark.triangle.fill"_s, m_offer);
    m_failure->setObjectName(u"recognitionFailureLabel"_s);
    offer->addWidget(m_failure);
    auto *offerButtons = new QHBoxLayout;
    offerButtons->setSpacing(12);
    // Registering the button through texts() lets the panel relabel it when it retranslates.
    auto *recognise = texts().text(new QPushButton(m_offer), {u"识别"_s, u"Recognise"_s});
    recognise->setObjectName(u"recogniseButton"_s);
    UiStyle::apply(recognise, UiStyle::Text::bodySemibold);
    connect(recognise, &QPushButton::clicked, this, &RecognitionPanel::recogniseRequested);
    auto *decline = texts().text(new QPushButton(m_offer), {u"取消"_s, u"Cancel"_s});
    decline->setObjectName(u"declineRecognitionButton"_s);
    connect(decline, &QPushButton::clicked, this, &RecognitionPanel::declineRequested);
    offerButtons->addWidget(recognise);
    offerButtons->addWidget(decline);
    offerButtons->addStretch(1);
    offer->addLayout(offerButtons);
    items->addWidget(m_offer);

    m_progress = new QWidget(this);
    auto *progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(12);
    m_progressText = UiStyle::label(QString(), UiStyle::Text::callout, m_progress);
    m_progressText->setObjectName(u"recognitionProgressLabel"_s);
    m_progressBar = new QProgressBar(m_progress);
    m_progressBar->setObjectName(u"recognitionProgressBar"_s);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximumWidth(220);
    auto *cancel = texts().text(new QPushButton(m_progress), {u"取消"_s, u"Cancel"_s});
    cancel->setObjectName(u"cancelRecognitionButton"_s);
    connect(cancel, &QPushButton::clicked, this, &RecognitionPanel::cancelRequested);
    progress->addWidget(m_progressText);
    progress->addWidget(m_progressBar, 1);
    progress->addWidget(cancel);
    progress->addStretch(1);
    items->addWidget(m_progress);

    m_notice = WizardParts::warning(u"info.circle"_s, this);
    m_notice->setObjectName(u"recognitionNoticeLabel"_s);
    items->addWidget(m_notice);
}

QString RecognitionPanel::noticeText(const ReviewViewModel *model)
{
    // Returns empty without a model, without a loaded document, or when that document's text did
    // not come from recognition.
    if (!model || !model->loadedDocument() || !model->loadedDocument()->textRecognised)
        return {};
    QStringList lines{RecognitionTexts::recognisedNotice()};
    // Each page line is appended only when it is non-empty. A clean recognition gives just the
    // general notice line; one with both low-confidence and failed pages gives three lines joined
    // by newlines.
    for (const QString &line : {RecognitionTexts::lowConfidencePages(model->recognition().lowConfidencePages()),
                                RecognitionTexts::failedPages(model->recognition().failedPages())}) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(u'\n');
}

void RecognitionPanel::refresh(const ReviewViewModel *model)
{
    // Without a model the state counts as none, so the offer and progress blocks hide.
    const DocumentRecognition::State state = model ? model->recognition().state() : DocumentRecognition::State::none;
    const bool running = model && model->status().isLoading();
    m_offer->setVisible(state == DocumentRecognition::State::offered);
    // While the review status is loading, the offer stays visible but disabled, so Recognise and
    // Cancel cannot be pressed.
    m_offer->setEnabled(!running);
    if (model) {
        const DocumentRecognition &recognition = model->recognition();
        m_offerText->setText(recognition.offerText());
        m_failure->setVisible(recognition.failure().has_value());
        m_failure->setText(recognition.failure().value_or(QString()));
        m_progressText->setText(recognition.progressText());
        // The maximum is at least 1 because QProgressBar shows a busy indicator when the minimum
        // and maximum are both 0. With 0 pages to recognise, the range becomes 0 to 1 and the bar
        // reads empty.
        m_progressBar->setRange(0, qMax(1, recognition.pagesToRecognise()));
        m_progressBar->setValue(recognition.pagesDone());
        m_progressBar->setAccessibleName(recognition.progressText());
    }
    m_progress->setVisible(state == DocumentRecognition::State::recognising);
    const QString notice = noticeText(model);
    m_notice->setVisible(!notice.isEmpty());
    m_notice->setText(notice);
    // isVisibleTo(this) asks whether a block would show with the panel shown. isVisible cannot
    // answer that while the panel itself is hidden, and without this check a hidden panel could
    // never show itself again.
    setVisible(m_offer->isVisibleTo(this) || m_progress->isVisibleTo(this) || !notice.isEmpty());
}
