/*
 * Checks the parameter model: data type names by ordinal, the published properties, and a
 * collection that finds, copies, streams and clears its parameters. A collection creates its items
 * through Add or AddParameter and owns them, so the raw pointers held by the tests end with
 * Delete, Clear or the collection's destruction. Values travel as variants, and lookup by name
 * ignores case. The streaming test writes a collection into a memory buffer and reads it back into
 * a new one.
 */
#include "data/types/dataproviders.h"
#include "data/types/datatypes.h"
#include "data/types/parameters.h"
#include "rtl/objects/typinfo.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

TEST(DovDataType, OrdinalsAndNamesAreFixed)
{
    const QStringList names = {"ddtUnknown", "ddtSmallInt", "ddtLargeInt",   "ddtBoolean",
                               "ddtInteger", "ddtFloat",    "ddtDateTime",   "ddtDate",
                               "ddtTime",    "ddtString",   "ddtWideString", "ddtGuid",
                               "ddtMemo",    "ddtBlob",     "ddtReference",  "ddtBCD"};
    ASSERT_EQ(names.size(), DovDataTypeCount);
    // The names are looked up by ordinal, so inserting a type in the middle would shift the later
    // ones and fail here.
    for (int i = 0; i < DovDataTypeCount; ++i)
        EXPECT_EQ(DovDataTypeName(TDovDataType(i)), names[i]);
    EXPECT_EQ(int(dptResult), 4);
    EXPECT_EQ(int(drvOriginal), 1);
}

TEST(DovParameter, PublishesItsPropertiesInOrderWithoutDefaults)
{
    QStringList names;
    // The order in which properties are published is checked as well as their names, so moving a
    // declaration fails the test.
    for (const TPropInfo *info : GetPropList(&TDovParameter::staticMetaObject)) {
        names << info->Name;
        EXPECT_FALSE(info->HasDefault) << info->Name.toStdString();
        EXPECT_FALSE(info->NeverStored) << info->Name.toStdString();
    }
    EXPECT_EQ(names, QStringList({"Name", "Value", "DataType", "ParamType", "DataSize",
                                  "SourceColumn", "RowVersion"}));
}

TEST(DovParameters, FindParamIgnoresCaseAndReturnsTheFirst)
{
    TDovParameters params(nullptr);
    params.Add()->SetName(QStringLiteral("name"));
    TDovParameter *first = params.Add();
    first->SetName(QStringLiteral("id"));
    TDovParameter *second = params.Add();
    second->SetName(QStringLiteral("ID"));
    // Two names match without regard to case; the earlier one wins even though the later one is
    // spelled exactly like the search text.
    EXPECT_EQ(params.FindParam(QStringLiteral("ID")), first);
    EXPECT_EQ(params.FindParam(QStringLiteral("Id")), first);
    EXPECT_EQ(params.FindParam(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(params[2], second);
    EXPECT_THROW(params.Items(3), EListError);
}

TEST(DovParameters, DisplayNameFallsBackToTheClassName)
{
    TDovParameters params(nullptr);
    TDovParameter *param = params.Add();
    EXPECT_EQ(param->GetDisplayName(), QStringLiteral("TDovParameter"));
    param->SetName(QStringLiteral("Amount"));
    EXPECT_EQ(param->GetDisplayName(), QStringLiteral("Amount"));
}

TEST(DovParameters, OnChangeFiresForAddAndRemoveButNotForValues)
{
    TDovParameters params(nullptr);
    int calls = 0;
    TDovParameters *sender = nullptr;
    params.OnChange = [&](TDovParameters *Sender) {
        ++calls;
        sender = Sender;
    };
    TDovParameter *param = params.Add();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &params);

    // The event reports changes to the list, not to a parameter's value or name, so the counter
    // stays at 0 here.
    calls = 0;
    param->SetValue(TVariant(42));
    param->SetName(QStringLiteral("X"));
    EXPECT_EQ(calls, 0);

    params.Delete(0);
    // Removal may fire more than once per item, so only a lower bound is checked.
    EXPECT_GE(calls, 1);
    EXPECT_EQ(params.Count(), 0);

    params.Add();
    params.Add();
    // Two Add calls have fired already, so the counter restarts to measure Clear alone.
    calls = 0;
    params.Clear();
    EXPECT_GE(calls, 2);
}

TEST(DovParameters, AssignCopiesEveryPropertyAndRefusesOthers)
{
    TDovParameters params(nullptr);
    TDovParameter *source = params.Add();
    source->SetName(QStringLiteral("P"));
    source->SetValue(TVariant(QStringLiteral("v")));
    source->SetDataType(ddtWideString);
    source->SetParamType(dptInputOutput);
    source->SetDataSize(40);
    source->SetSourceColumn(QStringLiteral("COL"));
    source->SetRowVersion(drvOriginal);

    TDovParameter *dest = params.Add();
    dest->Assign(source);
    EXPECT_EQ(dest->GetName(), QStringLiteral("P"));
    EXPECT_EQ(dest->GetValue().ToString(), QStringLiteral("v"));
    EXPECT_EQ(dest->GetDataType(), ddtWideString);
    EXPECT_EQ(dest->GetParamType(), dptInputOutput);
    EXPECT_EQ(dest->GetDataSize(), 40);
    EXPECT_EQ(dest->GetSourceColumn(), QStringLiteral("COL"));
    EXPECT_EQ(dest->GetRowVersion(), drvOriginal);

    TDovParameters other(nullptr);
    EXPECT_THROW(dest->Assign(&other), EConvertError);
}

TEST(DovParameters, StreamAsACollection)
{
    TDovParameters params(nullptr);
    TDovParameter *param = params.Add();
    param->SetName(QStringLiteral("Limit"));
    param->SetValue(TVariant(500));
    param->SetDataType(ddtInteger);
    param->SetParamType(dptInput);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the buffer is read; data it still held back would
        // otherwise be missing from the stream.
        TWriter writer(&buffer);
        writer.WriteCollection(&params);
    }
    TDovParameters copy(nullptr);
    TReader reader(buffer.data());
    // The mark that announces a collection has to be consumed first, as ReadCollection starts
    // after it.
    reader.ReadValue();
    reader.ReadCollection(&copy);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy[0]->GetName(), QStringLiteral("Limit"));
    EXPECT_EQ(copy[0]->GetValue().ToInteger(), 500);
    EXPECT_EQ(copy[0]->GetDataType(), ddtInteger);
    EXPECT_EQ(copy[0]->GetParamType(), dptInput);
}

TEST(DataProviders, StartsEmpty)
{
    EXPECT_TRUE(DataProviders().isEmpty());
}

TEST(DovParameters, AddSetAndClearValues)
{
    TDovParameters params(nullptr);
    TDovParameter *limit = params.AddParameter("Limit", dptInput, 4, ddtInteger);
    EXPECT_EQ(limit->GetName(), "Limit");
    EXPECT_EQ(limit->GetParamType(), dptInput);
    EXPECT_EQ(limit->GetDataSize(), 4);
    EXPECT_EQ(limit->GetDataType(), ddtInteger);
    // The lookup ignores case, so LIMIT reaches Limit.
    params.SetParamValue("LIMIT", TVariant(7));
    params.SetParamValue("Missing", TVariant(8)); // no such parameter: nothing happens
    EXPECT_EQ(params.Count(), 1);
    EXPECT_EQ(limit->GetValue().ToInteger(), 7);
    // The parameter itself stays, and its value becomes null, not 0.
    params.ClearValues();
    EXPECT_TRUE(VarIsNull(limit->GetValue()));
}
