#pragma once

#include "core/RiskLevel.h"
#include "core/Timestamp.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The value records the whole application shares. Plain values: copied on assignment and
// compared field by field (lists element by element, in order). Their JSON forms are in
// RecordJson.h.

enum class DocumentKind { plainText, pdf, docx };

namespace DocumentKinds {
QList<DocumentKind> all();
// Stored raw value: "TXT", "PDF", "DOCX".
QString rawValue(DocumentKind kind);
// Exact match, upper case included.
std::optional<DocumentKind> fromRawValue(const QString &raw);
// "TXT 文本", "PDF", "Word (DOCX)": the same in both languages.
QString label(DocumentKind kind);
} // namespace DocumentKinds

// One standard position of the user's own: for a topic (payment, liability, …) what we want, what
// we can live with, and what we never accept, with the risk a departure carries.
struct PlaybookRule {
    QUuid id;
    QString topic;
    QString position;
    QString acceptable;   // empty: not said
    QString unacceptable; // empty: not said
    RiskLevel level = RiskLevel::medium;

    friend bool operator==(const PlaybookRule &, const PlaybookRule &) = default;
};

// A named list of rules, in the user's order (one per kind of contract or side, e.g. a buyer's).
struct Playbook {
    QUuid id;
    QString name;
    QList<PlaybookRule> rules;

    friend bool operator==(const Playbook &, const Playbook &) = default;
};

struct ReviewOutputs {
    QString mermaidFlowchart;
    QString contractOverview;
    QString foundationAudit;
    QString businessAudit;
    QString legalAudit;
    QString detailedFindings;
    QString auditSummary;
    // The Mermaid code that drew when the model's own flowchart did not (its answer to a repair
    // round, or a regenerated flowchart), already repaired and checked by the page. The model's
    // original answer stays in mermaidFlowchart; absent for every flowchart that drew as written.
    std::optional<QString> mermaidFlowchartRepaired = std::nullopt;
    // The playbook check's answer (a table of the rules: meets, deviates, missing); absent in a
    // review without a playbook.
    std::optional<QString> playbookCheck = std::nullopt;

    friend bool operator==(const ReviewOutputs &, const ReviewOutputs &) = default;
};

struct ConversationMessage {
    QUuid id;
    QString role; // "user" or "assistant"
    QString content;
    QString thinkingContent;
    Timestamp timestamp;

    friend bool operator==(const ConversationMessage &, const ConversationMessage &) = default;
};

struct ConversationSession {
    QUuid id;
    QString title;
    QList<ConversationMessage> messages;
    Timestamp createdAt;
    Timestamp updatedAt;

    friend bool operator==(const ConversationSession &, const ConversationSession &) = default;
};

struct ConversationCollection {
    QList<ConversationSession> sessions;

    // The first session with this id, or nothing.
    std::optional<ConversationSession> getSession(const QUuid &id) const;

    friend bool operator==(const ConversationCollection &, const ConversationCollection &) = default;
};

// The file a contract was read from, as it was when read: an export that copies the user's file
// uses it only while it is still the same (size and modification time).
struct SourceFile {
    QString path;
    qint64 size = 0;
    Timestamp modified;

    friend bool operator==(const SourceFile &, const SourceFile &) = default;
};

// A change to one passage of the contract that answers one finding: the passage as the contract
// has it and as it should read, typed by the user or drafted by the model, then accepted or
// rejected by the user. Only accepted amendments are written into the contract's copy.
struct Amendment {
    enum class State { pending, accepted, rejected };

    // The finding it answers: its audit ("foundation", "business" or "legal") and its number there.
    QString audit;
    qint64 findingNumber = 0;
    // The passage: where it starts in the contract text (UTF-16 units) and its text there.
    qint64 start = 0;
    QString original;
    QString replacement;
    State state = State::pending;

    // Stored raw values: "pending", "accepted", "rejected".
    static QString stateRawValue(State state);
    static std::optional<State> stateFromRawValue(const QString &raw);

    friend bool operator==(const Amendment &, const Amendment &) = default;
};

struct ReviewResult {
    QUuid id;
    QString documentName;
    DocumentKind documentKind = DocumentKind::plainText;
    qint64 characterCount = 0;
    qint64 estimatedTokenCount = 0;
    Timestamp reviewedAt;
    ReviewOutputs outputs;
    ConversationCollection conversations;
    // What was reviewed, beyond the document: the stance and the requirements as they were sent,
    // the file the contract was read from and whether its text was recognised from page images
    // (and so may hold misreadings). Kept with the result so that a review read again from the
    // history is reported and discussed as it was made; absent in entries made before they were
    // kept, which read and write exactly as before.
    std::optional<QString> reviewPosition = std::nullopt;
    std::optional<QString> additionalRequest = std::nullopt;
    std::optional<SourceFile> sourceFile = std::nullopt;
    std::optional<bool> textRecognised = std::nullopt;
    // The amendments made for its findings, in the order they were made; absent until the first.
    std::optional<QList<Amendment>> amendments = std::nullopt;
    // The playbook the contract was checked against, its name and rules as they were then; absent
    // in a review without one.
    std::optional<Playbook> playbook = std::nullopt;

    friend bool operator==(const ReviewResult &, const ReviewResult &) = default;
};

// A document read into memory; never stored.
struct LoadedDocument {
    DocumentKind kind = DocumentKind::plainText;
    QString text;
    qint64 characterCount = 0;
    qint64 estimatedTokenCount = 0;
    // The text was recognised from page images on this machine (OCR) and may contain errors; the
    // review's result keeps this (ReviewResult::textRecognised).
    bool textRecognised = false;

    friend bool operator==(const LoadedDocument &, const LoadedDocument &) = default;
};

struct HistoryRecord {
    enum class Status { draft, completed };

    QUuid id;
    QString title;
    Status status = Status::draft;
    std::optional<ReviewResult> reviewResult;
    std::optional<QString> contractText;
    Timestamp createdAt;
    Timestamp updatedAt;

    // Stores a finished review in this entry: result, contract text, title (the display title
    // when given and not empty, else the document name), completed, updatedAt = now.
    void applyReviewResult(const ReviewResult &result, const QString &contractText,
                           const std::optional<QString> &displayTitle);

    static QString statusRawValue(Status status);
    static std::optional<Status> statusFromRawValue(const QString &raw);

    friend bool operator==(const HistoryRecord &, const HistoryRecord &) = default;
};

struct RequirementTemplate {
    QUuid id;
    QString name;
    QString content;
    std::optional<QString> description;

    friend bool operator==(const RequirementTemplate &, const RequirementTemplate &) = default;
};
