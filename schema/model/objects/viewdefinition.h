// Legacy views with their columns, which older files hold and which become
// view tables after loading, and modules, a kind of legacy view that stays.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/dbtypes.h"
#include "schema/model/core/schemaitem.h"

class TViewDefinition;

// A column of a legacy view.
class ORVANE_SCHEMA_MODEL_EXPORT TColumnDef : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString SourceTable READ GetSourceTable WRITE SetSourceTable)
    Q_PROPERTY(QString SourceField READ GetSourceField WRITE SetSourceField)
    Q_PROPERTY(DbTypes::TFieldDataType DataType READ GetDataType WRITE SetDataType)
    Q_CLASSINFO("default:DataType", "ftUnknown")
public:
    Q_INVOKABLE explicit TColumnDef(TCollection *Collection = nullptr);

    const QString &GetSourceTable() const { return FSourceTable; }
    void SetSourceTable(const QString &Value);
    const QString &GetSourceField() const { return FSourceField; }
    void SetSourceField(const QString &Value);
    TFieldDataType GetDataType() const { return FDataType; }
    void SetDataType(TFieldDataType Value) { FDataType = Value; }

    // Takes the data type of the source field when the schema has it.
    void UpdateDataType();
    // The Name, else SourceTable.SourceField.
    QString GetDisplayName() const override;
    QString GetSchemaClassName() const override;
    // The base comparison, the same source table and field (case-sensitive)
    // and the same data type.
    bool Compare(TCompareItem *Node) override;

private:
    QString FSourceTable;
    QString FSourceField;
    TFieldDataType FDataType = ftUnknown;
};

// The columns of one legacy view; they belong to the view's schema.
class ORVANE_SCHEMA_MODEL_EXPORT TColumnDefs : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TColumnDefs(TViewDefinition *AOwner);

    TColumnDef *Add() { return static_cast<TColumnDef *>(TCollection::Add()); }
    TColumnDef *GetItem(int Index) const { return static_cast<TColumnDef *>(Items(Index)); }
    TColumnDef *Find(const QString &Name) const
    {
        return static_cast<TColumnDef *>(TSchemaItemsCollection::Find(Name));
    }

    TDatabaseSchema *GetSchema() const override;
};

class ORVANE_SCHEMA_MODEL_EXPORT TViewDefinition : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TStrings *Definition READ GetDefinition WRITE SetDefinition)
    Q_PROPERTY(TColumnDefs *ColumnDefs READ GetColumnDefs WRITE SetColumnDefs)
public:
    Q_INVOKABLE explicit TViewDefinition(TCollection *Collection = nullptr);
    ~TViewDefinition() override;

    TStrings *GetDefinition() const { return FDefinition; }
    void SetDefinition(TStrings *Value);
    TColumnDefs *GetColumnDefs() const { return FColumnDefs; }
    void SetColumnDefs(TColumnDefs *Value);
    // Adds the pseudo-property "AddDefinition".
    void SetPropValue(const QString &PropName, const QString &Value) override;
    QString GetSchemaClassName() const override;
    // Inserts "CREATE VIEW name" as the first line.
    void UpdateDefinition(const QString &QuoteStyle) override;
    // The base comparison and the same Definition lines.
    bool Compare(TCompareItem *Node) override;

private:
    TStringList *FDefinition;
    TColumnDefs *FColumnDefs;
};

class ORVANE_SCHEMA_MODEL_EXPORT TViewDefinitions : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TViewDefinitions(TPersistent *AOwner, const QMetaObject *ItemClass = nullptr);

    TViewDefinition *Add() { return static_cast<TViewDefinition *>(TCollection::Add()); }
    TViewDefinition *GetItem(int Index) const
    {
        return static_cast<TViewDefinition *>(Items(Index));
    }
    TViewDefinition *Find(const QString &Name) const
    {
        return static_cast<TViewDefinition *>(TSchemaItemsCollection::Find(Name));
    }
};

class ORVANE_SCHEMA_MODEL_EXPORT TModuleDefinition : public TViewDefinition
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TModuleDefinition(TCollection *Collection = nullptr);

    QString GetSchemaClassName() const override;
};

class ORVANE_SCHEMA_MODEL_EXPORT TModuleDefinitions : public TViewDefinitions
{
    Q_OBJECT
public:
    explicit TModuleDefinitions(TPersistent *AOwner);

    TModuleDefinition *Add() { return static_cast<TModuleDefinition *>(TCollection::Add()); }
    TModuleDefinition *GetItem(int Index) const
    {
        return static_cast<TModuleDefinition *>(Items(Index));
    }
};
