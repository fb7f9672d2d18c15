/*
 * Works on tables, columns and rows directly: comparing values, key order and violations, required
 * columns, the edit cycle, original values, and row order over many rows. A row from NewRow or
 * CreateRow belongs to the caller until AddRow succeeds, so the tests keep it in a unique_ptr and
 * release it only for an add that works. Checks happen when a row is attached or an attached row
 * changes; a loose row takes what it is given. Changing columns closes the container, which
 * explains why setup comes before activation.
 */
#include "data/memory/datacontainer.h"
#include "data/memory/datarow.h"
#include "data/memory/datatable.h"
#include "data/memory/rowset.h"
#include "memorytestsupport.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <functional>

#include "rtl/text/sysutils.h"

#include <QUuid>

TEST(CompareValues, NullOrdering)
{
    const qint32 one = 1;
    EXPECT_EQ(CompareValues(nullptr, nullptr, ddtInteger, {}), 0);
    EXPECT_EQ(CompareValues(nullptr, &one, ddtInteger, {}), -1);
    EXPECT_EQ(CompareValues(&one, nullptr, ddtInteger, {}), 1);
    // Where a null goes depends on coNullsLast alone: -1 without it and 1 with it, whatever the
    // direction.
    EXPECT_EQ(CompareValues(nullptr, &one, ddtInteger, coNullsLast), 1);
    // Descending does not move nulls.
    EXPECT_EQ(CompareValues(nullptr, &one, ddtInteger, coDescending), -1);
    EXPECT_EQ(CompareValues(nullptr, &one, ddtInteger, coDescending | coNullsLast), 1);
}

TEST(CompareValues, TypedComparisons)
{
    // Values are passed by the address of their storage, so the C++ type must fit the data type:
    // qint32 for an integer, qint16 for a boolean, QUuid for a GUID. Texts need TStoredText to
    // bring them into the form a row keeps.
    const qint32 a = 1, b = 2;
    EXPECT_EQ(CompareValues(&a, &b, ddtInteger, {}), -1);
    EXPECT_EQ(CompareValues(&a, &b, ddtInteger, coDescending), 1);
    const TStoredText abc("abc"), abcdef("abcdef"), ABC("ABC");
    // With a partial key "abc" only has to be the start of "abcdef" to count as equal; without it
    // the shorter text comes first.
    EXPECT_EQ(CompareValues(abc.Value(), abcdef.Value(), ddtString, coPartialKey), 0);
    EXPECT_EQ(CompareValues(abc.Value(), abcdef.Value(), ddtString, {}), -1);
    EXPECT_EQ(CompareValues(abc.Value(), ABC.Value(), ddtString, coCaseInsensitive), 0);
    EXPECT_NE(CompareValues(abc.Value(), ABC.Value(), ddtWideString, {}), 0);
    // True is stored as -1. Compared as plain numbers it would come before false, but the result 1
    // puts it after.
    const qint16 t = -1, f = 0;
    EXPECT_EQ(CompareValues(&t, &f, ddtBoolean, {}), 1);
    const QUuid g1("{00000000-0000-0000-0000-00000000000a}");
    const QUuid g2("{00000000-0000-0000-0000-00000000000b}");
    EXPECT_EQ(CompareValues(&g1, &g2, ddtGuid, {}), -1);
    // Blobs have no order: different contents compare as equal, so a sort by a blob column cannot
    // tell rows apart.
    const QByteArray x = "x", y = "y";
    EXPECT_EQ(CompareValues(&x, &y, ddtBlob, {}), 0);
}

TEST(DataTypes, NamesAndSizes)
{
    EXPECT_EQ(DataTypeName(ddtWideString), "WideString");
    // Names are found in any case, and an unknown one gives ddtUnknown instead of raising.
    EXPECT_EQ(DataTypeFromName("smallint"), ddtSmallInt);
    EXPECT_EQ(DataTypeFromName("nope"), ddtUnknown);
    EXPECT_EQ(DataTypeStorageSize(ddtGuid), 16);
}

namespace {

struct TKeyed
{
    // Table points into Container and is good only as long as that lives. Activation comes last in
    // the constructor because a structure change can close the container again.
    TDovDataContainer Container;
    TDovDataTable *Table;
    TKeyed()
    {
        Table = AddTable(Container, "T", {{"ID", ddtInteger}, {"NAME", ddtString}});
        Table->Columns()->Items(0)->SetPrimaryKey(true);
        Container.SetActive(true);
    }
};

} // namespace

TEST(DataTable, PrimaryKeyOrderAndViolation)
{
    TKeyed keyed;
    AddValues(keyed.Table, {3, "c"});
    AddValues(keyed.Table, {1, "a"});
    AddValues(keyed.Table, {2, "b"});
    // The rows went in as 3, 1, 2. The table itself keeps them in key order, with no row set
    // involved.
    EXPECT_EQ(ColumnTexts(keyed.Table, 0), QStringList({"1", "2", "3"}));

    std::unique_ptr<TDovDataRow> duplicate(keyed.Table->NewRow());
    duplicate->SetValue(keyed.Table->Columns()->Items(0), 2);
    // The row is passed with get() because the add fails: it stays unattached and the unique_ptr
    // still has to free it. The second attempt succeeds and takes the row over, hence release().
    EXPECT_EQ(RaisedMessage([&] { keyed.Table->AddRow(duplicate.get()); }),
              "Primary key violation in table \"T\"");
    EXPECT_FALSE(duplicate->State().testFlag(drsAttached));
    // Inside an update of the container the key is not checked.
    keyed.Container.BeginUpdate();
    keyed.Table->AddRow(duplicate.release());
    keyed.Container.EndUpdate();
    // The end of the update does not make up for the skipped check, so two rows with ID 2 remain.
    // Whoever loads rows inside an update has to keep the keys apart.
    EXPECT_EQ(keyed.Table->RowCount(), 4);
}

TEST(DataTable, KeyChangeMovesTheRowAndAFailedOneIsCancelled)
{
    TKeyed keyed;
    for (int id : {1, 2, 3})
        AddValues(keyed.Table, {id, "x"});
    TDovDataColumn *id = keyed.Table->Columns()->Items(0);
    // Row 0 holds ID 1. As 5 it belongs behind 3, so the order becomes 2, 3, 5 and row 0 is now
    // the one with ID 2.
    keyed.Table->Row(0)->SetValue(id, 5);
    EXPECT_EQ(ColumnTexts(keyed.Table, 0), QStringList({"2", "3", "5"}));
    EXPECT_EQ(RaisedMessage([&] { keyed.Table->Row(0)->SetValue(id, 3); }),
              "Primary key violation in table \"T\"");
    EXPECT_EQ(ColumnTexts(keyed.Table, 0), QStringList({"2", "3", "5"}));
    // SetValue outside BeginEdit runs an edit of its own. If the failure left it open, the next
    // BeginEdit would raise "Row is already being edited".
    EXPECT_FALSE(keyed.Table->Row(0)->State().testFlag(drsEditing));
}

TEST(DataTable, RequiredColumns)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"N", ddtInteger}, {"S", ddtString}});
    table->Columns()->Items(1)->SetRequired(true);
    container.SetActive(true);
    // New rows start with an empty required text.
    TDovDataRow *row = table->AddRow();
    EXPECT_EQ(row->GetValue(table->Columns()->Items(1)).ToString(), "");
    EXPECT_EQ(RaisedMessage([&] { row->SetValue(table->Columns()->Items(1), Null()); }),
              "Column S is required and must be assigned a value");
    // The refused null leaves the empty text in place, so the column still has a value.
    EXPECT_TRUE(row->HasValue(table->Columns()->Items(1)));
}

TEST(DataTable, DeleteAndUndelete)
{
    TKeyed keyed;
    for (int id : {1, 2, 3})
        AddValues(keyed.Table, {id, "x"});
    TDovDataRow *row = keyed.Table->Row(0);
    keyed.Table->DeleteRow(row);
    EXPECT_EQ(keyed.Table->RowCount(), 2);
    // A deleted row leaves the count but stays in the list behind the live rows. That keeps the
    // pointer usable for UndeleteRow, which puts the row back at its place by key.
    EXPECT_EQ(keyed.Table->Rows().last(), row);
    keyed.Table->UndeleteRow(row);
    EXPECT_EQ(ColumnTexts(keyed.Table, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(RaisedMessage([&] { keyed.Table->MoveRow(7, 0); }), "Invalid row index: 7");
}

TEST(DataTable, NamesAndMessages)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}});
    AddTable(container, "U", {});
    EXPECT_EQ(RaisedMessage([&] { table->SetName(" "); }), "Table name should not be empty");
    // Names of tables and columns are compared without regard to case, so "u" collides with "U"
    // and "a" with "A". A name of blanks counts as empty.
    EXPECT_EQ(RaisedMessage([&] { table->SetName("u"); }), "Duplicate table name: u");
    EXPECT_EQ(RaisedMessage([&] { table->Columns()->Add("a", ddtInteger); }),
              "Duplicate column name: a");
    container.SetActive(true);
    EXPECT_EQ(RaisedMessage([&] { table->Columns()->Items(0)->SetDataType(ddtFloat); }),
              "Unable to perform this operation on an active data table");
    EXPECT_EQ(RaisedMessage([&] { table->Columns()->ColumnByName("B"); }),
              "Column B not found in table T");
    EXPECT_EQ(table->Columns()->Items(0)->GetDataLength(), 4);
    TDovDataColumn *text = AddTable(container, "V", {{"S", ddtString}})->Columns()->Items(0);
    // A string column made without a length gets 20; the integer above has its storage size, 4.
    EXPECT_EQ(text->GetDataLength(), 20);
    // A type name starting with an arrow makes the column a reference, and the name is kept whole
    // to be read back.
    text->SetDataTypeName("->REL");
    EXPECT_EQ(text->GetDataType(), ddtReference);
    EXPECT_EQ(text->GetDataTypeName(), "->REL");
}

TEST(DataRow, ValuesAndEditCycle)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(
        container, "T", {{"D", ddtDate}, {"S", ddtSmallInt}, {"G", ddtGuid}, {"N", ddtString}});
    container.SetActive(true);
    TDovDataRow *row = table->AddRow();
    TDovDataColumn *date = table->Columns()->Items(0);
    TDovDataColumn *small = table->Columns()->Items(1);
    // A date column keeps the day and drops the time: 45000.75 is stored as 45000.
    row->SetValue(date, TVariant::FromDate(45000.75));
    EXPECT_EQ(row->GetValue(date).ToDate(), 45000.0);
    EXPECT_TRUE(row->State().testFlag(drsModified));
    // A 16-bit value out of range is refused, not cut.
    EXPECT_THROW(row->SetValue(small, 70000), EVariantError);
    EXPECT_FALSE(row->HasValue(small));
    EXPECT_TRUE(VarIsNull(row->GetValue(table->Columns()->Items(2))));
    // A null GUID can be read as a variant, but no variant can be assigned to a GUID column.
    EXPECT_EQ(RaisedMessage([&] { row->SetValue(table->Columns()->Items(2), 1); }),
              "Unable to assign column value as variant. Table: T; Column: G");
    EXPECT_EQ(RaisedMessage([&] { row->SetValues({}, 1); }),
              "Empty column array cannot be used to assign values to");
    row->BeginEdit();
    // Edits do not nest. A second BeginEdit raises and leaves the first one open, so the value set
    // next can still be cancelled.
    EXPECT_EQ(RaisedMessage([&] { row->BeginEdit(); }), "Row is already being edited");
    row->SetValue(small, 5);
    row->CancelEdit();
    EXPECT_FALSE(row->HasValue(small));
    // CancelEdit has ended the edit, so there is nothing left to finish.
    EXPECT_EQ(RaisedMessage([&] { row->EndEdit(); }), "Row is not in editing state");
}

TEST(DataRow, GuidValuesDoNotCastToVariants)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"G", ddtGuid}});
    TDovDataRow *row = table->AddRow();
    const QUuid guid = QUuid::createUuid();
    // GUIDs go in by address through the raw setter. Reading one back as a variant raises, unlike
    // a null GUID, which reads as null.
    row->SetValueRaw(table->Columns()->Items(0), &guid);
    EXPECT_EQ(RaisedMessage([&] { row->GetValue(table->Columns()->Items(0)); }),
              "Unable to cast column value to variant. Table: T; Column: G");
}

TEST(DataRow, CancelEditOfARowWithoutRecordLeavesItWithout)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}});
    // CreateRow gives a row without a record, where NewRow gives one that can hold values at once.
    // The pointer is released only after AddRow returns, so a raise there would still free the
    // row.
    std::unique_ptr<TDovDataRow> bare(table->CreateRow());
    table->AddRow(bare.get());
    TDovDataRow *row = bare.release();
    EXPECT_FALSE(row->HasData());
    row->BeginEdit();
    row->SetValue(table->Columns()->Items(0), 1);
    // The value written during the edit gave the row a record. Cancelling has to take that away
    // again, not just empty it.
    row->CancelEdit();
    EXPECT_FALSE(row->HasData());
}

TEST(DataRow, UnattachedRowsTakeValuesWithoutChecks)
{
    TKeyed keyed;
    AddValues(keyed.Table, {1, "a"});
    std::unique_ptr<TDovDataRow> row(keyed.Table->NewRow());
    // ID 1 is already in the table, but a loose row is not checked for it, and no state such as
    // drsModified is set. The key check waits for AddRow.
    row->SetValue(keyed.Table->Columns()->Items(0), 1);
    EXPECT_EQ(row->GetValue(keyed.Table->Columns()->Items(0)).ToInteger(), 1);
    EXPECT_EQ(row->State(), TDovDataRowStates());
}

TEST(CompareValues, TextsCompareAsTheRuntimeDoes)
{
    // Short Latin-1 texts lie in their value, longer ones and others in the
    // text store (one byte a character, or UTF-16).
    const QStringList texts = {
        "",          "a",          "A",   "ab", "aB", "Ab",   "b",          "B",        "äb",
        "Äb",        "ab ",        "a b", "z",  "Z",  "ß",    "SS",         "é",        "E",
        "ÿ",         "[",          "_",   "1",  "10", "9",    "abcdefgh",   "ABCDEFGH", "abcdefgh ",
        "abcdefgha", "äbcdefghij", "Ωa",  "ωb", "ωB", "abcΩ", "Ωabcdefghij"};
    // The runtime functions promise only the sign of their result, while CompareValues gives -1, 0
    // or 1, so both are brought to the same form.
    auto sign = [](int Value) { return Value < 0 ? -1 : (Value > 0 ? 1 : 0); };
    for (const QString &a : texts) {
        const TStoredText storedA(a);
        // Each text meets every text, itself included and in both orders, so all pairs of storage
        // forms are compared.
        for (const QString &b : texts) {
            const TStoredText storedB(b);
            EXPECT_EQ(CompareValues(storedA.Value(), storedB.Value(), ddtString, {}),
                      sign(AnsiCompareStr(a, b)))
                << a.toStdString() << " " << b.toStdString();
            EXPECT_EQ(CompareValues(storedA.Value(), storedB.Value(), ddtString, coCaseInsensitive),
                      sign(AnsiCompareText(a, b)))
                << a.toStdString() << " " << b.toStdString();
        }
    }
}

TEST(DataTable, RowsHeldAcrossALayoutChangeHoldNoValues)
{
    // Columns appended, or reordered with new types: a row made and not added
    // before the change outlives the layout it was made with.
    const struct
    {
        const char *Name;
        std::function<void(TDovDataColumns *)> Change;
    } changes[] = {
        {"appended", [](TDovDataColumns *Columns) { Columns->Add("N", ddtLargeInt); }},
        {"retyped",
         [](TDovDataColumns *Columns) {
             // Deleting the column takes it out of the list, which frees the name S for the new
             // one. N now lies first, where the held row has its text.
             delete Columns->Items(0);
             Columns->Add("N", ddtLargeInt);
             Columns->Add("S", ddtString);
         }},
    };
    for (const auto &change : changes) {
        TDovDataContainer container;
        TDovDataTable *table = AddTable(container, "T", {{"S", ddtString}});
        AddValues(table, {"kept"});
        std::unique_ptr<TDovDataRow> held(table->NewRow());
        // The text is long enough to lie in the text store, so the row refers to memory outside
        // its own record.
        held->SetValue(table->Columns()->Items(0), TVariant(QStringLiteral("a text of the row")));
        change.Change(table->Columns());
        container.SetActive(true);
        TDovDataColumn *number = table->Columns()->FindColumn("N");
        TDovDataColumn *text = table->Columns()->FindColumn("S");
        AddValues(table, {7});
        // Read with the new layout, the old record would give a text where a number is expected.
        // The row therefore reports no data and reads as null.
        EXPECT_FALSE(held->HasData()) << change.Name;
        EXPECT_TRUE(VarIsNull(held->GetValue(text))) << change.Name;
        const QString message =
            "The row was made before the columns of table T changed and holds no values";
        EXPECT_EQ(RaisedMessage([&] { held->SetValue(number, 7); }), message) << change.Name;
        // The add is refused as well, so the unique_ptr keeps the row.
        EXPECT_EQ(RaisedMessage([&] { table->AddRow(held.get()); }), message) << change.Name;
        // Freeing the row must not go by the new layout either. The rows added afterwards reuse
        // memory and would show any damage.
        held.reset();
        for (int i = 0; i < 100; ++i)
            AddValues(table, {QString::number(i), i});
        // 101 is the row with 7 and the hundred from the loop. "kept" is gone, as the container
        // does not have persistent data switched on.
        EXPECT_EQ(table->RowCount(), 101) << change.Name;
    }
}

TEST(DataTable, AColumnAddedToAnOpenTableTakesNoValuesUntilReopened)
{
    // Without a container nothing closes the table; the new column can be
    // neither named nor typed while it is open.
    TDovDataTable table;
    table.SetName("T");
    table.Columns()->Add("A", ddtInteger);
    TDovDataRow *row = AddValues(&table, {1});
    TDovDataColumn *added = table.Columns()->Add();
    const qint32 value = 2;
    // The new column has no name yet, which leaves two blanks after "Column" in the message.
    EXPECT_EQ(RaisedMessage([&] { row->SetValueRaw(added, &value); }),
              "Column  was added to table T after it was opened and takes values once it is "
              "reopened");
    // The open rows have no room for the new column, so reading it gives null and not memory past
    // the record.
    EXPECT_TRUE(VarIsNull(row->GetValue(table.Columns()->Items(1))));
    EXPECT_EQ(row->GetValue(table.Columns()->Items(0)).ToInteger(), 1);
    // The refused value leaves no trace: the row is neither being edited nor marked modified.
    EXPECT_EQ(row->State(), TDovDataRowStates(drsAttached | drsInserted));
}

TEST(DataRow, TextsOfEveryKindSurviveEditsAndTransactions)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"ID", ddtInteger}, {"S", ddtWideString}});
    TDovDataColumn *text = table->Columns()->Items(1);
    const QString first = QString::fromUtf8("first \xce\xa9 text of the row");
    // One text with a character beyond Latin-1 and one of 5000 characters; "short" below adds a
    // third form. Each change swaps one form for another, and the old text has to outlive the swap
    // for as long as it can be asked for.
    const QString second = QString(5000, u'y');
    // Loaded, not inserted: the row keeps its original values.
    table->BeginUpdate();
    TDovDataRow *row = AddValues(table, {1, first});
    table->EndUpdate();
    row->BeginEdit();
    row->SetValue(text, second);
    row->CancelEdit();
    EXPECT_EQ(row->GetValue(text).ToString(), first);
    container.StartTransaction();
    row->SetValue(text, "short");
    row->SetValue(text, second);
    // Two values were written in the transaction, but the original is still the loaded text and
    // not "short".
    EXPECT_EQ(row->GetOriginalValue(text).ToString(), first);
    // Goes back to the value from before the transaction, past both writes, and the original stays
    // available for the change that follows.
    container.Rollback();
    EXPECT_EQ(row->GetValue(text).ToString(), first);
    row->SetValue(text, second);
    EXPECT_EQ(row->GetValue(text).ToString(), second);
    EXPECT_EQ(row->GetOriginalValue(text).ToString(), first);
}

// Rows added in the order they were made, across many chunks of memory of
// every size, keep their order and positions through every kind of change to
// that order.
TEST(DataTable, RowOrderHoldsThroughInsertsMovesAndDeletes)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"N", ddtInteger}});
    const int count = 30000;
    // The rows are loaded inside one update, so they are not handled as single user inserts.
    table->BeginUpdate();
    for (int i = 0; i < count; ++i)
        AddValues(table, {TVariant(i)});
    table->EndUpdate();
    const auto expectOrder = [table](const QList<int> &Expected) {
        // ASSERT here leaves only the lambda, so the steps after a failed check still run.
        ASSERT_EQ(table->RowCount(), Expected.size());
        for (int i = 0; i < Expected.size(); ++i) {
            TDovDataRow *row = table->Row(i);
            ASSERT_EQ(row->GetValue(table->Columns()->Items(0)).ToInteger(), Expected.at(i)) << i;
            // Row(i) finds a row by its position; Index() goes the other way. It is sampled at
            // every 97th row and at the last two.
            if (i % 97 == 0 || i + 3 > Expected.size()) {
                ASSERT_EQ(row->Index(), i);
            }
        }
    };
    QList<int> expected;
    for (int i = 0; i < count; ++i)
        expected.append(i);
    expectOrder(expected);
    EXPECT_EQ(table->Rows().indexOf(table->Row(24321)), 24321);
    // A sorted view takes the rows chunk by chunk.
    TDovRowSet sorted(table);
    sorted.SetOrderBy({{table->Columns()->Items(0), coDescending}});
    sorted.SetActive(true);
    ASSERT_EQ(sorted.GetRowCount(), count);
    // Descending order turns the table round: the first row of the view is the last of the table.
    EXPECT_EQ(sorted.GetRow(0), table->Row(count - 1));
    EXPECT_EQ(sorted.GetRow(count - 1), table->Row(0));
    sorted.SetActive(false);
    // A filtered view walks the rows chunk by chunk.
    TDovRowSet filtered(table);
    filtered.OnFilterRow = [table](TDovDataRow *Row, bool &Accept) {
        // Accepts 999, 1999 and so on, one row in each thousand, which makes 30. Row i of the view
        // is then table row i * 1000 + 999.
        Accept = Row->GetValue(table->Columns()->Items(0)).ToInteger() % 1000 == 999;
    };
    filtered.SetFiltered(true);
    filtered.SetActive(true);
    ASSERT_EQ(filtered.GetRowCount(), count / 1000);
    for (int i = 0; i < filtered.GetRowCount(); ++i)
        EXPECT_EQ(filtered.GetRow(i), table->Row(i * 1000 + 999)) << i;
    filtered.SetActive(false);

    // A row made before the last one was added goes after it.
    std::unique_ptr<TDovDataRow> early(table->CreateRow());
    AddValues(table, {TVariant(count)});
    early->SetValue(table->Columns()->Items(0), TVariant(count + 1));
    table->AddRow(early.release());
    expected << count << count + 1;
    expectOrder(expected);

    // Both calls take the old position and the new one: the row at 10 goes to the front and the
    // first ten move back by one.
    table->MoveRow(10, 0);
    expected.move(10, 0);
    // Without a primary key a row goes to the end whatever its value, so -1 comes last.
    AddValues(table, {TVariant(-1)});
    expected.append(-1);
    std::unique_ptr<TDovDataRow> inserted(table->NewRow());
    inserted->SetValue(table->Columns()->Items(0), TVariant(42));
    table->AddRow(inserted.release(), 3);
    expected.insert(3, 42);
    expectOrder(expected);
    // The later rows close up by one, while the deleted row is still counted apart from the live
    // ones.
    table->Row(100)->Delete();
    expected.removeAt(100);
    expectOrder(expected);
    EXPECT_EQ(table->DeletedCount(), 1);

    table->Clear();
    EXPECT_EQ(table->RowCount(), 0);
    // After Clear, positions have to start at 0 again; anything left from the 30000 rows would
    // show here.
    AddValues(table, {TVariant(7)});
    AddValues(table, {TVariant(8)});
    expectOrder({7, 8});
}
