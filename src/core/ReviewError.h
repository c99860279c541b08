#pragma once

#include <QString>

// The one error type of document intake, the review engine and the chat. A value type: thrown
// by synchronous code, propagated by coroutines, compared by case and carried values.
class ReviewError
{
public:
    enum class Kind {
        unsupportedFileType,
        documentTooLarge,
        serviceError,
        invalidFileType,
        fileReadFailed,
        emptyDocument,
        missingReviewPosition,
        missingAPIKey,
        invalidAPIEndpoint,
        decodingFailed,
    };

    static ReviewError unsupportedFileType(const QString &extension);
    static ReviewError documentTooLarge(qint64 estimatedTokens, qint64 limit);
    static ReviewError serviceError(const QString &message);
    // A service error that the settings can mend (a key the service refuses, an address or a
    // model it does not know, a service it cannot reach): the screen offers Settings beside it.
    static ReviewError serviceErrorPointingToSettings(const QString &message);
    static ReviewError invalidFileType() { return ReviewError(Kind::invalidFileType); }
    static ReviewError fileReadFailed() { return ReviewError(Kind::fileReadFailed); }
    static ReviewError emptyDocument() { return ReviewError(Kind::emptyDocument); }
    static ReviewError missingReviewPosition() { return ReviewError(Kind::missingReviewPosition); }
    static ReviewError missingAPIKey() { return ReviewError(Kind::missingAPIKey); }
    static ReviewError invalidAPIEndpoint() { return ReviewError(Kind::invalidAPIEndpoint); }
    static ReviewError decodingFailed() { return ReviewError(Kind::decodingFailed); }

    Kind kind() const { return m_kind; }
    // The extension of unsupportedFileType, the message of serviceError; empty otherwise.
    const QString &text() const { return m_text; }

    // Whether the settings are where to mend it: no key, a bad address, or a service error made so.
    bool pointsToSettings() const;

    // The user-facing text in the current interface language, produced when asked for.
    QString errorDescription() const;

    friend bool operator==(const ReviewError &, const ReviewError &) = default;

private:
    explicit ReviewError(Kind kind)
        : m_kind(kind)
    {}

    Kind m_kind;
    QString m_text;
    qint64 m_estimatedTokens = 0;
    qint64 m_limit = 0;
    bool m_pointsToSettings = false;
};
