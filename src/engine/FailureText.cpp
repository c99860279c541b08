/*
 * Turns a captured exception into display text or a cancellation flag by rethrowing it and letting
 * the first matching catch clause pick the type.
 */
#include "engine/FailureText.h"

#include "core/ReviewError.h"
#include "engine/TransportError.h"

using namespace Qt::StringLiterals;

QString failureText(const std::exception_ptr &error)
{
    // A null pointer means there was no failure, so the text is empty rather than "Unknown error".
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const ReviewError &reviewError) {
        return reviewError.errorDescription();
    } catch (const TransportError &transportError) {
        return transportError.description;
    } catch (const std::exception &other) {
        return QString::fromLocal8Bit(other.what());
    } catch (...) {
    }
    // Reached only for thrown values that match none of the clauses above, such as a thrown int.
    return u"Unknown error"_s;
}

bool isCancellation(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &transportError) {
        return transportError.cancelled;
    } catch (...) {
    }
    return false;
}
