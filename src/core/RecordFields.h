#pragma once

#include "core/Records.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// The stored JSON form of every record, in one place: each record's members and their JSON names.
// The QJsonObject functions, the history writer and the history reader all walk these lists, so
// a member added here is written, read and checked everywhere at once.
//
// A member's JSON kind follows from its C++ type: QString and the enums are strings, QUuid is an
// upper-case UUID string, Timestamp a number, qint64 a whole number, bool true or false, QList an array, and a record
// with a list of its own an object. std::optional members are left out when absent (null reads as
// absent); all others are required.
//
// Each list is in the sorted order of the names, the order in which Qt's JSON writer puts members,
// so history.json comes out byte for byte as QJsonDocument would write it.
namespace RecordFields {

template <typename Record, typename Value> struct Field {
    const char *name;
    Value Record::*member;
};

template <typename Record, typename Value> constexpr Field<Record, Value> field(const char *name, Value Record::*member)
{
    return {name, member};
}

// Of<Record>::list: a std::tuple of the record's fields.
template <typename Record> struct Of;

template <> struct Of<PlaybookRule> {
    static constexpr std::tuple list{
        field("acceptable", &PlaybookRule::acceptable), field("id", &PlaybookRule::id),
        field("level", &PlaybookRule::level),           field("position", &PlaybookRule::position),
        field("topic", &PlaybookRule::topic),           field("unacceptable", &PlaybookRule::unacceptable)};
};

template <> struct Of<Playbook> {
    static constexpr std::tuple list{field("id", &Playbook::id), field("name", &Playbook::name),
                                     field("rules", &Playbook::rules)};
};

template <> struct Of<ReviewOutputs> {
    static constexpr std::tuple list{field("auditSummary", &ReviewOutputs::auditSummary),
                                     field("businessAudit", &ReviewOutputs::businessAudit),
                                     field("contractOverview", &ReviewOutputs::contractOverview),
                                     field("detailedFindings", &ReviewOutputs::detailedFindings),
                                     field("foundationAudit", &ReviewOutputs::foundationAudit),
                                     field("legalAudit", &ReviewOutputs::legalAudit),
                                     field("mermaidFlowchart", &ReviewOutputs::mermaidFlowchart),
                                     field("mermaidFlowchartRepaired", &ReviewOutputs::mermaidFlowchartRepaired),
                                     field("playbookCheck", &ReviewOutputs::playbookCheck)};
};

template <> struct Of<ConversationMessage> {
    static constexpr std::tuple list{field("content", &ConversationMessage::content),
                                     field("id", &ConversationMessage::id), field("role", &ConversationMessage::role),
                                     field("thinkingContent", &ConversationMessage::thinkingContent),
                                     field("timestamp", &ConversationMessage::timestamp)};
};

template <> struct Of<ConversationSession> {
    static constexpr std::tuple list{
        field("createdAt", &ConversationSession::createdAt), field("id", &ConversationSession::id),
        field("messages", &ConversationSession::messages), field("title", &ConversationSession::title),
        field("updatedAt", &ConversationSession::updatedAt)};
};

template <> struct Of<ConversationCollection> {
    static constexpr std::tuple list{field("sessions", &ConversationCollection::sessions)};
};

template <> struct Of<SourceFile> {
    static constexpr std::tuple list{field("modified", &SourceFile::modified), field("path", &SourceFile::path),
                                     field("size", &SourceFile::size)};
};

template <> struct Of<Amendment> {
    static constexpr std::tuple list{
        field("audit", &Amendment::audit),       field("findingNumber", &Amendment::findingNumber),
        field("original", &Amendment::original), field("replacement", &Amendment::replacement),
        field("start", &Amendment::start),       field("state", &Amendment::state)};
};

template <> struct Of<ReviewResult> {
    static constexpr std::tuple list{field("additionalRequest", &ReviewResult::additionalRequest),
                                     field("amendments", &ReviewResult::amendments),
                                     field("characterCount", &ReviewResult::characterCount),
                                     field("conversations", &ReviewResult::conversations),
                                     field("documentKind", &ReviewResult::documentKind),
                                     field("documentName", &ReviewResult::documentName),
                                     field("estimatedTokenCount", &ReviewResult::estimatedTokenCount),
                                     field("id", &ReviewResult::id),
                                     field("outputs", &ReviewResult::outputs),
                                     field("playbook", &ReviewResult::playbook),
                                     field("reviewPosition", &ReviewResult::reviewPosition),
                                     field("reviewedAt", &ReviewResult::reviewedAt),
                                     field("sourceFile", &ReviewResult::sourceFile),
                                     field("textRecognised", &ReviewResult::textRecognised)};
};

template <> struct Of<HistoryRecord> {
    static constexpr std::tuple list{field("contractText", &HistoryRecord::contractText),
                                     field("createdAt", &HistoryRecord::createdAt),
                                     field("id", &HistoryRecord::id),
                                     field("reviewResult", &HistoryRecord::reviewResult),
                                     field("status", &HistoryRecord::status),
                                     field("title", &HistoryRecord::title),
                                     field("updatedAt", &HistoryRecord::updatedAt)};
};

template <> struct Of<RequirementTemplate> {
    static constexpr std::tuple list{field("content", &RequirementTemplate::content),
                                     field("description", &RequirementTemplate::description),
                                     field("id", &RequirementTemplate::id), field("name", &RequirementTemplate::name)};
};

// A record type with a field list, stored as a JSON object.
template <typename T>
concept Record = requires
{
    Of<T>::list;
};

template <typename T> constexpr std::size_t count = std::tuple_size_v<std::remove_const_t<decltype(Of<T>::list)>>;

// Calls visit(field, index) for each field of R, in order.
template <Record R, typename Visit> constexpr void forEach(Visit &&visit)
{
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (visit(std::get<I>(Of<R>::list), I), ...);
    }
    (std::make_index_sequence<count<R>>{});
}

template <typename T> constexpr bool isOptional = false;
template <typename T> constexpr bool isOptional<std::optional<T>> = true;

// For readers: stores a value parsed from its stored form; false when it could not be parsed.
template <typename T> bool assign(const std::optional<T> &value, T &out)
{
    if (value)
        out = *value;
    return value.has_value();
}

template <Record R> constexpr bool sortedByName()
{
    bool sorted = true;
    std::string_view previous;
    forEach<R>([&](const auto &f, std::size_t) {
        sorted = sorted && previous < std::string_view(f.name);
        previous = f.name;
    });
    return sorted;
}

static_assert(sortedByName<ReviewOutputs>() && sortedByName<ConversationMessage>() &&
                  sortedByName<ConversationSession>() && sortedByName<ConversationCollection>() &&
                  sortedByName<SourceFile>() && sortedByName<Amendment>() && sortedByName<ReviewResult>() &&
                  sortedByName<HistoryRecord>() && sortedByName<RequirementTemplate>() &&
                  sortedByName<PlaybookRule>() && sortedByName<Playbook>(),
              "fields are listed in the order Qt's JSON writer sorts member names");

} // namespace RecordFields
