#include "core/TextDiff.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = TextDiff::Piece::Kind;

// The pieces as one line: [-removed-] and {+added+}, the rest as it is.
QString marked(const QList<TextDiff::Piece> &pieces)
{
    QString line;
    for (const TextDiff::Piece &piece : pieces) {
        if (piece.kind == Kind::removed)
            line += u"[-"_s + piece.text + u"-]"_s;
        else if (piece.kind == Kind::added)
            line += u"{+"_s + piece.text + u"+}"_s;
        else
            line += piece.text;
    }
    return line;
}

QString side(const QList<TextDiff::Piece> &pieces, Kind left)
{
    QString text;
    for (const TextDiff::Piece &piece : pieces) {
        if (piece.kind != left)
            text += piece.text;
    }
    return text;
}

} // namespace

// Chinese is compared character by character, Latin script word by word; only what changed is
// marked, a replacement reads removal first, and each side reads back exactly.
TEST(TextDiff, marksOnlyWhatChangedByCharactersOrWords)
{
    const struct {
        QString before;
        QString after;
        QString expected;
    } cases[] = {
        {u"甲方应在验收合格后付款。"_s, u"甲方应在验收合格后三十日内付款。"_s,
         u"甲方应在验收合格后{+三十日内+}付款。"_s},
        {u"乙方应于五个工作日内交付。"_s, u"乙方应于十个自然日内交付。"_s,
         u"乙方应于[-五-]{+十+}个[-工作-]{+自然+}日内交付。"_s},
        {u"The Buyer shall pay within 30 days."_s, u"The Buyer shall pay within 60 business days."_s,
         u"The Buyer shall pay within [-30-]{+60 business+} days."_s},
        {u"Payment is due upon delivery."_s, u"Payment is due upon acceptance."_s,
         u"Payment is due upon [-delivery-]{+acceptance+}."_s},
        {u"付款期限为 30 天（Net 30）。"_s, u"付款期限为 45 天（Net 45）。"_s,
         u"付款期限为 [-30-]{+45+} 天（Net [-30-]{+45+}）。"_s},
        {u"删除整句。"_s, QString(), u"[-删除整句。-]"_s},
        {QString(), u"新增一句。"_s, u"{+新增一句。+}"_s},
        {u"相同"_s, u"相同"_s, u"相同"_s},
        // A word is never cut: "deliver" → "delivery" replaces the word.
        {u"to deliver goods"_s, u"to delivery goods"_s, u"to [-deliver-]{+delivery+} goods"_s},
        // A character outside the basic plane counts as one.
        {u"标记😀在此"_s, u"标记🙂在此"_s, u"标记[-😀-]{+🙂+}在此"_s},
    };
    for (const auto &c : cases) {
        const QList<TextDiff::Piece> pieces = TextDiff::pieces(c.before, c.after);
        EXPECT_EQ(marked(pieces), c.expected) << c.before.toStdString();
        EXPECT_EQ(side(pieces, Kind::added), c.before);
        EXPECT_EQ(side(pieces, Kind::removed), c.after);
        for (qsizetype i = 1; i < pieces.size(); ++i)
            EXPECT_NE(pieces[i].kind, pieces[i - 1].kind) << c.before.toStdString();
    }
}

// A rewrite beyond the comparison's bound is one removal and one addition, still exact on each side.
TEST(TextDiff, aWholeRewriteIsOneRemovalAndOneAddition)
{
    QString before;
    QString after;
    for (int i = 0; i < 1500; ++i) {
        before += u"alpha%1 "_s.arg(i);
        after += u"beta%1 "_s.arg(i);
    }
    const QList<TextDiff::Piece> pieces = TextDiff::pieces(u"Start "_s + before, u"Start "_s + after);
    EXPECT_EQ(side(pieces, Kind::added), u"Start "_s + before);
    EXPECT_EQ(side(pieces, Kind::removed), u"Start "_s + after);
    EXPECT_LE(pieces.size(), 4);
}
