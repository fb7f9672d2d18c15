/*
 * Tests a row set, a view that presents the rows of one table in a chosen order, cut down by a key
 * range or a filter. Most tests share a three-row table, set the view up, activate it and read a
 * column back through it. Some then change the table and expect the active view to follow without
 * being activated again. The rest cover searching, activation errors and whether the sorted order
 * matches the row comparison.
 */
#include "data/memory/datacontainer.h"
#include "data/memory/rowset.h"
#include "memorytestsupport.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

// Three rows and an inactive row set on them. RowSet is declared after Container and so is
// destroyed first, before the container whose table it reads.
struct TNumbers
{
    TDovDataContainer Container;
    TDovDataTable *Table;
    TDovRowSet RowSet;

    TNumbers()
    {
        Table = AddTable(Container, "T", {{"N", ddtInteger}, {"S", ddtString}, {"K", ddtString}});
        Table->Columns()->Items(2)->SetRequired(true); // K runs an edit cycle
        // N is added as 3, 1, 2, so table order and sorted order cannot be mistaken for each
        // other.
        AddValues(Table, {3, "c", "x"});
        AddValues(Table, {1, "a", "x"});
        AddValues(Table, {2, "b", "y"});
        RowSet.SetTable(Table);
    }

    // Reads through the row set, so the texts come in the view's order and without the rows it
    // leaves out.
    QStringList View(int Column = 0) const
    {
        QStringList texts;
        for (int i = 0; i < RowSet.GetRowCount(); ++i)
            texts << VarToStr(RowSet.GetRow(i)->GetValue(Table->Columns()->Items(Column)));
        return texts;
    }
    void OrderBy(const QString &Columns)
    {
        RowSet.SetOrderBy(Table->Columns()->ParseOrderBy(Columns));
    }
};

} // namespace

TEST(RowSet, TableOrderReadsTheTableDirectly)
{
    TNumbers numbers;
    numbers.RowSet.SetActive(true);
    EXPECT_TRUE(numbers.RowSet.IsTableOrder());
    AddValues(numbers.Table, {9, "z", "x"});
    // Without an order the new row 9 simply shows up last, and its index in the view equals its
    // index in the table.
    EXPECT_EQ(numbers.View(), QStringList({"3", "1", "2", "9"}));
    EXPECT_EQ(numbers.RowSet.IndexOf(numbers.Table->Row(3)), 3);
}

TEST(RowSet, OrderAndIncrementalUpkeep)
{
    TNumbers numbers;
    numbers.OrderBy("N");
    numbers.RowSet.SetActive(true);
    EXPECT_EQ(numbers.View(), QStringList({"1", "2", "3"}));
    AddValues(numbers.Table, {0, "o", "x"});
    EXPECT_EQ(numbers.View(), QStringList({"0", "1", "2", "3"}));
    // This index is the table's own: Row(0) is the first row added, while the view begins with 0.
    numbers.Table->Row(0)->Delete(); // the row 3
    EXPECT_EQ(numbers.View(), QStringList({"0", "1", "2"}));
}

TEST(RowSet, KeyChangesMoveRowsOnlyInsideAnEditCycle)
{
    TNumbers numbers;
    numbers.OrderBy("K, N");
    numbers.RowSet.SetActive(true);
    // K decides first and N breaks the tie: x1, x3, y2.
    EXPECT_EQ(numbers.View(), QStringList({"1", "3", "2"}));
    // K is required: setting it runs the edit cycle, and the row moves.
    numbers.Table->Row(1)->SetValue(numbers.Table->Columns()->Items(2), "z"); // the row 1
    // The row 1 now has the key z and moves from first to last.
    EXPECT_EQ(numbers.View(), QStringList({"3", "2", "1"}));
    // N is a plain column: the row keeps its place.
    numbers.Table->Row(0)->SetValue(numbers.Table->Columns()->Items(0), 7); // the row 3
    EXPECT_EQ(numbers.View(), QStringList({"7", "2", "1"}));
}

TEST(RowSet, MasterRanges)
{
    TNumbers numbers;
    numbers.RowSet.SetActive(true);
    // The result says whether the range changed, not whether it holds rows: "q" matches none and
    // still gives true, while the repeated "x" below gives false.
    EXPECT_TRUE(numbers.RowSet.SetMasterRange("K", TVariant("q")));
    EXPECT_EQ(numbers.RowSet.GetRowCount(), 0);
    EXPECT_TRUE(numbers.RowSet.SetMasterRange("K", TVariant("x")));
    QStringList view = numbers.View();
    // No order was set, so the test sorts the texts and checks only which rows are in the range.
    view.sort();
    EXPECT_EQ(view, QStringList({"1", "3"}));
    EXPECT_FALSE(numbers.RowSet.SetMasterRange("K", TVariant("x")));
    // Column names joined by semicolons take an array with one value for each. Only the row 2 has
    // both y and b.
    EXPECT_TRUE(numbers.RowSet.SetMasterRange("K;S", VarArrayOf({"y", "b"})));
    EXPECT_EQ(numbers.View(), QStringList({"2"}));
    // A newly built array with equal values counts as the same range, so values are compared, not
    // objects.
    EXPECT_FALSE(numbers.RowSet.SetMasterRange("K;S", VarArrayOf({"y", "b"})));
}

TEST(RowSet, FilterAndFindRow)
{
    TNumbers numbers;
    numbers.RowSet.OnFilterRow = [&](TDovDataRow *Row, bool &Accept) {
        Accept = Row->GetValue(numbers.Table->Columns()->Items(0)).ToInteger() != 1;
    };
    numbers.RowSet.SetActive(true);
    // A handler alone hides nothing; rows are left out once SetFiltered turns the filter on.
    EXPECT_EQ(numbers.RowSet.GetRowCount(), 3);
    numbers.RowSet.SetFiltered(true);
    EXPECT_EQ(numbers.View(), QStringList({"3", "2"}));
    // The view is 3, 2. This backward search gives its last row although the index passed is 0;
    // the forward search from index 1 below has nothing after it.
    EXPECT_EQ(numbers.RowSet.FindRow(true, false, 0), numbers.RowSet.GetRow(1));
    EXPECT_EQ(numbers.RowSet.FindRow(false, true, 1), nullptr);
}

TEST(RowSet, FindRowOnAOneRowView)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"N", ddtInteger}});
    AddValues(table, {1});
    TDovRowSet rowSet(table);
    // The handler leaves Accept as it was passed in, and the row is still found.
    rowSet.OnFilterRow = [](TDovDataRow *, bool &) {};
    rowSet.SetActive(true);
    EXPECT_EQ(rowSet.FindRow(true, true, -1), table->Row(0));
}

TEST(RowSet, LocateWithPartialKey)
{
    TNumbers numbers;
    AddValues(numbers.Table, {4, "abc", "x"});
    numbers.RowSet.SetActive(true);
    // "ab" is only the beginning of "abc", so it matches with coPartialKey and finds nothing
    // without it.
    EXPECT_EQ(numbers.RowSet.Locate("S", TVariant("ab"), coPartialKey), numbers.Table->Row(3));
    EXPECT_EQ(numbers.RowSet.Locate("S", TVariant("ab"), {}), nullptr);
}

TEST(RowSet, Errors)
{
    TDovRowSet rowSet;
    EXPECT_EQ(RaisedMessage([&] { rowSet.SetActive(true); }), "Data table not assigned");
    TNumbers numbers;
    TDovDataRelation *relation = numbers.Container.Relations()->Add();
    relation->SetName("R");
    relation->SetParentTableName("T");
    relation->SetChildTableName("T");
    relation->SetParentColumnNames("N");
    relation->SetChildColumnNames("N");
    TDovDataTable *other = AddTable(numbers.Container, "U", {{"N", ddtInteger}});
    // The relation joins T to itself, so a row set on U cannot use it, and activation refuses the
    // pair.
    TDovRowSet wrong(other, relation);
    numbers.Container.SetActive(true);
    EXPECT_EQ(RaisedMessage([&] { wrong.SetActive(true); }), "Invalid relation assigned");
}

TEST(RowSet, SortingAgreesWithTheRowComparison)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"S", ddtString}, {"N", ddtInteger}});
    // Texts around the sort prefix's nine characters: equal up to it and
    // told apart after it, by case, by length and by a non-ASCII letter.
    QStringList texts = {"abcd",       "ABCD",       "abce",     "ab",        "",
                         "äbc",        "Abcd",       "abcde",    "zz",        "ÄBC",
                         "abcd",       "a",          "ab\u00e9", "abc",       "abcdefghi",
                         "abcdefghij", "ABCDEFGHIJ", "abcdefgh", "abcdefghI", "abcdefgh\u00e9",
                         "abcdefghia", "abcdefghiZ", "ab"};
    // A comparison that stopped at the zero character would take this text for plain "ab".
    texts << QStringLiteral("ab") + QChar(0) + QStringLiteral("c");
    int n = 0;
    // The rising number makes each row distinct, even where texts repeat, such as "abcd" and "ab".
    for (const QString &text : texts)
        AddValues(table, {TVariant(text), n++});
    AddValues(table, {Null(), n++});
    for (const TDovCompareOptions options :
         {TDovCompareOptions(), TDovCompareOptions(coDescending),
          TDovCompareOptions(coCaseInsensitive), coNullsLast | coDescending}) {
        TDovRowSet rowSet(table);
        // The options apply to the text alone; N always sorts ascending, so equal texts stay in
        // the order added even when the text descends.
        rowSet.SetOrderBy(
            {{table->Columns()->Items(0), options}, {table->Columns()->Items(1), {}}});
        rowSet.SetActive(true);
        const TDovColumnArray columns = {table->Columns()->Items(0), table->Columns()->Items(1)};
        // Since N leaves no ties, each row must compare strictly less than the next, and a result
        // of 0 would fail as well.
        for (int i = 1; i < rowSet.GetRowCount(); ++i)
            EXPECT_LT(CompareRows(rowSet.GetRow(i - 1), rowSet.GetRow(i), columns, {options, {}},
                                  columns),
                      0)
                << i << " " << int(options);
    }
}
