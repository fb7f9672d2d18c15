#include "data/types/parameters.h"

#include "rtl/sysutils.h"

TDovParameter::TDovParameter(TCollection *Collection) : TCollectionItem(Collection) {}

QString TDovParameter::GetDisplayName() const
{
    return FName.isEmpty() ? TCollectionItem::GetDisplayName() : FName;
}

void TDovParameter::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovParameter *>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    FName = source->FName;
    FValue = source->FValue;
    FDataType = source->FDataType;
    FParamType = source->FParamType;
    FDataSize = source->FDataSize;
    FSourceColumn = source->FSourceColumn;
    FRowVersion = source->FRowVersion;
}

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

void TDovParameters::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TOwnedCollection::Notify(Item, Action);
    if (OnChange)
        OnChange(this);
}
