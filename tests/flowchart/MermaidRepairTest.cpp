#include "flowchart/MermaidRepair.h"
#include "flowchart/QStringPrinting.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A hostile answer must come back in linear time with every line still there; the statement
// reader gives up on what it cannot read rather than searching further.
TEST(MermaidRepair, HostileAnswersAreBoundedAndKeepTheirLines)
{
    const QString openers = u"flowchart TD\n"_s + QString(1 << 20, u'[');
    EXPECT_EQ(MermaidRepair::repaired(openers).value_or(QString()), openers);

    QStringList lines{u"flowchart TD"_s};
    for (int i = 0; i < 20000; ++i)
        lines.append(u"A%1[付款(%1 --> B%1((\"x\"y("_s.arg(i));
    const auto repaired = MermaidRepair::repaired(lines.join(u'\n'));
    ASSERT_TRUE(repaired.has_value());
    EXPECT_EQ(repaired->count(u'\n'), lines.size() - 1);

    // One long statement line (under the length the reader gives up at) of labels that need quotes.
    QString chain = u"flowchart TD\nA[x(0)]"_s;
    for (int i = 1; i < 800; ++i)
        chain += u" --> A%1[x(%1)]"_s.arg(i);
    const auto quoted = MermaidRepair::repaired(chain);
    ASSERT_TRUE(quoted.has_value());
    EXPECT_TRUE(quoted->endsWith(u"A799[\"x(799)\"]"_s));
}

// Windows line endings are not part of the code; the corpus file cannot carry them reliably.
TEST(MermaidRepair, CarriageReturnsAreDropped)
{
    const QString answer = u"```mermaid\r\nflowchart LR\r\n    A[甲方(买方)] --> B[乙方]\r\n```\r\n"_s;
    EXPECT_EQ(MermaidRepair::repaired(answer).value_or(QString()),
              u"flowchart LR\n    A[\"甲方(买方)\"] --> B[乙方]"_s);
}

} // namespace
