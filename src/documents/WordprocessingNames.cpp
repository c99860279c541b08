/*
 * Matches qualified element names against a resolved prefix and keeps the fixed list of element
 * names whose subtrees are left out of the text.
 */
#include "documents/WordprocessingNames.h"

namespace WordprocessingNames {

std::optional<QStringView> localNameIn(QStringView qualifiedName, const std::optional<QString> &prefix)
{
    // A nullopt prefix matches no name at all.
    if (!prefix)
        return std::nullopt;
    if (prefix->isEmpty())
        return qualifiedName.contains(u':') ? std::nullopt : std::optional<QStringView>(qualifiedName);
    // The size test guards the index, and the colon must sit right after the prefix: "wx:p" with
    // prefix "w" is no match.
    if (qualifiedName.size() > prefix->size() && qualifiedName[prefix->size()] == u':' &&
        qualifiedName.startsWith(*prefix))
        return qualifiedName.sliced(prefix->size() + 1);
    return std::nullopt;
}

bool isSkippedWordElement(QStringView name)
{
    static const QStringView skipped[] = {
        u"del",   u"moveFrom", u"delText", u"delInstrText", u"instrText", u"pPr",     u"rPr",
        u"tblPr", u"trPr",     u"tcPr",    u"tblGrid",      u"sectPr",    u"fldData",
    };
    // The comparison is exact and case-sensitive.
    for (QStringView s : skipped) {
        if (name == s)
            return true;
    }
    return false;
}

} // namespace WordprocessingNames
