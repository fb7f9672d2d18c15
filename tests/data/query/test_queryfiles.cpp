// Query files: saving and loading queries and filters, and the older text
// form of filters.
#include "rtl/streams/fileio.h"
#include "tests/support/hostilefiles.h"
#include "tests/support/queryfixture.h"

#include "tests/support/errors.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Takes the common base of queries and filters, so both kinds can be compared byte by byte without
// a file.
QByteArray Saved(TDovQueryStatementOwner &Owner)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Owner.SaveToStream(&buffer);
    return buffer.data();
}

} // namespace

TEST_F(QueryFixture, ASavedQueryLoadsBackToTheSameSQLAndBytes)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovTableJoin *join = orders->GetJoins()->Add();
    join->SetTableName(QStringLiteral("CUSTOMERS"));
    join->SetTableAlias(QStringLiteral("C"));
    // The join's condition goes into its own ON tree and not into the statement's WHERE tree, so
    // the file has to carry both.
    AddExpression(join->GetOnExpressions(), QStringLiteral("eq"),
                  {QStringLiteral("[C.ID]"), QStringLiteral("[O.CUSTOMER_ID]")});
    AddColumn(QStringLiteral("C"), QStringLiteral("NAME"), QStringLiteral("NAME"));
    AddColumn(QStringLiteral("O"), QStringLiteral("TOTAL"), QStringLiteral("SUM_TOTAL"))
        ->SetAggregateFunction(QStringLiteral("SUM"));
    // Index 0 is the first place in the sort order, not the absence of one; the loaded query is
    // expected to count one sorted column.
    Statement()->GetColumns()->GetItem(0)->SetOrderByIndex(0);
    Statement()->SetQueryType(qtGrouped);
    TDovFilterExpression *kind =
        AddWhere(QStringLiteral("inset"), {QStringLiteral("[C.KIND]"), QStringLiteral("Business")});
    kind->SetNegative(true);
    TDovQueryOperand *total =
        AddWhere(QStringLiteral("gt"), {QStringLiteral("[O.TOTAL]")})->GetOperands()->GetItem(1);
    // No parameter is added by hand. The operand has its type from O.TOTAL, and typed braces
    // create MIN_TOTAL; the count asserted before saving makes sure of it.
    total->SetEditText(QStringLiteral("{MIN_TOTAL}"));
    TDovFilterExpression *sub = AddWhere(QStringLiteral("notinsel"), {QStringLiteral("[C.ID]")});
    // The condition "notinsel" gives its second operand a whole statement, so the file nests one
    // statement inside another.
    TDovQueryStatement *subSelect = sub->GetOperands()->GetItem(1)->GetOperandStatement();
    subSelect->SetQueryName(QStringLiteral("Blocked"));
    subSelect->SetCustomSQL(QStringLiteral("select ID from BLOCKED"));
    subSelect->SetQueryType(qtCustomSQL);
    TDovQueryColumn *subColumn = subSelect->GetColumns()->Add();
    subColumn->SetExpression(QStringLiteral("ID"));
    subColumn->SetColumnAlias(QStringLiteral("ID"));
    // The umlaut and the quotes test the text encoding of the file, which plain ASCII names would
    // not.
    Statement()->SetDescription(QStringLiteral("Zürich \"orders\""));
    ASSERT_EQ(Query.GetParameters()->Count(), 1);

    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("orders.dvq"));
    Query.SaveToFile(fileName);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept for two purposes: to look for the marks of the format and to compare
    // with what the loaded query saves.
    const QByteArray bytes = file.readAll();
    file.close();
    // A component resource named after the class, in capitals.
    EXPECT_TRUE(bytes.contains("TDOVQUERY"));
    // TPF0 is the signature of Delphi's binary component streams.
    EXPECT_TRUE(bytes.contains("TPF0"));

    TDovQuery loaded;
    // The builder is not part of the file, so the loaded query needs it set here for its SQL to be
    // written under the same settings.
    loaded.SetQueryBuilder(&Builder);
    loaded.LoadFromFile(fileName);
    EXPECT_EQ(loaded.StatementSQL(), SQL());
    // Equal SQL does not prove a full load, since a description or a query name may not show in
    // it. Saving again and comparing the bytes covers what the SQL leaves out.
    EXPECT_EQ(Saved(loaded), bytes);
    EXPECT_EQ(loaded.GetParameters()->Count(), 1);
    EXPECT_EQ(loaded.GetStatement()->GetDescription(), QStringLiteral("Zürich \"orders\""));
    EXPECT_EQ(loaded.GetStatement()->GetColumns()->GetOrderByCount(), 1);
    EXPECT_EQ(loaded.GetQueryBuilder(), &Builder); // references are not carried over
}

// Every filter tree keeps its group operator through a file: the WHERE and
// HAVING trees, a join's ON tree, a nested group, a sub-select's tree and a
// filter's tree, with NOT and disabled conditions beside them.
TEST_F(QueryFixture, EveryFilterTreeKeepsItsGroupOperatorThroughAFile)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovTableJoin *join = orders->GetJoins()->Add();
    join->SetTableName(QStringLiteral("CUSTOMERS"));
    join->SetTableAlias(QStringLiteral("C"));
    TDovRootFilterExpressions *on = join->GetOnExpressions();
    AddExpression(on, QStringLiteral("eq"),
                  {QStringLiteral("[C.ID]"), QStringLiteral("[O.CUSTOMER_ID]")});
    // A second condition gives the operator set below something to stand between; with one
    // condition it would have no place in the SQL.
    AddExpression(on, QStringLiteral("isnull"), {QStringLiteral("[C.ID]")});
    on->SetGroupOperator(goOR);
    AddColumn(QStringLiteral("O"), QStringLiteral("STATUS"), QStringLiteral("STATUS"));
    Statement()->SetQueryType(qtGrouped);
    TDovRootFilterExpressions *where = Statement()->GetWhereFilters();
    where->SetGroupOperator(goOR);
    AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.STATUS]"), QStringLiteral("paid")});
    AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.STATUS]"), QStringLiteral("it's")})
        ->SetNegative(true);
    // An expression that is added without a condition and filled through GetExpressions serves as
    // a nested group. It is item 2 of the WHERE tree, after the two conditions on STATUS.
    TDovFilterExpression *group = where->Add();
    TDovFilterExpressions *inner = group->GetExpressions();
    inner->SetGroupOperator(goORNOT);
    AddExpression(inner, QStringLiteral("gt"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("1")});
    // The disabled condition is still part of the tree and must come back from the file as item 1
    // of the group, with its flag off.
    AddExpression(inner, QStringLiteral("lt"), {QStringLiteral("[O.TOTAL]"), QStringLiteral("9")})
        ->SetEnabled(false);
    TDovRootFilterExpressions *having = Statement()->GetHavingFilters();
    // WHERE, HAVING and the nested group have three different operators, so a load that mixed up
    // these trees would be noticed.
    having->SetGroupOperator(goANDNOT);
    AddExpression(having, QStringLiteral("isnull"), {QStringLiteral("[O.STATUS]")});
    TDovQueryStatement *subSelect = AddWhere(QStringLiteral("notinsel"), {QStringLiteral("[O.ID]")})
                                        ->GetOperands()
                                        ->GetItem(1)
                                        ->GetOperandStatement();
    // This tree has no conditions at all. Its operator can't appear in the SQL and is checked only
    // by reading it back from the loaded tree.
    subSelect->GetWhereFilters()->SetGroupOperator(goOR);
    const QString sql = SQL();
    // Without an "or" in the text the comparison of the SQL at the end would say little about the
    // operators, so the test stops here if there is none.
    ASSERT_TRUE(sql.contains(QStringLiteral(" or "), Qt::CaseInsensitive)) << sql.toStdString();

    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("orders.dvq"));
    Query.SaveToFile(fileName);
    TDovQuery loaded;
    loaded.SetQueryBuilder(&Builder);
    loaded.LoadFromFile(fileName);
    TDovQueryStatement *statement = loaded.GetStatement();
    EXPECT_EQ(statement->GetWhereFilters()->GetGroupOperator(), goOR);
    EXPECT_EQ(statement->GetHavingFilters()->GetGroupOperator(), goANDNOT);
    TDovFromTable *table = statement->GetFromTables()->GetItem(0);
    EXPECT_EQ(table->GetJoins()->GetItem(0)->GetOnExpressions()->GetGroupOperator(), goOR);
    // Items come back in the order they were added: 0 and 1 are the conditions on STATUS, 2 is the
    // group and 3 the sub-select.
    TDovFilterExpressions *loadedInner = statement->GetWhereFilters()->GetItem(2)->GetExpressions();
    EXPECT_EQ(loadedInner->GetGroupOperator(), goORNOT);
    EXPECT_FALSE(loadedInner->GetItem(1)->GetEnabled());
    EXPECT_TRUE(statement->GetWhereFilters()->GetItem(1)->GetNegative());
    EXPECT_EQ(statement->GetWhereFilters()
                  ->GetItem(3)
                  ->GetOperands()
                  ->GetItem(1)
                  ->GetOperandStatement()
                  ->GetWhereFilters()
                  ->GetGroupOperator(),
              goOR);
    EXPECT_EQ(loaded.StatementSQL(), sql);

    // A filter's own tree too.
    TDovQueryFilter filter;
    filter.SetQuery(&Query);
    filter.GetStatement()->GetExpressions()->SetGroupOperator(goORNOT);
    AddExpression(filter.GetStatement()->GetExpressions(), QStringLiteral("isnull"),
                  {QStringLiteral("[O.STATUS]")});
    QBuffer buffer;
    // The data has to be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    buffer.setData(Saved(filter));
    buffer.open(QIODevice::ReadOnly);
    TDovQueryFilter loadedFilter;
    loadedFilter.SetQuery(&Query);
    loadedFilter.LoadFromStream(&buffer);
    EXPECT_EQ(loadedFilter.GetStatement()->GetExpressions()->GetGroupOperator(), goORNOT);
}

TEST_F(QueryFixture, AStreamThatIsNoQueryLeavesTheQueryUnchanged)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    const QString before = SQL();
    // The bytes resemble a line of the older filter text. That form is read by filters, not by
    // queries, so it has to be refused here like other foreign data.
    QByteArray junk("1|x|GROUP|ALL\r\n");
    QBuffer buffer(&junk);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(RaisedMessage<EDovQueryError>([&] { Query.LoadFromStream(&buffer); }),
              QStringLiteral("Invalid stream format"));
    // The table was added before the failed load, so unchanged SQL shows that the old content was
    // neither cleared nor partly replaced.
    EXPECT_EQ(SQL(), before);
    QTemporaryDir folder;
    EXPECT_THROW(Query.LoadFromFile(folder.filePath(QStringLiteral("none.dvq"))), EFOpenError);
}

TEST_F(QueryFixture, AFilterSavesAndLoadsItsTree)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovQueryFilter filter;
    filter.SetQuery(&Query);
    filter.SetActive(true);
    // The scope is set to HAVING so that the loaded filter is seen to take it from the stream.
    filter.SetFilterScope(fsHavingFilter);
    filter.GetStatement()->SetName(QStringLiteral("Big"));
    AddExpression(filter.GetStatement()->GetExpressions(), QStringLiteral("gt"),
                  {QStringLiteral("[O.TOTAL]"), QStringLiteral("100")});
    const QByteArray bytes = Saved(filter);

    TDovQueryFilter loaded;
    loaded.SetQuery(&Query);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(&buffer);
    EXPECT_EQ(loaded.GetFilterScope(), fsHavingFilter);
    EXPECT_EQ(loaded.GetStatement()->GetName(), QStringLiteral("Big"));
    EXPECT_FALSE(loaded.GetActive()); // Active is not copied
    // Both filters must be in the same state before their bytes are compared, and loading has left
    // this one inactive.
    loaded.SetActive(true);
    EXPECT_EQ(Saved(loaded), bytes);
    ASSERT_EQ(loaded.GetStatement()->GetExpressions()->Count(), 1);
    EXPECT_EQ(
        loaded.GetStatement()->GetExpressions()->GetItem(0)->GetOperands()->GetItem(0)->EditText(),
        QStringLiteral("[O.TOTAL]"));
}

TEST_F(QueryFixture, LegacyFilterTextIsReadIntoTheFilterTree)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovQueryFilter filter;
    filter.SetQuery(&Query);
    filter.SetActive(true);
    // Each line holds a level, an optional NOT, a condition or GROUP, and then the operands or the
    // group's ALL or ANY. A line belongs to the latest group one level above it: the two lines of
    // level 2 go into the ANY group, and the last line, back at level 1, goes into the root.
    QByteArray text("0||GROUP|ALL\r\n"
                    "1||equal to|[O.ID]|7|\r\n"
                    "1|NOT|GROUP|ANY\r\n"
                    "2||more than|[dir.TOTAL]| 10 \r\n"
                    "2||in set|[O.ID]|select ID from BIG\r\n"
                    "1||isnull|[O.PAID]\r\n");
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    filter.LoadFromStream(&buffer);
    const TDovRootFilterExpressions *root = filter.GetStatement()->GetExpressions();
    // ALL is read as goAND and ANY as goOR. The level 0 line describes the root itself, so the
    // root's three items are the lines of level 1.
    EXPECT_EQ(root->GetGroupOperator(), goAND);
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->GetItem(0)->GetCondition(), QStringLiteral("eq"));
    const TDovFilterExpression *group = root->GetItem(1);
    EXPECT_TRUE(group->GetNegative());
    EXPECT_EQ(group->GetExpressions()->GetGroupOperator(), goOR);
    ASSERT_EQ(group->GetExpressions()->Count(), 2);
    // The older wording is translated on the way in: "more than" becomes gt, the prefix dir
    // becomes the alias Directory, and the blanks around 10 are dropped.
    const TDovFilterExpression *more = group->GetExpressions()->GetItem(0);
    EXPECT_EQ(more->GetCondition(), QStringLiteral("gt"));
    EXPECT_EQ(more->GetOperands()->GetItem(0)->EditText(), QStringLiteral("[Directory.TOTAL]"));
    EXPECT_EQ(more->GetOperands()->GetItem(1)->GetValue(), QStringLiteral("10"));
    // The same words "in set" give two conditions, depending on the operand. A text that is a
    // select statement turns into insel, with the statement kept as the custom SQL of a
    // sub-select.
    const TDovFilterExpression *inSelect = group->GetExpressions()->GetItem(1);
    EXPECT_EQ(inSelect->GetCondition(), QStringLiteral("insel"));
    const TDovQueryStatement *subSelect =
        inSelect->GetOperands()->GetItem(1)->GetOperandStatement();
    EXPECT_EQ(subSelect->GetQueryType(), qtCustomSQL);
    EXPECT_EQ(subSelect->GetCustomSQL(), QStringLiteral("select ID from BIG"));
    EXPECT_EQ(root->GetItem(2)->GetCondition(), QStringLiteral("isnull"));
    // The filter is active and tied to the query, so its conditions show up in the query's own SQL
    // without being copied into its WHERE tree.
    EXPECT_TRUE(SQL().contains(QStringLiteral("(O.ID = 7)")));
}

// "in set" and "not in set" over a list of values and over a sub-select.
TEST_F(QueryFixture, LegacySetConditionsGiveInAndNotIn)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    // The SQL is written with carriage return and line feed on every platform, so the expected
    // texts use the same pair.
    const QString NL = QStringLiteral("\r\n");
    // A list stays on the line of its condition, while a sub-select starts a new line indented by
    // four blanks. The lines here leave out the closing bar that the full sample above has; it is
    // optional.
    const struct
    {
        const char *Line;
        QString Where;
    } cases[] = {
        {"1||in set|[O.ID]|1,2", "(O.ID in (1, 2))"},
        {"1||not in set|[O.ID]|1,2", "(O.ID not in (1, 2))"},
        {"1||in set|[O.ID]|select ID from BIG", "(O.ID in " + NL + "    (select ID from BIG))"},
        {"1||not in set|[O.ID]|select ID from BIG",
         "(O.ID not in " + NL + "    (select ID from BIG))"},
    };
    for (const auto &c : cases) {
        // The filter lives for one pass only, so the SQL of each row holds that row's condition
        // alone.
        TDovQueryFilter filter;
        filter.SetQuery(&Query);
        filter.SetActive(true);
        QByteArray text = "0||GROUP|ALL\r\n" + QByteArray(c.Line) + "\r\n";
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        filter.LoadFromStream(&buffer);
        QString sql;
        // The SQL is fetched under its own check, so that a raised error is reported with its line
        // and the other rows still run.
        EXPECT_NO_THROW(sql = SQL()) << c.Line;
        // The filter's group puts its own parentheses around the condition.
        EXPECT_EQ(sql.mid(sql.indexOf(QLatin1String("where"))),
                  "where " + NL + "  (" + c.Where + ')')
            << c.Line;
    }
}

TEST_F(QueryFixture, LegacyFilterTextWithoutAGroupLineChangesNothing)
{
    TDovQueryFilter filter;
    filter.SetQuery(&Query);
    // This condition is the content that has to survive: the count is still 1 after each failed
    // load.
    AddExpression(filter.GetStatement()->GetExpressions(), QStringLiteral("isnull"),
                  {QStringLiteral("[O.ID]")});
    // The first text starts with a condition instead of a group, the second has no line at all,
    // and the third has a level that is no number. The first two fail the same assertion, while
    // the third fails in the number conversion.
    const struct
    {
        const char *Text;
        const char *Message;
    } cases[] = {{"0||equal to|[O.ID]|7\r\n", "Assertion failure"},
                 {"", "Assertion failure"},
                 {"x||GROUP|ALL\r\n", "'x' is not a valid integer value"}};
    for (const auto &c : cases) {
        QByteArray text(c.Text);
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        // No exception class is named because the rows don't all raise the same one; the message
        // tells them apart.
        EXPECT_EQ(RaisedMessage([&] { filter.LoadFromStream(&buffer); }),
                  QString::fromLatin1(c.Message))
            << c.Text;
        EXPECT_EQ(filter.GetStatement()->GetExpressions()->Count(), 1);
    }
}

// Filter texts whose groups nest a thousand and a hundred thousand deep: the
// reader stops at the depth it keeps, raises its error and leaves the
// filter as it was.
class DeepFilterText : public QueryFixture, public testing::WithParamInterface<int>
{
};

TEST_P(DeepFilterText, IsRefusedAndChangesNothing)
{
    TDovQueryFilter filter;
    filter.SetQuery(&Query);
    AddExpression(filter.GetStatement()->GetExpressions(), QStringLiteral("isnull"),
                  {QStringLiteral("[O.ID]")});
    QByteArray text;
    // Every line opens a group inside the one before. For 1000 these are the levels 0 to 999, and
    // the condition that follows sits at level 1000.
    for (int level = 0; level < GetParam(); ++level)
        text += QByteArray::number(level) + "||GROUP|ALL\r\n";
    text += QByteArray::number(GetParam()) + "||isnull|[O.PAID]\r\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(RaisedMessage<EDovQueryError>([&] { filter.LoadFromStream(&buffer); }),
              QStringLiteral("Filter groups nested too deeply"));
    // The count comes first and stops the test if it is wrong, since the next check reads item 0.
    ASSERT_EQ(filter.GetStatement()->GetExpressions()->Count(), 1);
    EXPECT_EQ(filter.GetStatement()->GetExpressions()->GetItem(0)->GetCondition(),
              QStringLiteral("isnull"));
}

// Each depth runs as a test of its own. Even the smaller one lies beyond what the reader keeps, so
// both expect the same error.
INSTANTIATE_TEST_SUITE_P(Depths, DeepFilterText, testing::Values(1000, 100000));

TEST_F(QueryFixture, OnlyARegularFileUpToTheLimitIsRead)
{
    QTemporaryDir dir;
    // Each entry pairs a file name with the reason its opening must be refused, and that reason
    // ends the expected message. The lambda captures the name under a new one because a structured
    // binding could not be captured directly before C++20.
    for (const auto &[name, reason] : HostileFiles(dir, QStringLiteral("dvq"), MaxDocumentFileSize))
        EXPECT_EQ(RaisedMessage<EFOpenError>([this, &file = name] { Query.LoadFromFile(file); }),
                  QStringLiteral("Cannot open file \"%1\". %2").arg(name, reason));
}
