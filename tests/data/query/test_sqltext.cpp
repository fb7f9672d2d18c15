// The SQL text of visual queries: layout, clauses, bound filters, unions,
// quoting and custom SQL.
#include "tests/support/queryfixture.h"

namespace {

// The expected texts are compared as whole strings with CR LF line breaks, so a generator that
// wrote a bare line feed would fail them.
const QString NL = QStringLiteral("\r\n");

} // namespace

// With an empty column list the select falls back to count(*), written on the keyword's own line.
// Listed columns instead stand on lines below "select ", which then ends in a space.
TEST_F(QueryFixture, AStatementWithoutColumnsCountsTheRows)
{
    AddTable(QStringLiteral("ORDERS"));
    // The table was added without an alias and took its own name as one, which is why ORDERS
    // appears twice.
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

TEST_F(QueryFixture, ATableWithoutAliasIsWrittenByItsNameAlone)
{
    // Only a query being read keeps a table without an alias.
    Query.SetComponentState(TComponent::csLoading);
    // The loading state has to be on while the table is added, because outside it the missing
    // alias would be filled from the table name, giving "ORDERS ORDERS".
    AddTable(QStringLiteral("ORDERS"));
    Query.SetComponentState(TComponent::csLoading, false);
    ASSERT_EQ(Statement()->GetFromTables()->GetItem(0)->GetTableAlias(), QString());
    AddColumn(QString(), QStringLiteral("ID"));
    EXPECT_EQ(SQL(), "select " + NL + "  ID" + NL + "from" + NL + "  ORDERS");
}

TEST_F(QueryFixture, AWhereGroupJoinedByOrPutsEachConditionOnItsLine)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    // A bracketed operand is read as a field and loses its brackets, [O.TOTAL] becoming O.TOTAL;
    // the plain 100 is written as it stands.
    AddWhere(QStringLiteral("gt"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("100")});
    AddWhere(QStringLiteral("isnull"), {QStringLiteral("[O.PAID]")});
    Statement()->GetWhereFilters()->SetGroupOperator(goOR);
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS O" + NL + "where " +
                         NL + "  (O.TOTAL > 100)" + NL + "  or (O.PAID is null)");
}

// Of the three conditions only the last gives text. The skipped ones leave no "and" behind, so an
// operator depends on the conditions already written, not on the position in the collection.
TEST_F(QueryFixture, DisabledIncompleteAndNegativeExpressions)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    AddWhere(QStringLiteral("gt"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("100")})
        ->SetEnabled(false);
    AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.ID]")}); // no value: incomplete
    AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.ID]"), QStringLiteral("7")})
        ->SetNegative(true);
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS O" + NL + "where " +
                         NL + "  (not (O.ID = 7))");
}

TEST_F(QueryFixture, GroupsAreIndentedAndJoinedByTheirOwnOperator)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    AddWhere(QStringLiteral("isnotnull"), {QStringLiteral("[O.ID]")});
    TDovFilterExpression *group = Statement()->GetWhereFilters()->Add();
    // goORNOT puts "or not" before the second member. The first gets no operator and so is not
    // negated: the result reads below 5, or not above 9.
    group->GetExpressions()->SetGroupOperator(goORNOT);
    AddExpression(group->GetExpressions(), QStringLiteral("lt"),
                  {QStringLiteral("[O.TOTAL]"), QStringLiteral("5")});
    AddExpression(group->GetExpressions(), QStringLiteral("gt"),
                  {QStringLiteral("[O.TOTAL]"), QStringLiteral("9")});
    // The top level keeps its "and", as only the inner group was given another operator. The inner
    // group's second line is indented by four blanks, two more than the outer ones.
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS O" + NL + "where " +
                         NL + "  (O.ID is not null)" + NL + "  and ((O.TOTAL < 5)" + NL +
                         "    or not (O.TOTAL > 9))");
}

TEST_F(QueryFixture, OrderByFollowsTheOrderPositionsWithDescendingColumns)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovQueryColumn *id = AddColumn(QStringLiteral("O"), QStringLiteral("ID"));
    TDovQueryColumn *total = AddColumn(QStringLiteral("O"), QStringLiteral("TOTAL"));
    // Positions in the ORDER BY list are apart from the order of the columns: TOTAL is second in
    // the select list but takes position 0, and ID follows at 1.
    total->SetOrderByIndex(0);
    total->SetDescending(true);
    id->SetOrderByIndex(1);
    EXPECT_EQ(SQL(), "select " + NL + "  O.ID," + NL + "  O.TOTAL" + NL + "from" + NL +
                         "  ORDERS O" + NL + "order by " + NL + "  O.TOTAL desc, O.ID");
}

TEST_F(QueryFixture, GroupedStatementsGroupByTheColumnsWithoutAggregateAndFilterWithHaving)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    AddColumn(QStringLiteral("O"), QStringLiteral("CUSTOMER_ID"));
    AddColumn(QStringLiteral("O"), QStringLiteral("PAID"));
    // The aggregate wraps the expression and keeps this column out of the group by list, while the
    // other two columns are both listed there.
    AddColumn(QStringLiteral("O"), QStringLiteral("TOTAL"), QStringLiteral("SUM_TOTAL"))
        ->SetAggregateFunction(QStringLiteral("SUM"));
    Statement()->SetQueryType(qtGrouped);
    // The leading equals sign marks the rest as SQL to be written as it stands, here SUM(O.TOTAL).
    // It is not part of the output.
    AddExpression(Statement()->GetHavingFilters(), QStringLiteral("gt"),
                  {QStringLiteral("=SUM(O.TOTAL)"), QStringLiteral("10")});
    EXPECT_EQ(SQL(), "select " + NL + "  O.CUSTOMER_ID," + NL + "  O.PAID," + NL +
                         "  SUM(O.TOTAL) SUM_TOTAL" + NL + "from" + NL + "  ORDERS O" + NL +
                         "group by " + NL + "  O.CUSTOMER_ID," + NL + "  O.PAID" + NL + "having " +
                         NL + "  (SUM(O.TOTAL) > 10)");
}

TEST_F(QueryFixture, JoinsStandUnderTheirFromTableWithTheirOnCondition)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovTableJoin *join = orders->GetJoins()->Add();
    join->SetTableName(QStringLiteral("CUSTOMERS"));
    join->SetTableAlias(QStringLiteral("C"));
    join->SetJoinType(jtLeftOuterJoin);
    AddExpression(join->GetOnExpressions(), QStringLiteral("eq"),
                  {QStringLiteral("[C.ID]"), QStringLiteral("[O.CUSTOMER_ID]")});
    // A second from table puts the separating comma after the whole join, not after ORDERS O. Its
    // default alias CUSTOMERS is free because the join uses C.
    AddTable(QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS O" + NL +
                         "    left join CUSTOMERS C on (C.ID = O.CUSTOMER_ID)," + NL +
                         "  CUSTOMERS CUSTOMERS");
}

TEST_F(QueryFixture, BoundFiltersJoinTheirScopeWhenActive)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    AddWhere(QStringLiteral("isnotnull"), {QStringLiteral("[O.ID]")});
    TDovQueryFilter first, second, inactive, having;
    for (TDovQueryFilter *filter : {&first, &second, &inactive, &having}) {
        filter->SetQuery(&Query);
        filter->SetActive(filter != &inactive);
    }
    // The other filters keep the default scope and belong to the where clause. This one is active
    // too, but the statement was never made qtGrouped and no having clause is written.
    having.SetFilterScope(fsHavingFilter);
    AddExpression(first.GetStatement()->GetExpressions(), QStringLiteral("gt"),
                  {QStringLiteral("[O.TOTAL]"), QStringLiteral("1")});
    AddExpression(second.GetStatement()->GetExpressions(), QStringLiteral("lt"),
                  {QStringLiteral("[O.TOTAL]"), QStringLiteral("9")});
    AddExpression(inactive.GetStatement()->GetExpressions(), QStringLiteral("isnull"),
                  {QStringLiteral("[O.ID]")});
    AddExpression(having.GetStatement()->GetExpressions(), QStringLiteral("isnull"),
                  {QStringLiteral("[O.ID]")});
    EXPECT_EQ(Query.GetFilterCount(), 4);
    // The statement's own conditions get a further pair of parentheses, and so do the joined
    // filters. An "or" inside either part therefore cannot change how the parts combine.
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS O" + NL + "where " +
                         NL + "  ((O.ID is not null))" + NL + "  and (((O.TOTAL > 1))" + NL +
                         "  and ((O.TOTAL < 9)))");
    // The statement asked for by itself leaves the filters out.
    EXPECT_EQ(Query.StatementSQL(Statement()), "select count(*) as Count" + NL + "from" + NL +
                                                   "  ORDERS O" + NL + "where " + NL +
                                                   "  (O.ID is not null)");
    second.SetQuery(nullptr);
    EXPECT_EQ(Query.GetFilterCount(), 3);
}

TEST_F(QueryFixture, AFilterDestroyedOrAQueryDestroyedUnbindsThem)
{
    auto query = std::make_unique<TDovQuery>();
    auto filter = std::make_unique<TDovQueryFilter>();
    filter->SetQuery(query.get());
    {
        // Destroyed at the closing brace while still bound, so its destructor has to take it off
        // the query's list: the count goes from 2 back to 1.
        TDovQueryFilter other;
        other.SetQuery(query.get());
        EXPECT_EQ(query->GetFilterCount(), 2);
    }
    EXPECT_EQ(query->GetFilterCount(), 1);
    // The opposite order: the query dies with a filter bound and must clear that filter's pointer,
    // or the filter would be left pointing at a dead object.
    query.reset();
    EXPECT_EQ(filter->GetQuery(), nullptr);
}

TEST_F(QueryFixture, UnionsWithoutTablesAreLeftOutKeywordIncluded)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    AddColumn(QStringLiteral("O"), QStringLiteral("ID"));
    // Holds no tables, so neither its select nor its keyword may appear. Its plain "union" differs
    // from the "union all" of the next one, which shows whose keyword was dropped.
    TDovQueryUnion *empty = Statement()->GetUnions()->Add();
    empty->SetUnionAll(false);
    TDovQueryUnion *customers = Statement()->GetUnions()->Add();
    TDovFromTable *table = customers->GetUnionStatement()->GetFromTables()->Add();
    table->SetTableName(QStringLiteral("CUSTOMERS"));
    TDovQueryColumn *column = customers->GetUnionStatement()->GetColumns()->Add();
    column->SetTableAlias(QStringLiteral("CUSTOMERS"));
    column->SetExpression(QStringLiteral("ID"));
    column->SetColumnAlias(QStringLiteral("CID"));
    Builder.SetQuoteChars(QStringLiteral("\""));
    // With ditColumnName alone the column names are quoted and so is the column alias CID, while
    // table names and table aliases stay bare.
    Builder.SetDelimitIdentifiers(ditColumnName);
    EXPECT_EQ(SQL(), "select " + NL + "  O.\"ID\"" + NL + "from" + NL + "  ORDERS O" + NL +
                         "union all" + NL + "select " + NL + "  CUSTOMERS.\"ID\" \"CID\"" + NL +
                         "from" + NL + "  CUSTOMERS CUSTOMERS");
}

TEST_F(QueryFixture, IdentifiersAreQuotedByKindAndDoubleTheirClosingQuote)
{
    AddTable(QStringLiteral("ORD]ERS"), QStringLiteral("O"));
    AddColumn(QStringLiteral("O"), QStringLiteral("*"));
    AddColumn(QStringLiteral("O"), QStringLiteral("NA\"ME"), QStringLiteral("N"));
    // Two characters give the opening and the closing quote. Only the closing one is doubled
    // inside a name, so ORD]ERS becomes [ORD]]ERS] and NA"ME keeps its single quote mark.
    Builder.SetQuoteChars(QStringLiteral("[]"));
    Builder.SetDelimitIdentifiers(ditTableName);
    // A column name that is no identifier is quoted all the same.
    EXPECT_EQ(SQL(), "select " + NL + "  O.*," + NL + "  O.[NA\"ME] N" + NL + "from" + NL +
                         "  [ORD]]ERS] O");
    Builder.SetQuoteChars(QStringLiteral("\""));
    Builder.SetDelimitIdentifiers(ditTableName | ditColumnName | ditColumnAlias);
    EXPECT_EQ(SQL(), "select " + NL + "  O.*," + NL + "  O.\"NA\"\"ME\" \"N\"" + NL + "from" + NL +
                         "  \"ORD]ERS\" O");
}

TEST_F(QueryFixture, AliasesThatAreNoIdentifiersAreQuoted)
{
    // The alias holds a blank and two double quotes. Both are doubled inside the outer pair, and
    // select, from and where must use the same form, or the names would no longer match.
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("my \"orders\""));
    AddColumn(QStringLiteral("my \"orders\""), QStringLiteral("ID"));
    AddWhere(QStringLiteral("eq"), {QStringLiteral("[my \"orders\".ID]"), QStringLiteral("1")});
    EXPECT_EQ(SQL(), "select " + NL + "  \"my \"\"orders\"\"\".ID" + NL + "from" + NL +
                         "  ORDERS \"my \"\"orders\"\"\"" + NL + "where " + NL +
                         "  (\"my \"\"orders\"\"\".ID = 1)");
    Builder.SetQuoteChars(QStringLiteral("[]"));
    EXPECT_EQ(Query.AliasSQL(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    EXPECT_EQ(Query.AliasSQL(QStringLiteral("_a1")), QStringLiteral("_a1"));
}

TEST_F(QueryFixture, CustomSQLIsTrimmedAndFollowsTheIndentation)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFilterExpression *expression =
        AddWhere(QStringLiteral("insel"), {QStringLiteral("[O.CUSTOMER_ID]")});
    // Only the field was passed, but an "insel" expression has a second operand that carries the
    // sub-select as a statement of its own.
    TDovQueryStatement *subSelect = expression->GetOperands()->GetItem(1)->GetOperandStatement();
    // The text is set before the type, and the switch keeps it. The outer blanks are trimmed,
    // while the inner line break stays and both lines are indented to the depth of the sub-select.
    subSelect->SetCustomSQL(QStringLiteral("  select ID\r\nfrom CUSTOMERS  "));
    subSelect->SetQueryType(qtCustomSQL);
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS O" + NL + "where " +
                         NL + "  (O.CUSTOMER_ID in " + NL + "    (select ID" + NL +
                         "    from CUSTOMERS))");
    Statement()->SetCustomSQL(QStringLiteral("select 1\r\nfrom X"));
    Statement()->SetQueryType(qtCustomSQL);
    EXPECT_EQ(SQL(), "select 1" + NL + "from X");
}

TEST_F(QueryFixture, SwitchingToCustomSQLStartsFromTheStatementsText)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    // Taken before the switch, because afterwards SQL() would return the custom text and the
    // comparison would prove nothing.
    const QString generated = SQL();
    Statement()->SetQueryType(qtCustomSQL);
    EXPECT_EQ(Statement()->GetCustomSQL(), generated);
}

TEST_F(QueryFixture, PlanClauseEndsTheText)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    Statement()->SetPlanClause(QStringLiteral("PLAN (O NATURAL)"));
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS O" + NL +
                         "PLAN (O NATURAL)");
}

TEST_F(QueryFixture, SubSelectTablesAreWrittenInParentheses)
{
    TDovFromTable *table = Statement()->GetFromTables()->Add();
    table->SetIsSubSelect(true);
    TDovFromTable *inner = table->GetSubSelect()->GetFromTables()->Add();
    inner->SetTableName(QStringLiteral("ORDERS"));
    // An ordinary table falls back to its table name when the alias is emptied; this sub-select
    // has no such name, so the alias stays empty.
    table->SetTableAlias(QString());
    EXPECT_EQ(table->GetTableAlias(), QString());
    table->SetTableAlias(QStringLiteral("S"));
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  (select count(*) as Count" +
                         NL + "  from" + NL + "    ORDERS ORDERS) S");
}

TEST_F(QueryFixture, FilterSQLOfAGroupJoinsItsEnabledExpressionsByItsOperator)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFilterExpressions *where = Statement()->GetWhereFilters();
    AddWhere(QStringLiteral("gt"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("100")});
    AddWhere(QStringLiteral("isnull"), {QStringLiteral("[O.PAID]")})->SetEnabled(false);
    TDovFilterExpression *group = where->Add();
    group->GetExpressions()->SetGroupOperator(goANDNOT);
    AddExpression(group->GetExpressions(), QStringLiteral("lt"),
                  {QStringLiteral("[O.TOTAL]"), QStringLiteral("5")});
    // goANDNOT and the negative flag both write their "not". They are not cancelled against each
    // other, so the text holds "and not (not (O.ID = 7))".
    AddExpression(group->GetExpressions(), QStringLiteral("eq"),
                  {QStringLiteral("[O.ID]"), QStringLiteral("7")})
        ->SetNegative(true);
    where->SetGroupOperator(goOR);

    QString sql;
    // The result is the bare condition without "where" and without the clause's indentation. The
    // disabled condition on PAID is left out, so the group's "or" follows TOTAL directly.
    Query.GetFilterSQL(where, sql);
    EXPECT_EQ(sql,
              "(O.TOTAL > 100)" + NL + "or ((O.TOTAL < 5)" + NL + "  and not (not (O.ID = 7)))");
    // Asked for directly, the group loses the parentheses it has as a member of where, and its
    // second line starts at the margin.
    Query.GetFilterSQL(group->GetExpressions(), sql);
    EXPECT_EQ(sql, "(O.TOTAL < 5)" + NL + "and not (not (O.ID = 7))");
    // The statement's own text is unchanged by the calls.
    EXPECT_EQ(SQL(), "select count(*) as Count" + NL + "from" + NL + "  ORDERS O" + NL + "where " +
                         NL + "  (O.TOTAL > 100)" + NL + "  or ((O.TOTAL < 5)" + NL +
                         "    and not (not (O.ID = 7)))");
}

TEST_F(QueryFixture, FilterSQLWithoutEnabledCompleteExpressionsIsEmpty)
{
    TDovFilterExpressions *where = Statement()->GetWhereFilters();
    // Starts with text, so a call that returned early without touching the output would be caught.
    QString sql = QStringLiteral("old");
    Query.GetFilterSQL(where, sql);
    EXPECT_EQ(sql, QString());
    AddWhere(QStringLiteral("gt"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("1")})
        ->SetEnabled(false);
    AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.ID]")}); // no value: incomplete
    where->Add();                                               // an empty group
    Query.GetFilterSQL(where, sql);
    EXPECT_EQ(sql, QString());
}

TEST_F(QueryFixture, NamesThatAreNoPlainIdentifiersAreQuotedEvenWhenTheBuilderQuotesNothing)
{
    // Table, column and alias names picked from the menus reach the SQL text
    // quoted when they could not stand there bare.
    AddTable(QStringLiteral("ORDER LINES"), QStringLiteral("L"));
    TDovQueryColumn *price = AddColumn(QStringLiteral("L"), QStringLiteral("UNIT PRICE"));
    price->SetColumnAlias(QStringLiteral("Unit price"));
    Statement()->SetQueryType(qtGrouped);
    AddWhere(QStringLiteral("eq"), {QStringLiteral("[L.UNIT PRICE]"), QStringLiteral("2")});
    // Under having a bracketed name stands for a result column, so [Unit price] matches the column
    // alias and gets no table prefix, unlike [L.UNIT PRICE] under where.
    AddExpression(Statement()->GetHavingFilters(), QStringLiteral("gt"),
                  {QStringLiteral("[Unit price]"), QStringLiteral("1")});
    const QString sql = SQL();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"ORDER LINES\" L"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("L.\"UNIT PRICE\" \"Unit price\"")))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("(L.\"UNIT PRICE\" = 2)"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("(\"Unit price\" > 1)"))) << sql.toStdString();
    // In the quoted form a quote stands between LINES and L, so this finds the table name only
    // where it was written bare.
    EXPECT_FALSE(sql.contains(QStringLiteral("ORDER LINES L"))) << sql.toStdString();
}
