#include "reporting/CommentSpans.h"

#include <algorithm>

namespace CommentSpans {

Plan plan(const QList<Request> &requests, QStringView text, const std::function<bool(qsizetype)> &isAnchorable)
{
    const qsizetype textSize = text.size();
    // Whether position lies between the halves of a surrogate pair.
    const auto splitsPair = [text](qsizetype position) {
        return position > 0 && position < text.size() && text[position].isLowSurrogate() &&
               text[position - 1].isHighSurrogate();
    };
    Plan plan;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const Request &request = requests[i];
        qsizetype start = std::clamp<qsizetype>(request.start, 0, textSize);
        qsizetype end =
            request.length > 0 ? std::clamp<qsizetype>(request.start + request.length, start, textSize) : start;
        if (request.start < 0 || request.start >= textSize)
            end = start; // a span outside the text anchors nowhere
        if (start < end && splitsPair(start))
            --start;
        if (start < end && splitsPair(end))
            ++end;
        while (start < end && !isAnchorable(start))
            ++start;
        while (end > start && !isAnchorable(end - 1))
            --end;
        if (start < end)
            plan.spans.append({static_cast<int>(i), start, end});
        else
            plan.unanchored.append(static_cast<int>(i));
    }
    return plan;
}

QList<Boundary> boundaries(const QList<Span> &spans)
{
    struct Ordered {
        Boundary boundary;
        qsizetype otherEnd; // the end of a starting range, the start of an ending one
    };
    QList<Ordered> ordered;
    for (const Span &span : spans) {
        ordered.append({{span.start, true, span.comment}, span.end});
        ordered.append({{span.end, false, span.comment}, span.start});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered &a, const Ordered &b) {
        if (a.boundary.position != b.boundary.position)
            return a.boundary.position < b.boundary.position;
        if (a.boundary.isStart != b.boundary.isStart)
            return !a.boundary.isStart;
        // Both start (longer first) or both end (later start first): larger other end first.
        return a.otherEnd > b.otherEnd;
    });
    QList<Boundary> result;
    result.reserve(ordered.size());
    for (const Ordered &o : ordered)
        result.append(o.boundary);
    return result;
}

} // namespace CommentSpans
