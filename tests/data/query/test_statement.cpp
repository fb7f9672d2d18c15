// The statement model: identifiers, table and column aliases, renames, the
// ORDER BY list, copies and the table list.
#include "tests/support/queryfixture.h"

#include "data/query/querytypes.h"
#include "rtl/objects/stringlist.h"
#include "tests/support/errors.h"
#include <functional>
#include <vector>

TEST(QueryRoutines, MakeIdentifierKeepsLettersDigitsAndUnderscores)
{
    const struct
    {
        const char *Text;
        const char *Identifier;
    } cases[] = {{"ORDER_ID", "ORDER_ID"}, {"2nd value", "_2ndvalue"},
                 {"a-b.c", "abc"},         {"+-*/", ""},
                 {"Zürich", "Zrich"},      {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(MakeIdentifier(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Identifier))
            << c.Text;
}

// Integer and currency form one family, date and date-time another; strings and booleans do not
// match integers. The undefined type is accepted even against vtBoolean, which refuses vtInteger.
TEST(QueryRoutines, ValueTypesAreCompatibleWithinTheirFamily)
{
    EXPECT_TRUE(ValueTypesCompatible(vtUndefined, vtBoolean));
    EXPECT_TRUE(ValueTypesCompatible(vtInteger, vtCurrency));
    EXPECT_TRUE(ValueTypesCompatible(vtDate, vtDateTime));
    EXPECT_TRUE(ValueTypesCompatible(vtString, vtString));
    EXPECT_FALSE(ValueTypesCompatible(vtString, vtInteger));
    EXPECT_FALSE(ValueTypesCompatible(vtBoolean, vtInteger));
    EXPECT_FALSE(ValueTypesCompatible(vtDate, vtFloat));
}

TEST(QueryRoutines, LookupLinesSplitAtTheFirstEqualsSign)
{
    TStringList lines;
    lines.SetText(QStringLiteral("1=Private\r\n2=Business=Large\r\nplain"));
    // The search looks at the part after the first equals sign and ignores case. A line without
    // one is its own value, which is how "plain" is found at index 2.
    EXPECT_EQ(IndexOfLookupValue(&lines, QStringLiteral("private")), 0);
    EXPECT_EQ(IndexOfLookupValue(&lines, QStringLiteral("Business=Large")), 1);
    EXPECT_EQ(IndexOfLookupValue(&lines, QStringLiteral("plain")), 2);
    EXPECT_EQ(IndexOfLookupValue(&lines, QStringLiteral("none")), -1);
    EXPECT_EQ(ExtractLookupName(QStringLiteral("2=Business=Large")), QStringLiteral("2"));
    EXPECT_EQ(ExtractLookupValue(QStringLiteral("2=Business=Large")),
              QStringLiteral("Business=Large"));
    EXPECT_EQ(ExtractLookupValue(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST_F(QueryFixture, TableAliasesAreMadeUniqueInTheRootStatement)
{
    EXPECT_EQ(AddTable(QStringLiteral("ORDERS"))->GetTableAlias(), QStringLiteral("ORDERS"));
    EXPECT_EQ(AddTable(QStringLiteral("ORDERS"))->GetTableAlias(), QStringLiteral("ORDERS1"));
    // Aliases are compared without regard to case, so both earlier ones count; the new alias keeps
    // the spelling it was given and takes the next free number.
    EXPECT_EQ(AddTable(QStringLiteral("orders"))->GetTableAlias(), QStringLiteral("orders2"));
    TDovFromTable *subSelect = Statement()->GetFromTables()->Add();
    subSelect->SetIsSubSelect(true);
    QString alias;
    subSelect->MakeUniqueAlias(QString(), alias);
    EXPECT_EQ(alias, QStringLiteral("SubQuery"));
    TDovFromTable *nameless = Statement()->GetFromTables()->Add();
    nameless->MakeUniqueAlias(QStringLiteral("  "), alias);
    EXPECT_EQ(alias, QStringLiteral("Table"));
    // A table inside a sub-select counts against the tables of the root.
    TDovFromTable *inner = subSelect->GetSubSelect()->GetFromTables()->Add();
    // Setting the name also fills the empty alias. ORDERS, ORDERS1 and orders2 are taken in the
    // root, so the inner table gets 3.
    inner->SetTableName(QStringLiteral("ORDERS"));
    EXPECT_EQ(inner->GetTableAlias(), QStringLiteral("ORDERS3"));
    // The number is appended to the whole proposal. ORDERS1 is taken, so the result is ORDERS1
    // followed by 1, not the next free number after ORDERS.
    inner->MakeUniqueAlias(QStringLiteral("ORDERS1"), alias);
    EXPECT_EQ(alias, QStringLiteral("ORDERS11"));
}

TEST_F(QueryFixture, ADuplicateTableAliasIsRefusedButACaseChangeIsNot)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFromTable *customers = AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    // The clash is found without regard to case, and a refused alias changes nothing, so the table
    // is still C afterwards.
    EXPECT_EQ(RaisedMessage<EDovQueryError>([&] { customers->SetTableAlias(QStringLiteral("o")); }),
              QStringLiteral("Duplicate table alias: o"));
    EXPECT_EQ(customers->GetTableAlias(), QStringLiteral("C"));
    // The item leaves itself out of the check; otherwise C would clash with c and its case could
    // never be changed.
    customers->SetTableAlias(QStringLiteral("c"));
    EXPECT_EQ(customers->GetTableAlias(), QStringLiteral("c"));
    customers->SetTableAlias(QStringLiteral("  "));
    EXPECT_EQ(customers->GetTableAlias(), QStringLiteral("CUSTOMERS"));
}

TEST_F(QueryFixture, RenamingATableAliasReachesColumnsAndDirectFieldOperands)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovTableJoin *join = orders->GetJoins()->Add();
    join->SetTableName(QStringLiteral("CUSTOMERS"));
    join->SetTableAlias(QStringLiteral("C"));
    AddExpression(join->GetOnExpressions(), QStringLiteral("eq"),
                  {QStringLiteral("[C.ID]"), QStringLiteral("[O.CUSTOMER_ID]")});
    // The column names the table in lower case, so the rename has to match aliases without regard
    // to case to reach it.
    AddColumn(QStringLiteral("o"), QStringLiteral("ID"));
    TDovFilterExpression *direct =
        AddWhere(QStringLiteral("gt"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("1")});
    TDovFilterExpression *group = Statement()->GetWhereFilters()->Add();
    TDovFilterExpression *nested = AddExpression(group->GetExpressions(), QStringLiteral("isnull"),
                                                 {QStringLiteral("[O.PAID]")});
    // A bracketed name typed under HAVING is a result column; a field
    // operand there is made by hand.
    TDovQueryOperand *having =
        AddExpression(Statement()->GetHavingFilters(), QStringLiteral("isnull"), {QString()})
            ->GetOperands()
            ->GetItem(0);
    having->SetOperandType(otField);
    having->SetTableAlias(QStringLiteral("O"));
    having->SetValue(QStringLiteral("ID"));

    // Columns, on conditions and the direct where and having operands refer to the table by the
    // text of its alias, so the new alias has to be written into them.
    orders->SetTableAlias(QStringLiteral("ORD"));
    EXPECT_EQ(Statement()->GetColumns()->GetItem(0)->GetTableAlias(), QStringLiteral("ORD"));
    EXPECT_EQ(join->GetOnExpressions()->GetItem(0)->GetOperands()->GetItem(1)->GetTableAlias(),
              QStringLiteral("ORD"));
    EXPECT_EQ(direct->GetOperands()->GetItem(0)->GetTableAlias(), QStringLiteral("ORD"));
    EXPECT_EQ(having->EditText(), QStringLiteral("[ORD.ID]"));
    // Expressions nested in a group are not reached.
    EXPECT_EQ(nested->GetOperands()->GetItem(0)->GetTableAlias(), QStringLiteral("O"));
}

TEST_F(QueryFixture, ATableItemDestroyedTakesTheColumnsOfItsAlias)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    AddColumn(QStringLiteral("O"), QStringLiteral("ID"));
    AddColumn(QStringLiteral("C"), QStringLiteral("NAME"));
    AddColumn(QStringLiteral("O"), QStringLiteral("TOTAL"));
    // Deleting the item is enough to take it out of the statement. The columns ID and TOTAL carry
    // its alias and go too, which leaves the one column of C.
    delete orders;
    ASSERT_EQ(Statement()->GetColumns()->Count(), 1);
    EXPECT_EQ(Statement()->GetColumns()->GetItem(0)->GetExpression(), QStringLiteral("NAME"));
}

TEST_F(QueryFixture, ColumnAliasesAreRequiredUniqueAndMayChangeCase)
{
    TDovQueryColumn *id = AddColumn(QString(), QStringLiteral("ID"), QStringLiteral("ID"));
    TDovQueryColumn *name = AddColumn(QString(), QStringLiteral("NAME"), QStringLiteral("NAME"));
    // A column may be created without an alias, but emptying one that is set is refused. Both
    // failed calls leave NAME in place.
    EXPECT_EQ(RaisedMessage<EDovQueryError>([&] { name->SetColumnAlias(QString()); }),
              QStringLiteral("Invalid column alias"));
    EXPECT_EQ(RaisedMessage<EDovQueryError>([&] { name->SetColumnAlias(QStringLiteral("id")); }),
              QStringLiteral("Duplicate column alias: id"));
    EXPECT_EQ(name->GetColumnAlias(), QStringLiteral("NAME"));
    name->SetColumnAlias(QStringLiteral("Name"));
    EXPECT_EQ(name->GetColumnAlias(), QStringLiteral("Name"));

    QString alias;
    id->MakeUniqueAlias(QStringLiteral("name"), alias);
    EXPECT_EQ(alias, QStringLiteral("name1"));
    // The expression holds no character fit for an identifier, so the fallback Column is used.
    // Once it is "2 * ID", the blanks and the star are dropped and the leading digit gets an
    // underscore: _2ID.
    TDovQueryColumn *expression = AddColumn(QString(), QStringLiteral("+-*"));
    expression->MakeUniqueAlias(QString(), alias);
    EXPECT_EQ(alias, QStringLiteral("Column"));
    expression->SetExpression(QStringLiteral("2 * ID"));
    expression->MakeUniqueAlias(QString(), alias);
    EXPECT_EQ(alias, QStringLiteral("_2ID"));
}

TEST_F(QueryFixture, DisplayExpressionJoinsAliasAndExpression)
{
    TDovQueryColumn *column = AddColumn(QStringLiteral("O"), QStringLiteral("ID"));
    EXPECT_EQ(column->GetDisplayExpression(), QStringLiteral("O.ID"));
    EXPECT_EQ(column->GetDisplayName(), QStringLiteral("O.ID"));
    column->SetDisplayExpression(QStringLiteral("O.ID"));
    EXPECT_EQ(column->GetTableAlias(), QStringLiteral("O"));
    // The text has no alias and dot in front, so all of it becomes the expression, and the old
    // table alias O must be cleared or the column would read O.count(*).
    column->SetDisplayExpression(QStringLiteral("count(*)"));
    EXPECT_EQ(column->GetTableAlias(), QString());
    EXPECT_EQ(column->GetExpression(), QStringLiteral("count(*)"));
    column->SetColumnAlias(QStringLiteral("N"));
    EXPECT_EQ(column->GetDisplayName(), QStringLiteral("N"));
}

TEST_F(QueryFixture, OrderByPositionsAreRenumbered)
{
    TDovQueryColumns *columns = Statement()->GetColumns();
    TDovQueryColumn *a = AddColumn(QString(), QStringLiteral("A"));
    TDovQueryColumn *b = AddColumn(QString(), QStringLiteral("B"));
    TDovQueryColumn *c = AddColumn(QString(), QStringLiteral("C"));
    // A position past the end is cut to the end; with an empty list 5 becomes 0.
    a->SetOrderByIndex(5);
    EXPECT_EQ(a->GetOrderByIndex(), 0);
    columns->AddOrderByColumn(); // B, the first column not ordered, comes last
    EXPECT_EQ(b->GetOrderByIndex(), 1);
    // A is already in the list of two, so 7 means the last place, 1, and B moves up to 0.
    a->SetOrderByIndex(7);
    ASSERT_EQ(columns->GetOrderByCount(), 2);
    EXPECT_EQ(columns->GetOrderByItem(0), b);
    EXPECT_EQ(b->GetOrderByIndex(), 0);
    EXPECT_EQ(a->GetOrderByIndex(), 1);

    a->TransferOrderBy(c); // C takes A's place, A leaves the list
    EXPECT_EQ(a->GetOrderByIndex(), -1);
    ASSERT_EQ(columns->GetOrderByCount(), 2);
    EXPECT_EQ(columns->GetOrderByItem(0), b);
    EXPECT_EQ(columns->GetOrderByItem(1), c);
    b->TransferOrderBy(b); // nothing
    a->TransferOrderBy(b); // nothing: A is not ordered
    EXPECT_EQ(b->GetOrderByIndex(), 0);

    // The list closes the gap: C moves from position 1 to 0.
    delete b;
    ASSERT_EQ(columns->GetOrderByCount(), 1);
    EXPECT_EQ(c->GetOrderByIndex(), 0);
    Statement()->Clear();
    EXPECT_EQ(columns->GetOrderByCount(), 0);
}

// A column leaves the ORDER BY list however it is freed, and the collection
// sees it whole while it leaves.
TEST_F(QueryFixture, FreedColumnsLeaveTheOrderByList)
{
    TDovQueryColumns *columns = Statement()->GetColumns();
    // The calls are stored and run later, each on a freshly filled collection. Index 1 is B, the
    // middle column, so removing it leaves a gap that must be closed.
    const std::vector<std::function<void()>> frees = {
        [&] { delete columns->GetItem(1); },
        [&] { columns->Delete(1); },
        [&] { columns->Clear(); },
    };
    for (const auto &free : frees) {
        columns->Clear();
        // Count is never below the number of ordered columns, so each new column goes to the end:
        // A, B, C take 0, 1, 2.
        for (const char *name : {"A", "B", "C"})
            AddColumn(QString(), QString::fromLatin1(name))->SetOrderByIndex(columns->Count());
        free();
        ASSERT_EQ(columns->GetOrderByCount(), columns->Count());
        for (int i = 0; i < columns->Count(); ++i)
            EXPECT_EQ(columns->GetItem(i)->GetOrderByIndex(), i);
    }
}

TEST_F(QueryFixture, TableListAndLookupByAlias)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovTableJoin *join = orders->GetJoins()->Add();
    join->SetTableName(QStringLiteral("CUSTOMERS"));
    TDovFromTable *subSelect = Statement()->GetFromTables()->Add();
    subSelect->SetIsSubSelect(true);
    subSelect->GetSubSelect()->SetDescription(QStringLiteral("Big ones"));
    subSelect->SetTableAlias(QStringLiteral("B"));
    TStringList list;
    // A table is followed by its joins before the next table comes. The join got no alias and
    // shows its name twice, and the sub-select is listed by its description.
    Statement()->GetTableList(&list);
    EXPECT_EQ(list.ToStringList(),
              QStringList({QStringLiteral("ORDERS O"), QStringLiteral("CUSTOMERS CUSTOMERS"),
                           QStringLiteral("Subquery: Big ones B")}));
    // The list keeps the table item as the object of its line, so a caller can get from the text
    // to the item.
    EXPECT_EQ(list.Objects(1), join);
    EXPECT_EQ(Statement()->FindTableByAlias(QStringLiteral("customers")), join);
    EXPECT_EQ(Statement()->FindTableByAlias(QStringLiteral("X")), nullptr);
    EXPECT_EQ(join->GetFromTable(), orders);
    EXPECT_EQ(orders->GetFromTable(), orders);
    EXPECT_EQ(join->GetStatement(), Statement());
    EXPECT_EQ(subSelect->GetSubSelect()->GetRootStatement(), Statement());
    EXPECT_EQ(Statement()->GetCaption(), QStringLiteral("Query statement"));
}

TEST_F(QueryFixture, AStatementCopyIsWholeAndIndependent)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    orders->GetJoins()->Add()->SetTableName(QStringLiteral("CUSTOMERS"));
    AddColumn(QStringLiteral("O"), QStringLiteral("ID"), QStringLiteral("ID"))->SetOrderByIndex(0);
    AddWhere(QStringLiteral("gt"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("10")});
    Statement()->SetQueryName(QStringLiteral("Q"));
    Statement()->SetPlanClause(QStringLiteral("PLAN"));
    TDovQuery copy;
    // The text depends on the builder's quoting settings, so both queries use the same one for
    // their texts to be comparable.
    copy.SetQueryBuilder(&Builder);
    copy.Assign(&Query);
    EXPECT_EQ(copy.StatementSQL(), SQL());
    EXPECT_EQ(copy.GetStatement()->GetQueryName(), QStringLiteral("Q"));
    EXPECT_EQ(copy.GetStatement()->GetColumns()->GetOrderByCount(), 1);
    EXPECT_NE(copy.GetStatement()->GetFromTables()->GetItem(0), orders);
    // Takes the table and its column out of the original only. The copy still has both, so the two
    // texts must differ.
    delete orders;
    EXPECT_NE(copy.StatementSQL(), SQL());
}
