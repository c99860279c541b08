/*
 * Builds the chat screen: a splitter with the message area on the left and the session pane on the
 * right. The message area holds a header, a stack switching between the message list and the empty
 * state, an error banner, and the question field with its send-or-stop button and destination
 * line. Widgets follow ConversationViewModel through its signals, and the constructor runs each
 * update once so that state the model already holds is shown. Streamed message changes are
 * gathered in m_pieces as session and message pairs and handed back to applyPieces, which updates
 * the models, remeasures rows and repaints. Scroll following is left to m_follower: the view
 * reports positions, range changes and its own scrolls to it, and scrolls to the end when it asks.
 */
#include "conversation/ConversationView.h"

#include "appstate/AppState.h"
#include "conversation/ConversationEmptyState.h"
#include "conversation/ConversationTexts.h"
#include "conversation/ConversationViewModel.h"
#include "conversation/MessageListModel.h"
#include "conversation/MessageRowDelegate.h"
#include "conversation/QuestionEdit.h"
#include "conversation/SessionActions.h"
#include "conversation/SessionListModel.h"
#include "conversation/SessionRowDelegate.h"
#include "engine/ServiceDestination.h"
#include "look/IconLabel.h"
#include "look/Icons.h"
#include "look/Surfaces.h"
#include "look/UiStyle.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using Surfaces::fillBackground;
using Surfaces::separatorLine;

ConversationView::ConversationView(ConversationViewModel &viewModel, AppState *appState, QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_viewModel(&viewModel)
    , m_sessionModel(new SessionListModel(this))
    , m_messageModel(new MessageListModel(this))
    , m_messageDelegate(new MessageRowDelegate(this))
    , m_pieces([this](const QList<Piece> &pieces) { applyPieces(pieces); })
{
    setObjectName(u"conversationView"_s);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(u"conversationSplitter"_s);
    // Neither side can be dragged down to nothing; the session pane keeps at least its 140 pixel
    // minimum width.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildConversationArea());
    splitter->addWidget(buildSessionPane());
    // The conversation area takes all extra width when the window grows, and the session pane
    // keeps its size; they start at 700 and 200.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({700, 200});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // The follower asks for an animated scroll whenever the end has to be followed.
    connect(&m_follower, &EndFollower::followDue, this, [this] { scrollToEnd(true); });
    // The spinner moves on every 80 ms. Only the row after the last message is drawn again, and
    // only when there is one: with 5 messages and the thinking row the model has 6 rows, so row 5
    // is redrawn.
    m_spinnerTimer.setInterval(80);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_messageDelegate->advanceSpinner();
        if (m_messageModel->rowCount() > m_messageModel->messageCount())
            m_messageList->update(m_messageModel->index(m_messageModel->messageCount()));
    });

    ConversationViewModel *vm = m_viewModel;
    connect(vm, &ConversationViewModel::conversationsChanged, this, &ConversationView::onConversationsChanged);
    connect(vm, &ConversationViewModel::messageContentChanged, this, &ConversationView::onMessageContentChanged);
    connect(vm, &ConversationViewModel::selectedConversationIDChanged, this, &ConversationView::onSelectionChanged);
    connect(vm, &ConversationViewModel::isWaitingResponseChanged, this, [this] {
        // Once the answer is complete its last block is kept as a picture like every other.
        if (!m_viewModel->isWaitingResponse())
            m_messageDelegate->setGrowingMessage({});
        updateInputState();
    });
    connect(vm, &ConversationViewModel::apiErrorChanged, this, &ConversationView::updateBanner);
    connect(vm, &ConversationViewModel::inputMessageChanged, this, &ConversationView::showInputMessage);
    connect(vm, &ConversationViewModel::isThinkingChanged, this, &ConversationView::showThinking);
    // Without an app state, settings changes never reach retranslate, and the destination line
    // stays hidden.
    if (appState)
        connect(appState, &AppState::settingsChanged, this, &ConversationView::retranslate);

    // The model may already hold sessions, a typed question or an answer that is streaming.
    showInputMessage();
    // These run after both panes are built, because each update touches widgets created by the
    // build methods.
    showThinking();
    retranslate();
    updateInputState();
    updateBanner();
    onConversationsChanged();
}

ConversationView::~ConversationView() = default;

void ConversationView::showInputMessage()
{
    // Setting the text fires textChanged, which writes it back to the model. Comparing first stops
    // that echo and leaves the cursor alone while the user is typing.
    if (m_questionField->toPlainText() != m_viewModel->inputMessage())
        m_questionField->setPlainText(m_viewModel->inputMessage());
    updateInputState();
}

void ConversationView::showThinking()
{
    const bool thinking = m_viewModel->isThinking();
    // The spinner timer runs only while the model is thinking. The empty state is checked again,
    // because a session with no messages still shows the list while thinking.
    m_messageModel->setThinking(thinking);
    if (thinking)
        m_spinnerTimer.start();
    else
        m_spinnerTimer.stop();
    updateEmptyState();
}

QIcon ConversationView::icon(const QString &symbol) const
{
    return Icons::icon(symbol, QPalette::ButtonText);
}

QWidget *ConversationView::buildConversationArea()
{
    auto *area = new QWidget;
    area->setObjectName(u"conversationArea"_s);
    fillBackground(area, QPalette::Window);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *headerBar = new QWidget;
    fillBackground(headerBar, QPalette::Button);
    auto *headerLayout = new QHBoxLayout(headerBar);
    headerLayout->setContentsMargins(20, 12, 20, 12);
    m_header = new QLabel;
    m_header->setObjectName(u"conversationHeader"_s);
    QFont headline = m_header->font();
    headline.setWeight(QFont::DemiBold);
    headline.setPointSizeF(headline.pointSizeF() * 1.1);
    m_header->setFont(headline);
    // Session titles are shown as they are and never read as markup.
    m_header->setTextFormat(Qt::PlainText);
    headerLayout->addWidget(m_header);
    layout->addWidget(headerBar);
    layout->addWidget(separatorLine());

    auto *content = new QWidget;
    m_contentStack = new QStackedLayout(content);
    m_messageList = new QListView;
    m_messageList->setObjectName(u"conversationMessageList"_s);
    m_messageList->setModel(m_messageModel);
    m_messageList->setItemDelegate(m_messageDelegate);
    m_messageList->setSelectionMode(QAbstractItemView::NoSelection);
    m_messageList->setFocusPolicy(Qt::NoFocus);
    m_messageList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_messageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageList->setFrameShape(QFrame::NoFrame);
    m_messageList->setMouseTracking(true);
    // The viewport's resizes are caught in eventFilter, where row width and the jump button's
    // position are kept up to date.
    m_messageList->viewport()->installEventFilter(this);
    fillBackground(m_messageList->viewport(), QPalette::Window);
    m_contentStack->addWidget(m_messageList);
    m_emptyState = new ConversationEmptyState;
    // The suggestion only goes into the model's input; inputMessageChanged then fills the field
    // through showInputMessage. Nothing is sent.
    connect(m_emptyState, &ConversationEmptyState::suggestionChosen, this, [this](const QString &question) {
        m_viewModel->setInputMessage(question);
        m_questionField->setFocus();
        m_questionField->moveCursor(QTextCursor::End);
    });
    m_contentStack->addWidget(m_emptyState);
    layout->addWidget(content, 1);

    // As a child of the list, the button floats over the messages; placeJumpButton sets its
    // position.
    m_jumpButton = new QToolButton(m_messageList);
    m_jumpButton->setObjectName(u"jumpToLatestButton"_s);
    m_jumpButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_jumpButton->setAutoRaise(false);
    m_jumpButton->hide();
    connect(m_jumpButton, &QToolButton::clicked, this, [this] { scrollToEnd(true); });

    QScrollBar *bar = m_messageList->verticalScrollBar();
    // The follower is told whether the scroll animation is running, so that the view's own
    // scrolling is not taken for the user's.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
        const bool animating = m_scrollAnimation && m_scrollAnimation->state() == QAbstractAnimation::Running;
        m_follower.valueChanged(bar->value(), bar->maximum(), animating);
        updateIsAtBottom();
    });
    // The range grows as rows grow. When the follower says the end should be kept, the view jumps
    // there at once, without animation.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (m_follower.rangeChanged(bar->value(), bar->maximum()))
            scrollToEnd(false);
        updateIsAtBottom();
    });
    // Corrected row heights shift the range as well; the follower decides whether the view should
    // stay at the end.
    connect(m_messageDelegate, &MessageRowDelegate::estimatesCorrected, this, [this] {
        if (m_follower.estimatesCorrected())
            scrollToEnd(false);
    });

    m_banner = buildBanner();
    auto *bannerHolder = new QWidget;
    auto *bannerLayout = new QVBoxLayout(bannerHolder);
    bannerLayout->setContentsMargins(20, 0, 20, 8);
    bannerLayout->addWidget(m_banner);
    layout->addWidget(bannerHolder);
    // The holder is shown only while there is an error. The holder itself is the connection's
    // context, so the connection lasts only as long as the holder does.
    connect(m_viewModel, &ConversationViewModel::apiErrorChanged, bannerHolder,
            [this, bannerHolder] { bannerHolder->setVisible(m_viewModel->apiError().has_value()); });
    bannerHolder->setVisible(m_viewModel->apiError().has_value());

    layout->addWidget(separatorLine());
    auto *inputBar = new QWidget;
    fillBackground(inputBar, QPalette::Button);
    auto *inputColumn = new QVBoxLayout(inputBar);
    inputColumn->setContentsMargins(20, 12, 20, 8);
    inputColumn->setSpacing(4);
    auto *inputLayout = new QHBoxLayout;
    inputLayout->setSpacing(8);
    inputColumn->addLayout(inputLayout);
    // Under the question: where it goes with the contract (this computer, the office network or a
    // service on the internet).
    m_destination = new IconLabel(QString(), QString());
    m_destination->setObjectName(u"chatDestinationLabel"_s);
    m_destination->setSecondary(true);
    m_destination->setIconSize(12);
    UiStyle::apply(m_destination->textLabel(), UiStyle::Text::caption);
    inputColumn->addWidget(m_destination);
    m_questionField = new QuestionEdit;
    m_questionField->setObjectName(u"questionField"_s);
    inputLayout->addWidget(m_questionField, 1);
    m_sendButton = new QToolButton;
    m_sendButton->setObjectName(u"sendButton"_s);
    m_sendButton->setIconSize(QSize(16, 16));
    m_sendButton->setMinimumSize(34, 30);
    inputLayout->addWidget(m_sendButton, 0, Qt::AlignBottom);
    layout->addWidget(inputBar);

    connect(m_questionField, &QPlainTextEdit::textChanged, this,
            [this] { m_viewModel->setInputMessage(m_questionField->toPlainText()); });
    connect(m_questionField, &QuestionEdit::submitted, this, [this] {
        if (!m_viewModel->isWaitingResponse())
            m_viewModel->sendMessage();
    });
    connect(m_sendButton, &QToolButton::clicked, this, &ConversationView::sendOrStop);
    return area;
}

QFrame *ConversationView::buildBanner()
{
    auto *banner = new QFrame;
    banner->setObjectName(u"conversationErrorBanner"_s);
    const QColor orange = UiStyle::orange();
    // The banner is the UI orange at alpha 30 of 255 behind the text and alpha 110 for the border,
    // so the background is only a light wash.
    banner->setStyleSheet(u"#conversationErrorBanner { background: rgba(%1, %2, %3, 30); border: 1px solid "
                          u"rgba(%1, %2, %3, 110); border-radius: 8px; }"_s.arg(orange.red())
                              .arg(orange.green())
                              .arg(orange.blue()));
    auto *layout = new QHBoxLayout(banner);
    layout->setContentsMargins(12, 8, 8, 8);
    m_bannerIcon = new QLabel;
    // The warning pixmap is drawn once here at the widget's pixel ratio; retranslate does not
    // redraw it.
    m_bannerIcon->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, orange, 16, devicePixelRatioF()));
    m_bannerText = new QLabel;
    m_bannerText->setObjectName(u"conversationErrorText"_s);
    m_bannerText->setWordWrap(true);
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bannerButton = new QPushButton;
    m_bannerButton->setObjectName(u"dismissErrorButton"_s);
    // Clearing the error triggers apiErrorChanged, which empties the text and hides the holder.
    connect(m_bannerButton, &QPushButton::clicked, this, [this] { m_viewModel->setApiError(std::nullopt); });
    layout->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    layout->addWidget(m_bannerText, 1);
    layout->addWidget(m_bannerButton, 0, Qt::AlignVCenter);
    return banner;
}

QWidget *ConversationView::buildSessionPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(u"conversationSessionPane"_s);
    pane->setMinimumWidth(140);
    fillBackground(pane, QPalette::Base);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->setSpacing(10);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(u"conversationSearchField"_s);
    m_searchField->setClearButtonEnabled(true);
    // Filtering changes the rows, so the current session's row is selected again, or the selection
    // is cleared if the filter leaves that session out.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_sessionModel->setSearchQuery(text);
        selectRowOfCurrentSession();
    });
    m_newButton = new QPushButton;
    m_newButton->setObjectName(u"newConversationButton"_s);
    m_newButton->setStyleSheet(u"text-align: left; padding: 5px 8px;"_s);
    // The view does no work of its own here; the model's change signals bring the new session into
    // the list.
    connect(m_newButton, &QPushButton::clicked, m_viewModel, &ConversationViewModel::createNewConversation);
    m_sessionList = new QListView;
    m_sessionList->setObjectName(u"conversationSessionList"_s);
    m_sessionList->setModel(m_sessionModel);
    m_sessionList->setItemDelegate(new SessionRowDelegate(m_sessionList));
    m_sessionList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sessionList->setFrameShape(QFrame::NoFrame);
    m_sessionList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_sessionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sessionList->viewport()->setAutoFillBackground(false);
    connect(m_sessionList, &QListView::customContextMenuRequested, this, &ConversationView::showSessionMenu);
    connect(m_sessionList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index, as after clearSelection, leaves the model's selection as it
                // was.
                if (current.isValid())
                    m_viewModel->setSelectedConversationID(m_sessionModel->idAt(current.row()));
            });
    layout->addWidget(m_searchField);
    layout->addWidget(m_newButton);
    layout->addWidget(m_sessionList, 1);
    return pane;
}

// Refreshes every language-dependent text, then lays the messages out again, because the
// delegate's cached rows hold text whose size may change. The search query is applied once more so
// the filter runs over the list again. The jump button is resized and placed again, because its
// label width depends on the language.
void ConversationView::retranslate()
{
    m_searchField->setPlaceholderText(ConversationTexts::searchPrompt());
    m_searchField->setAccessibleName(ConversationTexts::searchPrompt());
    m_newButton->setText(ConversationTexts::newConversation());
    m_newButton->setIcon(icon(u"square.and.pencil"_s));
    m_sessionList->setAccessibleName(ConversationTexts::conversation());
    m_messageList->setAccessibleName(ConversationTexts::conversation());
    m_jumpButton->setText(ConversationTexts::jumpToLatest());
    m_jumpButton->setIcon(icon(u"arrow.down"_s));
    m_jumpButton->adjustSize();
    m_bannerButton->setText(ConversationTexts::dismiss());
    m_emptyState->retranslate();
    if (m_appState) {
        // Where the question goes is worked out from the provider's base address in the current
        // settings, and both the icon and the text come from it.
        const ServiceDestination::Destination destination =
            ServiceDestination::of(m_appState->settings().provider.baseURL);
        m_destination->setSymbol(ServiceDestination::symbol(destination.kind));
        m_destination->setText(ServiceDestination::text(destination));
    }
    m_destination->setVisible(m_appState);
    m_questionField->setPlaceholderText(ConversationTexts::questionPrompt());
    m_questionField->setAccessibleName(ConversationTexts::questionPrompt());
    m_messageDelegate->clearCache();
    m_messageList->doItemsLayout();
    m_sessionModel->setSearchQuery(m_searchField->text());
    placeJumpButton();
    updateHeader();
    updateInputState();
}

// The row width is taken from the viewport before rows are first measured. Focus is moved after
// focusDelayMs and only if the field is enabled, so it is not taken while an answer is pending.
void ConversationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_messageDelegate->setRowWidth(m_messageList->viewport()->width());
    QTimer::singleShot(focusDelayMs, this, [this] {
        if (m_questionField->isEnabled())
            m_questionField->setFocus();
    });
    // On the first show only, the list jumps to the newest message without animation.
    if (m_firstShow) {
        m_firstShow = false;
        scrollToEnd(false);
    }
}

void ConversationView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Both font and palette changes alter how rows are drawn, so the cached rows are dropped and
    // the list is laid out again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        m_messageDelegate->clearCache();
        m_messageList->doItemsLayout();
    }
}

bool ConversationView::eventFilter(QObject *watched, QEvent *event)
{
    // Only a change of width lays the rows out again, since heights depend on width. A change of
    // height alone just moves the jump button and checks the bottom again.
    if (watched == m_messageList->viewport() && event->type() == QEvent::Resize) {
        const int width = m_messageList->viewport()->width();
        if (width != m_messageDelegate->rowWidth()) {
            m_messageDelegate->setRowWidth(width);
            m_messageList->doItemsLayout();
        }
        placeJumpButton();
        updateIsAtBottom();
    }
    // The event is only watched, never consumed.
    return QWidget::eventFilter(watched, event);
}

void ConversationView::onConversationsChanged()
{
    m_sessionModel->setSessions(m_viewModel->conversations().sessions);
    showCurrentSession();
}

void ConversationView::onSelectionChanged()
{
    showCurrentSession();
}

void ConversationView::showCurrentSession()
{
    // Pieces waiting to be drawn belong to the list as it was; the new state carries them.
    m_pieces.clear();
    const std::optional<ConversationSession> current = m_viewModel->currentConversation();
    // applyPieces compares against this ID so that changes in other sessions never touch the
    // message list.
    m_shownSessionID = current ? std::optional<QUuid>(current->id) : std::nullopt;
    // The follower hears of the session before the model changes, and of its last message only
    // after the model holds the new session.
    m_follower.sessionShown(m_shownSessionID);
    m_messageModel->setSession(current);
    selectRowOfCurrentSession();
    updateHeader();
    updateEmptyState();
    m_follower.lastMessageIs(m_messageModel->lastMessageID());
}

void ConversationView::onMessageContentChanged(const QUuid &sessionID, const QUuid &messageID)
{
    // Nothing is drawn here; the pairs pile up until m_pieces hands them to applyPieces.
    m_pieces.add({sessionID, messageID});
}

void ConversationView::applyPieces(const QList<Piece> &pieces)
{
    bool heightChanged = false;
    QList<QModelIndex> grown;
    for (const auto &[sessionID, messageID] : pieces) {
        // The session is fetched again for each pair, so a session deleted in the meantime is
        // skipped.
        const std::optional<ConversationSession> session = m_viewModel->conversations().getSession(sessionID);
        if (!session)
            continue;
        // The session list is updated for every pair, even for sessions that are not shown.
        m_sessionModel->updateSession(*session);
        if (m_shownSessionID != sessionID)
            continue;
        // The search starts from the end, where a message that is being streamed usually sits.
        for (qsizetype i = session->messages.size() - 1; i >= 0; --i) {
            if (session->messages[i].id == messageID) {
                m_messageModel->updateMessage(session->messages[i]);
                // Marks the row as still growing; the mark is cleared once the model stops waiting
                // for a response.
                m_messageDelegate->setGrowingMessage(messageID);
                QStyleOptionViewItem option;
                option.initFrom(m_messageList);
                option.font = m_messageList->font();
                const QModelIndex index = m_messageModel->index(int(i));
                // measure comes first so that it runs for every piece; heightChanged on the left
                // would skip it once a height had already changed.
                heightChanged = m_messageDelegate->measure(option, index) || heightChanged;
                grown.append(index);
                break;
            }
        }
    }
    // Lay out and draw now, so that the next interval can follow what it cost. Most pieces do not
    // change the row's height: then only that row is drawn again.
    if (heightChanged) {
        m_messageList->doItemsLayout();
        // repaint draws at once rather than at the next event loop pass.
        m_messageList->viewport()->repaint();
    } else {
        for (const QModelIndex &index : std::as_const(grown))
            m_messageList->viewport()->repaint(m_messageList->visualRect(index));
    }
}

void ConversationView::selectRowOfCurrentSession()
{
    const std::optional<QUuid> &selected = m_viewModel->selectedConversationID();
    // The selected session may be filtered out, which gives an invalid index, and the selection is
    // then cleared.
    const QModelIndex index = selected ? m_sessionModel->indexOf(*selected) : QModelIndex();
    if (index.isValid()) {
        // Setting the same index again would only cost work, so the list is touched only when the
        // row has changed.
        if (m_sessionList->currentIndex() != index)
            m_sessionList->setCurrentIndex(index);
    } else {
        m_sessionList->clearSelection();
    }
}

void ConversationView::updateHeader()
{
    const std::optional<ConversationSession> current = m_viewModel->currentConversation();
    // With no session selected, the header shows the generic title.
    m_header->setText(current ? current->title : ConversationTexts::conversation());
}

void ConversationView::updateEmptyState()
{
    const std::optional<ConversationSession> current = m_viewModel->currentConversation();
    // The empty state appears only for a selected session with no messages that is not thinking.
    // With no session selected at all, the list is shown.
    const bool empty = current && current->messages.isEmpty() && !m_viewModel->isThinking();
    m_contentStack->setCurrentWidget(empty ? m_emptyState : static_cast<QWidget *>(m_messageList));
}

void ConversationView::updateInputState()
{
    const bool waiting = m_viewModel->isWaitingResponse();
    // While waiting, the field is locked and the button turns into an always enabled stop button.
    m_questionField->setEnabled(!waiting);
    if (waiting) {
        m_sendButton->setIcon(icon(u"stop.fill"_s));
        m_sendButton->setToolTip(ConversationTexts::stopTooltip());
        m_sendButton->setAccessibleName(ConversationTexts::stopTooltip());
        m_sendButton->setEnabled(true);
    } else {
        m_sendButton->setIcon(icon(u"arrow.up"_s));
        m_sendButton->setToolTip(ConversationTexts::sendTooltip());
        m_sendButton->setAccessibleName(ConversationTexts::sendTooltip());
        // Sending needs text other than white space: "   " leaves the button disabled.
        m_sendButton->setEnabled(!m_viewModel->inputMessage().trimmed().isEmpty());
    }
}

void ConversationView::updateBanner()
{
    const std::optional<QString> &error = m_viewModel->apiError();
    // Without an error the text is emptied; the holder's own connection hides the banner.
    m_bannerText->setText(error.value_or(QString()));
    m_banner->setAccessibleName(error.value_or(QString()));
}

void ConversationView::sendOrStop()
{
    // The same button cancels while an answer is pending and sends otherwise.
    if (m_viewModel->isWaitingResponse()) {
        m_viewModel->cancelResponse();
        return;
    }
    m_viewModel->sendMessage();
    m_questionField->setFocus();
}

void ConversationView::updateIsAtBottom()
{
    const QScrollBar *bar = m_messageList->verticalScrollBar();
    m_follower.setPosition(bar->value(), bar->maximum());
    // The jump button shows only when the list is not at the bottom and the list, not the empty
    // state, is showing.
    m_jumpButton->setVisible(!m_follower.isAtBottom() && m_contentStack->currentWidget() == m_messageList);
    if (m_jumpButton->isVisible())
        m_jumpButton->raise();
}

void ConversationView::scrollToEnd(bool animated)
{
    // Without animation, the jump is wrapped in ownScrollStarted and ownScrollEnded so the
    // follower does not take it for the user's scroll. Both scrollToBottom and setting the maximum
    // are used to land on the very end.
    QScrollBar *bar = m_messageList->verticalScrollBar();
    if (!animated) {
        if (m_scrollAnimation)
            m_scrollAnimation->stop();
        m_follower.ownScrollStarted();
        m_messageList->scrollToBottom();
        bar->setValue(bar->maximum());
        m_follower.ownScrollEnded(bar->value(), bar->maximum());
        updateIsAtBottom();
        return;
    }
    // When the animation finishes, it calls the unanimated jump, which lands on the maximum even
    // if the range grew during the 200 ms.
    m_follower.pin();
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QPropertyAnimation(bar, "value", this);
        m_scrollAnimation->setDuration(200);
        m_scrollAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_scrollAnimation, &QPropertyAnimation::finished, this, [this] { scrollToEnd(false); });
    }
    // A running animation starts again from wherever the bar is now, aiming at the current
    // maximum.
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(bar->maximum());
    m_scrollAnimation->start();
}

void ConversationView::placeJumpButton()
{
    const QSize size = m_jumpButton->sizeHint();
    m_jumpButton->resize(size);
    // The button sits 16 pixels from the bottom right, shifted left by half the scroll bar. A 600
    // by 400 list, a 120 by 28 button and a 12 pixel bar give x 458 and y 356.
    m_jumpButton->move(m_messageList->width() - size.width() - 16 - m_messageList->verticalScrollBar()->width() / 2,
                       m_messageList->height() - size.height() - 16);
}

void ConversationView::showSessionMenu(const QPoint &pos)
{
    const QModelIndex index = m_sessionList->indexAt(pos);
    // A right-click on empty space below the rows opens no menu.
    if (index.isValid())
        SessionActions::showMenu(*m_viewModel, m_sessionModel->idAt(index.row()),
                                 m_sessionList->viewport()->mapToGlobal(pos), this);
}
