/*
 * Describes a SQLite result column by its name and declared type alone. The start of the
 * declaration picks the SQL type, the type picks a default size, a number in parentheses replaces
 * that size, and the final size may in turn move the type to its long form. The steps depend on
 * each other in that order.
 */
#include "adapters/bde/sqlitecolumns.h"

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

namespace {

// The SQL type of a declared type, by how its lower-case text starts; text
// when nothing fits.
short SQLTypeOf(const QByteArray &Declared)
{
    // The first match wins, so a longer start must stand before a shorter one that it begins with:
    // "inter" before "int" makes "interval" text while "integer" is still a number, and
    // "timestamp" must come before "time", "datetime" before "date".
    static const struct
    {
        const char *Start;
        short Type;
    } starts[] = {
        {"inter", SQL_VARCHAR},
        {"int", SQL_INTEGER},
        {"mediumint", SQL_INTEGER},
        {"numeric", SQL_DOUBLE},
        {"tinyint", SQL_TINYINT},
        {"smallint", SQL_SMALLINT},
        {"float", SQL_DOUBLE},
        {"double", SQL_DOUBLE},
        {"real", SQL_DOUBLE},
        {"timestamp", SQL_TYPE_TIMESTAMP},
        {"datetime", SQL_TYPE_TIMESTAMP},
        {"time", SQL_TYPE_TIME},
        {"date", SQL_TYPE_DATE},
        {"text", SQL_LONGVARCHAR},
        {"memo", SQL_LONGVARCHAR},
        {"longvarchar", SQL_LONGVARCHAR},
        {"bool", SQL_BIT},
        {"bit", SQL_BIT},
        {"bigint", SQL_BIGINT},
        {"blob", SQL_BINARY},
        {"varbinary", SQL_VARBINARY},
        {"longvarbinary", SQL_LONGVARBINARY},
    };
    for (const auto &start : starts)
        if (Declared.startsWith(start.Start))
            return start.Type;
    return SQL_VARCHAR;
}

// The size the driver gives a column of Type before its declaration's "(n)".
quint64 DefaultSize(short Type)
{
    switch (Type) {
    case SQL_INTEGER:
        return 10;
    case SQL_TINYINT:
        return 4;
    case SQL_SMALLINT:
        return 6;
    case SQL_DOUBLE:
        return 54;
    case SQL_TYPE_DATE:
        return 10;
    case SQL_TYPE_TIME:
        return 8;
    case SQL_TYPE_TIMESTAMP:
        return 32;
    case SQL_LONGVARCHAR:
    case SQL_LONGVARBINARY:
        return 65536;
    case SQL_BIGINT:
        return 20;
    case SQL_BIT:
        return 1;
    default:
        return 255;
    }
}

} // namespace

TODBCColumn SQLiteColumn(const char *Name, const char *DeclaredType)
{
    TODBCColumn column;
    column.Name = QString::fromUtf8(Name);
    // Without a "." lastIndexOf gives -1, so mid(0) keeps the whole name; "orders.id" becomes
    // "id".
    column.Name = column.Name.mid(column.Name.lastIndexOf(u'.') + 1);
    const QByteArray declared = QByteArray(DeclaredType ? DeclaredType : "").toLower();
    column.SQLType = DeclaredType ? SQLTypeOf(declared) : short(SQL_VARCHAR);
    column.Size = DefaultSize(column.SQLType);
    // The first number in parentheses, after at least one character; a
    // timestamp's is its digits of a second, not its size.
    static const QRegularExpression sized(QStringLiteral("^[^(]+\\(\\s*([-+]?\\d+)"));
    // "numeric(10,2)" gives 10, as only the first number is captured. A type without a number in
    // parentheses keeps its default size.
    const QRegularExpressionMatch match = sized.match(QString::fromUtf8(declared));
    if (match.hasMatch() && column.SQLType != SQL_TYPE_TIMESTAMP)
        column.Size = quint64(match.captured(1).toLongLong());
    // The default of 255 stays within the limit, so only a declared size can change the type:
    // "varchar(300)" becomes SQL_LONGVARCHAR and keeps its size of 300, "varchar(255)" stays as it
    // is.
    if (column.SQLType == SQL_VARCHAR && column.Size > 255)
        column.SQLType = SQL_LONGVARCHAR;
    if (column.SQLType == SQL_VARBINARY && column.Size > 255)
        column.SQLType = SQL_LONGVARBINARY;
    return column;
}
