#pragma once

#include "core/Records.h"

#include <QAbstractListModel>
#include <QList>

// The session list beside the chat: the sessions that match the search, in list order, each with
// its title, the time of its last change and a preview of its last message.
class SessionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, TimeRole, PreviewRole };

    explicit SessionListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // New sessions or a new search: the rows are rebuilt only when the shown set changes.
    void setSessions(const QList<ConversationSession> &sessions);
    void setSearchQuery(const QString &query);
    // One session's content changed (an answer growing): its row is redrawn.
    void updateSession(const ConversationSession &session);

    QModelIndex indexOf(const QUuid &id) const;
    QUuid idAt(int row) const;

    // The search rule: blank query keeps all; else the title or the last message contains the
    // query, case-insensitively under the user's locale.
    static QList<ConversationSession> filteredSessions(const QList<ConversationSession> &sessions,
                                                       const QString &searchQuery);
    // The second line of a row: the trimmed last message, or the message count.
    static QString previewText(const ConversationSession &session);

private:
    void refresh();

    QList<ConversationSession> m_sessions;
    QString m_searchQuery;
    QList<ConversationSession> m_shown;
};
