#include "adapters/bde/odbcdataset.h"

#include "adapters/bde/odbchandle.h"
#include "adapters/bde/odbcrows.h"
#include "rtl/data/memorydataset.h"

#include <sql.h>
#include <sqlext.h>

#include <climits>

using DB::TFieldType;

namespace {

// Rows read forward as the dataset moves on: only the current row is held.
class TForwardDataSet : public TDataSet
{
public:
    TForwardDataSet(const QList<TODBCColumn> &Columns,
                    std::function<bool(QList<TVariant> &Values)> Fetch)
        : FFetch(std::move(Fetch))
    {
        AddODBCFieldDefs(*this, Columns);
    }

protected:
    void InternalOpen() override {}
    // Only the first row is the first: a cursor cannot go back.
    bool InternalFirst() override
    {
        if (FStarted)
            DatabaseError(SDataSetUnidirectional);
        FStarted = true;
        return InternalNext();
    }
    bool InternalNext() override
    {
        FStarted = true;
        if (FFetch(FNext)) {
            FValues.swap(FNext);
            return true;
        }
        return false;
    }
    TVariant GetFieldData(int FieldIndex) const override { return FValues.value(FieldIndex); }

private:
    std::function<bool(QList<TVariant> &Values)> FFetch;
    QList<TVariant> FValues;
    // The row being fetched: the current one stays while the last fetch
    // finds no more.
    QList<TVariant> FNext;
    bool FStarted = false;
};

// A driver's column size as a field's size or precision; a size past what
// a field can take (a driver may report any) is the most it can.
int BoundedSize(quint64 Size)
{
    return int(qMin(Size, quint64(INT_MAX)));
}

} // namespace

TFieldType ODBCFieldType(short SQLType)
{
    switch (SQLType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
        return TFieldType::ftSmallint;
    case SQL_INTEGER:
        return TFieldType::ftInteger;
    case SQL_BIGINT:
        return TFieldType::ftLargeint;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return TFieldType::ftFloat;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return TFieldType::ftBCD;
    case SQL_BIT:
        return TFieldType::ftBoolean;
    case SQL_CHAR:
        return TFieldType::ftFixedChar;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return TFieldType::ftWideString;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return TFieldType::ftMemo;
    case SQL_BINARY:
        return TFieldType::ftBytes;
    case SQL_VARBINARY:
        return TFieldType::ftVarBytes;
    case SQL_LONGVARBINARY:
        return TFieldType::ftBlob;
    case SQL_TYPE_DATE:
        return TFieldType::ftDate;
    case SQL_TYPE_TIME:
        return TFieldType::ftTime;
    case SQL_TYPE_TIMESTAMP:
        return TFieldType::ftDateTime;
    case SQL_GUID:
        return TFieldType::ftGuid;
    default:
        return TFieldType::ftString;
    }
}

int ODBCFieldSize(const TODBCColumn &Column, TFieldType Type)
{
    switch (Type) {
    case TFieldType::ftBCD:
        // A scale below zero (some servers round to tens) keeps no digits
        // after the point.
        return qMax<int>(Column.Digits, 0);
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGuid:
        return BoundedSize(Column.Size);
    default:
        return 0;
    }
}

std::unique_ptr<TDataSet> ReadODBCDataSet(const TODBCHandle &Statement, const QString &SQL)
{
    auto dataSet = std::make_unique<TMemoryDataSet>();
    const QList<TODBCColumn> columns = DescribeODBCColumns(Statement, SQL);
    AddODBCFieldDefs(*dataSet, columns);
    FetchODBCValues(Statement, SQL, columns,
                    [&dataSet](const QList<TVariant> &Values) { dataSet->AddRecord(Values); });
    dataSet->Open();
    return dataSet;
}

std::unique_ptr<TDataSet> OpenODBCCursor(std::unique_ptr<TODBCHandle> Statement, const QString &SQL)
{
    const QList<TODBCColumn> columns = DescribeODBCColumns(*Statement, SQL);
    auto cursor = std::make_shared<TODBCRowCursor>(std::move(Statement), SQL, columns);
    return OpenForwardDataSet(columns,
                              [cursor](QList<TVariant> &Values) { return cursor->Next(Values); });
}

void AddODBCFieldDefs(TDataSet &DataSet, const QList<TODBCColumn> &Columns)
{
    for (const TODBCColumn &column : Columns) {
        const TFieldType type = ODBCFieldType(column.SQLType);
        // The column size of a number is its precision.
        const bool numeric = type == TFieldType::ftBCD || type == TFieldType::ftFloat;
        DataSet.FieldDefs().Add(TFieldDef{.Name = column.Name,
                                          .DataType = type,
                                          .Size = ODBCFieldSize(column, type),
                                          .Precision = numeric ? BoundedSize(column.Size) : 0});
    }
}

std::unique_ptr<TDataSet> OpenForwardDataSet(const QList<TODBCColumn> &Columns,
                                             std::function<bool(QList<TVariant> &Values)> Fetch)
{
    auto dataSet = std::make_unique<TForwardDataSet>(Columns, std::move(Fetch));
    dataSet->Open();
    return dataSet;
}
