/*
 * Turns named constants, variants, dates and identifiers into SQL text according to the builder's
 * settings. Metadata requests get no records here, except that the constants are listed as columns
 * of the table with an empty name. GetConstSQL and ValueToSQL both clear their result first and
 * then choose a form by type, so an empty result means that there is no literal. Both send dates
 * through the virtual FormatSQLDateTime and then QuoteString, so an override of the date form
 * reaches constants and variants alike.
 */
#include "data/query/querybuilder.h"

#include "data/query/querydates.h"
#include "data/types/decimaltext.h"
#include "data/types/parameters.h"
#include "rtl/data/variant.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"

// In these format strings nn stands for minutes, because mm is taken by the month. Both formats
// serve for writing and for reading dates.
TDovQueryBuilder::TDovQueryBuilder(TComponent *AOwner)
    : TComponent(AOwner), FSQLDateFormat(QStringLiteral("yyyy-mm-dd")),
      FSQLTimeFormat(QStringLiteral("hh:nn:ss")), FAggregateOperators(new TStringList),
      FConsts(new TDovParameters(this))
{
    FAggregateOperators->AddStrings(QStringList{QStringLiteral("SUM"), QStringLiteral("AVG"),
                                                QStringLiteral("COUNT"), QStringLiteral("MAX"),
                                                QStringLiteral("MIN")});
}

TDovQueryBuilder::~TDovQueryBuilder()
{
    delete FConsts;
    delete FAggregateOperators;
}

// Hands out the builder's own list, so a change made through it changes the builder. The overload
// with a parameter fills the caller's list instead and can be overridden.
TStrings *TDovQueryBuilder::GetAggregateOperators() const
{
    return FAggregateOperators;
}

void TDovQueryBuilder::SetAggregateOperators(TStrings *Value)
{
    FAggregateOperators->Assign(Value);
}

void TDovQueryBuilder::SetConsts(TDovParameters *Value)
{
    FConsts->Assign(Value);
}

void TDovQueryBuilder::GetTables(const TDovTableInfoProc &) {}

void TDovQueryBuilder::GetColumns(const QString &TableName, const TDovColumnInfoProc &Proc)
{
    if (!TableName.isEmpty())
        return;
    for (int i = 0; i < FConsts->Count(); ++i) {
        const TDovParameter *constant = FConsts->Items(i);
        TDovColumnInfo info;
        info.Name = constant->GetName();
        // Data types without a value type, such as ddtBlob, are still reported, with vtUndefined.
        info.ValueType = DataTypeToValueType(constant->GetDataType());
        Proc(info);
    }
}

void TDovQueryBuilder::GetRelations(const QString &, const TDovRelationInfoProc &) {}

void TDovQueryBuilder::GetLookupValues(const QString &, TStrings *) {}

void TDovQueryBuilder::GetLookupText(const QString &, const QString &Text, QString &Value)
{
    Value = Text;
}

QString TDovQueryBuilder::QuoteString(QStringView Text) const
{
    return SQLString(Text, u'\'', FStringForm);
}

void TDovQueryBuilder::GetConstSQL(const QString &Name, QString &SQL)
{
    SQL.clear();
    const TDovParameter *constant = FConsts->FindParam(Name);
    if (!constant)
        return;
    // The handler gets this local variant, so a value it supplies serves this call and is not
    // stored in the constant. The constant's declared data type still picks the literal form
    // below.
    TVariant value = constant->GetValue();
    if (OnConstValue)
        OnConstValue(this, constant->GetName(), value);
    // Tested after the handler has run, so that a constant without a stored value can still get
    // one from it.
    if (VarIsNull(value) || VarIsEmpty(value))
        return;
    QString text;
    switch (constant->GetDataType()) {
    case ddtBoolean:
        SQL = BoolToStr(value.ToBoolean());
        return;
    case ddtFloat:
        SQL = FloatToStr(value.ToDouble());
        return;
    case ddtBCD:
        // The variant is passed on whole and not through a double as for ddtFloat, which could not
        // hold every decimal digit.
        SQL = DecimalText(value);
        return;
    case ddtDateTime:
        // With the default formats, 5 March 2024 at 14:07 becomes '2024-03-05 14:07:00', quotes
        // included.
        FormatSQLDateTime(vtDateTime, text, value.ToDouble());
        SQL = QuoteString(text);
        return;
    case ddtDate:
        FormatSQLDateTime(vtDate, text, value.ToDouble());
        SQL = QuoteString(text);
        return;
    case ddtTime:
        FormatSQLDateTime(vtTime, text, value.ToDouble());
        SQL = QuoteString(text);
        return;
    case ddtString:
    case ddtWideString:
    case ddtGuid:
    case ddtMemo:
        SQL = QuoteString(value.ToString());
        return;
    case ddtSmallInt:
    case ddtLargeInt:
    case ddtInteger:
        SQL = QString::number(value.ToInteger());
        return;
    case ddtUnknown:
    case ddtBlob:
    case ddtReference:
        return;
    }
}

QObject *TDovQueryBuilder::CreateControl(QObject *Parent, const QString &ControlType,
                                         TDovQueryOperand *Operand)
{
    return OnCreateControl ? OnCreateControl(this, Parent, ControlType, Operand) : nullptr;
}

void TDovQueryBuilder::GetAggregateOperators(TStrings *Strings) const
{
    Strings->Assign(FAggregateOperators);
}

void TDovQueryBuilder::FormatSQLDateTime(TDovValueType ValueType, QString &Text, double Value) const
{
    // The settings come from the same two formats as in ParseSQLDateTime, which keeps writing and
    // reading in step.
    const TFormatSettings settings = SQLFormatSettings(FSQLDateFormat, FSQLTimeFormat);
    // A value type other than vtDate and vtTime gets both parts, joined by one space.
    if (ValueType == vtDate)
        Text = FormatDateTime(FSQLDateFormat, Value, settings);
    else if (ValueType == vtTime)
        Text = FormatDateTime(FSQLTimeFormat, Value, settings);
    else
        Text = FormatDateTime(FSQLDateFormat + u' ' + FSQLTimeFormat, Value, settings);
}

// The value type has no influence here: dates, times and combined values are all read with the
// same settings.
double TDovQueryBuilder::ParseSQLDateTime(const QString &Text, TDovValueType) const
{
    const TFormatSettings settings = SQLFormatSettings(FSQLDateFormat, FSQLTimeFormat);
    return TextToDateTime(Text, &settings);
}

void TDovQueryBuilder::ValueToSQL(const TVariant &Value, QString &SQL) const
{
    SQL.clear();
    // Must come before the switch: the type mask drops the array flag, and an array of integers
    // would then be taken for a single integer.
    if (Value.Type() & varArray)
        return;
    switch (Value.Type() & varTypeMask) {
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
    case varWord:
    case varLongWord:
        // The 64-bit read keeps a varLongWord above 2147483647 positive.
        SQL = QString::number(Value.ToInt64());
        return;
    case varSingle:
    case varDouble:
    case varCurrency:
        SQL = FloatToStr(Value.ToDouble());
        return;
    case varDate: {
        QString text;
        // A variant date does not tell whether a time was meant, so both parts are written; a bare
        // date ends in 00:00:00 with the default formats.
        FormatSQLDateTime(vtDateTime, text, Value.ToDouble());
        SQL = QuoteString(text);
        return;
    }
    case varString:
    case varOleStr:
        SQL = QuoteString(Value.ToString());
        return;
    case varBoolean:
        SQL = BoolToStr(Value.ToBoolean());
        return;
    default:
        return;
    }
}

void TDovQueryBuilder::QuoteIdentifier(const QString &Name, TDovIdentType IdentType,
                                       QString &Result) const
{
    Result = Name;
    if (!FDelimitIdentifiers.testFlag(IdentType) || FQuoteChars.isEmpty())
        return;
    const QChar open = FQuoteChars[0];
    // With the quote characters [] the name a]b becomes [a]]b], while an opening bracket inside
    // stays single. With one quote character it both opens and closes, so a"b becomes "a""b".
    // Characters after the second are ignored.
    const QChar close = FQuoteChars.size() >= 2 ? FQuoteChars[1] : open;
    QString inner = Name;
    inner.replace(close, QString(2, close));
    Result = open + inner + close;
}

TDovValueType DataTypeToValueType(TDovDataType DataType)
{
    switch (DataType) {
    case ddtSmallInt:
    case ddtLargeInt:
    case ddtInteger:
        return vtInteger;
    case ddtBoolean:
        return vtBoolean;
    case ddtFloat:
    case ddtBCD:
        return vtFloat;
    case ddtDateTime:
        return vtDateTime;
    case ddtDate:
        return vtDate;
    case ddtTime:
        return vtTime;
    case ddtString:
    case ddtWideString:
    case ddtGuid:
    case ddtMemo:
        return vtString;
    case ddtUnknown:
    case ddtBlob:
    case ddtReference:
        break;
    }
    // Reached for the types that leave the switch by break, and for a value outside the
    // enumeration.
    return vtUndefined;
}

#include "moc_querybuilder.cpp"
