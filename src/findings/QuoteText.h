#pragma once

#include <QString>
#include <QStringList>

// What an audit's original-text cell quotes, and the parts of a quote to look for in the
// contract.
namespace QuoteText {

// The passages inside quotation marks (“”, 「」, 『』, "", ＂＂), outermost only, in order, each
// without the clause references it may still hold. A cell that quotes nothing is taken as one
// unmarked quote after its clause reference, unless it only says that nothing is quoted ("无",
// "N/A", "合同未约定……"), which gives no quote at all.
QStringList quotesInCell(const QString &cell);

// The quote without the clause numbers and references in front of it (第三条, 第3.1条第2款,
// 3.1, (一), Article 5, Clause 3.2, Section 4 …) and without one in brackets at its end.
QString withoutClauseReference(const QString &quote);

// The quote cut at its own ellipses (……, …, ..., ⋯, 。。。) into the pieces that must appear in
// the contract in this order, after its clause reference is taken off; empty pieces dropped.
QStringList pieces(const QString &quote);

} // namespace QuoteText
