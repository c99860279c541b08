#include "settings/InlineMessageView.h"

#include "look/UiStyle.h"
#include "settings/SettingsViewModel.h"
#include "settings/SheetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

using namespace Qt::StringLiterals;

InlineMessageView::InlineMessageView(SettingsViewModel *model, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
    , m_icon(new QLabel(this))
    , m_text(SheetStyle::callout(QString(), this))
{
    setObjectName(u"inlineMessage"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    m_icon->setAlignment(Qt::AlignTop);
    m_text->setObjectName(u"inlineMessageText"_s);
    // The text may carry the keyring's own words; never read them as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    connect(m_model, &SettingsViewModel::changed, this, &InlineMessageView::refresh);
    refresh();
}

void InlineMessageView::refresh()
{
    const std::optional<InlineMessage> &message = m_model->inlineMessage();
    setVisible(message.has_value());
    if (!message)
        return;
    const bool success = message->kind == InlineMessage::Kind::success;
    SheetStyle::tintBox(this, success ? UiStyle::green() : UiStyle::red(), 10, 12);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_icon->setPixmap(style()
                          ->standardIcon(success ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning)
                          .pixmap(size, size));
    m_text->setText(message->text);
    setAccessibleName(message->text);
}
