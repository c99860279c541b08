/*
 * Builds the panel shown for a session with no messages: a larger semibold title, a muted
 * subtitle, a separator line, a muted hint line and three suggestion buttons, stacked in one
 * column. The column is capped at the message rows' maximum text width and pinned to the top left.
 * The constructor leaves every text empty, so retranslate has to run once before the panel is
 * shown and again whenever the language changes. A button's index i is the only link between the
 * button and its suggestion, both when it is labelled and when it is clicked.
 */
#include "conversation/ConversationEmptyState.h"

#include "conversation/ConversationTexts.h"
#include "conversation/MessageRowDelegate.h"
#include "look/Icons.h"
#include "look/Surfaces.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ConversationEmptyState::ConversationEmptyState(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
    , m_tryAsking(new QLabel)
{
    setObjectName(u"conversationEmptyState"_s);
    Surfaces::fillBackground(this, QPalette::Window);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 60, 24, 60);
    auto *column = new QVBoxLayout;
    column->setSpacing(14);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    QFont title = m_title->font();
    // The title is 1.35 times the default size: a 10 pt body font gives a 13.5 pt title.
    title.setPointSizeF(title.pointSizeF() * 1.35);
    title.setWeight(QFont::DemiBold);
    m_title->setFont(title);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    column->addLayout(titles);
    column->addWidget(Surfaces::separatorLine());
    m_tryAsking->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_tryAsking);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    // Three buttons for the three entries of ConversationTexts::suggestions(); with fewer entries,
    // value(i) gives an empty text rather than failing.
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton;
        button->setObjectName(u"suggestionButton%1"_s.arg(i + 1));
        button->setStyleSheet(u"text-align: left; padding: 6px 10px;"_s);
        // The text is read when chosen, so it is the one of the language shown.
        connect(button, &QPushButton::clicked, this,
                [this, i] { Q_EMIT suggestionChosen(ConversationTexts::suggestions().value(i)); });
        buttons->addWidget(button);
        m_suggestionButtons.append(button);
    }
    column->addLayout(buttons);
    auto *row = new QHBoxLayout;
    auto *limited = new QWidget;
    // Matching the message rows' text width keeps the invitation as wide as the answers it stands
    // in for.
    limited->setMaximumWidth(MessageRowDelegate::maxTextWidth);
    limited->setLayout(column);
    row->addWidget(limited, 1, Qt::AlignLeft);
    outer->addLayout(row);
    // The stretch takes up the spare height, so the content stays at the top instead of centring.
    outer->addStretch(1);
}

void ConversationEmptyState::retranslate()
{
    m_title->setText(ConversationTexts::startConversation());
    m_subtitle->setText(ConversationTexts::askAnything());
    m_tryAsking->setText(ConversationTexts::tryAsking());
    const QStringList suggestions = ConversationTexts::suggestions();
    // The loop runs over the buttons, not the suggestions, so a shorter list leaves the extra
    // buttons blank.
    for (int i = 0; i < m_suggestionButtons.size(); ++i) {
        m_suggestionButtons[i]->setText(suggestions.value(i));
        m_suggestionButtons[i]->setIcon(Icons::icon(u"sparkle"_s, QPalette::ButtonText));
    }
}
