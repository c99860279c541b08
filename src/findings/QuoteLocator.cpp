/*
 * Turns each quote into pieces of index symbols, finds them in the contract and maps the result
 * back to original text offsets. The exact search runs first, as an ordered chain through the
 * contract index. Only when that fails does the piece-by-piece approximate search run, drawing its
 * work from a SearchBudget. locate(Finding) ranks a finding's quote locations, and the list
 * overload maps that over findings in order.
 */
#include "findings/QuoteLocator.h"

#include "findings/PieceSearch.h"
#include "findings/QuoteText.h"

#include <algorithm>

QuoteLocator::QuoteLocator(const QString &contractText)
    : m_index(contractText)
{}

QuoteLocator::Pieces QuoteLocator::piecesOf(const QString &quote) const
{
    Pieces pieces;
    for (const QString &piece : QuoteText::pieces(quote)) {
        // A piece that reduces to nothing, such as bare punctuation or space, yields no symbols
        // and is dropped, so an all-punctuation quote ends up not found.
        std::vector<std::uint32_t> symbols = m_index.symbolsOf(MatchText::of(piece).chars);
        if (!symbols.empty())
            pieces.push_back(std::move(symbols));
    }
    return pieces;
}

QuoteLocation QuoteLocator::locate(const QString &quote) const
{
    const Pieces pieces = piecesOf(quote);
    qsizetype length = 0;
    for (const std::vector<std::uint32_t> &piece : pieces)
        length += qsizetype(piece.size());
    // The budget grows with the reduced contract and quote lengths. For example, 100,000 contract
    // characters and a 200-character quote give 64·100,200 = 6,412,800 steps.
    SearchBudget budget(stepsPerCharacter * (m_index.size() + length));
    return located(pieces, budget);
}

QuoteLocation QuoteLocator::locate(const QString &quote, SearchBudget &budget) const
{
    return located(piecesOf(quote), budget);
}

QuoteLocation QuoteLocator::located(const Pieces &pieces, SearchBudget &budget) const
{
    if (pieces.empty())
        return {};
    const QuoteLocation exact = exactly(pieces);
    // The exact result is preferred because only it counts a single piece's occurrences.
    return exact.status == QuoteStatus::located ? exact : approximately(pieces, budget);
}

FindingLocation QuoteLocator::locate(const Finding &finding) const
{
    FindingLocation result;
    for (const QString &quote : finding.quotes)
        result.quotes.append(locate(quote));
    // Not-found quotes are skipped. A later located quote never displaces an earlier located one.
    // An approximate quote replaces the best only when strictly more similar, so on ties the
    // earlier quote stays.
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

QuoteLocation QuoteLocator::exactly(const Pieces &pieces) const
{
    if (pieces.size() == 1) {
        const std::vector<qsizetype> places = m_index.occurrences(pieces.front());
        if (places.empty())
            return {};
        QuoteLocation location = locationOf(places.front(), places.front() + qsizetype(pieces.front().size()));
        location.status = QuoteStatus::located;
        location.similarity = 1.0;
        location.occurrences = int(places.size());
        return location;
    }
    // The earliest chain of pieces in order, then each piece moved as late as the next one
    // allows, so the span is the tightest of those ending earliest. Each search starts where the
    // one before it stopped, so the chain reads the contract about once each way.
    const std::size_t count = pieces.size();
    std::vector<qsizetype> starts(count);
    qsizetype from = 0;
    for (std::size_t p = 0; p < count; ++p) {
        // A negative start means the piece is absent at or after `from`, and the whole chain
        // fails.
        starts[p] = m_index.first(pieces[p], from);
        if (starts[p] < 0)
            return {};
        from = starts[p] + qsizetype(pieces[p].size());
    }
    // Walking back from the second-to-last piece, each bound is the latest start at which that
    // piece still ends before the next piece's start.
    for (std::size_t p = count - 1; p-- > 0;)
        starts[p] = m_index.last(pieces[p], starts[p + 1] - qsizetype(pieces[p].size()));
    QuoteLocation location = locationOf(starts.front(), starts.back() + qsizetype(pieces.back().size()));
    location.status = QuoteStatus::located;
    location.similarity = 1.0;
    location.occurrences = 1;
    return location;
}

QuoteLocation QuoteLocator::approximately(const Pieces &pieces, SearchBudget &budget) const
{
    // Piece after piece, each where it is closest after the one before; a piece found exactly
    // costs nothing.
    qsizetype from = 0;
    qsizetype start = -1;
    qsizetype edits = 0;
    qsizetype length = 0;
    for (const std::vector<std::uint32_t> &piece : pieces) {
        const qsizetype m = qsizetype(piece.size());
        std::optional<PieceSearch::Match> match;
        qsizetype work = 0;
        // Symbols read by the exact check are charged even when it finds nothing.
        const qsizetype exact = m_index.first(piece, from, &work);
        budget.spend(work);
        if (exact >= 0)
            match = PieceSearch::Match{exact, exact + m, 0};
        else if (m >= minimumApproximateLength)
            match = PieceSearch::closest(m_index, piece, from, budget);
        if (!match)
            return {};
        if (start < 0)
            start = match->start;
        // The next piece is searched only after this one ends, which keeps pieces in order and
        // non-overlapping.
        from = match->end;
        edits += match->distance;
        length += m;
    }
    QuoteLocation location = locationOf(start, from);
    location.status = edits == 0 ? QuoteStatus::located : QuoteStatus::approximate;
    // Similarity is computed over reduced lengths summed across pieces; for example, 3 edits over
    // 60 characters give 0.95.
    location.similarity = 1.0 - double(edits) / double(length);
    location.occurrences = 1;
    return location;
}

QuoteLocation QuoteLocator::locationOf(qsizetype start, qsizetype end) const
{
    QuoteLocation location;
    // Reduced positions are converted to original text offsets, so the span covers the combining
    // marks and NFKC expansions that its end characters came from.
    location.start = m_index.originalStart(start);
    location.length = m_index.originalEnd(end) - location.start;
    return location;
}
