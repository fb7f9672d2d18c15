#include "adapters/bde/odbcrows.h"

#include "adapters/bde/odbchandle.h"

#include <QDateTime>

#include <sql.h>
#include <sqlext.h>

#include <optional>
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
        SQLLEN Length = 0;
        Check(SQLGetData(FStatement.Get(), Column, CType, &Value, sizeof Value, &Length));
        return Length != SQL_NULL_DATA;
    }

    // Reads a character (UTF-8) or binary value of any length in pieces;
    // nothing when it is NULL.
    std::optional<QByteArray> ReadPieces(SQLUSMALLINT Column, SQLSMALLINT CType) const
    {
        constexpr SQLLEN PieceSize = 8192;
        const SQLLEN Terminator = CType == SQL_C_CHAR ? 1 : 0;
        alignas(8) char Piece[PieceSize];
        QByteArray Value;
        for (;;) {
            SQLLEN Length = 0;
            const SQLRETURN Result =
                SQLGetData(FStatement.Get(), Column, CType, Piece, PieceSize, &Length);
            if (Result == SQL_NO_DATA)
                return Value;
            Check(Result);
            if (Length == SQL_NULL_DATA)
                return std::nullopt;
            const bool Truncated = Length == SQL_NO_TOTAL || Length > PieceSize - Terminator;
            Value.append(Piece, Truncated ? PieceSize - Terminator : Length);
            if (!Truncated)
                return Value;
        }
    }

    QVariant Read(SQLUSMALLINT Column, TValueKind Kind) const
    {
        switch (Kind) {
        case TValueKind::Integer: {
            qint64 Value = 0;
            return ReadFixed(Column, SQL_C_SBIGINT, Value) ? QVariant(Value) : QVariant();
        }
        case TValueKind::Float: {
            double Value = 0;
            return ReadFixed(Column, SQL_C_DOUBLE, Value) ? QVariant(Value) : QVariant();
        }
        case TValueKind::Bit: {
            unsigned char Value = 0;
            return ReadFixed(Column, SQL_C_BIT, Value) ? QVariant(Value != 0) : QVariant();
        }
        case TValueKind::Date: {
            SQL_DATE_STRUCT Value{};
            return ReadFixed(Column, SQL_C_TYPE_DATE, Value)
                       ? QVariant(QDate(Value.year, Value.month, Value.day))
                       : QVariant();
        }
        case TValueKind::Time: {
            SQL_TIME_STRUCT Value{};
            return ReadFixed(Column, SQL_C_TYPE_TIME, Value)
                       ? QVariant(QTime(Value.hour, Value.minute, Value.second))
                       : QVariant();
        }
        case TValueKind::Timestamp: {
            SQL_TIMESTAMP_STRUCT Value{};
            if (!ReadFixed(Column, SQL_C_TYPE_TIMESTAMP, Value))
                return {};
            return QDateTime(
                QDate(Value.year, Value.month, Value.day),
                QTime(Value.hour, Value.minute, Value.second, int(Value.fraction / 1000000)));
        }
        case TValueKind::Binary: {
            const std::optional<QByteArray> Bytes = ReadPieces(Column, SQL_C_BINARY);
            return Bytes ? QVariant(*Bytes) : QVariant();
        }
        case TValueKind::Text: {
            const std::optional<QByteArray> Bytes = ReadPieces(Column, SQL_C_CHAR);
            return Bytes ? QVariant(QString::fromUtf8(*Bytes)) : QVariant();
        }
        }
        return {};
    }

    TODBCColumn Describe(SQLUSMALLINT Column) const
    {
        std::vector<SQLCHAR> Name(128);
        SQLSMALLINT NameLength = 0, Type = 0, Digits = 0, Nullable = 0;
        SQLULEN Size = 0;
        for (;;) {
            Check(SQLDescribeCol(FStatement.Get(), Column, Name.data(), SQLSMALLINT(Name.size()),
                                 &NameLength, &Type, &Size, &Digits, &Nullable));
            if (size_t(NameLength) < Name.size())
                break;
            Name.resize(size_t(NameLength) + 1);
        }
        return {QString::fromUtf8(reinterpret_cast<const char *>(Name.data()), NameLength), Type,
                quint64(Size), Digits};
    }

private:
    const TODBCHandle &FStatement;
    const QString &FSQL;
};

} // namespace

QList<TODBCColumn> DescribeODBCColumns(const TODBCHandle &Statement, const QString &SQL)
{
    const TRowReader Reader(Statement, SQL);
    SQLSMALLINT ColumnCount = 0;
    Reader.Check(SQLNumResultCols(Statement.Get(), &ColumnCount));
    QList<TODBCColumn> Columns;
    for (SQLUSMALLINT Column = 1; Column <= ColumnCount; ++Column)
        Columns.append(Reader.Describe(Column));
    return Columns;
}

void FetchODBCRows(const TODBCHandle &Statement, const QString &SQL,
                   const QList<TODBCColumn> &Columns,
                   const std::function<void(const QVariantList &Values)> &Row)
{
    if (Columns.isEmpty())
        return;
    const TRowReader Reader(Statement, SQL);
    std::vector<TValueKind> Kinds;
    for (const TODBCColumn &Column : Columns)
        Kinds.push_back(KindOf(Column.SQLType));
    const auto ColumnCount = SQLUSMALLINT(Columns.size());
    for (;;) {
        const SQLRETURN Result = SQLFetch(Statement.Get());
        if (Result == SQL_NO_DATA)
            break;
        Reader.Check(Result);
        QVariantList Values;
        Values.reserve(ColumnCount);
        for (SQLUSMALLINT Column = 1; Column <= ColumnCount; ++Column)
            Values.append(Reader.Read(Column, Kinds[Column - 1]));
        Row(Values);
    }
}

TQueryRows ReadODBCRows(const TODBCHandle &Statement, const QString &SQL)
{
    const QList<TODBCColumn> Columns = DescribeODBCColumns(Statement, SQL);
    TQueryRows Rows;
    for (const TODBCColumn &Column : Columns)
        Rows.Columns.append(Column.Name);
    FetchODBCRows(Statement, SQL, Columns,
                  [&Rows](const QVariantList &Values) { Rows.Rows.append(Values); });
    return Rows;
}
