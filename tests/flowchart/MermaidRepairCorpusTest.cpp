#include "flowchart/CodeExtraction.h"
#include "flowchart/MermaidRepair.h"
#include "flowchart/QStringPrinting.h"
#include "flowchart/RepairCorpus.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QList<RepairCase> &corpus()
{
    static const QList<RepairCase> cases = loadRepairCorpus(QStringLiteral(PACTORA_FLOWCHART_CORPUS));
    return cases;
}

// The words of a line (runs of letters and digits), counted, so that quoting, escaping and
// moving a label into bars do not matter but losing one does.
QHash<QString, int> wordsOf(QString line)
{
    line.replace(u"&gt;"_s, u">"_s).replace(u"&lt;"_s, u"<"_s);
    QHash<QString, int> words;
    QString word;
    line += u' ';
    for (const QChar c : std::as_const(line)) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            ++words[word];
            word.clear();
        }
    }
    return words;
}

bool containsAll(const QHash<QString, int> &outer, const QHash<QString, int> &inner)
{
    for (auto it = inner.begin(); it != inner.end(); ++it) {
        if (outer.value(it.key()) < it.value())
            return false;
    }
    return true;
}

TEST(MermaidRepairCorpus, HasTheCasesItPromises)
{
    // A corpus that failed to load would make every test below pass vacuously.
    ASSERT_FALSE(corpus().isEmpty()) << PACTORA_FLOWCHART_CORPUS;
}

TEST(MermaidRepairCorpus, EachAnswerGivesItsExpectedCode)
{
    for (const RepairCase &c : corpus()) {
        const auto code = MermaidRepair::repaired(c.input);
        if (c.expected) {
            EXPECT_EQ(code.value_or(u"<nothing>"_s), *c.expected) << c.name.toStdString();
        } else {
            EXPECT_FALSE(code.has_value()) << c.name.toStdString() << ": " << code.value_or(QString()).toStdString();
        }
    }
}

// Repairing is idempotent over every case: an expected or valid code comes back unchanged, and
// the repair of an answer repairs to itself. A repair that treats its own output differently from
// the answer it came from (a fence it dropped, a line it judged by the fence around it) shows here.
TEST(MermaidRepairCorpus, RepairingAgainChangesNothing)
{
    for (const RepairCase &c : corpus()) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.expected) {
            EXPECT_EQ(MermaidRepair::repaired(*c.expected).value_or(u"<nothing>"_s), *c.expected);
        }
        if (const auto once = MermaidRepair::repaired(c.input)) {
            EXPECT_EQ(MermaidRepair::repaired(*once).value_or(u"<nothing>"_s), *once);
        }
    }
}

TEST(MermaidRepairCorpus, EveryCodeLineAndLabelIsKept)
{
    for (const RepairCase &c : corpus()) {
        const auto code = MermaidRepair::repaired(c.input);
        if (!code)
            continue;
        const QStringList in = CodeExtraction::codeLines(c.input);
        QStringList out = code->split(u'\n');
        // The header is the one line the repair may add; it is compared without its direction,
        // which is replaced when invalid.
        qsizetype header = 0;
        while (header < out.size() && !CodeExtraction::isFlowchartHeader(out[header]))
            ++header;
        const bool added =
            header < out.size() && (header >= in.size() || !CodeExtraction::isFlowchartHeader(in[header]));
        if (added)
            out.removeAt(header);
        ASSERT_EQ(out.size(), in.size()) << c.name.toStdString();
        for (qsizetype i = 0; i < in.size(); ++i) {
            if (i == header && !added)
                continue;
            EXPECT_TRUE(containsAll(wordsOf(out[i]), wordsOf(in[i])))
                << c.name.toStdString() << ": \"" << in[i].toStdString() << "\" became \"" << out[i].toStdString()
                << '"';
        }
    }
}

} // namespace
