#pragma once

#include <QStringView>
#include <string>
#include <vector>

// Text reduced to what a quote and the contract must share: Unicode NFKC (full-width letters and
// digits become ASCII, ligatures split), case folded, with white space, punctuation and the
// invisible format and control characters (zero-width space, byte order mark, soft hyphen …)
// left out. Models re-space, re-punctuate and re-break what they quote; the words stay.
struct MatchText {
    std::u32string chars;
    // Where each character of `chars` came from in the original text, in UTF-16 units: a
    // character made from a base letter and its combining marks covers all of them, and every
    // character NFKC makes of one original ("㈱" → "(株)") covers that original.
    std::vector<qsizetype> from;
    std::vector<qsizetype> to; // exclusive

    static MatchText of(QStringView text);
};
