// TDovParameters: a typed, owned collection of named values (the parameters
// of a data container, the constants of the query builder, the adapters' data
// commands). Names are looked up without regard to case.
#pragma once

#include "data/types/export.h"

#include "data/types/datatypes.h"
#include "rtl/data/variant.h"
#include "rtl/objects/collection.h"

#include <functional>

class ORVANE_DATA_TYPES_EXPORT TDovParameter : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(TVariant Value READ GetValue WRITE SetValue)
    Q_PROPERTY(DovDataTypes::TDovDataType DataType READ GetDataType WRITE SetDataType)
    Q_PROPERTY(DovDataTypes::TDovParamType ParamType READ GetParamType WRITE SetParamType)
    Q_PROPERTY(int DataSize READ GetDataSize WRITE SetDataSize)
    Q_PROPERTY(QString SourceColumn READ GetSourceColumn WRITE SetSourceColumn)
    Q_PROPERTY(DovDataTypes::TDovDataRowVersion RowVersion READ GetRowVersion WRITE SetRowVersion)
public:
    Q_INVOKABLE explicit TDovParameter(TCollection *Collection = nullptr);

    QString GetName() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    const TVariant &GetValue() const { return FValue; }
    void SetValue(const TVariant &Value) { FValue = Value; }
    TDovDataType GetDataType() const { return FDataType; }
    void SetDataType(TDovDataType Value) { FDataType = Value; }
    TDovParamType GetParamType() const { return FParamType; }
    void SetParamType(TDovParamType Value) { FParamType = Value; }
    int GetDataSize() const { return FDataSize; }
    void SetDataSize(int Value) { FDataSize = Value; }
    QString GetSourceColumn() const { return FSourceColumn; }
    void SetSourceColumn(const QString &Value) { FSourceColumn = Value; }
    TDovDataRowVersion GetRowVersion() const { return FRowVersion; }
    void SetRowVersion(TDovDataRowVersion Value) { FRowVersion = Value; }

    // The name, or the class name for a parameter without one.
    QString GetDisplayName() const override;
    // Copies every property from another parameter; refuses any other source.
    void Assign(TPersistent *Source) override;

private:
    QString FName;
    TVariant FValue;
    TDovDataType FDataType = ddtUnknown;
    TDovParamType FParamType = dptUnknown;
    int FDataSize = 0;
    QString FSourceColumn;
    TDovDataRowVersion FRowVersion = drvCurrent;
};

class ORVANE_DATA_TYPES_EXPORT TDovParameters : public TOwnedCollection
{
    Q_OBJECT
public:
    explicit TDovParameters(TPersistent *AOwner);

    TDovParameter *Items(int Index) const
    {
        return static_cast<TDovParameter *>(TCollection::Items(Index));
    }
    TDovParameter *operator[](int Index) const { return Items(Index); }
    TDovParameter *Add() { return static_cast<TDovParameter *>(TCollection::Add()); }
    // A new parameter with these values.
    TDovParameter *AddParameter(const QString &Name, TDovParamType ParamType, int Size,
                                TDovDataType DataType);
    // The value of the parameter of that name, when there is one.
    void SetParamValue(const QString &Name, const TVariant &Value);
    // Every value becomes Null.
    void ClearValues();
    // The first parameter of that name (case-insensitive, locale-aware), or null.
    TDovParameter *FindParam(const QString &Name) const;

    // Called with the collection after an item was added, extracted or deleted.
    std::function<void(TDovParameters *Sender)> OnChange;

protected:
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;
};
