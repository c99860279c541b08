/*
 * Converts document kinds, amendment states and history statuses to and from their stored strings,
 * gives display labels, finds a session by id and stores a finished review in a history entry. The
 * DocumentKinds and Amendment parsers try each candidate through the matching rawValue, so each
 * pair shares one table of strings. HistoryRecord's parser compares its own literals instead. Text
 * that matches nothing yields an empty optional.
 */
#include "core/Records.h"

using namespace Qt::StringLiterals;

namespace DocumentKinds {

QList<DocumentKind> all()
{
    // fromRawValue tries kinds in this order; each appears once and their raw values differ, so a
    // string matches at most one kind.
    return {DocumentKind::plainText, DocumentKind::pdf, DocumentKind::docx};
}

QString rawValue(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::plainText:
        return u"TXT"_s;
    case DocumentKind::pdf:
        return u"PDF"_s;
    case DocumentKind::docx:
        return u"DOCX"_s;
    }
    // Reached only by a value outside the enumerators; the empty result matches no kind in
    // fromRawValue, since every raw value is non-empty.
    return {};
}

std::optional<DocumentKind> fromRawValue(const QString &raw)
{
    // Comparison is case-sensitive: "PDF" gives pdf, while "pdf" gives nothing.
    for (DocumentKind kind : all()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString label(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::plainText:
        return u"TXT 文本"_s;
    case DocumentKind::pdf:
        return u"PDF"_s;
    case DocumentKind::docx:
        return u"Word (DOCX)"_s;
    }
    return {};
}

} // namespace DocumentKinds

std::optional<ConversationSession> ConversationCollection::getSession(const QUuid &id) const
{
    // A linear scan in list order, so with duplicate ids the earliest session is returned, as a
    // copy.
    for (const ConversationSession &session : sessions) {
        if (session.id == id)
            return session;
    }
    return std::nullopt;
}

void HistoryRecord::applyReviewResult(const ReviewResult &result, const QString &text,
                                      const std::optional<QString> &displayTitle)
{
    reviewResult = result;
    contractText = text;
    // Example: a display title of "Lease" gives "Lease"; an absent or empty one falls back to
    // result.documentName.
    title = (displayTitle && !displayTitle->isEmpty()) ? *displayTitle : result.documentName;
    status = Status::completed;
    // Only updatedAt moves; createdAt keeps the entry's original time.
    updatedAt = Timestamp::now();
}

QString Amendment::stateRawValue(State state)
{
    switch (state) {
    case State::pending:
        // Pending joins the shared return below, which also covers any value outside the
        // enumerators, so every path yields a string.
        break;
    case State::accepted:
        return u"accepted"_s;
    case State::rejected:
        return u"rejected"_s;
    }
    return u"pending"_s;
}

std::optional<Amendment::State> Amendment::stateFromRawValue(const QString &raw)
{
    // Round trip through stateRawValue: "accepted" gives accepted, while "Accepted" gives nothing.
    for (const State state : {State::pending, State::accepted, State::rejected}) {
        if (raw == stateRawValue(state))
            return state;
    }
    return std::nullopt;
}

QString HistoryRecord::statusRawValue(Status status)
{
    // Any status other than completed is stored as "draft".
    return status == Status::completed ? u"completed"_s : u"draft"_s;
}

std::optional<HistoryRecord::Status> HistoryRecord::statusFromRawValue(const QString &raw)
{
    // Exact, case-sensitive literals; they must stay equal to statusRawValue's strings for a
    // stored status to read back.
    if (raw == u"draft")
        return Status::draft;
    if (raw == u"completed")
        return Status::completed;
    return std::nullopt;
}
