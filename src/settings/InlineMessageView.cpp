/*
 * Shows the view model's optional inline message as a tinted frame with a symbol and wrapped text.
 * The constructor connects to the model's changed signal, so every change rebuilds the colour,
 * symbol, text and accessible name through refresh.
 */
#include "settings/InlineMessageView.h"

#include "look/IconLabel.h"
#include "look/Surfaces.h"
#include "look/UiStyle.h"
#include "settings/SettingsViewModel.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

InlineMessageView::InlineMessageView(SettingsViewModel *model, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
    , m_message(new IconLabel(QString(), QString(), this))
{
    setObjectName(u"inlineMessage"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    UiStyle::apply(m_message, UiStyle::Text::callout);
    m_message->setWordWrap(true);
    // The text may carry the keyring's own words: the label shows them as plain text.
    m_message->textLabel()->setObjectName(u"inlineMessageText"_s);
    row->addWidget(m_message);
    connect(m_model, &SettingsViewModel::changed, this, &InlineMessageView::refresh);
    refresh();
}

void InlineMessageView::refresh()
{
    const std::optional<InlineMessage> &message = m_model->inlineMessage();
    // Visibility is set before the early return. When the message is cleared, the frame hides but
    // keeps its last colours and text, which the next message overwrites.
    setVisible(message.has_value());
    if (!message)
        return;
    const bool success = message->kind == InlineMessage::Kind::success;
    const QColor colour = success ? UiStyle::green() : UiStyle::red();
    // Success and error differ only in colour and symbol. The same tint strength and radius are
    // applied on every refresh.
    Surfaces::tint(this, colour, 0.1, 12);
    m_message->setSymbol(success ? u"checkmark.circle"_s : u"exclamationmark.triangle.fill"_s);
    m_message->setColour(colour);
    m_message->setText(message->text);
    setAccessibleName(message->text);
}
