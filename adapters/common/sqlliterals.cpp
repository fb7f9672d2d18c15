/*
 * Turns field values into SQL literals and builds the condition that finds a record by its key.
 * Both condition builders share KeyCondition, which lays out the names, comparisons and brackets
 * and asks a callback for the text of a value. One callback writes a literal through
 * ValueToSQLLiteral, the other stores the value for binding and answers with a marker, so both
 * conditions have the same shape.
 */
#include "adapters/common/sqlliterals.h"

#include "rtl/data/dataset.h"
#include "rtl/data/fieldtype.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QRegularExpression>
#include <functional>

QString PadLeft(const QString &Text, int Length, QChar Ch)
{
    // Text that is already long enough comes back uncut, so a five-digit year keeps its digits.
    return Text.size() >= Length ? Text : QString(Length - Text.size(), Ch) + Text;
}

QString DateToSQLText(double Date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    return PadLeft(QString::number(year), 4, u'0') + u'-' +
           PadLeft(QString::number(month), 2, u'0') + u'-' + PadLeft(QString::number(day), 2, u'0');
}

QString TimeToSQLText(bool Hours24, double Time)
{
    int hour = 0, minute = 0, second = 0, milliseconds = 0;
    DecodeTime(Time, hour, minute, second, milliseconds);
    int shown = hour;
    if (!Hours24) {
        // Hours 0 and 12 both leave 0 here and are shown as 12: 0:05 becomes 12:05 AM, 12:05
        // becomes 12:05 PM and 15:05 becomes 03:05 PM.
        shown = hour % 12;
        if (shown == 0)
            shown = 12;
    }
    QString text =
        PadLeft(QString::number(shown), 2, u'0') + u':' + PadLeft(QString::number(minute), 2, u'0');
    if (second != 0) {
        text += u':' + PadLeft(QString::number(second), 2, u'0');
        // Three digits keep the fraction right: 30 milliseconds read .030, where .30 would mean
        // 300.
        if (milliseconds != 0)
            text += u'.' + PadLeft(QString::number(milliseconds), 3, u'0');
    }
    if (!Hours24)
        text += hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM");
    return text;
}

QString DateTimeToSQLText(bool Hours24, double Value)
{
    return DateToSQLText(Value) + u' ' + TimeToSQLText(Hours24, Value);
}

namespace {

// The text of a number: numbers as they are written, text only when it is
// a number, so that no value turns into more than a literal; NULL for none.
QString NumberLiteral(const TVariant &Value)
{
    if (VarIsNull(Value) || VarIsEmpty(Value))
        return QStringLiteral("NULL");
    if (VarIsOrdinal(Value) || VarIsFloat(Value) || Value.Type() == varCurrency)
        return VarToStr(Value);
    // Accepts 12, 12., .5 and -1.5e3 but not 1,5. Matching text goes out as it stands, so a long
    // decimal keeps digits that a double would lose.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString text = VarToStr(Value).trimmed();
    if (number.match(text).hasMatch())
        return text;
    // 17 significant digits are enough for a double to be read back unchanged.
    return QString::number(Value.ToDouble(), 'g', 17);
}

} // namespace

QString ValueToSQLLiteral(DB::TFieldType FieldType, const TVariant &Value)
{
    using DB::TFieldType;
    switch (FieldType) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftGuid:
        return QuotedStr(VarToStr(Value));
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return NumberLiteral(Value);
    case TFieldType::ftBoolean:
        return Value.ToBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftDate:
        return QuotedStr(DateToSQLText(Value.ToDouble()));
    case TFieldType::ftTime:
        return QuotedStr(TimeToSQLText(true, Value.ToDouble()));
    case TFieldType::ftDateTime:
        return QuotedStr(DateTimeToSQLText(true, Value.ToDouble()));
    default:
        throw EDatabaseError(SDovUnsupportedDataType);
    }
}

namespace {

bool IsText(DB::TFieldType Type)
{
    using DB::TFieldType;
    // ftGuid is left out although its literals are quoted too: a GUID key is compared without
    // UPPER even when case is ignored.
    return Type == TFieldType::ftString || Type == TFieldType::ftFixedChar ||
           Type == TFieldType::ftWideString || Type == TFieldType::ftMemo;
}

// A field name as written when it is an identifier, else quoted, so that
// it stays one name.
QString KeyFieldName(const TFieldDef &Field)
{
    return IsValidIdent(Field.Name) ? Field.Name : AnsiQuotedStr(Field.Name, u'"');
}

// The key condition with each value written by ValueText.
QString KeyCondition(const QList<TFieldDef> &KeyFields, const TVariant &KeyValues,
                     bool CaseInsensitive,
                     const std::function<QString(const TFieldDef &, const TVariant &)> &ValueText)
{
    const auto comparison = [&](const TFieldDef &Field, const TVariant &Value) {
        const QString value = ValueText(Field, Value);
        // Name and value go into arg in one call, so a %1 inside the value's text is not taken for
        // a place to fill.
        if (CaseInsensitive && IsText(Field.DataType))
            return QStringLiteral("UPPER(%1) = UPPER(%2)").arg(KeyFieldName(Field), value);
        return KeyFieldName(Field) + QStringLiteral(" = ") + value;
    };
    // A single field takes KeyValues itself as its value; with more fields it must be an array
    // with at least as many elements.
    if (KeyFields.size() == 1)
        return comparison(KeyFields.first(), KeyValues);
    QStringList conditions;
    // Counting from the array's low bound lets it start at another index than 0: with a low bound
    // of 1 the second field takes element 2.
    for (int i = 0; i < KeyFields.size(); ++i)
        conditions.append(
            u'(' + comparison(KeyFields[i], KeyValues[VarArrayLowBound(KeyValues, 1) + i]) + u')');
    return conditions.join(QStringLiteral(" and "));
}

} // namespace

QString BuildKeyCondition(const QList<TFieldDef> &KeyFields, const TVariant &KeyValues,
                          bool CaseInsensitive)
{
    return KeyCondition(KeyFields, KeyValues, CaseInsensitive,
                        [](const TFieldDef &Field, const TVariant &Value) {
                            return ValueToSQLLiteral(Field.DataType, Value);
                        });
}

TDovBoundSQL BoundKeyCondition(const QList<TFieldDef> &KeyFields, const TVariant &KeyValues,
                               bool CaseInsensitive)
{
    TDovBoundSQL bound;
    bound.SQL = KeyCondition(KeyFields, KeyValues, CaseInsensitive,
                             [&bound](const TFieldDef &Field, const TVariant &Value) {
                                 // Values are stored in the order in which the markers are
                                 // written, so they match by position: keys A and B with 5 and x
                                 // give (A = ?) and (B = ?) with 5, then x.
                                 bound.Params.append({Value, Field.DataType});
                                 return QStringLiteral("?");
                             });
    return bound;
}
