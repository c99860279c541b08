/*
 * Each accessor returns a pointer into the variant when it holds that alternative, and null
 * otherwise.
 */
#include "core/ReviewStatus.h"

const QString *ReviewStatus::documentName() const
{
    const auto *loading = std::get_if<Loading>(&m_value);
    return loading ? &loading->documentName : nullptr;
}

const ReviewResult *ReviewStatus::result() const
{
    return std::get_if<ReviewResult>(&m_value);
}

const ReviewError *ReviewStatus::error() const
{
    return std::get_if<ReviewError>(&m_value);
}
