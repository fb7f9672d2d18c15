/*
 * Implements the named parameter and its collection. Names are not kept unique: lookup scans from
 * the start and stops at the first match, so SetParamValue does not reach a later duplicate. The
 * setters of a parameter only store their value, and OnChange therefore does not report them.
 */
#include "data/types/parameters.h"

#include "rtl/text/sysutils.h"

TDovParameter::TDovParameter(TCollection *Collection) : TCollectionItem(Collection) {}

QString TDovParameter::GetDisplayName() const
{
    return FName.isEmpty() ? TCollectionItem::GetDisplayName() : FName;
}

void TDovParameter::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovParameter *>(Source);
    // A null source fails the cast too and is left to the base class.
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // A new property has to be added to this list, or copies lose it.
    FName = source->FName;
    FValue = source->FValue;
    FDataType = source->FDataType;
    FParamType = source->FParamType;
    FDataSize = source->FDataSize;
    FSourceColumn = source->FSourceColumn;
    FRowVersion = source->FRowVersion;
}

// The item class given here is what the static casts to TDovParameter rely on.
TDovParameters::TDovParameters(TPersistent *AOwner)
    : TOwnedCollection(AOwner, &TDovParameter::staticMetaObject)
{}

TDovParameter *TDovParameters::FindParam(const QString &Name) const
{
    for (TCollectionItem *item : ItemList()) {
        auto *param = static_cast<TDovParameter *>(item);
        if (AnsiSameText(param->GetName(), Name))
            return param;
    }
    return nullptr;
}

TDovParameter *TDovParameters::AddParameter(const QString &Name, TDovParamType ParamType, int Size,
                                            TDovDataType DataType)
{
    // OnChange runs during Add, so its handler sees the parameter before the name and types below
    // are set.
    TDovParameter *param = Add();
    param->SetName(Name);
    param->SetParamType(ParamType);
    param->SetDataSize(Size);
    param->SetDataType(DataType);
    return param;
}

void TDovParameters::SetParamValue(const QString &Name, const TVariant &Value)
{
    if (TDovParameter *param = FindParam(Name))
        param->SetValue(Value);
}

void TDovParameters::ClearValues()
{
    for (TCollectionItem *item : ItemList())
        static_cast<TDovParameter *>(item)->SetValue(Null());
}

void TDovParameters::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TOwnedCollection::Notify(Item, Action);
    if (OnChange)
        OnChange(this);
}
