/*
 * Every text of the conversation screen comes from its own function, which hands a Chinese and an
 * English version to L::text. Nothing is stored, so each call gives the text in whatever language
 * is current when it is made. Widgets therefore have to call these functions again, as their
 * retranslate methods do, whenever the language setting changes.
 */
#pragma once

#include "core/L.h"

// The texts of the conversation screen, each chosen in the interface language when drawn.
namespace ConversationTexts {

using namespace Qt::StringLiterals;

// Used both as the search field's placeholder and as its accessible name.
inline QString searchPrompt()
{
    return L::text(u"搜索对话"_s, u"Search conversations"_s);
}
inline QString newConversation()
{
    return L::text(u"新建对话"_s, u"New Conversation"_s);
}
inline QString renameConversation()
{
    return L::text(u"重命名对话"_s, u"Rename conversation"_s);
}
inline QString deleteConversation()
{
    return L::text(u"删除对话"_s, u"Delete Conversation"_s);
}
inline QString conversation()
{
    return L::text(u"对话"_s, u"Conversation"_s);
}
inline QString dismiss()
{
    return L::text(u"知道了"_s, u"Dismiss"_s);
}
inline QString thinking()
{
    return L::text(u"AI 思考中..."_s, u"AI thinking..."_s);
}
inline QString jumpToLatest()
{
    return L::text(u"跳到最新"_s, u"Jump to latest"_s);
}
inline QString startConversation()
{
    return L::text(u"开始对话"_s, u"Start Conversation"_s);
}
// The subtitle under the empty state's title.
inline QString askAnything()
{
    return L::text(u"向 AI 提问关于此合同的任何问题"_s, u"Ask AI anything about this contract"_s);
}
inline QString tryAsking()
{
    return L::text(u"你可以试试问："_s, u"Try asking:"_s);
}
// The order matters: ConversationEmptyState labels button i with entry i and sends entry i again
// when that button is clicked, so these three line up with its three buttons.
inline QStringList suggestions()
{
    return {L::text(u"这份合同的付款节点和付款风险是什么？"_s, u"What are the payment milestones and risks?"_s),
            L::text(u"违约责任是否对我方不利？有哪些修改建议？"_s, u"Are breach liabilities unfavorable? Any edits?"_s),
            L::text(u"解除/终止条款有哪些坑？"_s, u"Any pitfalls in termination clauses?"_s)};
}
inline QString questionPrompt()
{
    return L::text(u"询问任何问题..."_s, u"Ask any question..."_s);
}
// The line break puts the two key hints on separate lines of the send button's tooltip.
inline QString sendTooltip()
{
    return L::text(u"发送消息 (Return)\n换行 (Shift+Return)"_s, u"Send message (Return)\nNew line (Shift+Return)"_s);
}
// Shown while an answer is being generated, when the send button becomes the stop button.
inline QString stopTooltip()
{
    return L::text(u"停止生成"_s, u"Stop generating"_s);
}
inline QString you()
{
    return L::text(u"你"_s, u"You"_s);
}
inline QString copyContent()
{
    return L::text(u"复制内容"_s, u"Copy Content"_s);
}
inline QString deleteQuestion()
{
    return L::text(u"确认删除该对话？"_s, u"Delete this conversation?"_s);
}
inline QString cannotBeUndone()
{
    return L::text(u"此操作不可撤销。"_s, u"This action cannot be undone."_s);
}
inline QString deleteButton()
{
    return L::text(u"删除"_s, u"Delete"_s);
}
inline QString cancel()
{
    return L::text(u"取消"_s, u"Cancel"_s);
}
inline QString renameButton()
{
    return L::text(u"重命名"_s, u"Rename"_s);
}

} // namespace ConversationTexts
