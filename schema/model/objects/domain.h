// A domain: a named data type whose settings the fields that follow it take over.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/dbtypes.h"
#include "schema/model/core/schemaitem.h"

class ORVANE_SCHEMA_MODEL_EXPORT TDomain : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(DbTypes::TFieldDataType DataType READ GetDataType WRITE SetDataType)
    Q_PROPERTY(int Size READ GetSize WRITE SetSize)
    Q_PROPERTY(QString SQLFieldType READ GetSQLFieldType WRITE SetSQLFieldType)
    // Copied as it is, without telling the schema (AssignState).
    Q_CLASSINFO("assign:SQLFieldType", "False")
public:
    Q_INVOKABLE explicit TDomain(TCollection *Collection = nullptr);

    TFieldDataType GetDataType() const { return FDataType; }
    void SetDataType(TFieldDataType Value) { FDataType = Value; }
    int GetSize() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }
    const QString &GetSQLFieldType() const { return FSQLFieldType; }
    // Stores the name part of the text and, when it changed, tells the schema
    // (which may set the data type from the target engine).
    void SetSQLFieldType(const QString &Value);

    // Carries the new name into the fields that follow the domain.
    void NameChanged(const QString &OldName) override;
    QString GetSchemaClassName() const override;
    // An exact number's "Scale" is its Size.
    void SetPropValue(const QString &PropName, const QString &Value) override;
    using TSchemaCollectionItem::GetPropValue;
    QString GetPropValue(const QString &PropName, const TPropInfo *Info) override;
    bool PropValueAsStored(const QString &PropName, const TPropInfo *Info) const override;
    // A domain whose NOT NULL is turned off ("Required=False", which the
    // fields that follow it take over) is the same as one that never had
    // it, as a catalog or a script reads it.
    bool Compare(TCompareItem *Node) override;

protected:
    void AssignState(TSchemaCollectionItem *Source) override;

private:
    TFieldDataType FDataType = ftUnknown;
    QString FSQLFieldType;
    int FSize = 0;
};

class ORVANE_SCHEMA_MODEL_EXPORT TDomains : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TDomains(TPersistent *AOwner);

    TDomain *Add() { return static_cast<TDomain *>(TCollection::Add()); }
    TDomain *GetItem(int Index) const { return static_cast<TDomain *>(Items(Index)); }
    TDomain *Find(const QString &Name) const
    {
        return static_cast<TDomain *>(TSchemaItemsCollection::Find(Name));
    }
};
