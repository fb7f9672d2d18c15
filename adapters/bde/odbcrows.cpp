#include "adapters/bde/odbcrows.h"

#include "adapters/bde/odbchandle.h"
#include "adapters/bde/odbclength.h"
#include "adapters/bde/odbcvalues.h"

#include "rtl/data/memorydataset.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QByteArray>
#include <QDateTime>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The C type a value of Kind is read as.
SQLSMALLINT CTypeOf(TValueKind Kind)
{
    switch (Kind) {
    case TValueKind::Integer:
        return SQL_C_SBIGINT;
    case TValueKind::Float:
        return SQL_C_DOUBLE;
    case TValueKind::Bit:
        return SQL_C_BIT;
    case TValueKind::Binary:
        return SQL_C_BINARY;
    case TValueKind::Date:
        return SQL_C_TYPE_DATE;
    case TValueKind::Timestamp:
        return SQL_C_TYPE_TIMESTAMP;
    case TValueKind::Text:
    case TValueKind::Decimal:
    case TValueKind::Time:
        break;
    }
    return SQL_C_CHAR;
}

// The bytes one value of a fixed-size kind takes; 0 for the kinds read as
// text and for binary data.
SQLLEN FixedSizeOf(TValueKind Kind)
{
    switch (Kind) {
    case TValueKind::Integer:
        return sizeof(SQLBIGINT);
    case TValueKind::Float:
        return sizeof(SQLDOUBLE);
    case TValueKind::Bit:
        return sizeof(SQLCHAR);
    case TValueKind::Date:
        return sizeof(SQL_DATE_STRUCT);
    case TValueKind::Timestamp:
        return sizeof(SQL_TIMESTAMP_STRUCT);
    case TValueKind::Text:
    case TValueKind::Decimal:
    case TValueKind::Time:
    case TValueKind::Binary:
        break;
    }
    return 0;
}

// The value of Kind in Data (as the driver wrote it for the kind's C type).
template <class V> V MakeFixed(TValueKind Kind, const char *Data)
{
    using Make = TMakeValue<V>;
    const auto read = [Data](auto Value) {
        std::memcpy(&Value, Data, sizeof Value);
        return Value;
    };
    switch (Kind) {
    case TValueKind::Integer:
        return Make::Integer(read(SQLBIGINT()));
    case TValueKind::Float:
        return Make::Float(read(SQLDOUBLE()));
    case TValueKind::Bit:
        return Make::Bit(read(SQLCHAR()) != 0);
    case TValueKind::Date:
        return Make::Date(read(SQL_DATE_STRUCT()));
    case TValueKind::Timestamp:
        return Make::Timestamp(read(SQL_TIMESTAMP_STRUCT()));
    case TValueKind::Text:
    case TValueKind::Decimal:
    case TValueKind::Time:
    case TValueKind::Binary:
        break;
    }
    return Make::Null();
}

// Kinds whose values come as text or bytes of any length.
bool IsVariable(TValueKind Kind)
{
    return FixedSizeOf(Kind) == 0;
}

// The value of Kind in the Length bytes of Data, a kind read as text or bytes.
template <class V> V MakeVariable(TValueKind Kind, const char *Data, qsizetype Length)
{
    using Make = TMakeValue<V>;
    switch (Kind) {
    case TValueKind::Decimal:
        return Make::Decimal(Data, Length);
    case TValueKind::Time:
        return Make::Time(Data, Length);
    case TValueKind::Binary:
        return Make::Bytes(Data, Length);
    default:
        return Make::Text(Data, Length);
    }
}

// One column of a result: what its values are read as and, when it is
// bound, the buffer that each fetch fills with the row's value.
struct TColumnRead
{
    TValueKind Kind = TValueKind::Text;
    SQLSMALLINT CType = SQL_C_CHAR;
    // Bytes of the buffer; 0 while the column is not bound.
    SQLLEN Width = 0;
    std::unique_ptr<char[]> Data;
    SQLLEN Length = 0;
};

// Text and binary columns are bound when the driver gives them a size of at
// most this many characters (bytes); longer or unsized ones (memos, blobs)
// are read in pieces.
constexpr quint64 MaxBoundSize = 1024;

// The bytes that a bound value of Column needs; 0 when it is read unbound.
SQLLEN BoundWidth(const TODBCColumn &Column, TValueKind Kind)
{
    if (const SQLLEN fixed = FixedSizeOf(Kind))
        return fixed;
    if (Column.SQLType == SQL_LONGVARCHAR || Column.SQLType == SQL_WLONGVARCHAR ||
        Column.SQLType == SQL_LONGVARBINARY || Column.Size == 0 || Column.Size > MaxBoundSize)
        return 0;
    // UTF-8 takes up to four bytes a character, and text ends with a zero.
    return Kind == TValueKind::Binary ? SQLLEN(Column.Size) : SQLLEN(Column.Size) * 4 + 1;
}

class TRowReader
{
public:
    TRowReader(const TODBCHandle &Statement, const QString &SQL) : FStatement(Statement), FSQL(SQL)
    {}
    ~TRowReader() { Unbind(); }
    TRowReader(const TRowReader &) = delete;
    TRowReader &operator=(const TRowReader &) = delete;

    void Check(SQLRETURN Result) const { FStatement.Check(Result, FSQL); }

    // Reads every row of the result whose columns are Columns and hands each
    // row's values to Row.
    template <class V>
    void Fetch(const QList<TODBCColumn> &Columns,
               const std::function<void(const QList<V> &Values)> &Row)
    {
        Start(Columns);
        // Each row's values replace the last ones in place.
        QList<V> values(qsizetype(FColumns.size()));
        while (Read(values))
            Row(values);
    }

    // Makes ready to read the rows of the result whose columns are Columns.
    void Start(const QList<TODBCColumn> &Columns)
    {
        Prepare(Columns);
        Bind();
    }

    // Fetches the next row into Values (one per column); false after the last.
    template <class V> bool Read(QList<V> &Values)
    {
        const SQLRETURN result = SQLFetch(FStatement.Get());
        if (result == SQL_NO_DATA)
            return false;
        Check(result);
        Values.resize(qsizetype(FColumns.size()));
        for (size_t column = 0; column < FColumns.size(); ++column)
            Values[qsizetype(column)] = FBound ? ReadBound<V>(column) : ReadUnbound<V>(column);
        return true;
    }

    TODBCColumn Describe(SQLUSMALLINT Column) const
    {
        std::vector<SQLCHAR> name(128);
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        for (;;) {
            Check(SQLDescribeCol(FStatement.Get(), Column, name.data(), SQLSMALLINT(name.size()),
                                 &nameLength, &type, &size, &digits, &nullable));
            if (nameLength < 0 || size_t(nameLength) < name.size())
                break;
            name.resize(size_t(nameLength) + 1);
        }
        if (IsBooleanAsText(Column, type))
            type = SQL_BIT;
        return {ODBCText(name.data(), qsizetype(name.size()), nameLength), type, quint64(size),
                digits};
    }

private:
    // A Boolean column that the driver hands out as text: the PostgreSQL
    // driver does so unless its BoolsAsChar setting is off, and still names
    // the column's type "bool".
    bool IsBooleanAsText(SQLUSMALLINT Column, SQLSMALLINT Type) const
    {
        if (Type != SQL_CHAR && Type != SQL_VARCHAR && Type != SQL_WCHAR && Type != SQL_WVARCHAR)
            return false;
        char typeName[32] = {};
        SQLSMALLINT length = 0;
        Check(SQLColAttribute(FStatement.Get(), Column, SQL_DESC_TYPE_NAME, typeName,
                              sizeof typeName, &length, nullptr));
        const QString name = ODBCText(typeName, sizeof typeName, length);
        return name.compare(u"bool", Qt::CaseInsensitive) == 0 ||
               name.compare(u"boolean", Qt::CaseInsensitive) == 0;
    }

    void Prepare(const QList<TODBCColumn> &Columns)
    {
        FColumns.resize(size_t(Columns.size()));
        for (qsizetype i = 0; i < Columns.size(); ++i) {
            TColumnRead &column = FColumns[size_t(i)];
            column.Kind = KindOf(Columns[i].SQLType);
            column.CType = CTypeOf(column.Kind);
            column.Width = BoundWidth(Columns[i], column.Kind);
        }
    }

    // Binds every column to a buffer that each fetch fills: one call of the
    // driver a row instead of one a value. A value longer than its column's
    // size is read again unbound, which needs the driver's leave to read
    // bound columns. False, with nothing bound, when a column has no bound
    // size or the driver cannot do that.
    bool Bind()
    {
        for (const TColumnRead &column : FColumns)
            if (column.Width == 0)
                return false;
        if (!(GetDataExtensions() & SQL_GD_BOUND))
            return false;
        FBound = true;
        for (size_t i = 0; i < FColumns.size(); ++i) {
            TColumnRead &column = FColumns[i];
            column.Data = std::make_unique<char[]>(size_t(column.Width));
            Check(SQLBindCol(FStatement.Get(), SQLUSMALLINT(i + 1), column.CType, column.Data.get(),
                             column.Width, &column.Length));
        }
        return true;
    }

    // What the driver lets SQLGetData do (SQL_GD_ flags).
    SQLUINTEGER GetDataExtensions() const
    {
        SQLUINTEGER extensions = 0;
        const TODBCHandle *connection = FStatement.Parent();
        if (!connection || !SQL_SUCCEEDED(SQLGetInfo(connection->Get(), SQL_GETDATA_EXTENSIONS,
                                                     &extensions, sizeof extensions, nullptr)))
            return 0;
        return extensions;
    }

    void Unbind()
    {
        if (FBound)
            SQLFreeStmt(FStatement.Get(), SQL_UNBIND);
        FBound = false;
    }

    template <class V> V ReadBound(size_t Column)
    {
        const TColumnRead &column = FColumns[Column];
        const TODBCPiece piece = Piece(column.Length, column.Width, column.CType);
        if (piece.Null)
            return TMakeValue<V>::Null();
        const char *data = column.Data.get();
        if (!IsVariable(column.Kind))
            return MakeFixed<V>(column.Kind, data);
        // Longer than the column claims (SQLite does not hold texts to their
        // declared size): read it whole.
        if (piece.Cut)
            return ReadUnbound<V>(Column);
        return MakeVariable<V>(column.Kind, data, piece.Bytes);
    }

    template <class V> V ReadUnbound(size_t Column)
    {
        const TColumnRead &column = FColumns[Column];
        const auto number = SQLUSMALLINT(Column + 1);
        if (IsVariable(column.Kind)) {
            if (!ReadPieces(number, column.CType))
                return TMakeValue<V>::Null();
            return MakeVariable<V>(column.Kind, FPieces.constData(), FPieces.size());
        }
        alignas(8) char value[sizeof(SQL_TIMESTAMP_STRUCT)] = {};
        SQLLEN length = 0;
        Check(SQLGetData(FStatement.Get(), number, column.CType, value, sizeof value, &length));
        return Piece(length, sizeof value, column.CType).Null ? TMakeValue<V>::Null()
                                                              : MakeFixed<V>(column.Kind, value);
    }

    // What the Length that the driver reported for a value of CType in a
    // buffer of Room bytes means; a length no value can have raises
    // EDatabaseError naming the statement.
    TODBCPiece Piece(SQLLEN Length, SQLLEN Room, SQLSMALLINT CType) const
    {
        try {
            return ODBCPiece(Length, Room, CType == SQL_C_CHAR);
        } catch (const EDatabaseError &error) {
            throw EDatabaseError(FSQL.isEmpty() ? error.Message()
                                                : error.Message() + u'\n' + FSQL);
        }
    }

    // Reads a character (UTF-8) or binary value of any length in pieces into
    // FPieces, whose room is kept from value to value; false when it is NULL.
    // The first piece is small, because drivers may fill the whole room of
    // a piece however short the value is.
    bool ReadPieces(SQLUSMALLINT Column, SQLSMALLINT CType)
    {
        constexpr SQLLEN firstPiece = 256;
        constexpr SQLLEN pieceSize = 8192;
        alignas(8) char piece[pieceSize];
        FPieces.resize(0);
        for (SQLLEN room = firstPiece;; room = pieceSize) {
            SQLLEN length = 0;
            const SQLRETURN result =
                SQLGetData(FStatement.Get(), Column, CType, piece, room, &length);
            if (result == SQL_NO_DATA)
                return true;
            Check(result);
            const TODBCPiece got = Piece(length, room, CType);
            if (got.Null)
                return false;
            FPieces.append(piece, got.Bytes);
            if (!got.Cut)
                return true;
        }
    }

    const TODBCHandle &FStatement;
    const QString &FSQL;
    std::vector<TColumnRead> FColumns;
    bool FBound = false;
    QByteArray FPieces;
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
    if (!Columns.isEmpty())
        TRowReader(Statement, SQL).Fetch(Columns, Row);
}

void FetchODBCValues(const TODBCHandle &Statement, const QString &SQL,
                     const QList<TODBCColumn> &Columns,
                     const std::function<void(const QList<TVariant> &Values)> &Row)
{
    if (!Columns.isEmpty())
        TRowReader(Statement, SQL).Fetch(Columns, Row);
}

class TODBCRowCursor::TReader : public TRowReader
{
public:
    using TRowReader::TRowReader;
};

TODBCRowCursor::TODBCRowCursor(std::unique_ptr<TODBCHandle> Statement, const QString &SQL,
                               const QList<TODBCColumn> &Columns)
    : FStatement(std::move(Statement)), FSQL(SQL),
      FReader(std::make_unique<TReader>(*FStatement, FSQL))
{
    FReader->Start(Columns);
}

TODBCRowCursor::~TODBCRowCursor() = default;

bool TODBCRowCursor::Next(QList<TVariant> &Values)
{
    return FReader->Read(Values);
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
