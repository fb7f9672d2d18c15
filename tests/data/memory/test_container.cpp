/*
 * Checks how a container writes its tables to a stream and reads them back, how it carries rows
 * over a structure change, and which notices reach an open row set. DataOf and ReadInto put a
 * memory buffer between writing and reading, so a test can compare, cut or patch the bytes. DataOf
 * leaves the structure out, so a target needs its own tables before ReadInto; the round trip test
 * writes the structure too and reads into an empty container. The saved data tests close the
 * container, by a change or directly, and look at what activation brings back.
 */
#include "data/memory/datacontainer.h"
#include "data/memory/rowset.h"
#include "memorytestsupport.h"
#include "rtl/streams/filer.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

QByteArray DataOf(TDovDataContainer &Container)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // With the first flag false the stream carries rows but no table definitions that a reader
    // could build from.
    Container.WriteData(&buffer, false, true);
    return buffer.data();
}

void ReadInto(TDovDataContainer &Container, const QByteArray &Data)
{
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    Container.ReadData(&buffer);
}

// Records the notices that reach an open row set.
struct TNoticeLog
{
    TDovRowSet RowSet;
    QList<int> Codes;
    explicit TNoticeLog(TDovDataTable *Table) : RowSet(Table)
    {
        // The handler goes in before the row set opens, so nothing sent from then on is missed. It
        // captures this, so a log must stay where it was built: a copy would still write into the
        // first one.
        RowSet.OnNotify = [this](void *, TDovDataNotification Code) { Codes << Code; };
        RowSet.SetActive(true);
    }
};

} // namespace

TEST(ContainerStream, OneTableTwoColumnsOneRowGivesTheValueCodes)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}, {"B", ddtString}});
    AddValues(table, {1, "x"});
    // Texts are 06, a length byte and the characters, so "T" is 06 01 54. Small numbers are 02 and
    // one byte: the row value 1 is 02 01, and the type of column A is 02 04. Types go out as bare
    // numbers, so renumbering them changes this stream.
    const QByteArray expected = QByteArray::fromHex("08"     // no structure
                                                    "01"     // list of tables
                                                    "060154" // "T"
                                                    "09"     // active
                                                    "01"
                                                    "060141"
                                                    "0204"
                                                    "060142"
                                                    "0209"
                                                    "00" // columns A integer, B string
                                                    "01"
                                                    "09"
                                                    "09"
                                                    "0201"
                                                    "09"
                                                    "060178"
                                                    "00"   // one row: 1, "x"
                                                    "00"); // end of tables
    EXPECT_EQ(DataOf(container).toHex(), expected.toHex());
}

TEST(ContainerStream, AColumnOfAnotherTypeStaysNull)
{
    TDovDataContainer source;
    AddValues(AddTable(source, "T", {{"A", ddtInteger}, {"B", ddtString}}), {1, "x"});
    const QByteArray data = DataOf(source);

    TDovDataContainer target;
    // B is a string in the stream and an integer here. The reader has to step over "x" without
    // storing it, or whatever follows would be read from the wrong place.
    TDovDataTable *table = AddTable(target, "T", {{"A", ddtInteger}, {"B", ddtInteger}});
    ReadInto(target, data);
    EXPECT_TRUE(target.GetActive());
    ASSERT_EQ(table->RowCount(), 1);
    EXPECT_EQ(ColumnTexts(table, 0), QStringList({"1"}));
    EXPECT_EQ(ColumnTexts(table, 1), QStringList({"-"}));
    // Rows that come from a stream count as loaded, not as inserted by the user.
    EXPECT_FALSE(table->Row(0)->State().testFlag(drsInserted));
}

TEST(ContainerStream, StructureAndRowsRoundTrip)
{
    TDovDataContainer source;
    TDovDataTable *table = AddTable(source, "T",
                                    {{"S", ddtSmallInt},
                                     {"L", ddtLargeInt},
                                     {"B", ddtBoolean},
                                     {"F", ddtFloat},
                                     {"D", ddtDate},
                                     {"W", ddtWideString},
                                     {"M", ddtMemo},
                                     {"X", ddtBlob},
                                     {"N", ddtBCD}});
    table->Columns()->Items(0)->SetPrimaryKey(true);
    // Each value would show a loss: 1 << 40 needs more than 32 bits, "ü" is not ASCII, the blob
    // holds a byte that is no text, and the BCD has 18 digits, more than a double keeps.
    AddValues(table, {7, qint64(1) << 40, true, 1.25, TVariant::FromDate(40000), "ü", "memo",
                      TVariant::FromBytes(QByteArray("\x01\xff", 2)), "12345678901234.5678"});
    // Only the key and the boolean are set, so the other seven types also travel as null.
    AddValues(table, {8, Null(), false, Null(), Null(), Null(), Null(), Null(), Null()});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    source.WriteData(&buffer, true, true);

    TDovDataContainer target;
    // The target has no tables; T and its columns come from the structure in the stream.
    ReadInto(target, buffer.data());
    TDovDataTable *copy = target.Tables()->TableByName("T");
    ASSERT_EQ(copy->RowCount(), 2);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(ColumnTexts(copy, c), ColumnTexts(table, c)) << c;
    // Compares the variant and not just its text, which shows that the BCD comes back as text and
    // never went through a floating-point number.
    EXPECT_EQ(copy->Row(0)->GetValue(copy->Columns()->Items(8)),
              TVariant(QStringLiteral("12345678901234.5678")));
    EXPECT_TRUE(copy->Columns()->Items(0)->GetPrimaryKey());
    EXPECT_EQ(copy->Row(0)->GetValue(copy->Columns()->Items(7)).ToBytes(),
              QByteArray("\x01\xff", 2));
}

TEST(ContainerStream, DamagedDataRaisesAndKeepsCountsBalanced)
{
    TDovDataContainer source;
    AddValues(AddTable(source, "T", {{"A", ddtInteger}, {"B", ddtString}}), {1, "xyz"});
    QByteArray data = DataOf(source);
    TDovDataContainer target;
    TDovDataTable *table = AddTable(target, "T", {{"A", ddtInteger}, {"B", ddtString}});
    // Cut short.
    EXPECT_THROW(ReadInto(target, data.left(data.size() - 4)), EReadError);
    // The exception leaves the reader halfway, yet the update it began has to be closed. A count
    // left over would hold back later notices and switch off the key check, and the next two reads
    // use the same target.
    EXPECT_FALSE(target.IsUpdating());
    EXPECT_FALSE(table->IsUpdating());
    // A string length beyond the stream.
    QByteArray longString = data;
    // The search finds 06 03 "xyz", and one byte further is the length. It turns from 3 into 127,
    // more than the stream has left.
    longString[longString.indexOf(QByteArray("\x06\x03xyz", 5)) + 1] = char(0x7f);
    EXPECT_THROW(ReadInto(target, longString), EReadError);
    // A data type that does not exist.
    QByteArray badType = data;
    // The first 02 04 is the type of column A; its second byte becomes 99.
    badType[badType.indexOf(QByteArray("\x02\x04", 2)) + 1] = char(99);
    EXPECT_EQ(RaisedMessage<EReadError>([&] { ReadInto(target, badType); }).left(12),
              "Damaged data");
}

TEST(ContainerSavedData, PersistentDataKeepsRowsAcrossStructureChanges)
{
    TDovDataContainer container;
    container.SetPersistentData(true);
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}});
    AddValues(table, {1});
    // Adding a column closes the container. With persistent data on, the rows are put aside first
    // and read back at the next activation, where the new column has no value for them.
    table->Columns()->Add("NEW", ddtString);
    EXPECT_FALSE(container.GetActive());
    EXPECT_TRUE(container.HasSavedData());
    container.SetActive(true);
    EXPECT_EQ(ColumnTexts(table, 0), QStringList({"1"}));
    EXPECT_EQ(ColumnTexts(table, 1), QStringList({"-"}));
}

TEST(ContainerSavedData, WithoutPersistentDataRowsAreGone)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}});
    AddValues(table, {1});
    // The same change as above, but nothing is put aside, so the table opens empty.
    table->Columns()->Add("NEW", ddtString);
    container.SetActive(true);
    EXPECT_EQ(table->RowCount(), 0);
}

TEST(ContainerSavedData, ARenamedTableKeepsItsRows)
{
    TDovDataContainer container;
    container.SetPersistentData(true);
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}});
    AddValues(table, {1});
    // Saved rows are matched to their table by name, and a name that is missing raises on
    // activation. A rename therefore must not leave the rows under the old name.
    table->SetName("RENAMED");
    container.SetActive(true);
    EXPECT_EQ(ColumnTexts(table, 0), QStringList({"1"}));
}

TEST(ContainerSavedData, UnreadableRowsAreReported)
{
    TDovDataContainer container;
    container.SetPersistentData(true);
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}});
    AddValues(table, {1});
    // Closing saves the rows under the name T, so this has to come before the tables are cleared.
    container.SetActive(false);
    // The saved rows name a table that is gone.
    container.Tables()->Clear();
    AddTable(container, "U", {{"A", ddtInteger}});
    // The container puts its own words before the message of the error that stopped the reading.
    EXPECT_EQ(RaisedMessage([&] { container.SetActive(true); }),
              "The saved rows could not be read back: Table not found: T");
}

TEST(ContainerNotices, DeactivationInsideAnUpdate)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}});
    TNoticeLog log(table);
    container.BeginUpdate();
    container.SetActive(false);
    // The second call finds the container closed already and adds no notice; the reactivation adds
    // none either.
    container.SetActive(false);
    container.SetActive(true);
    container.EndUpdate();
    // The row set passes on the deactivation once and the end of the update.
    EXPECT_EQ(log.Codes, QList<int>({dnDeactivated, dnUpdateEnded}));
}

TEST(ContainerNotices, StructureNoticesAreHeldUntilTheUpdateEnds)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"A", ddtInteger}, {"B", ddtInteger}});
    TNoticeLog log(table);
    QList<int> codes;
    // Replaces the handler set by the log, so the codes counted here start after the row set was
    // opened.
    log.RowSet.OnNotify = [&](void *, TDovDataNotification Code) { codes << Code; };
    container.BeginUpdate();
    table->Columns()->Items(0)->SetRequired(true);
    table->Columns()->Items(1)->SetReadOnly(true);
    container.EndUpdate();
    // Two columns change inside the update, but its end is announced once. Other codes are left
    // open.
    EXPECT_EQ(codes.count(dnUpdateEnded), 1);
}
