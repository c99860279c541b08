/*
 * Holds the rows of one conversation session: its messages in order, then one extra row while the
 * model is thinking. setSession either resets the model when the session id changes, or compares
 * old and new messages by id from the front, updates changed texts in place, removes the old tail
 * and inserts the new one. updateMessage replaces a single message by id, and setThinking adds or
 * removes the row just past the last message.
 */
#include "conversation/MessageListModel.h"

#include "conversation/ConversationTexts.h"

using namespace Qt::StringLiterals;

MessageListModel::MessageListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    // Child indexes have no rows; the thinking row, when shown, counts as one row past the
    // messages.
    return parent.isValid() ? 0 : int(m_messages.size()) + (m_thinking ? 1 : 0);
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The thinking row answers only its flag and its display or accessible text; id, content and
    // timestamp are empty for it.
    if (isThinkingRow(index.row())) {
        switch (role) {
        case IsThinkingRowRole:
            return true;
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return ConversationTexts::thinking();
        default:
            return {};
        }
    }
    const ConversationMessage &message = m_messages[index.row()];
    switch (role) {
    case IsThinkingRowRole:
        return false;
    case IdRole:
        return message.id;
    case RoleRole:
        return message.role;
    case ContentRole:
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return message.content;
    case TimestampRole:
        return message.timestamp.toDateTime();
    default:
        return {};
    }
}

// Texts of different length are unequal without reading any characters.
bool MessageListModel::sameContent(const QString &a, const QString &b)
{
    // Copies of one message share their text; only texts that were changed are compared.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

void MessageListModel::setSession(const std::optional<ConversationSession> &session)
{
    const std::optional<QUuid> id = session ? std::optional<QUuid>(session->id) : std::nullopt;
    const QList<ConversationMessage> messages = session ? session->messages : QList<ConversationMessage>();
    // Going from no session to another no session counts as the same session, so it takes the diff
    // path with nothing to change.
    if (id != m_sessionID) {
        beginResetModel();
        m_sessionID = id;
        m_messages = messages;
        endResetModel();
        return;
    }

    // Same session: keep the rows that are still there in the same place, and change the tail.
    qsizetype common = 0;
    // The common prefix ends at the first differing id. For example, old ids [a,b,c] and new
    // [a,b,d,e] give common 2: row 2 is removed, then rows 2 to 3 are inserted.
    while (common < m_messages.size() && common < messages.size() && m_messages[common].id == messages[common].id)
        ++common;
    // Only the content of rows in the common prefix is compared, so a row whose text is unchanged
    // keeps its stored copy.
    for (qsizetype i = 0; i < common; ++i) {
        if (!sameContent(m_messages[i].content, messages[i].content)) {
            m_messages[i] = messages[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
    // Removal must come before insertion, because the inserted rows start at index common once the
    // old tail is gone.
    if (common < m_messages.size()) {
        beginRemoveRows({}, int(common), int(m_messages.size()) - 1);
        m_messages.resize(common);
        endRemoveRows();
    }
    if (common < messages.size()) {
        beginInsertRows({}, int(common), int(messages.size()) - 1);
        m_messages.append(messages.mid(common));
        endInsertRows();
    }
}

void MessageListModel::updateMessage(const ConversationMessage &message)
{
    // The search runs from the last row. An id that is not present changes nothing and emits no
    // signal.
    for (qsizetype i = m_messages.size() - 1; i >= 0; --i) {
        if (m_messages[i].id == message.id) {
            m_messages[i] = message;
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
            return;
        }
    }
}

void MessageListModel::setThinking(bool thinking)
{
    // Repeated calls with the same value do nothing, so begin and end calls never go unpaired.
    if (m_thinking == thinking)
        return;
    const int row = int(m_messages.size());
    if (thinking) {
        beginInsertRows({}, row, row);
        m_thinking = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_thinking = false;
        endRemoveRows();
    }
}
