#include "findings/QuoteLocator.h"

#include "findings/ApproximateSearch.h"
#include "findings/QuoteText.h"

#include <algorithm>

QuoteLocator::QuoteLocator(const QString &contractText)
    : m_index(contractText)
{}

QuoteLocation QuoteLocator::locate(const QString &quote) const
{
    std::vector<std::vector<std::uint32_t>> pieces;
    for (const QString &piece : QuoteText::pieces(quote)) {
        std::vector<std::uint32_t> symbols = m_index.symbolsOf(MatchText::of(piece).chars);
        if (!symbols.empty())
            pieces.push_back(std::move(symbols));
    }
    if (pieces.empty())
        return {};
    const QuoteLocation exact = exactly(pieces);
    return exact.status == QuoteStatus::located ? exact : approximately(pieces);
}

FindingLocation QuoteLocator::locate(const Finding &finding) const
{
    FindingLocation result;
    for (const QString &quote : finding.quotes)
        result.quotes.append(locate(quote));
    for (int i = 0; i < result.quotes.size(); ++i) {
        const QuoteLocation &candidate = result.quotes[i];
        if (candidate.status == QuoteStatus::notFound)
            continue;
        const bool better =
            result.bestQuote < 0 ||
            (candidate.status == QuoteStatus::located && result.status != QuoteStatus::located) ||
            (candidate.status == QuoteStatus::approximate && result.status == QuoteStatus::approximate &&
             candidate.similarity > result.quotes[result.bestQuote].similarity);
        if (better) {
            result.bestQuote = i;
            result.status = candidate.status;
        }
    }
    return result;
}

QList<FindingLocation> QuoteLocator::locate(const QList<Finding> &findings) const
{
    QList<FindingLocation> locations;
    locations.reserve(findings.size());
    for (const Finding &finding : findings)
        locations.append(locate(finding));
    return locations;
}

QuoteLocation QuoteLocator::exactly(const std::vector<std::vector<std::uint32_t>> &pieces) const
{
    std::vector<std::vector<qsizetype>> places;
    for (const std::vector<std::uint32_t> &piece : pieces) {
        places.push_back(m_index.occurrences(piece));
        if (places.back().empty())
            return {};
    }
    // The earliest chain of pieces in order, then each piece moved as late as the next one
    // allows, so the span is the tightest of those ending earliest.
    const std::size_t count = pieces.size();
    std::vector<qsizetype> starts(count);
    qsizetype from = 0;
    for (std::size_t p = 0; p < count; ++p) {
        const auto next = std::lower_bound(places[p].begin(), places[p].end(), from);
        if (next == places[p].end())
            return {};
        starts[p] = *next;
        from = *next + qsizetype(pieces[p].size());
    }
    for (std::size_t p = count - 1; p-- > 0;) {
        const qsizetype latestStart = starts[p + 1] - qsizetype(pieces[p].size());
        starts[p] = *(std::upper_bound(places[p].begin(), places[p].end(), latestStart) - 1);
    }
    QuoteLocation location = locationOf(starts.front(), starts.back() + qsizetype(pieces.back().size()));
    location.status = QuoteStatus::located;
    location.similarity = 1.0;
    location.occurrences = count == 1 ? int(places.front().size()) : 1;
    return location;
}

QuoteLocation QuoteLocator::approximately(const std::vector<std::vector<std::uint32_t>> &pieces) const
{
    // Piece after piece, each where it is closest after the one before; a piece found exactly
    // costs nothing.
    qsizetype from = 0;
    qsizetype start = -1;
    qsizetype edits = 0;
    qsizetype length = 0;
    for (const std::vector<std::uint32_t> &piece : pieces) {
        std::optional<PieceMatch> match;
        const std::vector<qsizetype> exact = m_index.occurrences(piece, from);
        if (!exact.empty())
            match = PieceMatch{exact.front(), exact.front() + qsizetype(piece.size()), 0};
        else
            match = approximate(piece, from);
        if (!match)
            return {};
        if (start < 0)
            start = match->start;
        from = match->end;
        edits += match->distance;
        length += qsizetype(piece.size());
    }
    QuoteLocation location = locationOf(start, from);
    location.status = edits == 0 ? QuoteStatus::located : QuoteStatus::approximate;
    location.similarity = 1.0 - double(edits) / double(length);
    location.occurrences = 1;
    return location;
}

std::optional<QuoteLocator::PieceMatch> QuoteLocator::approximate(std::span<const std::uint32_t> piece,
                                                                  qsizetype from) const
{
    const qsizetype m = qsizetype(piece.size());
    if (m < minimumApproximateLength)
        return std::nullopt;
    const int maxEdits = int(m / 10);

    // Pigeonhole: cut into maxEdits + 1 parts, an occurrence with at most maxEdits edits holds at
    // least one part unchanged. Each exact place of a part marks a window the occurrence must
    // lie in if it is there; the bit-vector search then runs only over those windows.
    std::vector<std::pair<qsizetype, qsizetype>> windows;
    const qsizetype parts = maxEdits + 1;
    for (qsizetype part = 0; part < parts; ++part) {
        const qsizetype partStart = part * m / parts;
        const qsizetype partEnd = (part + 1) * m / parts;
        for (qsizetype place : m_index.occurrences(piece.subspan(partStart, partEnd - partStart), from)) {
            const qsizetype diagonal = place - partStart;
            windows.emplace_back(std::max(from, diagonal - maxEdits),
                                 std::min(m_index.size(), diagonal + m + maxEdits));
        }
    }
    std::sort(windows.begin(), windows.end());

    const std::span<const std::uint32_t> text = m_index.symbols();
    std::optional<ApproximateSearch::Hit> best;
    for (std::size_t w = 0; w < windows.size();) {
        qsizetype windowStart = windows[w].first;
        qsizetype windowEnd = windows[w].second;
        for (++w; w < windows.size() && windows[w].first <= windowEnd; ++w)
            windowEnd = std::max(windowEnd, windows[w].second);
        const std::optional<ApproximateSearch::Hit> hit =
            ApproximateSearch::bestEnd(piece, text.subspan(windowStart, windowEnd - windowStart),
                                       best ? best->distance - 1 : maxEdits, m_index.alphabetSize());
        if (hit) {
            best = *hit;
            best->end += windowStart;
            best->start = windowStart; // how far back the start may be looked for
            if (best->distance == 0)
                break;
        }
    }
    if (!best)
        return std::nullopt;
    const ApproximateSearch::Hit hit = ApproximateSearch::withStart(
        piece, text.subspan(best->start, best->end - best->start), best->end - best->start, maxEdits);
    return PieceMatch{best->start + hit.start, best->end, hit.distance};
}

QuoteLocation QuoteLocator::locationOf(qsizetype start, qsizetype end) const
{
    QuoteLocation location;
    location.start = m_index.originalStart(start);
    location.length = m_index.originalEnd(end) - location.start;
    return location;
}
