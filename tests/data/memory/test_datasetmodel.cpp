/*
 * Reads and edits datasets through TDataSetModel as a view would, once over an editable in-memory
 * dataset and once over a forward-only one. The model has to follow appends and closing, and must
 * leave the dataset's own cursor alone.
 */
#include "data/memory/datasetmodel.h"
#include "data/memory/dovdataset.h"
#include "rtl/data/memorydataset.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using DB::TFieldType;

TEST(DataSetModel, ShowsAnInMemoryDatasetWithoutMovingIt)
{
    TDovDataSet dataSet;
    dataSet.FieldDefs().Add("ID", TFieldType::ftInteger);
    dataSet.FieldDefs().Add("NAME", TFieldType::ftString, 10);
    dataSet.Open();
    for (int i = 1; i <= 3; ++i) {
        dataSet.Append();
        dataSet.Fields(0)->SetAsInteger(i);
        dataSet.Fields(1)->SetAsString(QString("n%1").arg(i));
        dataSet.Post();
    }
    dataSet.First();
    TDataSetModel model;
    model.SetDataSet(&dataSet);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NAME");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "n3");
    // The edit role gives the typed value, the default role its text.
    EXPECT_EQ(model.data(model.index(2, 0), Qt::EditRole), QVariant(3));
    // Model row 2 is record 3, yet after reading it the dataset still stands on record 1.
    EXPECT_EQ(dataSet.RecNo(), 1);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    EXPECT_TRUE(model.setData(model.index(1, 1), "changed"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "changed");
    dataSet.Append();
    dataSet.Fields(0)->SetAsInteger(4);
    dataSet.Post();
    // At least one reset is asked for, as the number per append is not fixed.
    EXPECT_GE(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);

    dataSet.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataSetModel, ReadsAForwardOnlyDatasetOnce)
{
    TMemoryDataSet dataSet;
    dataSet.FieldDefs().Add("A", TFieldType::ftInteger);
    dataSet.AddRecord({TVariant(1)});
    dataSet.AddRecord({Null()});
    dataSet.Open();
    TDataSetModel model;
    model.SetDataSet(&dataSet);
    EXPECT_EQ(model.rowCount(), 2);
    // Both rows were already counted, and row 0 can still be read although the dataset cannot go
    // back.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "1");
    // A null shows as an invalid variant, which tells it from an empty text.
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::EditRole).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}
