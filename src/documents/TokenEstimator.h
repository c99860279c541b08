#pragma once

#include <QStringView>

// Estimates how many model tokens a text costs without a tokenizer: one rule for every script,
// 3.8 code points per token, so a Chinese contract is estimated like an English one.
class TokenEstimator
{
public:
    // 0 for an empty text; otherwise code points / 3.8 rounded to nearest (ties to even), at least 1.
    qint64 estimateTokens(QStringView text) const;

    // Unicode scalar values of the text: a surrogate pair counts once, a lone surrogate once.
    static qint64 codePointCount(QStringView text);
};
