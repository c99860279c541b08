/*
 * Keeps every session and the search query, and shows as rows only the sessions that
 * filteredSessions lets through. setSessions, setSearchQuery and updateSession each change one
 * input, then call refresh. refresh rebuilds the shown list and either signals changed data, when
 * the ids match row by row, or resets the model. data serves the title, id, local time of the last
 * change and a preview.
 */
#include "conversation/SessionListModel.h"

#include "core/L.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Long answers only need their opening for a two-line preview.
constexpr qsizetype previewCharacters = 400;

bool containsIgnoringCase(const QString &text, const QString &query)
{
    // Folding both sides the locale's way keeps the rule of the user's language (and handles
    // full-width letters and ß the way a person would expect).
    const QLocale locale;
    return locale.toLower(text).contains(locale.toLower(query));
}

} // namespace

SessionListModel::SessionListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int SessionListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant SessionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const ConversationSession &session = m_shown[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return session.title;
    case IdRole:
        return session.id;
    case TimeRole:
        // Only the clock time is shown, without the date, in the locale's short form.
        return QLocale().toString(session.updatedAt.toDateTime().toLocalTime().time(), QLocale::ShortFormat);
    case PreviewRole:
        return previewText(session);
    default:
        return {};
    }
}

QList<ConversationSession> SessionListModel::filteredSessions(const QList<ConversationSession> &sessions,
                                                              const QString &searchQuery)
{
    const QString query = searchQuery.trimmed();
    // A query made only of spaces counts as blank, so every session stays.
    if (query.isEmpty())
        return sessions;
    QList<ConversationSession> shown;
    for (const ConversationSession &session : sessions) {
        const bool byTitle = containsIgnoringCase(session.title, query);
        const bool byMessage =
            !session.messages.isEmpty() && containsIgnoringCase(session.messages.last().content, query);
        if (byTitle || byMessage)
            shown.append(session);
    }
    return shown;
}

QString SessionListModel::previewText(const ConversationSession &session)
{
    if (!session.messages.isEmpty()) {
        const QString &content = session.messages.last().content;
        // Only the first 800 characters are trimmed and then cut to 400, so a long answer is never
        // trimmed whole.
        const QString preview = content.left(previewCharacters * 2).trimmed().left(previewCharacters);
        if (!preview.isEmpty())
            return preview;
        // When those 800 characters are all blank, the whole content is trimmed instead; for
        // example, 1000 spaces followed by a word yield that word.
        if (!content.trimmed().isEmpty())
            return content.trimmed().left(previewCharacters);
    }
    // With no messages, or only blank text, the row shows the message count.
    return L::messageCount(session.messages.size());
}

void SessionListModel::setSessions(const QList<ConversationSession> &sessions)
{
    m_sessions = sessions;
    refresh();
}

void SessionListModel::setSearchQuery(const QString &query)
{
    m_searchQuery = query;
    refresh();
}

void SessionListModel::refresh()
{
    QList<ConversationSession> shown = filteredSessions(m_sessions, m_searchQuery);
    // Same ids in the same order mean no row moved, so one dataChanged over every row keeps
    // selection and scroll; any difference resets the model.
    bool sameRows = shown.size() == m_shown.size();
    for (qsizetype i = 0; sameRows && i < shown.size(); ++i)
        sameRows = shown[i].id == m_shown[i].id;
    if (sameRows) {
        m_shown = std::move(shown);
        if (!m_shown.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_shown.size()) - 1));
        return;
    }
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
}

void SessionListModel::updateSession(const ConversationSession &session)
{
    // Only the first session with that id is replaced; an unknown id changes nothing, yet refresh
    // still runs.
    for (qsizetype i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions[i].id == session.id) {
            m_sessions[i] = session;
            break;
        }
    }
    // Growing text can make a session match the search (or stop matching).
    refresh();
}

QModelIndex SessionListModel::indexOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].id == id)
            return index(int(i));
    }
    return {};
}

QUuid SessionListModel::idAt(int row) const
{
    // A row out of range gives a null id.
    return row >= 0 && row < m_shown.size() ? m_shown[row].id : QUuid();
}
