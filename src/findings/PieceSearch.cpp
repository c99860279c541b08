#include "findings/PieceSearch.h"

#include "findings/ApproximateSearch.h"

#include <algorithm>
#include <vector>

namespace PieceSearch {

namespace {

struct Window {
    qsizetype start = 0;
    qsizetype end = 0;
    int parts = 0; // how many different parts have a place in it
};

// The windows the parts' places mark, merged and ranked; nothing when the filter is not worth
// its cost (or the budget cannot pay for it).
std::optional<std::vector<Window>> filtered(const ContractIndex &index, std::span<const std::uint32_t> piece,
                                            qsizetype from, int maxEdits, qsizetype fullPass, SearchBudget &budget)
{
    const qsizetype m = qsizetype(piece.size());
    const qsizetype parts = maxEdits + 1;
    const auto part = [&](qsizetype p) {
        const qsizetype partStart = p * m / parts;
        return std::pair{partStart, piece.subspan(partStart, (p + 1) * m / parts - partStart)};
    };
    qsizetype places = 0;
    for (qsizetype p = 0; p < parts; ++p)
        places += index.candidates(part(p).second, from);
    const qsizetype partLength = (m + parts - 1) / parts;
    const qsizetype cost = places * partLength + m;
    if (places > index.size() - from || cost >= fullPass || !budget.take(cost))
        return std::nullopt;

    std::vector<std::pair<qsizetype, int>> diagonals; // where the piece would start, and the part
    diagonals.reserve(places);
    for (qsizetype p = 0; p < parts; ++p) {
        const auto [partStart, symbols] = part(p);
        for (qsizetype place : index.occurrences(symbols, from))
            diagonals.emplace_back(place - partStart, int(p));
    }
    std::sort(diagonals.begin(), diagonals.end());

    std::vector<Window> windows;
    std::vector<qsizetype> lastWindowOf(parts, -1);
    for (const auto &[diagonal, p] : diagonals) {
        const qsizetype start = std::max(from, diagonal - maxEdits);
        const qsizetype end = std::min(index.size(), diagonal + m + maxEdits);
        if (windows.empty() || start > windows.back().end)
            windows.push_back(Window{start, end, 0});
        else
            windows.back().end = std::max(windows.back().end, end);
        if (lastWindowOf[p] != qsizetype(windows.size()) - 1) {
            lastWindowOf[p] = qsizetype(windows.size()) - 1;
            ++windows.back().parts;
        }
    }
    std::sort(windows.begin(), windows.end(), [](const Window &a, const Window &b) {
        if (a.parts != b.parts)
            return a.parts > b.parts;
        if (a.end - a.start != b.end - b.start)
            return a.end - a.start < b.end - b.start;
        return a.start < b.start;
    });
    return windows;
}

} // namespace

std::optional<Match> closest(const ContractIndex &index, std::span<const std::uint32_t> piece, qsizetype from,
                             SearchBudget &budget)
{
    const qsizetype m = qsizetype(piece.size());
    const int maxEdits = int(m / 10);
    // Each symbol the contract never holds costs an edit; the piece does not occur exactly (the
    // caller looked), so nothing is closer than one edit either.
    const qsizetype absent =
        std::count_if(piece.begin(), piece.end(), [&](std::uint32_t symbol) { return symbol >= index.alphabetSize(); });
    const int leastPossible = int(std::max<qsizetype>(absent, 1));
    if (m == 0 || leastPossible > maxEdits || index.size() - from < m - maxEdits)
        return std::nullopt;

    const ApproximateSearch::Pattern pattern(piece);
    const std::span<const std::uint32_t> text = index.symbols();
    // A pass where the text is unlike the piece computes the blocks down to maxEdits and one
    // more (see ApproximateSearch::Scan).
    const qsizetype fullPass = (index.size() - from) * std::min<qsizetype>(pattern.blocks(), maxEdits / 64 + 2);
    const std::vector<Window> windows = filtered(index, piece, from, maxEdits, fullPass, budget)
                                            .value_or(std::vector<Window>{Window{from, index.size(), 0}});

    std::optional<ApproximateSearch::Hit> best; // end and distance, in contract positions
    for (const Window &window : windows) {
        qsizetype end = window.end;
        // Once nothing closer can exist, only an earlier end can still win.
        if (best && best->distance <= leastPossible)
            end = std::min(end, best->end - 1);
        if (end - window.start < m - maxEdits)
            continue;
        const ApproximateSearch::Scan scan =
            ApproximateSearch::bestEnd(pattern, text.subspan(window.start, end - window.start),
                                       best ? best->distance : maxEdits, leastPossible, budget.left());
        budget.spend(scan.steps);
        if (scan.best) {
            const qsizetype hitEnd = window.start + scan.best->end;
            if (!best || scan.best->distance < best->distance ||
                (scan.best->distance == best->distance && hitEnd < best->end))
                best = ApproximateSearch::Hit{0, hitEnd, scan.best->distance};
        }
        if (scan.outOfSteps)
            break;
    }
    if (!best)
        return std::nullopt;

    // The start: of the substrings ending there, the closest, then the one nearest in length.
    const ApproximateSearch::Hit hit =
        ApproximateSearch::withStart(piece, text.subspan(from, best->end - from), best->end - from, maxEdits);
    budget.spend(std::min(best->end - from, m + maxEdits) * pattern.blocks());
    return Match{from + hit.start, best->end, hit.distance};
}

} // namespace PieceSearch
