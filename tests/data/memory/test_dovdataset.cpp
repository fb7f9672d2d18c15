/*
 * Tests TDovDataSet over two sources: result packets loaded into a dataset without a container,
 * and tables of a container that the dataset is pointed to by name. Packet builds the first kind,
 * TPeople the second. The tests browse, order, filter, locate and edit through fields and check
 * that a failed step leaves a usable state. Column runs through the whole dataset and leaves the
 * cursor at the end, so a test that needs a position has to set it afterwards.
 */
#include "data/memory/datacontainer.h"
#include "data/memory/dovdataset.h"
#include "data/memory/rowset.h"
#include "memorytestsupport.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using DB::TFieldType;

namespace {

// A packet [column, row] with the header rows and the records given.
TVariant Packet(const QStringList &Names, const QList<TFieldType> &Types,
                const QList<QList<TVariant>> &Records, int ColumnHigh)
{
    // ColumnHigh is an upper bound and not a count: two columns need 1. Rows 0 to 2 hold name,
    // type and size, so two records give rows 0 to 4, with record r in row 3 + r.
    TVariant packet = VarArrayCreate({0, ColumnHigh, 0, 2 + int(Records.size())}, varVariant);
    for (int c = 0; c < Names.size(); ++c) {
        packet.PutElement({c, 0}, TVariant(Names.at(c)));
        packet.PutElement({c, 1}, TVariant(int(Types.at(c))));
        // Only ftString gets a size. A wide string is sent with 0 and still has to load its text.
        packet.PutElement({c, 2}, TVariant(Types.at(c) == TFieldType::ftString ? 20 : 0));
        for (int r = 0; r < Records.size(); ++r)
            packet.PutElement({c, 3 + r}, Records.at(r).at(c));
    }
    return packet;
}

QStringList Column(TDataSet &DataSet, const QString &Name)
{
    QStringList values;
    // Goes through the dataset as a user would, so filter, order and master apply. A null comes
    // out as an empty text.
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
        values << DataSet.FieldByName(Name)->AsString();
    return values;
}

// A dataset over a table PEOPLE (ID key, NAME, AMOUNT) of its own container.
struct TPeople
{
    // The container is declared before the dataset that uses it and so is destroyed after it.
    TDovDataContainer Container;
    TDovDataTable *Table;
    TDovDataSet DataSet;

    // NameLength, when given, is the length of the NAME column.
    explicit TPeople(int NameLength = 0)
    {
        Table = AddTable(Container, "PEOPLE",
                         {{"ID", ddtInteger}, {"NAME", ddtString}, {"AMOUNT", ddtFloat}});
        Table->Columns()->Items(0)->SetPrimaryKey(true);
        if (NameLength > 0)
            Table->Columns()->Items(1)->SetDataLength(quint16(NameLength));
        // Loaded rows, as from a query: not marked inserted.
        Table->BeginUpdate();
        // Added as 3, 1, 2, so a test sees key order only if the table sorts. The amounts are
        // chosen so that > 500 leaves Abe and Cid.
        AddValues(Table, {3, "Cid", 700.0});
        AddValues(Table, {1, "Ann", 100.0});
        AddValues(Table, {2, "Abe", 900.0});
        Table->EndUpdate();
        DataSet.SetDataContainer(&Container);
        DataSet.SetDataTableName("PEOPLE");
    }
};

} // namespace

TEST(DovDataSetPacket, ReadsEveryColumnUpToTheHighBound)
{
    // Names A and B in columns 0 and 1: with high bound 1 both are real columns.
    const QList<QList<TVariant>> records = {{1, "x"}, {2, "y"}};
    TDovDataSet dataSet;
    dataSet.LoadResultPacket(
        Packet({"A", "B"}, {TFieldType::ftInteger, TFieldType::ftString}, records, 1), true);
    ASSERT_EQ(dataSet.FieldCount(), 2);
    // Loading ends on the first record, not on the last one added.
    EXPECT_EQ(dataSet.RecNo(), 1);
    EXPECT_EQ(Column(dataSet, "A"), QStringList({"1", "2"}));
    EXPECT_EQ(Column(dataSet, "B"), QStringList({"x", "y"}));
    EXPECT_EQ(dataSet.RecordCount(), 2);
}

TEST(DovDataSetPacket, HeaderRowsOnlyOpenAnEmptyDataset)
{
    TDovDataSet dataSet;
    // Without records the packet has just its three header rows. That is a valid empty result, so
    // the dataset opens.
    dataSet.LoadResultPacket(Packet({"A"}, {TFieldType::ftInteger}, {}, 0), true);
    EXPECT_TRUE(dataSet.GetActive());
    EXPECT_TRUE(dataSet.IsEmpty());
    EXPECT_EQ(dataSet.RecordCount(), 0);
}

TEST(DovDataSetPacket, DuplicateNamesAndWideTextsLoad)
{
    TDovDataSet dataSet;
    dataSet.LoadResultPacket(
        Packet({"ID", "ID", "W"},
               {TFieldType::ftInteger, TFieldType::ftInteger, TFieldType::ftWideString},
               {{1, 2, "ü"}}, 2),
        true);
    // Two fields are called ID, so they are told apart by position.
    EXPECT_EQ(dataSet.Fields(0)->AsInteger(), 1);
    EXPECT_EQ(dataSet.Fields(1)->AsInteger(), 2);
    EXPECT_EQ(dataSet.Fields(2)->AsString(), "ü");
}

// Exact numbers keep every digit: BCD as the text they arrive in, currency
// to its last decimal; they order and are found as numbers.
TEST(DovDataSetPacket, ExactNumbersKeepEveryDigit)
{
    // 18 digits here and 30 in the next value; a double keeps about 16.
    const QString big = QStringLiteral("12345678901234.5678");
    const QString wide = QStringLiteral("-99999999999999999999.0000000001");
    // Currency is a 64-bit integer counting ten-thousandths, so the largest one reads
    // 922337203685477.5807.
    const qint64 largestCurrency = std::numeric_limits<qint64>::max();
    TDovDataSet dataSet;
    dataSet.LoadResultPacket(
        Packet({"N", "F", "C"}, {TFieldType::ftBCD, TFieldType::ftFMTBcd, TFieldType::ftCurrency},
               {{TVariant(big), TVariant(wide), TVariant::FromCurrencyScaled(largestCurrency)},
                {TVariant(QStringLiteral("100.00")), TVariant(2.5),
                 TVariant(QStringLiteral("-0.0001"))},
                {TVariant(QStringLiteral("9.5")), Null(), TVariant(7)}},
               2),
        true);
    TField *n = dataSet.FieldByName("N");
    TField *f = dataSet.FieldByName("F");
    TField *c = dataSet.FieldByName("C");
    EXPECT_EQ(n->DataType(), TFieldType::ftBCD);
    EXPECT_EQ(c->DataType(), TFieldType::ftCurrency);
    EXPECT_EQ(n->AsString(), big);
    EXPECT_EQ(n->Value(), TVariant(big));
    EXPECT_EQ(f->AsString(), wide);
    EXPECT_EQ(c->AsString(), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(VarType(c->Value()), varCurrency);
    EXPECT_EQ(c->Value().ToCurrencyScaled(), largestCurrency);
    EXPECT_EQ(Column(dataSet, "F"), QStringList({wide, "2.5", ""}));
    EXPECT_EQ(Column(dataSet, "C"), QStringList({"922337203685477.5807", "-0.0001", "7"}));

    dataSet.SetOrderBy("N");
    // As texts "100.00" would come before "9.5"; the order shows they are compared as numbers.
    EXPECT_EQ(Column(dataSet, "N"), QStringList({"9.5", "100.00", big}));
    // For the same reason the integer 100 finds the record whose text is "100.00".
    EXPECT_TRUE(dataSet.Locate("N", TVariant(100)));
    EXPECT_EQ(c->AsString(), QStringLiteral("-0.0001"));
    EXPECT_TRUE(dataSet.Locate("C", TVariant::FromCurrencyScaled(largestCurrency)));
    EXPECT_EQ(n->AsString(), big);
    // What is no number, or lies beyond currency, is refused.
    dataSet.Edit();
    // A decimal comma is no number here, and 1E20 is far above the largest currency value, about
    // 9.2E14.
    EXPECT_THROW(n->SetAsString(QStringLiteral("12,5")), Exception);
    EXPECT_THROW(c->SetAsString(QStringLiteral("1E20")), Exception);
    dataSet.Cancel();
    EXPECT_EQ(n->AsString(), big);
}

TEST(DovDataSetPacket, BadPacketsRaiseClearErrors)
{
    TDovDataSet dataSet;
    EXPECT_THROW(dataSet.LoadResultPacket(TVariant(5), true), EDatabaseError);
    // An array with rows 0 and 1 only: the third header row, the sizes, is missing.
    EXPECT_THROW(dataSet.LoadResultPacket(VarArrayCreate({0, 1, 0, 1}, varVariant), true),
                 EDatabaseError);
    // A value that does not fit its field: the rows loaded so far stay.
    TDovDataSet loaded;
    EXPECT_THROW(loaded.LoadResultPacket(
                     Packet({"N"}, {TFieldType::ftInteger}, {{1}, {"not a number"}}, 0), true),
                 Exception);
    // The second record fails while it is being filled. The half-made record has to be dropped, so
    // that the dataset browses the one record that was stored.
    EXPECT_EQ(loaded.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(loaded.RecordCount(), 1);
}

TEST(DovDataSet, BrowsesTheTableInKeyOrder)
{
    TPeople people;
    people.DataSet.Open();
    EXPECT_EQ(Column(people.DataSet, "NAME"), QStringList({"Ann", "Abe", "Cid"}));
    people.DataSet.Last();
    EXPECT_EQ(people.DataSet.RecNo(), 3);
    people.DataSet.Prior();
    EXPECT_EQ(people.DataSet.FieldByName("ID")->AsInteger(), 2);
    const QByteArray mark = people.DataSet.GetBookmark();
    people.DataSet.First();
    // The bookmark leads back to the record with ID 2 after the cursor has moved away.
    people.DataSet.GotoBookmark(mark);
    EXPECT_EQ(people.DataSet.FieldByName("ID")->AsInteger(), 2);
}

TEST(DovDataSet, OrderByAndUnknownColumn)
{
    TPeople people;
    people.DataSet.SetOrderBy("NAME");
    people.DataSet.Open();
    EXPECT_EQ(Column(people.DataSet, "NAME"), QStringList({"Abe", "Ann", "Cid"}));
    // On an open dataset the order is looked up in the table at once, so an unknown column raises
    // from the setter.
    EXPECT_EQ(RaisedMessage([&] { people.DataSet.SetOrderBy("NOPE"); }),
              "Column NOPE not found in table PEOPLE");
}

TEST(DovDataSet, FilterExpressionAndItsErrors)
{
    TPeople people;
    people.DataSet.Open();
    // The star stands for any run of characters. Ann and Abe match the name, but Ann has 100, so
    // Abe remains.
    people.DataSet.SetFilter("NAME LIKE 'A*' AND AMOUNT > 500");
    people.DataSet.SetFiltered(true);
    EXPECT_EQ(Column(people.DataSet, "NAME"), QStringList({"Abe"}));
    people.DataSet.SetFiltered(false);
    EXPECT_EQ(people.DataSet.RecordCount(), 3);

    // A syntax error raises when the filter is switched on.
    people.DataSet.SetFilter("NAME =");
    EXPECT_THROW(people.DataSet.SetFiltered(true), Exception);
    EXPECT_FALSE(people.DataSet.Filtered());

    // An unknown field is reported, and the view is left unfiltered.
    people.DataSet.SetFilter("NOPE = 1");
    EXPECT_EQ(RaisedMessage([&] { people.DataSet.SetFiltered(true); }), "Field 'NOPE' not found");
    // The switch must not stay on after the error, or the dataset would claim a filter that is not
    // applied.
    EXPECT_FALSE(people.DataSet.Filtered());
    EXPECT_EQ(people.DataSet.RecordCount(), 3);
}

TEST(DovDataSet, OpensWithItsFilterAlreadyOn)
{
    TPeople people;
    // While the dataset is closed the filter is only kept. It takes effect on opening, which is
    // also when a wrong field name comes out.
    people.DataSet.SetFilter("NAME LIKE 'A*' AND AMOUNT > 500");
    people.DataSet.SetFiltered(true);
    people.DataSet.Open();
    EXPECT_EQ(Column(people.DataSet, "NAME"), QStringList({"Abe"}));
    EXPECT_EQ(people.DataSet.RecordCount(), 1);

    // An unknown field raises on opening and leaves the dataset closed.
    people.DataSet.Close();
    people.DataSet.SetFilter("NOPE = 1");
    EXPECT_EQ(RaisedMessage([&] { people.DataSet.Open(); }), "Field 'NOPE' not found");
    EXPECT_FALSE(people.DataSet.GetActive());
}

TEST(DovDataSet, FilterLikeSeesTextsAsTheirFieldsShowThem)
{
    // Names longer than their column: their fields show them cut.
    TPeople people(2);
    people.DataSet.Open();
    // With a length of 2 the fields show An, Ab and Ci. So 'Ab' finds ID 2 although the name was
    // given as Abe, 'Abe' finds none, and 'A_' finds 1 and 2. The number 3 is compared by its
    // text.
    const struct
    {
        const char *Filter;
        QStringList Ids;
    } cases[] = {
        {"NAME LIKE 'Ab'", {"2"}},      {"NAME LIKE 'Abe'", {}},
        {"NAME LIKE 'A_'", {"1", "2"}}, {"NAME LIKE NAME", {"1", "2", "3"}},
        {"ID LIKE '3'", {"3"}},
    };
    for (const auto &item : cases) {
        people.DataSet.SetFilter(item.Filter);
        people.DataSet.SetFiltered(true);
        EXPECT_EQ(Column(people.DataSet, "ID"), item.Ids) << item.Filter;
        people.DataSet.SetFiltered(false);
    }
}

// Texts kept in every form a row keeps them (short ASCII ones packed, short
// Latin-1 ones, long ones and UTF-16 ones in the store) match a LIKE whose
// pattern is another text field of the same row.
TEST(DovDataSet, FilterLikeBetweenTwoTextFields)
{
    TDovDataContainer container;
    TDovDataTable *table =
        AddTable(container, "T", {{"ID", ddtInteger}, {"TEXT", ddtString}, {"PATTERN", ddtString}});
    const QString latin1 = QString::fromUtf8("\xc3\xa9t\xc3\xa9");
    const QString wide = QString::fromUtf8("\xce\xa9mega text");
    AddValues(table, {1, "abc", "a*"});
    // The one row whose pattern does not fit its text, so ID 2 is missing from the result.
    AddValues(table, {2, "abc", "b*"});
    AddValues(table, {3, "long text in store", "*store"});
    AddValues(table, {4, latin1, QString::fromUtf8("\xc3\xa9*")});
    AddValues(table, {5, wide, QString::fromUtf8("\xce\xa9*")});
    AddValues(table, {6, "ninechars", "*chars"});
    TDovDataSet dataSet;
    dataSet.SetDataContainer(&container);
    dataSet.SetDataTableName("T");
    dataSet.Open();
    // The pattern comes from the row and not from a literal, so it changes with each record
    // tested.
    dataSet.SetFilter("TEXT LIKE PATTERN");
    dataSet.SetFiltered(true);
    EXPECT_EQ(Column(dataSet, "ID"), QStringList({"1", "3", "4", "5", "6"}));
    // The texts are read back as well, since matching must not change what the fields show.
    EXPECT_EQ(Column(dataSet, "TEXT"),
              QStringList({"abc", "long text in store", latin1, wide, "ninechars"}));
}

TEST(DovDataSet, FilterEventAndFindFirst)
{
    TPeople people;
    people.DataSet.Open();
    people.DataSet.Next();
    EXPECT_TRUE(people.DataSet.FindFirst()); // no event: success, no move
    EXPECT_EQ(people.DataSet.RecNo(), 2);
    // The find methods ask this event although Filtered is off. While it runs, the fields show the
    // record being tested.
    people.DataSet.OnFilterRecord = [](TDataSet *DataSet, bool &Accept) {
        Accept = DataSet->FieldByName("AMOUNT")->AsFloat() > 500;
    };
    EXPECT_TRUE(people.DataSet.FindFirst());
    EXPECT_EQ(people.DataSet.FieldByName("NAME")->AsString(), "Abe");
    EXPECT_TRUE(people.DataSet.FindNext());
    EXPECT_EQ(people.DataSet.FieldByName("NAME")->AsString(), "Cid");
    // Abe and Cid are the only ones above 500, so the third search fails.
    EXPECT_FALSE(people.DataSet.FindNext());
}

TEST(DovDataSet, EditInsertPostCancelDelete)
{
    TPeople people;
    people.DataSet.Open();
    // Writing a field while browsing starts an edit.
    people.DataSet.FieldByName("NAME")->SetAsString("Anna");
    EXPECT_EQ(people.DataSet.State(), TDataSetState::dsEdit);
    // Until the post, the old value is still the one in the table.
    EXPECT_EQ(people.DataSet.FieldByName("NAME")->OldValue().ToString(), "Ann");
    people.DataSet.Post();
    // The dataset keeps no copy of its own: the post has changed the row in the container's table.
    EXPECT_EQ(people.Table->Row(0)->GetValue(people.Table->Columns()->Items(1)).ToString(), "Anna");

    // A duplicate key keeps the dataset in insert state.
    people.DataSet.Append();
    people.DataSet.FieldByName("ID")->SetAsInteger(2);
    EXPECT_EQ(RaisedMessage([&] { people.DataSet.Post(); }),
              "Primary key violation in table \"PEOPLE\"");
    // Staying in insert state keeps what was typed. The key can be corrected and posted again, as
    // the next lines do.
    EXPECT_EQ(people.DataSet.State(), TDataSetState::dsInsert);
    people.DataSet.FieldByName("ID")->SetAsInteger(0);
    people.DataSet.Post();
    // Key 0 sorts before all others, so the new record becomes the first and the cursor goes with
    // it.
    EXPECT_EQ(people.DataSet.RecNo(), 1);
    EXPECT_EQ(people.DataSet.RecordCount(), 4);

    people.DataSet.Edit();
    people.DataSet.FieldByName("NAME")->SetAsString("zz");
    people.DataSet.Cancel();
    // NAME was never set in this record, so cancelling brings back null and not an empty text.
    EXPECT_TRUE(people.DataSet.FieldByName("NAME")->IsNull());

    people.DataSet.Delete();
    EXPECT_EQ(people.DataSet.RecordCount(), 3);
    // The record with ID 0 is gone, and the one after it becomes current.
    EXPECT_EQ(people.DataSet.FieldByName("ID")->AsInteger(), 1);
}

TEST(DovDataSet, RequiredTextStartsEmptyNotNull)
{
    TPeople people;
    // Set before opening, so the new record already sees the column as required. Unlike the NAME
    // left null in the test above, it starts as an empty text that can be posted.
    people.Table->Columns()->Items(1)->SetRequired(true);
    people.DataSet.Open();
    people.DataSet.Insert();
    EXPECT_FALSE(people.DataSet.FieldByName("NAME")->IsNull());
    EXPECT_EQ(people.DataSet.FieldByName("NAME")->AsString(), "");
    people.DataSet.Cancel();
}

TEST(DovDataSet, LocateAndLookup)
{
    TPeople people;
    people.DataSet.Open();
    // With both options "ab" only has to begin the name in any case, which fits Abe and not Ann.
    // Without them, below, the whole text must match exactly, and the failed search leaves the
    // cursor where it was.
    EXPECT_TRUE(people.DataSet.Locate("NAME", TVariant("ab"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(people.DataSet.FieldByName("ID")->AsInteger(), 2);
    EXPECT_FALSE(people.DataSet.Locate("NAME", TVariant("ab")));
    EXPECT_EQ(people.DataSet.Lookup("ID", TVariant(3), "NAME").ToString(), "Cid");
    EXPECT_EQ(people.DataSet.RecNo(), 2); // the cursor did not move
    EXPECT_TRUE(VarIsNull(people.DataSet.Lookup("ID", TVariant(9), "NAME")));

    people.DataSet.SetFilter("AMOUNT > 500");
    people.DataSet.SetFiltered(true);
    // ID 1 has an amount of 100, so the filter hides it and the lookup finds nothing. The switch
    // below lets lookups see past the filter.
    EXPECT_TRUE(VarIsNull(people.DataSet.Lookup("ID", TVariant(1), "NAME")));
    people.DataSet.SetIgnoreFilteringForLookup(true);
    EXPECT_EQ(people.DataSet.Lookup("ID", TVariant(1), "NAME").ToString(), "Ann");
}

TEST(DovDataSet, FollowsAMasterDataset)
{
    TDovDataContainer container;
    TDovDataTable *orders = AddTable(container, "ORDERS", {{"ID", ddtInteger}});
    TDovDataTable *lines =
        AddTable(container, "LINES", {{"ORDER_ID", ddtInteger}, {"ITEM", ddtString}});
    AddValues(orders, {1});
    AddValues(orders, {2});
    // The lines are mixed, so the detail has to pick its rows by value and not by their place.
    AddValues(lines, {2, "b1"});
    AddValues(lines, {1, "a1"});
    AddValues(lines, {2, "b2"});
    TDovDataSet master;
    master.SetDataContainer(&container);
    master.SetDataTableName("ORDERS");
    TDovDataSet detail;
    detail.SetDataContainer(&container);
    detail.SetDataTableName("LINES");
    // The two lists belong together: ID in the master is matched with ORDER_ID in the detail.
    detail.SetMasterFields("ID");
    detail.SetDetailFields("ORDER_ID");
    detail.SetMasterSource(&master);
    master.Open();
    detail.Open();
    EXPECT_EQ(Column(detail, "ITEM"), QStringList({"a1"}));
    // Moving the master is enough; the open detail changes its rows without being reopened.
    master.Next();
    QStringList items = Column(detail, "ITEM");
    // Sorted because the order of detail rows is not part of this check.
    items.sort();
    EXPECT_EQ(items, QStringList({"b1", "b2"}));
    detail.Append();
    // A new detail record takes the key of the current master record, here 2, so it belongs to the
    // rows shown.
    EXPECT_EQ(detail.FieldByName("ORDER_ID")->AsInteger(), 2);
    detail.Cancel();
    // The detail already follows the master. The other direction would make each wait for the
    // other, so it is refused.
    EXPECT_EQ(RaisedMessage([&] { master.SetMasterSource(&detail); }), "Circular DataLink");
}

TEST(DovDataSet, BlobStreamsReadAndWrite)
{
    TDovDataSet dataSet;
    // Without a container the dataset gets its structure from the field definitions alone.
    dataSet.FieldDefs().Add("DATA", TFieldType::ftBlob);
    dataSet.Open();
    dataSet.Append();
    {
        // The block ends the life of the stream before Post, so the bytes have reached the record
        // when it is stored.
        auto stream = dataSet.CreateBlobStream(dataSet.Fields(0), QIODevice::WriteOnly);
        stream->write("abc");
    }
    dataSet.Post();
    auto reader = dataSet.CreateBlobStream(dataSet.Fields(0), QIODevice::ReadOnly);
    EXPECT_EQ(reader->readAll(), QByteArray("abc"));
    EXPECT_EQ(RaisedMessage([&] { reader->write("x"); }),
              "Unable to write into a read-only blob stream");
}

TEST(DovDataSet, TableNotFound)
{
    TDovDataContainer container;
    TDovDataSet dataSet;
    dataSet.SetDataContainer(&container);
    dataSet.SetDataTableName("NOPE");
    // The table name is looked up on opening and not when it is set, so the error appears here and
    // the dataset stays closed.
    EXPECT_EQ(RaisedMessage([&] { dataSet.Open(); }), "Table not found: NOPE");
    EXPECT_FALSE(dataSet.GetActive());
}
