/*
 * Holds one review's state as a variant whose alternatives are listed in the same order as Kind.
 * Because of that order, kind() is simply the variant index. Factories wrap each payload in the
 * private constructor, and the default constructor yields Idle.
 */
#pragma once

#include "core/Records.h"
#include "core/ReviewError.h"

#include <variant>

// The four states of one review: idle, loading(documentName), success(result), failure(error).
class ReviewStatus
{
public:
    enum class Kind { idle, loading, success, failure };

    ReviewStatus() = default; // idle
    static ReviewStatus idle() { return {}; }
    static ReviewStatus loading(const QString &documentName) { return ReviewStatus(Loading{documentName}); }
    static ReviewStatus success(const ReviewResult &result) { return ReviewStatus(result); }
    static ReviewStatus failure(const ReviewError &error) { return ReviewStatus(error); }

    // Relies on Value listing Idle, Loading, ReviewResult and ReviewError in Kind's order;
    // reordering either one would misreport every state.
    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isLoading() const { return kind() == Kind::loading; }

    // Valid only for the matching kind; nothing otherwise.
    const QString *documentName() const;
    const ReviewResult *result() const;
    const ReviewError *error() const;

    // Statuses holding different alternatives compare unequal; statuses holding the same one
    // compare by its payload's ==, which is why Idle and Loading define one.
    friend bool operator==(const ReviewStatus &, const ReviewStatus &) = default;

private:
    struct Idle {
        friend bool operator==(const Idle &, const Idle &) = default;
    };
    struct Loading {
        QString documentName;
        friend bool operator==(const Loading &, const Loading &) = default;
    };
    using Value = std::variant<Idle, Loading, ReviewResult, ReviewError>;

    // Kept private so that only the factories choose the alternative; the variant picks it from T.
    template <typename T>
    explicit ReviewStatus(T value)
        : m_value(std::move(value))
    {}

    Value m_value;
};
