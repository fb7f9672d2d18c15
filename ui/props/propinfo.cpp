/*
 * Parses the attribute part of one definition and converts, checks and moves a single property's
 * value. The constructor splits the attributes and ReadAttributes turns them into fields and
 * flags. GetValue and SetValue pass through ValueToText and TextToValue, which derived types can
 * override, while the owning set does the actual access to the object. TextToValue is also the
 * test of validity: CheckValue runs it and watches for an exception.
 */
#include "ui/props/propinfo.h"

#include "ui/props/properties.h"
#include "ui/props/propstrings.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

namespace {

const QString SInvalidPropValue = QStringLiteral("\"%1\" is not a valid value for property %2");

} // namespace

TDovPropInfo::TDovPropInfo(TDovProperties *Owner, const QString &Name, const QString &Attributes)
    : FOwner(Owner), FName(Name)
{
    SetFlag(pfVisible, true);
    // Without attributes FParams stays null, GetParam answers empty and the other fields keep
    // their initial values.
    if (Attributes.isEmpty())
        return;
    FParams = std::make_unique<TStringList>();
    FParams->SetDelimiter(u';');
    FParams->SetQuoteChar(u'"');
    FParams->SetNameValueSeparator(u':');
    SplitDelimited(FParams.get(), Attributes);
    ReadAttributes();
}

TDovPropInfo::~TDovPropInfo() = default;

void TDovPropInfo::ReadAttributes()
{
    const QString editStyle = GetParam(QStringLiteral("EditStyle"));
    if (SameText(editStyle, QStringLiteral("list")))
        FEditStyle = esList;
    else if (SameText(editStyle, QStringLiteral("dialog")))
        FEditStyle = esDialog;
    SetFlag(pfKey, ParamIs(QStringLiteral("Key"), "true"));
    FCategory = GetParam(QStringLiteral("Category"));
    // Stored unchecked: while this constructor runs, a derived TextToValue is not yet in effect.
    FDefault = GetParam(QStringLiteral("Default"));
    FHint = GetParam(QStringLiteral("Hint"));
    FDisplayName = GetParam(QStringLiteral("DisplayName"));
    SetFlag(pfReadOnly, ParamIs(QStringLiteral("ReadOnly"), "true"));
    SetFlag(pfPrivate, ParamIs(QStringLiteral("Private"), "true"));
    FNullable = !ParamIs(QStringLiteral("Nullable"), "false");
    FListOnlyAttr = !ParamIs(QStringLiteral("ListOnly"), "false");
    if (Trim(FDisplayName).isEmpty())
        FDisplayName = FName;
    const QString enabled = Trim(GetParam(QStringLiteral("Enabled")));
    if (!enabled.isEmpty()) {
        // "Kind=a,b" becomes "KIND=A,B,", the form AddEnabledDep and IsEnabledFor read.
        FEnabled = UpperCase(enabled) + u',';
        FOwner->AddEnabledDep(FEnabled);
    }
}

bool TDovPropInfo::ParamIs(const QString &Key, const char *Value) const
{
    return SameText(GetParam(Key), QString::fromLatin1(Value));
}

void TDovPropInfo::GetValueList(TStrings *List) const
{
    List->Clear();
}

QString TDovPropInfo::ValueToText(const QString &Value) const
{
    return Value;
}

QString TDovPropInfo::TextToValue(const QString &Text) const
{
    return Text;
}

void TDovPropInfo::InvalidValue(const QString &Value) const
{
    // The two-argument arg fills both places in one pass, so a "%2" inside Value stays as it is.
    throw Exception(SInvalidPropValue.arg(Value, FName));
}

TDovEditStyle TDovPropInfo::GetEditStyle() const
{
    return FEditStyle;
}

QString TDovPropInfo::GetParam(const QString &Key) const
{
    return FParams ? FParams->Values(Key) : QString();
}

bool TDovPropInfo::CheckValue(const QString &Text, bool Silent) const
{
    try {
        TextToValue(Text);
        return true;
    } catch (const Exception &) {
        if (!Silent)
            throw;
        return false;
    }
}

bool TDovPropInfo::CheckItemValue(QObject *Instance) const
{
    return CheckValue(GetValue(Instance), false);
}

QString TDovPropInfo::GetValue(QObject *Instance) const
{
    if (!Instance)
        return QString();
    return ValueToText(FOwner->GetPropValue(Instance, FName, PublishedProp(Instance)));
}

const TPropInfo *TDovPropInfo::PublishedProp(const QObject *Instance) const
{
    const QMetaObject *instanceClass = Instance->metaObject();
    // Remembers the last class only, including a null result, so reading objects of alternating
    // classes looks the property up each time. Instance must not be null.
    if (instanceClass != FPublishedClass) {
        FPublished = GetPropInfo(instanceClass, FName);
        FPublishedClass = instanceClass;
    }
    return FPublished;
}

void TDovPropInfo::SetValue(QObject *Instance, const QString &Text) const
{
    if (!Instance)
        return;
    // The conversion runs first, so a refused text raises before the object is touched.
    FOwner->SetPropValue(Instance, FName, TextToValue(Text));
}

QString TDovPropInfo::GetDefaultValue() const
{
    if (!FOwner || !FOwner->OnGetDefaultValue)
        return FDefault;
    // Starts from the declared default, so a handler that leaves value alone changes nothing.
    QString value = FDefault;
    FOwner->OnGetDefaultValue(FOwner, FName, value);
    return CheckValue(value, true) ? value : FDefault;
}

void TDovPropInfo::SetDefaultValue(const QString &Value)
{
    // A refused value is dropped silently and the previous default stays.
    if (CheckValue(Value, true))
        FDefault = Value;
}

QString TDovPropInfo::GetDisplayName() const
{
    return FDisplayName.isEmpty() ? FName : FDisplayName;
}

QString TDovPropInfo::GetHint() const
{
    QString hint = FHint;
    return hint.replace(u'|', sLineBreak);
}

bool TDovPropInfo::GetFlag(int N) const
{
    // Flag N is the bit 1 << N: visible (0) and key (2) together give 1 + 4 = 5.
    return N >= 0 && N <= 7 && (FFlags & (1u << N)) != 0;
}

void TDovPropInfo::SetFlag(int N, bool Value)
{
    if (N < 0 || N > 7)
        return;
    if (Value)
        FFlags |= quint8(1u << N);
    else
        FFlags &= quint8(~(1u << N));
}

bool TDovPropInfo::IsEnabledFor(QObject *Instance) const
{
    const qsizetype eq = FEnabled.indexOf(u'=');
    if (eq < 0)
        return true;
    const QString current =
        UpperCase(Trim(FOwner->GetPropValue(Instance, Trim(FEnabled.left(eq)))));
    // The trailing comma of FEnabled yields an empty last item, which an empty value would match
    // without this test. A null Instance with no OnGetPropValue handler ends here too.
    if (current.isEmpty())
        return false;
    // Whole items only: "CHAR" is not one of "VARCHAR,".
    const QStringList items = FEnabled.mid(eq + 1).split(u',');
    for (const QString &item : items)
        if (Trim(item) == current)
            return true;
    return false;
}
