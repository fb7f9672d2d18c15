// SQL texts nested as deep as a document may hold them: the comparison keys
// read any depth, in time that grows in line with the text.
#include "schema/model/core/compareitem.h"
#include "schema/model/core/definitionkey.h"
#include "schema/model/core/definitiontext.h"

#include <gtest/gtest.h>

namespace {

class DeepTexts : public testing::TestWithParam<int>
{
protected:
    // Inside within Depth pairs of parentheses.
    static QString Nested(const QString &Inside)
    {
        return QString(GetParam(), u'(') + Inside + QString(GetParam(), u')');
    }
};

TEST_P(DeepTexts, ParenthesesThatChangeNothingGoAtAnyDepth)
{
    const QString check = Nested(QStringLiteral("a + b"));
    EXPECT_EQ(SQLTextKey(check), QStringLiteral("A+B"));
    EXPECT_TRUE(SameSQLText(QStringLiteral("Check"), check, QStringLiteral("(a + b)")));
    EXPECT_FALSE(SameSQLText(QStringLiteral("Check"), check, QStringLiteral("(a - b)")));
    EXPECT_EQ(DefinitionKey(QStringLiteral("CREATE VIEW v AS SELECT %1 AS x FROM t").arg(check)),
              DefinitionKey(QStringLiteral("CREATE VIEW v AS SELECT a + b AS x FROM t")));
    // The same behind an operator that binds tighter: one pair stays.
    EXPECT_EQ(SQLTextKey(QStringLiteral("c * ") + check), QStringLiteral("C*(A+B)"));

    // Conditions that each add a level: AND beside AND is one list.
    QString conditions = QString(GetParam(), u'(') + QStringLiteral("a");
    for (int i = 0; i < GetParam(); ++i)
        conditions += QStringLiteral(" AND b%1)").arg(i % 10);
    EXPECT_FALSE(SQLTextKey(conditions).contains(u'('));
}

TEST_P(DeepTexts, ParenthesesThatMeanSomethingStayAtAnyDepth)
{
    QString calls;
    for (int i = 0; i < GetParam(); ++i)
        calls += QStringLiteral("f(");
    calls += QStringLiteral("x") + QString(GetParam(), u')');
    EXPECT_EQ(SQLTextKey(calls), calls.toUpper());
    EXPECT_FALSE(SameSQLText(QStringLiteral("Definition"), calls, calls + QStringLiteral("+1")));

    // A negation of a negation of ..., each in parentheses after a minus.
    QString negations;
    for (int i = 0; i < GetParam(); ++i)
        negations += QStringLiteral("-(NOT(");
    negations += QStringLiteral("x") + QString(2 * GetParam(), u')');
    const QString key = SQLTextKey(negations);
    EXPECT_EQ(key.count(u'('), GetParam());
    EXPECT_TRUE(key.startsWith(QStringLiteral("-(NOT-(NOT")));
}

INSTANTIATE_TEST_SUITE_P(Depths, DeepTexts, testing::Values(1000, 100000));

} // namespace
