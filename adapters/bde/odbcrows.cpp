#include "adapters/bde/odbcrows.h"

#include "adapters/bde/odbchandle.h"

#include <QDateTime>

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace {

enum class TValueKind { Text, Integer, Float, Bit, Binary, Date, Time, Timestamp };

TValueKind KindOf(SQLSMALLINT Type)
{
    switch (Type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return TValueKind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return TValueKind::Float;
    case SQL_BIT:
        return TValueKind::Bit;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return TValueKind::Binary;
    case SQL_TYPE_DATE:
        return TValueKind::Date;
    case SQL_TYPE_TIME:
        return TValueKind::Time;
    case SQL_TYPE_TIMESTAMP:
        return TValueKind::Timestamp;
    default:
        return TValueKind::Text;
    }
}

class TRowReader
{
public:
    TRowReader(const TODBCHandle &Statement, const QString &SQL) : FStatement(Statement), FSQL(SQL)
    {}

    void Check(SQLRETURN Result) const { FStatement.Check(Result, FSQL); }

    // Reads the value of Column into Value; false when it is NULL.
    template <typename T> bool ReadFixed(SQLUSMALLINT Column, SQLSMALLINT CType, T &Value) const
    {
        SQLLEN length = 0;
        Check(SQLGetData(FStatement.Get(), Column, CType, &Value, sizeof Value, &length));
        return length != SQL_NULL_DATA;
    }

    // Reads a character (UTF-8) or binary value of any length in pieces into
    // FPieces, whose room is kept from value to value; false when it is NULL.
    bool ReadPieces(SQLUSMALLINT Column, SQLSMALLINT CType) const
    {
        constexpr SQLLEN pieceSize = 8192;
        const SQLLEN terminator = CType == SQL_C_CHAR ? 1 : 0;
        alignas(8) char piece[pieceSize];
        FPieces.resize(0);
        for (;;) {
            SQLLEN length = 0;
            const SQLRETURN result =
                SQLGetData(FStatement.Get(), Column, CType, piece, pieceSize, &length);
            if (result == SQL_NO_DATA)
                return true;
            Check(result);
            if (length == SQL_NULL_DATA)
                return false;
            const bool truncated = length == SQL_NO_TOTAL || length > pieceSize - terminator;
            FPieces.append(piece, truncated ? pieceSize - terminator : length);
            if (!truncated)
                return true;
        }
    }

    QVariant Read(SQLUSMALLINT Column, TValueKind Kind) const
    {
        switch (Kind) {
        case TValueKind::Integer: {
            qint64 value = 0;
            return ReadFixed(Column, SQL_C_SBIGINT, value) ? QVariant(value) : QVariant();
        }
        case TValueKind::Float: {
            double value = 0;
            return ReadFixed(Column, SQL_C_DOUBLE, value) ? QVariant(value) : QVariant();
        }
        case TValueKind::Bit: {
            unsigned char value = 0;
            return ReadFixed(Column, SQL_C_BIT, value) ? QVariant(value != 0) : QVariant();
        }
        case TValueKind::Date: {
            SQL_DATE_STRUCT value{};
            return ReadFixed(Column, SQL_C_TYPE_DATE, value)
                       ? QVariant(QDate(value.year, value.month, value.day))
                       : QVariant();
        }
        case TValueKind::Time: {
            SQL_TIME_STRUCT value{};
            return ReadFixed(Column, SQL_C_TYPE_TIME, value)
                       ? QVariant(QTime(value.hour, value.minute, value.second))
                       : QVariant();
        }
        case TValueKind::Timestamp: {
            SQL_TIMESTAMP_STRUCT value{};
            if (!ReadFixed(Column, SQL_C_TYPE_TIMESTAMP, value))
                return {};
            return QDateTime(
                QDate(value.year, value.month, value.day),
                QTime(value.hour, value.minute, value.second, int(value.fraction / 1000000)));
        }
        case TValueKind::Binary:
            return ReadPieces(Column, SQL_C_BINARY) ? QVariant(QByteArray(FPieces)) : QVariant();
        case TValueKind::Text:
            return ReadPieces(Column, SQL_C_CHAR) ? QVariant(QString::fromUtf8(FPieces))
                                                  : QVariant();
        }
        return {};
    }

    TODBCColumn Describe(SQLUSMALLINT Column) const
    {
        std::vector<SQLCHAR> name(128);
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        for (;;) {
            Check(SQLDescribeCol(FStatement.Get(), Column, name.data(), SQLSMALLINT(name.size()),
                                 &nameLength, &type, &size, &digits, &nullable));
            if (size_t(nameLength) < name.size())
                break;
            name.resize(size_t(nameLength) + 1);
        }
        return {QString::fromUtf8(reinterpret_cast<const char *>(name.data()), nameLength), type,
                quint64(size), digits};
    }

private:
    const TODBCHandle &FStatement;
    const QString &FSQL;
    mutable QByteArray FPieces;
};

} // namespace

QList<TODBCColumn> DescribeODBCColumns(const TODBCHandle &Statement, const QString &SQL)
{
    const TRowReader reader(Statement, SQL);
    SQLSMALLINT columnCount = 0;
    reader.Check(SQLNumResultCols(Statement.Get(), &columnCount));
    QList<TODBCColumn> columns;
    for (SQLUSMALLINT column = 1; column <= columnCount; ++column)
        columns.append(reader.Describe(column));
    return columns;
}

void FetchODBCRows(const TODBCHandle &Statement, const QString &SQL,
                   const QList<TODBCColumn> &Columns,
                   const std::function<void(const QVariantList &Values)> &Row)
{
    if (Columns.isEmpty())
        return;
    const TRowReader reader(Statement, SQL);
    std::vector<TValueKind> kinds;
    for (const TODBCColumn &column : Columns)
        kinds.push_back(KindOf(column.SQLType));
    const auto columnCount = SQLUSMALLINT(Columns.size());
    QVariantList values;
    values.reserve(columnCount);
    for (;;) {
        const SQLRETURN result = SQLFetch(Statement.Get());
        if (result == SQL_NO_DATA)
            break;
        reader.Check(result);
        values.resize(0);
        for (SQLUSMALLINT column = 1; column <= columnCount; ++column)
            values.append(reader.Read(column, kinds[column - 1]));
        Row(values);
    }
}

TQueryRows ReadODBCRows(const TODBCHandle &Statement, const QString &SQL)
{
    const QList<TODBCColumn> columns = DescribeODBCColumns(Statement, SQL);
    TQueryRows rows;
    for (const TODBCColumn &column : columns)
        rows.Columns.append(column.Name);
    FetchODBCRows(Statement, SQL, columns,
                  [&rows](const QVariantList &Values) { rows.Rows.append(Values); });
    return rows;
}
