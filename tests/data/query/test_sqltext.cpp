// The SQL text of visual queries: layout, clauses, bound filters, unions,
// quoting and custom SQL.
#include "queryfixture.h"

namespace {

const QString NL = QStringLiteral("\r\n");

} // namespace

TEST_F(QueryFixture, AStatementWithoutColumnsCountsTheRows)
{
    AddTable(QStringLiteral("ORDERS"));
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS ORDERS");
}

TEST_F(QueryFixture, AStatementWithoutTablesGivesNoText)
{
    AddColumn(QString(), QStringLiteral("1"));
    EXPECT_EQ(SQL(), QString());
}

TEST_F(QueryFixture, DistinctColumnsStandOnIndentedLines)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    AddColumn(QStringLiteral("O"), QStringLiteral("C1"));
    AddColumn(QStringLiteral("O"), QStringLiteral("C2"));
    Statement()->SetQueryType(qtDistinct);
    EXPECT_EQ(SQL(), "select distinct " + NL + "  O.C1," + NL + "  O.C2" + NL + "from" + NL +
                         "  ORDERS O");
}
