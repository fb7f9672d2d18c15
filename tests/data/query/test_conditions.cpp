// The filter conditions: the registry, operand set-up, SQL and sentences.
#include "tests/support/queryfixture.h"

#include "data/query/exprpanel.h"
#include "data/query/filtercondition.h"
#include "data/query/querydates.h"
#include "data/query/stdconditions.h"
#include "rtl/objects/stringlist.h"
#include "tests/support/errors.h"

namespace {

// The query text uses this line break on every platform, so the expected texts are put together
// with it and not with a bare newline.
const QString CRLF = QStringLiteral("\r\n");

// An expression panel that records the value menus it is asked to show.
class TRecordingPanel : public TDovExprPanel
{
public:
    // Takes the place of the real menu. Each call adds one entry to both lists, so the same index
    // in Menus and MenuValues belongs to the same call.
    void PopupValueMenu(const QStringList &Captions, const QStringList &Values) override
    {
        Menus.append(Captions);
        MenuValues.append(Values);
    }
    QList<QStringList> Menus;
    QList<QStringList> MenuValues;
};

} // namespace

// The names are compared as one string, so their order counts too. A standard condition that is
// added, removed or moved has to be changed here as well.
TEST(FilterConditions, TheStandardOnesAreRegisteredInOrder)
{
    TStringList names;
    GetFilterConditionNames(&names);
    EXPECT_EQ(
        names.ToStringList().join(u' '),
        QStringLiteral("eq neq gt gte lt lte like nlike contains ncontains between nbetween "
                       "drange ndrange isnull isnotnull inset notinset insel notinsel exists "
                       "notexists eany gany geany lany leany neany eall gall geall lall leall "
                       "neall expr"));
    // One class can serve several names, and the operation alone does not identify a condition:
    // nbetween and ndrange both write "not between" but belong to different classes. The two
    // samples that work on a sub-select have the category "select", and expr has no operation of
    // its own.
    const struct
    {
        const char *Name;
        const char *ClassName;
        const char *Operation;
        const char *DisplayName;
        const char *Category;
    } samples[] = {
        {"gte", "TDovBinopCondition", ">=", "greater then or equals", ""},
        {"ncontains", "TDovContainsCondition", "not like", "does not contain", ""},
        {"nbetween", "TDovTriopCondition", "not between", "not between", ""},
        {"ndrange", "TDovDateRangeCondition", "not between", "not in date range", ""},
        {"isnotnull", "TDovUnopCondition", "is not null", "is not empty", ""},
        {"notinset", "TDovInSetCondition", "not in", "not in set", ""},
        {"leany", "TDovInSelectCondition", "<= ANY", "less then or equal to any of", "select"},
        {"notexists", "TDovExistsCondition", "not exists", "not exists", "select"},
        {"expr", "TDovCustomCondition", "", "expression", ""},
    };
    for (const auto &s : samples) {
        // The cast must succeed for every sample, so even the one-operand, exists and custom
        // conditions have to descend from TDovBinopCondition. The assertion stops the test before
        // a null pointer is used.
        auto *condition =
            qobject_cast<TDovBinopCondition *>(GetFilterCondition(QString::fromLatin1(s.Name)));
        ASSERT_TRUE(condition) << s.Name;
        EXPECT_EQ(condition->ClassName(), QString::fromLatin1(s.ClassName));
        EXPECT_EQ(condition->GetOperation(), QString::fromLatin1(s.Operation));
        EXPECT_EQ(condition->Caption(), QString::fromLatin1(s.DisplayName));
        EXPECT_EQ(condition->GetCategory(), QString::fromLatin1(s.Category));
    }
    // Both lookups return the one registered object, whatever the case of the name. For an unknown
    // name, Find returns null while Get raises an error that quotes the name.
    EXPECT_EQ(FindFilterCondition(QStringLiteral("EQ")), GetFilterCondition(QStringLiteral("eq")));
    EXPECT_EQ(FindFilterCondition(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(RaisedMessage<EDovQueryError>([] { GetFilterCondition(QStringLiteral("nope")); }),
              QStringLiteral("Filter condition not found: nope"));
}

TEST(FilterConditions, FurtherConditionsRegisterOnceAndUnregisterWhenFreed)
{
    TStringList before;
    GetFilterConditionNames(&before);
    {
        // Creating a condition does not register it. The nameless one below never appears, so the
        // list grows by exactly one, and "mine" comes after the standard names.
        TDovFilterCondition named;
        named.SetName(QStringLiteral("mine"));
        named.SetRegistered(true);
        TDovFilterCondition nameless;
        TStringList names;
        GetFilterConditionNames(&names);
        EXPECT_EQ(names.Count(), before.Count() + 1);
        EXPECT_EQ(names.Get(names.Count() - 1), QStringLiteral("mine"));
        // No caption was set, so the name serves as one.
        EXPECT_EQ(named.Caption(), QStringLiteral("mine"));
        named.SetRegistered(false);
        EXPECT_EQ(FindFilterCondition(QStringLiteral("mine")), nullptr);
        // Registering again before the block ends matters: the condition is still registered when
        // it is destroyed, so the last check shows that its destructor takes it out of the
        // registry.
        named.SetRegistered(true);
    }
    EXPECT_EQ(FindFilterCondition(QStringLiteral("mine")), nullptr);
}

// An unknown name does not raise an error here. The expression reports the problem in its
// sentence, gets no operands and is left out of the SQL, so no where clause is written.
TEST_F(QueryFixture, AnExpressionWithAnUnknownConditionSaysSo)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFilterExpression *expression = AddWhere(QStringLiteral("nope"), {});
    EXPECT_EQ(expression->Html(), QStringLiteral("Condition not found: nope"));
    EXPECT_EQ(expression->GetOperands()->Count(), 0);
    // A statement without columns is written as a count, which is why many texts below start with
    // count(*).
    EXPECT_EQ(SQL(), "select count(*) as Count" + CRLF + "from" + CRLF + "  ORDERS O");
    EXPECT_EQ(expression->GetDisplayName(), QStringLiteral("nope"));
}

// Operands belong to positions, and a new condition keeps those it still has room for. Going from
// eq to between keeps [O.TOTAL] and 5 and adds an empty third operand; going on to isnull cuts the
// list back to the field alone.
TEST_F(QueryFixture, ChangingTheConditionKeepsOrCutsTheOperands)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFilterExpression *expression =
        AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("5")});
    expression->SetCondition(QStringLiteral("between"));
    ASSERT_EQ(expression->GetOperands()->Count(), 3);
    EXPECT_EQ(expression->GetOperands()->GetItem(1)->GetValue(), QStringLiteral("5"));
    // With the upper bound filled in, the expression is complete and appears in the SQL.
    expression->GetOperands()->GetItem(2)->SetEditText(QStringLiteral("9"));
    EXPECT_TRUE(SQL().endsWith(QStringLiteral("(O.TOTAL between 5 and 9)")));
    expression->SetCondition(QStringLiteral("isnull"));
    ASSERT_EQ(expression->GetOperands()->Count(), 1);
    EXPECT_EQ(expression->GetOperands()->GetItem(0)->EditText(), QStringLiteral("[O.TOTAL]"));
    EXPECT_TRUE(SQL().endsWith(QStringLiteral("(O.TOTAL is null)")));
    // The second operand changes its kind with the condition. It holds a statement under insel,
    // and under inset it becomes a set and must let go of that statement.
    expression->SetCondition(QStringLiteral("insel"));
    EXPECT_EQ(expression->GetOperands()->GetItem(1)->GetOperandKind(), okStatement);
    expression->SetCondition(QStringLiteral("inset"));
    EXPECT_EQ(expression->GetOperands()->GetItem(1)->GetOperandKind(), okSet);
    EXPECT_EQ(expression->GetOperands()->GetItem(1)->GetOperandStatement(), nullptr);
}

TEST_F(QueryFixture, ALookupFieldHandsItsListAndTypeToTheComparedValue)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    // Only the field is given, yet the condition sets up the second operand too. That operand
    // takes its lookup list and type from the field opposite, here the integer column KIND.
    TDovFilterExpression *expression = AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.KIND]")});
    const TDovQueryOperand *value = expression->GetOperands()->GetItem(1);
    EXPECT_EQ(value->GetLookupContext(), QStringLiteral("#CUSTOMER_KIND"));
    EXPECT_EQ(value->GetValueType(), vtInteger);
    EXPECT_EQ(expression->GetOperands()->GetItem(0)->GetEffectiveValueType(), vtUndefined);

    // The literal 3 on the left names no column, so the value beside it gets neither a lookup list
    // nor a type.
    TDovFilterExpression *literal =
        AddWhere(QStringLiteral("eq"), {QStringLiteral("3"), QStringLiteral("x")});
    EXPECT_EQ(literal->GetOperands()->GetItem(1)->GetLookupContext(), QString());
    EXPECT_EQ(literal->GetOperands()->GetItem(1)->GetValueType(), vtUndefined);
}

// Semicolons are put around both the field and the value so that only whole items match. A field
// holding "ab;x" becomes ";AB;X;" and matches "%;X;%", while "xy" becomes ";XY;" and does not.
// Upper on both sides makes the match ignore case.
TEST_F(QueryFixture, ContainsLooksForOneOfTheSemicolonSeparatedItems)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("T"));
    TDovFilterExpression *expression =
        AddWhere(QStringLiteral("contains"), {QStringLiteral("[T.TAGS]"), QStringLiteral("x")});
    EXPECT_EQ(expression->GetOperands()->GetItem(1)->GetEffectiveValueType(), vtString);
    EXPECT_TRUE(SQL().endsWith(
        QStringLiteral("(';' || Upper(T.TAGS) || ';' like '%;' || Upper('x') || ';%')")));
    // Whatever the field's type, the value is a string.
    expression->GetOperands()->GetItem(0)->SetEditText(QStringLiteral("[T.ID]"));
    // The value looks like a number but must still be written in quotes, as '12'.
    expression->GetOperands()->GetItem(1)->SetEditText(QStringLiteral("12"));
    EXPECT_TRUE(SQL().endsWith(
        QStringLiteral("(';' || Upper(T.ID) || ';' like '%;' || Upper('12') || ';%')")));
}

// The sub-select begins on a line of its own and sits four spaces deeper than the same text at the
// top level: its keywords are indented by 4 and its columns and tables by 6. The closing
// parentheses stay on its last line.
TEST_F(QueryFixture, InSelectWritesTheSubSelectIndentedInParentheses)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *expression =
        AddWhere(QStringLiteral("geany"), {QStringLiteral("[C.ID]")});
    // The condition has already created this statement, so the test only fills it in.
    TDovQueryStatement *subSelect = expression->GetOperands()->GetItem(1)->GetOperandStatement();
    TDovFromTable *orders = subSelect->GetFromTables()->Add();
    orders->SetTableName(QStringLiteral("ORDERS"));
    orders->SetTableAlias(QStringLiteral("O"));
    TDovQueryColumn *column = subSelect->GetColumns()->Add();
    column->SetTableAlias(QStringLiteral("O"));
    column->SetExpression(QStringLiteral("CUSTOMER_ID"));
    column->SetColumnAlias(QStringLiteral("CID"));
    EXPECT_EQ(SQL(), "select count(*) as Count" + CRLF + "from" + CRLF + "  CUSTOMERS C" + CRLF +
                         "where " + CRLF + "  (C.ID >= ANY " + CRLF + "    (select " + CRLF +
                         "      O.CUSTOMER_ID CID" + CRLF + "    from" + CRLF + "      ORDERS O))");
}

// The sub-select becomes a derived table, and its first column is compared with the field inside a
// not exists. Two such conditions in one query need different names, hence X1 and X2. In SQL, a
// null among the sub-select's values keeps "not in" from ever being true, which does not happen
// with this form.
TEST_F(QueryFixture, NotInSelectIsWrittenAsNotExistsWithNumberedAliases)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    for (int i = 0; i < 2; ++i) {
        TDovFilterExpression *expression =
            AddWhere(QStringLiteral("notinsel"), {QStringLiteral("[C.ID]")});
        TDovQueryStatement *subSelect =
            expression->GetOperands()->GetItem(1)->GetOperandStatement();
        TDovFromTable *orders = subSelect->GetFromTables()->Add();
        orders->SetTableName(QStringLiteral("ORDERS"));
        orders->SetTableAlias(QStringLiteral("O%1").arg(i));
        TDovQueryColumn *column = subSelect->GetColumns()->Add();
        column->SetTableAlias(orders->GetTableAlias());
        column->SetExpression(QStringLiteral("CUSTOMER_ID"));
        // Only the first sub-select names its column. The comparison therefore uses X1.CID in one
        // case and falls back to the expression, X2.CUSTOMER_ID, in the other.
        if (i == 0)
            column->SetColumnAlias(QStringLiteral("CID"));
    }
    const QString sql = SQL();
    EXPECT_TRUE(sql.contains(QStringLiteral(") X1 where X1.CID = C.ID))"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral(") X2 where X2.CUSTOMER_ID = C.ID))")))
        << sql.toStdString();
    EXPECT_FALSE(sql.contains(QStringLiteral("not in")));
    // The numbers start again with every text.
    EXPECT_EQ(SQL(), sql);
}

// An aggregate or an expression has a name of the engine's own outside the
// sub-select: the column is given a name of ours to compare with.
TEST_F(QueryFixture, NotInSelectNamesAnAggregateOrExpressionColumn)
{
    // In the first case the alias and the aggregate are wrapped around the expression to give
    // MIN(O.CUSTOMER_ID). In the second the table alias is empty and the expression is written as
    // it stands. Both then receive the name X1_VALUE.
    const struct
    {
        const char *TableAlias;
        const char *Expression;
        const char *Aggregate;
        const char *Column;
    } cases[] = {
        {"O", "CUSTOMER_ID", "MIN", "MIN(O.CUSTOMER_ID) X1_VALUE,"},
        {"", "O.CUSTOMER_ID + 1", "", "O.CUSTOMER_ID + 1 X1_VALUE,"},
    };
    for (const auto &c : cases) {
        // Each case gets a query of its own, so its only sub-select is numbered X1. The builder is
        // the fixture's and is shared.
        TDovQuery query;
        query.SetQueryBuilder(&Builder);
        TDovFromTable *customers = query.GetStatement()->GetFromTables()->Add();
        customers->SetTableName(QStringLiteral("CUSTOMERS"));
        customers->SetTableAlias(QStringLiteral("C"));
        TDovFilterExpression *expression = AddExpression(query.GetStatement()->GetWhereFilters(),
                                                         QStringLiteral("notinsel"), {"[C.ID]"});
        TDovQueryStatement *subSelect =
            expression->GetOperands()->GetItem(1)->GetOperandStatement();
        subSelect->SetQueryType(qtGrouped);
        TDovFromTable *orders = subSelect->GetFromTables()->Add();
        orders->SetTableName(QStringLiteral("ORDERS"));
        orders->SetTableAlias(QStringLiteral("O"));
        TDovQueryColumn *column = subSelect->GetColumns()->Add();
        column->SetTableAlias(QString::fromLatin1(c.TableAlias));
        column->SetExpression(QString::fromLatin1(c.Expression));
        column->SetAggregateFunction(QString::fromLatin1(c.Aggregate));
        // A second column follows so that the test also shows which one is compared: only the
        // first is renamed and used. It also explains the comma after X1_VALUE in the expected
        // text.
        TDovQueryColumn *product = subSelect->GetColumns()->Add();
        product->SetTableAlias(QStringLiteral("O"));
        product->SetExpression(QStringLiteral("PRODUCT_ID"));
        const QString sql = query.StatementSQL();
        // Adding the line break checks that nothing else follows the new name on its line.
        EXPECT_TRUE(sql.contains(QString::fromLatin1(c.Column) + CRLF)) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QStringLiteral(") X1 where X1.X1_VALUE = C.ID))")))
            << sql.toStdString();
    }
}

// The rewritten comparison needs the name of the first result column. A sub-select without columns
// has none to offer, so asking for the SQL fails with a list error instead of giving a text that
// compares with nothing.
TEST_F(QueryFixture, NotInSelectWithoutResultColumnsFails)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *expression =
        AddWhere(QStringLiteral("notinsel"), {QStringLiteral("[C.ID]")});
    TDovQueryStatement *subSelect = expression->GetOperands()->GetItem(1)->GetOperandStatement();
    subSelect->GetFromTables()->Add()->SetTableName(QStringLiteral("ORDERS"));
    EXPECT_THROW(SQL(), EListError);
}

TEST_F(QueryFixture, ExistsAndTheSubSelectSentence)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *expression = AddWhere(QStringLiteral("exists"), {});
    // Exists compares nothing, so the statement is its first and only expected operand, at index 0
    // and not 1 as with the in-select conditions.
    TDovQueryStatement *subSelect = expression->GetOperands()->GetItem(0)->GetOperandStatement();
    // The links in a sentence carry object ids. The condition link has the expression's id, while
    // the expand and query links have that of the sub-select.
    const QString id = QString::number(subSelect->ObjectId());
    const QString condition =
        QStringLiteral("<u><a color=green href=\"condition:%1\">exists</a></u>")
            .arg(expression->ObjectId());
    // While the sub-select is empty, the link shows the default name "Query statement" and a fixed
    // hint in place of the SQL.
    EXPECT_EQ(expression->Html(), condition + " <a href=\"expand:" + id +
                                      "\">(+)</a> {<a color=maroon alt=\"empty statement\" "
                                      "href=\"qb:" +
                                      id + "\">Query statement</a>}");
    TDovFromTable *orders = subSelect->GetFromTables()->Add();
    orders->SetTableName(QStringLiteral("ORDERS"));
    orders->SetTableAlias(QStringLiteral("O"));
    AddExpression(subSelect->GetWhereFilters(), QStringLiteral("lt"),
                  {QStringLiteral("[O.TOTAL]"), QStringLiteral("5")});
    // The name contains angle brackets, an ampersand and quotes, so the sentence is only right if
    // all of them are encoded.
    subSelect->SetQueryName(QStringLiteral("Small <orders> & \"more\""));
    EXPECT_EQ(SQL(), "select count(*) as Count" + CRLF + "from" + CRLF + "  CUSTOMERS C" + CRLF +
                         "where " + CRLF + "  (exists " + CRLF + "    (select count(*) as Count" +
                         CRLF + "    from" + CRLF + "      ORDERS O" + CRLF + "    where " + CRLF +
                         "      (O.TOTAL < 5)))");
    const QString subSQL = Query.StatementSQL(subSelect);
    // Collapsed, the sentence shows (+) and the query name in braces, with the complete SQL, line
    // breaks included, encoded in the alt text.
    EXPECT_EQ(expression->Html(), condition + " <a href=\"expand:" + id +
                                      "\">(+)</a> {<a color=maroon alt=\"" +
                                      subSQL.toHtmlEscaped() + "\" href=\"qb:" + id +
                                      "\">Small &lt;orders&gt; &amp; &quot;more&quot;</a>}");
    // Expanded, the sign becomes (-), parentheses replace the braces, and the SQL itself is the
    // link text, drawn together on one line and without an alt text.
    subSelect->SetExpanded(true);
    EXPECT_EQ(expression->Html(),
              condition + " <a href=\"expand:" + id + "\">(-)</a> (<a color=maroon href=\"qb:" +
                  id + "\">select count(*) as Count from ORDERS O where (O.TOTAL &#60; 5)</a>)");
}

TEST_F(QueryFixture, SentencesJoinTheOperandLinksAndTheConditionLink)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFilterExpression *between =
        AddWhere(QStringLiteral("between"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("1")});
    // Builds the link expected for one operand: maroon with its text, or blue with a prompt when
    // it is empty. The text goes in with the last arg() call, so a percent sequence inside it
    // would not be taken for a placeholder.
    const auto link = [](const TDovFilterExpression *Expression, int Index) {
        const TDovQueryOperand *operand = Expression->GetOperands()->GetItem(Index);
        const QString text = operand->DisplayText();
        return QStringLiteral("<u><a color=%1 href=\"@EditText:%2\">%3</a></u>")
            .arg(text.isEmpty() ? QStringLiteral("blue") : QStringLiteral("maroon"))
            .arg(operand->ObjectId())
            .arg(text.isEmpty() ? QStringLiteral("[click to edit]") : text);
    };
    const QString condition =
        QStringLiteral("<u><a color=green href=\"condition:%1\">between</a></u>")
            .arg(between->ObjectId());
    EXPECT_EQ(between->Html(), link(between, 0) + " " + condition + " " + link(between, 1) +
                                   " and " + link(between, 2));
    // The upper bound was never given, so its link shows the prompt. The unfinished expression has
    // a sentence but is kept out of the SQL.
    EXPECT_TRUE(between->Html().contains(QStringLiteral("[click to edit]")));
    EXPECT_EQ(SQL(), "select count(*) as Count" + CRLF + "from" + CRLF + "  ORDERS O");

    // This condition has a single operand and no condition link in its sentence. The leading
    // equals sign marks the text as an expression: it is dropped, and the rest goes into the SQL
    // unquoted, in parentheses.
    TDovFilterExpression *custom =
        AddWhere(QStringLiteral("expr"), {QStringLiteral("= O.TOTAL > 2 * O.ID")});
    EXPECT_EQ(custom->Html(), link(custom, 0));
    EXPECT_TRUE(SQL().endsWith(QStringLiteral("(O.TOTAL > 2 * O.ID)")));
}

// A date range has four operands: the field, the first day, the last day and the name of the
// range. The name and the two days are tied together, so setting a known name computes the days,
// and editing a day changes the name.
TEST_F(QueryFixture, DateRangesStartThisYearAndFollowTheirName)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    // The field is chosen first, then the condition.
    TDovFilterExpression *expression = AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.BORN]")});
    expression->SetCondition(QStringLiteral("drange"));
    TDovQueryOperands *operands = expression->GetOperands();
    ASSERT_EQ(operands->Count(), 4);
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    EXPECT_EQ(operands->GetItem(3)->EditText(), QStringLiteral("this year"));
    EXPECT_EQ(operands->GetItem(3)->GetDisplayLabel(), QStringLiteral("this year"));
    // The range covers whole years, from 1 January to 31 December. For 2024 the bounds are
    // 2024-01-01 and 2024-12-31.
    EXPECT_EQ(operands->GetItem(1)->GetValue(), QStringLiteral("%1-01-01").arg(year));
    EXPECT_EQ(operands->GetItem(2)->GetValue(), QStringLiteral("%1-12-31").arg(year));
    EXPECT_TRUE(
        SQL().endsWith(QStringLiteral("(C.BORN between '%1-01-01' and '%1-12-31')").arg(year)));

    // The user types dates in the local format while the operand's value stays in the SQL form: 1
    // May 2000 is entered as local text and read back as 2000-05-01. Changing one bound also turns
    // "this year" into "custom range".
    const TFormatSettings local = LocalQueryFormatSettings();
    operands->GetItem(1)->SetEditText(DateToStr(EncodeDate(2000, 5, 1), local));
    EXPECT_EQ(operands->GetItem(3)->EditText(), QStringLiteral("custom range"));
    EXPECT_EQ(operands->GetItem(1)->GetValue(), QStringLiteral("2000-05-01"));

    TRecordingPanel panel;
    const TDovFilterCondition *condition = expression->GetFilterCondition();
    // The condition handles only the link on the range name, and only when there is a panel to
    // show the menu. Links on the dates and calls without a panel return false, which leaves them
    // to the caller.
    EXPECT_FALSE(condition->HandleLink(&panel, expression, operands->GetItem(1),
                                       QStringLiteral("@EditText")));
    EXPECT_TRUE(condition->HandleLink(&panel, expression, operands->GetItem(3),
                                      QStringLiteral("EditText")));
    // One entry shows that the refused call opened no menu. Captions and values are the same list,
    // so the name picked is also the text that is stored.
    ASSERT_EQ(panel.Menus.size(), 1);
    EXPECT_EQ(panel.Menus[0], DateRangeNames());
    EXPECT_EQ(panel.MenuValues[0], DateRangeNames());
    EXPECT_FALSE(condition->HandleLink(nullptr, expression, operands->GetItem(3),
                                       QStringLiteral("EditText")));

    // Choosing a named range again replaces the custom bounds with computed ones, a year earlier
    // than before. The label keeps the capitals as they were typed.
    operands->GetItem(3)->SetEditText(QStringLiteral("Previous Year"));
    EXPECT_EQ(operands->GetItem(1)->GetValue(), QStringLiteral("%1-01-01").arg(year - 1));
    EXPECT_EQ(operands->GetItem(2)->GetValue(), QStringLiteral("%1-12-31").arg(year - 1));
    EXPECT_EQ(operands->GetItem(3)->GetDisplayLabel(), QStringLiteral("Previous Year"));
    // The range name is plain text even though the operands around it are dates, so it must not be
    // read or formatted as one.
    EXPECT_EQ(condition->GetOperandValueType(operands->GetItem(3)), vtString);
    EXPECT_EQ(condition->GetOperandValueType(operands->GetItem(0)), vtDate);

    // Any other edit, of the field too, makes the range a custom one.
    operands->GetItem(0)->SetEditText(QStringLiteral("[C.ID]"));
    EXPECT_EQ(operands->GetItem(3)->EditText(), QStringLiteral("custom range"));

    // The range name is user text: it is encoded in the sentence.
    operands->GetItem(3)->SetEditText(QStringLiteral("<mine>"));
    // Including the end of the opening tag in the search ties the check to the link's visible
    // text.
    EXPECT_TRUE(expression->Html().contains(QStringLiteral("\">&lt;mine&gt;</a>")));
}
