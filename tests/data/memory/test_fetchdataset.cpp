/*
 * Tests a dataset that takes over an open source and copies its records into memory in blocks. The
 * source is opened first and then moved into the copy, which starts with the fields but no records
 * and grows with each fetch. The tests follow the source to its normal end, to an early close and
 * to a failure midway, and compare the record count, the incomplete flag and the error text. The
 * last one puts a model on the copy and checks that growth reaches it as inserted rows.
 */
#include "data/memory/datasetmodel.h"
#include "data/memory/fetchdataset.h"
#include "rtl/data/memorydataset.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using DB::TFieldType;

namespace {

// An open source of Count records: ID 1, 2, ... and NAME "row 1", ...
std::unique_ptr<TMemoryDataSet> Rows(int Count)
{
    auto rows = std::make_unique<TMemoryDataSet>();
    rows->FieldDefs().Add("ID", TFieldType::ftInteger);
    rows->FieldDefs().Add("NAME", TFieldType::ftString, 20);
    for (int i = 1; i <= Count; ++i)
        rows->AddRecord({TVariant(i), TVariant(QString("row %1").arg(i))});
    rows->Open();
    return rows;
}

// A forward-only source whose move past its Good records fails, as a cursor
// of a connection that broke does.
class TBreakingRows : public TDataSet
{
public:
    explicit TBreakingRows(int Good) : FGood(Good) { FieldDefs().Add("ID", TFieldType::ftInteger); }

protected:
    void InternalOpen() override {}
    // The first move is an ordinary step, so with FGood at 0 it already throws. FCurrent is not
    // set back, so a second call would go on and not rewind.
    bool InternalFirst() override { return InternalNext(); }
    bool InternalNext() override
    {
        // FCurrent counts the records delivered. With FGood 5, five moves succeed and the sixth
        // throws, so the source never reports a normal end by returning false.
        if (FCurrent == FGood)
            throw EDatabaseError("the link broke");
        ++FCurrent;
        return true;
    }
    // There is a single field, so the index is ignored and the value is the record's number, from
    // 1.
    TVariant GetFieldData(int) const override { return TVariant(FCurrent); }

private:
    int FGood;
    int FCurrent = 0;
};

} // namespace

TEST(FetchDataSet, CopiesBlocksAndLetsTheSourceGoAtItsEnd)
{
    std::unique_ptr<TMemoryDataSet> rows = Rows(2500);
    // A QPointer turns null when its object is destroyed, which shows when the copy frees the
    // source it now owns.
    const QPointer<TMemoryDataSet> source = rows.get();
    TDovFetchDataSet copy(std::move(rows));
    EXPECT_TRUE(copy.GetActive());
    EXPECT_EQ(copy.FieldCount(), 2);
    EXPECT_EQ(copy.Fields(1)->Size(), 20);
    EXPECT_EQ(copy.RecordCount(), 0);
    EXPECT_TRUE(copy.CanFetchMore());
    EXPECT_EQ(copy.FetchRows(1000), 1000);
    EXPECT_EQ(copy.RecordCount(), 1000);
    // Record and field indexes start at 0, so record 999 holds "row 1000" and field 1 is NAME.
    EXPECT_EQ(VarToStr(copy.FieldValueAt(999, 1)), "row 1000");
    EXPECT_TRUE(source);
    copy.FetchAll();
    EXPECT_EQ(copy.RecordCount(), 2500);
    EXPECT_FALSE(copy.CanFetchMore());
    EXPECT_FALSE(copy.Incomplete());
    EXPECT_FALSE(source);
    copy.Last();
    EXPECT_EQ(copy.Fields(0)->AsInteger(), 2500);
    // With the source gone, another fetch returns 0 and does not raise.
    EXPECT_EQ(copy.FetchRows(10), 0);
}

TEST(FetchDataSet, ALetGoOrBrokenSourceKeepsTheRecordsCopied)
{
    TDovFetchDataSet closed(Rows(30));
    closed.FetchRows(10);
    // Closed after 10 of 30 records: the copy is incomplete, but the empty error text tells this
    // from a failure.
    closed.CloseSource();
    EXPECT_EQ(closed.RecordCount(), 10);
    EXPECT_FALSE(closed.CanFetchMore());
    EXPECT_TRUE(closed.Incomplete());
    EXPECT_TRUE(closed.Error().isEmpty());

    auto breaking = std::make_unique<TBreakingRows>(5);
    breaking->Open();
    TDovFetchDataSet broken(std::move(breaking));
    QSignalSpy fetched(&broken, &TDovFetchDataSet::RowsFetched);
    // The exception reaches the caller, yet the five records read before it stay and are announced
    // by one signal.
    EXPECT_THROW(broken.FetchRows(100), EDatabaseError);
    EXPECT_EQ(fetched.count(), 1);
    EXPECT_EQ(broken.RecordCount(), 5);
    EXPECT_FALSE(broken.CanFetchMore());
    EXPECT_TRUE(broken.Incomplete());
    EXPECT_EQ(broken.Error(), "the link broke");
}

TEST(FetchDataSet, TheModelGrowsByRowsInsertedAtItsEnd)
{
    TDovFetchDataSet copy(Rows(2500));
    copy.FetchRows(1000);
    TDataSetModel model;
    model.SetDataSet(&copy);
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    // The spies start after SetDataSet, so they count only what the later growth emits.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 1000 + TDataSetModel::FetchBlock);
    ASSERT_EQ(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first and last: rows 1000 to 1999 follow the 1000
    // already there.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1000);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1999);
    // Rows copied without the model come in all the same.
    copy.FetchAll();
    EXPECT_EQ(model.rowCount(), 2500);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    EXPECT_EQ(model.data(model.index(2499, 1)).toString(), "row 2500");
    // The remaining 500 rows arrive as a single second insertion.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(reset.count(), 0);
}
