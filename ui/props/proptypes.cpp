/*
 * Converts property values between stored and shown text, and maps type names to the functions
 * that create the matching definitions. Each constructor reads its lists and limits from the
 * attributes once, and the conversions then work from those members. TextToValue checks what was
 * entered and hands refused text to InvalidValue; ValueToText checks nothing and returns a value
 * it does not know unchanged. The enum and list types differ from the string type mainly in two
 * flags that steer its shared code.
 */
#include "ui/props/proptypes.h"

#include "ui/props/propstrings.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"

#include <QList>

namespace {

// A ","-separated list of an attribute, items trimmed.
std::unique_ptr<TStringList> ReadList(const TDovPropInfo &Info, const char *Key)
{
    // The delimiter and quote have to be set before SplitDelimited, which reads them from the
    // list. Quotes let an item contain a comma.
    auto list = std::make_unique<TStringList>();
    list->SetDelimiter(u',');
    list->SetQuoteChar(u'"');
    SplitDelimited(list.get(), Info.GetParam(QString::fromLatin1(Key)));
    return list;
}

struct TPropType
{
    QString Name;
    TDovPropInfoClass Class;
};

QList<TPropType> &PropTypes()
{
    // Built on first use, so a type can be registered during static initialization of another
    // source file.
    static QList<TPropType> types = {
        {QString(), &CreatePropInfo<TDovPropInfo>},
        {QStringLiteral("string"), &CreatePropInfo<TDovStrProp>},
        {QStringLiteral("integer"), &CreatePropInfo<TDovIntProp>},
        {QStringLiteral("enum"), &CreatePropInfo<TDovEnumProp>},
        {QStringLiteral("list"), &CreatePropInfo<TDovListProp>},
    };
    return types;
}

} // namespace

void RegisterPropType(const QString &TypeName, TDovPropInfoClass Class)
{
    // Appending keeps the built-in entries first, and the search stops at the first match, so a
    // built-in name cannot be replaced.
    PropTypes().append({TypeName, Class});
}

TDovPropInfoClass FindPropType(const QString &TypeName)
{
    for (const TPropType &type : PropTypes())
        if (SameText(type.Name, TypeName))
            return type.Class;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TDovIntProp

TDovIntProp::TDovIntProp(TDovProperties *Owner, const QString &Name, const QString &Attributes)
    : TDovPropInfo(Owner, Name, Attributes)
{
    // With only "max" given the lower limit is 0, so negative numbers are refused unless an alias
    // supplies them.
    FMin = StrToIntDef(GetParam(QStringLiteral("min")), 0);
    FMax = StrToIntDef(GetParam(QStringLiteral("max")), 2147483647);
    FAliases = ReadList(*this, "Aliases");
}

// Defined where TStringList is a complete type, which unique_ptr needs to delete the list.
TDovIntProp::~TDovIntProp() = default;

QString TDovIntProp::TextToValue(const QString &Text) const
{
    QString s = Trim(Text);
    bool alias = false;
    if (FAliases->Count() > 0) {
        const int index = FAliases->IndexOfName(s);
        // An alias with no number after its "=" is ignored, and the entered text is then converted
        // as it is.
        if (index >= 0 && !FAliases->ValueFromIndex(index).isEmpty()) {
            s = Trim(FAliases->ValueFromIndex(index));
            alias = true;
        }
    }
    if (!s.isEmpty()) {
        const int value = StrToInt(s);
        // Aliases bypass the range: with "All=-1" and limits 0 to 10, "All" yields "-1", while a
        // typed "-1" is refused.
        if (!alias && FMin != FMax && (value < FMin || value > FMax))
            InvalidValue(Text);
    }
    // The trimmed text is returned, not the converted number, so leading zeros stay; empty input
    // stays empty.
    return s;
}

QString TDovIntProp::ValueToText(const QString &Value) const
{
    // Compares text, not numbers: with "None=0" the value "0" is shown as "None", but "00" stays
    // "00".
    for (int i = 0; i < FAliases->Count(); ++i)
        if (SameText(FAliases->ValueFromIndex(i), Value))
            return FAliases->Names(i);
    return Value;
}

// ---------------------------------------------------------------------------
// TDovStrProp

TDovStrProp::TDovStrProp(TDovProperties *Owner, const QString &Name, const QString &Attributes)
    : TDovPropInfo(Owner, Name, Attributes), FValues(ReadList(*this, "Values"))
{
    // FItems has one entry for each of FValues, at the same index; GetValueList depends on that.
    FItems.reserve(size_t(FValues->Count()));
    for (int i = 0; i < FValues->Count(); ++i)
        FItems.push_back({StrNameAt(FValues.get(), i), StrValueAt(FValues.get(), i)});
    // Whole items are compared, so "True,False" counts as boolean but "0=No,1=True" does not.
    FIsBoolean = FValues->Count() == 2 && (SameText(FValues->Get(0), QStringLiteral("True")) ||
                                           SameText(FValues->Get(1), QStringLiteral("True")));
}

TDovStrProp::~TDovStrProp() = default;

TDovEditStyle TDovStrProp::GetEditStyle() const
{
    // A style from the base class takes precedence; having Values only turns a plain editor into a
    // list.
    const TDovEditStyle style = TDovPropInfo::GetEditStyle();
    if (style != esPlain)
        return style;
    return FValues->Count() > 0 ? esList : esPlain;
}

void TDovStrProp::GetValueList(TStrings *List) const
{
    const TUpdateGuard update(List);
    List->Clear();
    for (int i = 0; i < FValues->Count(); ++i)
        List->Add(FIsEnum ? FItems[size_t(i)].Text : FValues->Get(i));
}

QString TDovStrProp::TextToValue(const QString &Text) const
{
    const QString s = Trim(Text);
    if (s.isEmpty())
        return s;
    if (FIsEnum) {
        // Only the shown text is matched: with "0=No,1=Yes", "yes" is stored as "1", but typing
        // "1" is not accepted.
        for (const TValueItem &item : FItems)
            if (SameText(item.Text, s))
                return item.Name;
        InvalidValue(QuotedStr(Text));
    }
    // A list-only property with no Values accepts any text.
    if (FListOnly && FValues->Count() > 0 && FValues->IndexOf(s) < 0)
        InvalidValue(QuotedStr(Text));
    return s;
}

QString TDovStrProp::ValueToText(const QString &Value) const
{
    if (FIsEnum && !Value.isEmpty())
        // Texts of another length are never the same, and a value mostly
        // has its item's very letters: most items are told without folding.
        for (const TValueItem &item : FItems)
            if (item.Name.size() == Value.size() &&
                (item.Name == Value || SameText(item.Name, Value)))
                return item.Text;
    return Value;
}

// ---------------------------------------------------------------------------
// TDovEnumProp, TDovListProp

TDovEnumProp::TDovEnumProp(TDovProperties *Owner, const QString &Name, const QString &Attributes)
    : TDovStrProp(Owner, Name, Attributes)
{
    // The base constructor has already run with both flags false; nothing in its body depends on
    // them.
    FListOnly = true;
    FIsEnum = true;
}

TDovListProp::TDovListProp(TDovProperties *Owner, const QString &Name, const QString &Attributes)
    : TDovStrProp(Owner, Name, Attributes)
{
    FListOnly = GetListOnlyAttr();
    FIsEnum = false;
}
