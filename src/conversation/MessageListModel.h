#pragma once

#include "core/Records.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

#include <optional>

// The rows of the message list: the messages of the shown session, then the reasoning row while
// the model thinks. Changes are applied as row insertions, removals and single-row updates, so
// that a long session is never rebuilt for one new message or one streamed piece.
class MessageListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, RoleRole, ContentRole, TimestampRole, IsThinkingRowRole };

    explicit MessageListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setSession(const std::optional<ConversationSession> &session);
    void updateMessage(const ConversationMessage &message);
    void setThinking(bool thinking);

    const std::optional<QUuid> &sessionID() const { return m_sessionID; }
    int messageCount() const { return int(m_messages.size()); }
    bool isThinkingRow(int row) const { return m_thinking && row == m_messages.size(); }
    // Id of the last message: when it changes the list may follow the end.
    QUuid lastMessageID() const { return m_messages.isEmpty() ? QUuid() : m_messages.last().id; }

private:
    static bool sameContent(const QString &a, const QString &b);

    std::optional<QUuid> m_sessionID;
    QList<ConversationMessage> m_messages;
    bool m_thinking = false;
};
