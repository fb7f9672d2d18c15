// Tests of the dataset layer (rtl/dataset.h) over the in-memory dataset
// (rtl/memorydataset.h).
#include "rtl/data/memorydataset.h"
#include "rtl/text/sysutils.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using DB::TFieldType;

// A dataset of people: ID, NAME, BORN, with the rows given.
std::unique_ptr<TMemoryDataSet> People(const QList<QList<TVariant>> &Rows)
{
    // The definitions come before any record, and the dataset is returned closed, so each test
    // decides when to call Open. The second name is spelled "Name" while Names looks up "name", so
    // every walk through Names also relies on lookups that ignore case.
    auto dataSet = std::make_unique<TMemoryDataSet>();
    dataSet->FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    dataSet->FieldDefs().Add(QStringLiteral("Name"), TFieldType::ftString, 40);
    dataSet->FieldDefs().Add(QStringLiteral("BORN"), TFieldType::ftDate);
    // Each row must hold exactly three values, one per definition, or AddRecord raises; Null()
    // stands in for a missing birth date.
    for (const QList<TVariant> &row : Rows)
        dataSet->AddRecord(row);
    return dataSet;
}

// The NAME values of every record, read from First to Eof.
QStringList Names(TDataSet &DataSet)
{
    QStringList names;
    // The loop moves the dataset's own cursor, so the caller finds it at Eof afterwards. First
    // comes before the test of Eof, which makes the result independent of where the cursor stood.
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
        names.append(DataSet.FieldByName(QStringLiteral("name"))->AsString());
    return names;
}

TEST(DataSet, OpeningMakesOneFieldPerDefinition)
{
    auto dataSet = People({});
    // The three definitions exist already, but fields are made by Open and dropped by Close, so
    // the count goes 0, 3, 0.
    EXPECT_EQ(dataSet->FieldCount(), 0);
    dataSet->Open();
    ASSERT_EQ(dataSet->FieldCount(), 3);
    EXPECT_EQ(dataSet->Fields(1)->FieldName(), QStringLiteral("Name"));
    EXPECT_EQ(dataSet->Fields(1)->DataType(), TFieldType::ftString);
    EXPECT_EQ(dataSet->Fields(1)->Size(), 40);
    EXPECT_EQ(dataSet->Fields(1)->Index(), 1);
    EXPECT_EQ(dataSet->Fields(1)->DataSet(), dataSet.get());
    EXPECT_TRUE(dataSet->GetActive());
    dataSet->Close();
    EXPECT_FALSE(dataSet->GetActive());
    EXPECT_EQ(dataSet->FieldCount(), 0);
}

TEST(DataSet, ReadsEveryRecordFromFirstToEof)
{
    auto dataSet = People({{1, "Ann", TVariant::FromDate(EncodeDate(1970, 1, 2))},
                           {2, "Bob", Null()},
                           {3, "Cid", Null()}});
    dataSet->Open();
    // Opening places the cursor on the first record, so Bof holds before any call to First.
    EXPECT_TRUE(dataSet->Bof());
    EXPECT_FALSE(dataSet->IsEmpty());
    EXPECT_EQ(dataSet->RecordCount(), 3);
    EXPECT_EQ(Names(*dataSet), QStringList({"Ann", "Bob", "Cid"}));
    // Next at the end keeps the last record current.
    EXPECT_TRUE(dataSet->Eof());
    // Reading on from the first record clears Bof, even though the loop in Names began with First.
    EXPECT_FALSE(dataSet->Bof());
    dataSet->Next();
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    // First goes back to the start.
    dataSet->First();
    EXPECT_FALSE(dataSet->Eof());
    EXPECT_EQ(dataSet->Fields(0)->AsInteger(), 1);
}

TEST(DataSet, AnEmptyDataSetIsAtBofAndEofWithNullFields)
{
    auto dataSet = People({});
    dataSet->Open();
    // With no records the start and the end coincide, so both flags hold at once. Fields still
    // exist and read as null, so callers may ask for values without checking IsEmpty.
    EXPECT_TRUE(dataSet->Bof());
    EXPECT_TRUE(dataSet->Eof());
    EXPECT_TRUE(dataSet->IsEmpty());
    EXPECT_EQ(dataSet->RecordCount(), 0);
    EXPECT_TRUE(dataSet->Fields(0)->IsNull());
    EXPECT_EQ(dataSet->Fields(1)->AsString(), QString());
    // Next on an empty dataset raises nothing and stays at Eof.
    dataSet->Next();
    EXPECT_TRUE(dataSet->Eof());
}

TEST(DataSet, FieldLookupIgnoresCaseAndNamesAMissingField)
{
    auto dataSet = People({});
    dataSet->Open();
    EXPECT_EQ(dataSet->FindField(QStringLiteral("nAmE")), dataSet->Fields(1));
    // FindField answers a missing name with nullptr, while FieldByName raises; use the first where
    // absence is expected.
    EXPECT_EQ(dataSet->FindField(QStringLiteral("AGE")), nullptr);
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { dataSet->FieldByName(QStringLiteral("AGE")); }),
              QStringLiteral("Field 'AGE' not found"));
    // Once the dataset has a name, the message starts with it, so an error tells which dataset
    // lacked the field.
    dataSet->SetName(QStringLiteral("Catalog"));
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { dataSet->FieldByName(QStringLiteral("AGE")); }),
              QStringLiteral("Catalog: Field 'AGE' not found"));
}

TEST(DataSet, TheFirstOfTwoFieldsOfOneNameIsFound)
{
    TMemoryDataSet dataSet;
    dataSet.FieldDefs().Add(QStringLiteral("X"), TFieldType::ftInteger);
    // Names that differ only in case count as the same name, yet both definitions are accepted.
    // The record holds 1 and 2, so reading 1 proves that the first field won.
    dataSet.FieldDefs().Add(QStringLiteral("x"), TFieldType::ftInteger);
    dataSet.AddRecord({1, 2});
    dataSet.Open();
    EXPECT_EQ(dataSet.FieldByName(QStringLiteral("X"))->AsInteger(), 1);
    // The lookup of "x" gives 0, not 1, although the second definition matches the spelling
    // exactly: order decides, not case.
    EXPECT_EQ(dataSet.FieldDefs().IndexOf(QStringLiteral("x")), 0);
    EXPECT_EQ(dataSet.FieldDefs().IndexOf(QStringLiteral("y")), -1);
}

TEST(DataSet, AClosedDataSetRefusesNavigationAndValues)
{
    auto dataSet = People({{1, "Ann", Null()}});
    // No name was set on this dataset, so the text stands without a prefix.
    const QString closed = QStringLiteral("Cannot perform this operation on a closed dataset");
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { dataSet->First(); }), closed);
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { dataSet->Next(); }), closed);
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { dataSet->RecordCount(); }), closed);
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { dataSet->IsEmpty(); }), closed);
    // FindField does not raise on a closed dataset. It finds nothing, because the fields are made
    // only on opening.
    EXPECT_EQ(dataSet->FindField(QStringLiteral("ID")), nullptr);
}

TEST(DataSet, NullValuesReadAsEmptyTextZeroAndFalse)
{
    TMemoryDataSet dataSet;
    // A variant field keeps whatever type each record brings, so the conversions tested are those
    // of the value and not of a typed column.
    dataSet.FieldDefs().Add(QStringLiteral("V"), TFieldType::ftVariant);
    dataSet.AddRecord({Null()});
    dataSet.Open();
    const TField *field = dataSet.Fields(0);
    EXPECT_TRUE(field->IsNull());
    EXPECT_TRUE(VarIsNull(field->Value()));
    EXPECT_EQ(field->AsString(), QString());
    EXPECT_EQ(field->AsInteger(), 0);
    EXPECT_EQ(field->AsLargeInt(), 0);
    EXPECT_EQ(field->AsFloat(), 0.0);
    EXPECT_FALSE(field->AsBoolean());
    EXPECT_EQ(field->AsDateTime(), 0.0);
}

TEST(DataSet, ValuesConvertBetweenTypes)
{
    TMemoryDataSet dataSet;
    dataSet.FieldDefs().Add(QStringLiteral("V"), TFieldType::ftVariant);
    // The order of the cases matters: the checks after the loop step through the first four
    // records by position.
    const struct
    {
        TVariant Value;
        QString Text;
    } cases[] = {
        {TVariant(42), QStringLiteral("42")},
        {TVariant(qint64(1) << 40), QStringLiteral("1099511627776")},
        {TVariant(1.5), QStringLiteral("1.5")},
        {TVariant(true), QStringLiteral("True")},
        {TVariant(" padded "), QStringLiteral(" padded ")},
        {TVariant::FromDate(EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0)),
         QStringLiteral("2024-02-29 13:05:00")},
        {TVariant::FromBytes(QByteArrayLiteral("caf\xc3\xa9")), QStringLiteral("caf\u00e9")},
    };
    for (const auto &c : cases)
        dataSet.AddRecord({c.Value});
    dataSet.Open();
    // The cursor is on the first record after Open, so the loop needs no First; each Next keeps it
    // in step with the case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(dataSet.Fields(0)->AsString(), c.Text);
        dataSet.Next();
    }
    // Second pass, now asking for numbers: 42 as a float, 2 to the power 40 as a 64-bit integer,
    // 1.5 as an integer and True as a boolean.
    dataSet.First();
    EXPECT_EQ(dataSet.Fields(0)->AsFloat(), 42.0);
    dataSet.Next();
    EXPECT_EQ(dataSet.Fields(0)->AsLargeInt(), qint64(1) << 40);
    dataSet.Next();
    EXPECT_EQ(dataSet.Fields(0)->AsInteger(), 2); // rounded half to even
    dataSet.Next();
    EXPECT_TRUE(dataSet.Fields(0)->AsBoolean());
}

TEST(DataSet, ARecordMustHaveOneValuePerField)
{
    auto dataSet = People({});
    // The count is checked when the record is added, while the dataset is still closed: two values
    // against three definitions.
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] {
                  dataSet->AddRecord({1, "Ann"});
              }),
              QStringLiteral("A record of 2 values does not fit a dataset of 3 fields"));
}

TEST(DataSet, RecordsAddedWhileOpenAreReachedByFirst)
{
    auto dataSet = People({});
    dataSet->Open();
    dataSet->AddRecord({1, "Ann", Null()});
    // Adding a record does not move the cursor, so a dataset that was at Eof stays there until
    // First is called, as Names does.
    EXPECT_TRUE(dataSet->Eof());
    EXPECT_EQ(Names(*dataSet), QStringList({"Ann"}));
    EXPECT_EQ(dataSet->RecordCount(), 1);
}

TEST(DataSet, QtValuesBecomeDataSetValues)
{
    // The 7 milliseconds show up in the text as ".007"; the times without milliseconds print no
    // fraction.
    const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6, 7));
    const struct
    {
        QVariant Value;
        TVarType Type;
        QString Text;
    } cases[] = {
        {QVariant(), varNull, QString()},
        {QVariant(QMetaType::fromType<qint64>()), varNull, QString()},
        {QVariant(qint64(-5)), varInt64, QStringLiteral("-5")},
        {QVariant(7), varInteger, QStringLiteral("7")},
        {QVariant(0.25), varDouble, QStringLiteral("0.25")},
        {QVariant(false), varBoolean, QStringLiteral("False")},
        {QVariant(QStringLiteral("x")), varString, QStringLiteral("x")},
        {QVariant(QDate(1899, 12, 31)), varDate, QStringLiteral("1899-12-31")},
        {QVariant(QTime(12, 0)), varDate, QStringLiteral("12:00:00")},
        {QVariant(stamp), varDate, QStringLiteral("2001-02-03 04:05:06.007")},
        {QVariant(QByteArrayLiteral("\x01\x02")), varArray | varByte, QString()},
    };
    // Both an invalid QVariant and a null one that has a type become varNull. A date alone prints
    // without a time, and a time alone without a date.
    for (const auto &c : cases) {
        // An invalid QVariant has no type name, and a null pointer must not reach the trace.
        SCOPED_TRACE(c.Value.typeName() ? c.Value.typeName() : "invalid");
        const TVariant value = VariantFromQt(c.Value);
        EXPECT_EQ(VarType(value), c.Type);
        // Byte arrays are left out of the text comparison; their contents are checked after the
        // loop.
        if (!VarIsArray(value)) {
            EXPECT_EQ(VarToStr(value), c.Text);
        }
    }
    EXPECT_EQ(VariantFromQt(QByteArrayLiteral("\x01\x02")).ToBytes(),
              QByteArrayLiteral("\x01\x02"));
    // The date value must agree with the direct conversion, allowing only for floating-point
    // rounding in the last places.
    EXPECT_DOUBLE_EQ(VariantFromQt(stamp).ToDate(), QDateTimeToDateTime(stamp));
}

} // namespace
