/*
 * Classifies value types by their position in TDovValueType, reduces text to identifiers and
 * splits "name=value" lookup lines at the first equals sign.
 */
#include "data/query/querytypes.h"

#include "rtl/objects/stringlist.h"

ORVANE_EXCEPTION_DEFINE(EDovQueryError)

QString ValueTypeName(TDovValueType Type)
{
    // Indexed by the enumerator's ordinal, so the order and number of names must follow
    // TDovValueType.
    static const char *const names[] = {"Undefined", "Integer", "Float",    "Currency", "String",
                                        "Date",      "Time",    "DateTime", "Boolean"};
    return QString::fromLatin1(names[int(Type)]);
}

bool IsNumericValueType(TDovValueType Type)
{
    // Relies on the numeric enumerators standing next to each other.
    return Type >= vtInteger && Type <= vtCurrency;
}

bool IsDateTimeValueType(TDovValueType Type)
{
    return Type >= vtDate && Type <= vtDateTime;
}

QString MakeIdentifier(const QString &Text)
{
    QString result;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
            u == u'_')
            result += c;
    }
    // "2nd Qty" becomes "2ndQty" and then "_2ndQty"; text with no permitted character stays empty.
    if (!result.isEmpty() && result[0].isDigit())
        result.prepend(u'_');
    return result;
}

bool ValueTypesCompatible(TDovValueType A, TDovValueType B)
{
    if (A == vtUndefined || B == vtUndefined)
        return true;
    if (IsNumericValueType(A) && IsNumericValueType(B))
        return true;
    if (IsDateTimeValueType(A) && IsDateTimeValueType(B))
        return true;
    // Numbers and dates were settled above, which leaves equal strings or Booleans.
    return A == B && (A == vtString || A == vtBoolean);
}

int IndexOfLookupValue(const TStrings *Strings, const QString &Value)
{
    // Among lines with equal values the first wins; the name part plays no role.
    for (int i = 0; i < Strings->Count(); ++i)
        if (ExtractLookupValue(Strings->Get(i)).compare(Value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ExtractLookupValue(const QString &Line)
{
    const qsizetype pos = Line.indexOf(u'=');
    // Later equals signs belong to the value: "a=b=c" gives "b=c".
    return pos < 0 ? Line : Line.mid(pos + 1);
}

QString ExtractLookupName(const QString &Line)
{
    const qsizetype pos = Line.indexOf(u'=');
    return pos < 0 ? Line : Line.left(pos);
}
