#include "adapters/bde/odbcdataset.h"

#include "adapters/bde/odbcrows.h"
#include "rtl/data/memorydataset.h"

#include <sql.h>
#include <sqlext.h>

#include <climits>

using DB::TFieldType;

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
        return Column.Digits;
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGuid:
        return int(qMin(Column.Size, quint64(INT_MAX)));
    default:
        return 0;
    }
}

std::unique_ptr<TDataSet> ReadODBCDataSet(const TODBCHandle &Statement, const QString &SQL)
{
    auto dataSet = std::make_unique<TMemoryDataSet>();
    const QList<TODBCColumn> columns = DescribeODBCColumns(Statement, SQL);
    for (const TODBCColumn &column : columns) {
        const TFieldType type = ODBCFieldType(column.SQLType);
        dataSet->FieldDefs().Add(column.Name, type, ODBCFieldSize(column, type));
    }
    FetchODBCValues(Statement, SQL, columns,
                    [&dataSet](const QList<TVariant> &Values) { dataSet->AddRecord(Values); });
    dataSet->Open();
    return dataSet;
}
