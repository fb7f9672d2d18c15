/*
 * Turns typed operand values into SQL text and handles the comma lists that set operands hold.
 * Typed values are parsed first and written again from the parsed result, with quoting left to the
 * query when there is one. Parameter values are put into a statement in a single scan that steps
 * over quoted parts and comments. The functions keep no state between calls.
 */
#include "data/query/sqlliterals.h"

#include "data/query/query.h"
#include "data/query/querydates.h"
#include "data/query/queryoperand.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "sql/sqlstring.h"
#include "sql/sqltext.h"

// An empty text gives one empty item, and so does the place after a last comma: "a," gives "a" and
// "". The loop therefore runs while pos <= size, not just pos < size.
QStringList SplitValueList(const QString &Text)
{
    QStringList items;
    qsizetype pos = 0;
    const qsizetype size = Text.size();
    while (pos <= size) {
        while (pos < size && Text[pos] == u' ')
            ++pos;
        QString item;
        if (pos < size && Text[pos] == u'\'') {
            // The extraction moves pos past the closing quote, so the search for the comma starts
            // behind any commas inside the quotes. Text between the closing quote and that comma
            // is dropped.
            item = AnsiExtractQuotedStr(Text, pos, u'\'');
            const qsizetype comma = Text.indexOf(u',', pos);
            pos = comma < 0 ? size : comma;
        } else {
            const qsizetype comma = Text.indexOf(u',', pos);
            const qsizetype end = comma < 0 ? size : comma;
            item = Text.mid(pos, end - pos).trimmed();
            pos = end;
        }
        items.append(item);
        ++pos; // past the comma, or past the end
    }
    return items;
}

// The items "a,b" and "c" give 'a,b',c. An empty list and a list of one empty item both give an
// empty text, which SplitValueList reads as one empty item.
QString JoinValueList(const QStringList &Items)
{
    QStringList written;
    for (const QString &item : Items) {
        const bool quote = item.contains(u',') || item.contains(u'\'') || item != item.trimmed();
        written.append(quote ? AnsiQuotedStr(item, u'\'') : item);
    }
    return written.join(u',');
}

namespace {

[[noreturn]] void RaiseBadValue(const QString &Value, TDovValueType Type)
{
    throw EConvertError(
        QStringLiteral("'%1' is not a valid %2 value").arg(Value, ValueTypeName(Type).toLower()));
}

// A number typed with "." or the local decimal separator, written with ".".
bool ReadFloat(const QString &Text, double &Value)
{
    return TryStrToFloat(Text, Value) || TryStrToFloat(Text, Value, LocalQueryFormatSettings());
}

} // namespace

QString SQLLiteral(const QString &Value, TDovValueType Type, const TDovQuery *Query)
{
    const auto quoted = [Query](QStringView Text) {
        return Query ? Query->QuoteString(Text) : SQLString(Text, u'\'', TSQLStringForm::Plain);
    };
    // Strings leave before the trimming below, so their outer blanks are kept and an empty string
    // still becomes a quoted literal.
    if (Type == vtString)
        return quoted(Value);
    const QString text = Value.trimmed();
    if (text.isEmpty())
        return QString();
    switch (Type) {
    case vtDate:
    case vtTime:
    case vtDateTime: {
        TDateTime value = 0;
        // Reading uses the default SQL form with or without a query; only the writing goes through
        // the query.
        if (!TryParseSQLDateTimeDefault(text, value))
            RaiseBadValue(Value, Type);
        QString formatted;
        if (Query)
            Query->FormatSQLDateTime(Type, formatted, value);
        else
            FormatSQLDateTimeDefault(Type, formatted, value);
        return quoted(formatted);
    }
    case vtInteger: {
        qint64 value = 0;
        if (!TryStrToInt64(text, value))
            RaiseBadValue(Value, Type);
        return QString::number(value);
    }
    case vtFloat:
    case vtCurrency: {
        double value = 0;
        if (!ReadFloat(text, value))
            RaiseBadValue(Value, Type);
        return FloatToStr(value);
    }
    case vtBoolean: {
        bool value = false;
        if (!TryStrToBool(text, value))
            RaiseBadValue(Value, Type);
        return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    case vtUndefined:
    case vtString:
        break;
    }
    // Integers are tried before floats because a double cannot hold every 64-bit integer:
    // 9007199254740993 would lose its last digit.
    qint64 integer = 0;
    if (TryStrToInt64(text, integer))
        return QString::number(integer);
    double number = 0;
    if (TryStrToFloat(text, number))
        return FloatToStr(number);
    // Value is quoted here, not the trimmed text, so the outer blanks stay part of the string.
    return quoted(Value);
}

namespace {

// The end (exclusive) of the quoted text or comment that starts at Pos, or
// Pos when none starts there.
qsizetype SkipQuotedOrComment(const QString &SQL, qsizetype Pos)
{
    if (const qsizetype end = SQLCommentEnd(SQL, Pos); end > Pos)
        return end;
    const QChar c = SQL.at(Pos);
    if (c == u'\'' || c == u'"' || c == u'`')
        return SQLQuotedEnd(SQL, Pos, c);
    if (c == u'[')
        return SQLQuotedEnd(SQL, Pos, u']', false);
    return Pos;
}

} // namespace

QString PutParameterValues(const QString &SQL, const TDovQueryParameters *Parameters)
{
    if (!Parameters || Parameters->Count() == 0)
        return SQL;
    QString result;
    result.reserve(SQL.size());
    qsizetype pos = 0;
    const qsizetype size = SQL.size();
    while (pos < size) {
        const qsizetype skipped = SkipQuotedOrComment(SQL, pos);
        if (skipped > pos) {
            result += QStringView(SQL).mid(pos, skipped - pos);
            pos = skipped;
            continue;
        }
        if (SQL.at(pos) == u'{') {
            const qsizetype close = SQL.indexOf(u'}', pos + 1);
            // The test covers both a missing "}" (close is -1) and an empty "{}" (close is pos +
            // 1). In "a = {X}" pos is 4 and close is 6, so the name is the one character at 5.
            const TDovQueryOperand *parameter =
                close <= pos + 1 ? nullptr
                                 : Parameters->FindOperand(SQL.mid(pos + 1, close - pos - 1));
            if (parameter) {
                result += parameter->ValueSQL();
                pos = close + 1;
                continue;
            }
        }
        // Only the brace itself is copied when no parameter matches, so the scan goes on right
        // behind it: in "{a {X}" the inner {X} is still found.
        result += SQL.at(pos);
        ++pos;
    }
    return result;
}
