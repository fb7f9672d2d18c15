// An enumeration: a named list of values that fields refer to and that the
// declaration unit writes as constants.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/schemaitem.h"

class ORVANE_SCHEMA_MODEL_EXPORT TEnumeration : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString DelphiDecl READ GetDelphiDecl STORED false)
    Q_PROPERTY(TStrings *Items READ GetItems WRITE SetItems)
    Q_PROPERTY(TStrings *Descriptions READ GetDescriptions WRITE SetDescriptions)
    Q_PROPERTY(TStrings *ShortDescriptions READ GetShortDescriptions WRITE SetShortDescriptions)
    Q_PROPERTY(QString DisplayLabel READ GetDisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(QString TypePrefix READ GetTypePrefix WRITE SetTypePrefix)
    Q_PROPERTY(bool IntConsts READ GetIntConsts WRITE SetIntConsts)
    Q_CLASSINFO("default:IntConsts", "False")
    // Reads the display name and writes the Description, which is copied itself.
    Q_CLASSINFO("assign:DisplayLabel", "False")
public:
    Q_INVOKABLE explicit TEnumeration(TCollection *Collection = nullptr);
    ~TEnumeration() override;

    // The constant lines of the enumeration, one per item.
    QString GetDelphiDecl() const;
    // Lines value=identifier.
    TStrings *GetItems() const { return FItems; }
    void SetItems(TStrings *Value);
    // Lines value=description.
    TStrings *GetDescriptions() const { return FDescriptions; }
    void SetDescriptions(TStrings *Value);
    // Lines value=short description.
    TStrings *GetShortDescriptions() const { return FShortDescriptions; }
    void SetShortDescriptions(TStrings *Value);
    // Writing the display label sets the Description.
    void SetDisplayLabel(const QString &Value) { SetDescription(Value); }
    const QString &GetTypePrefix() const { return FTypePrefix; }
    void SetTypePrefix(const QString &Value) { FTypePrefix = Value; }
    bool GetIntConsts() const { return FIntConsts; }
    void SetIntConsts(bool Value) { FIntConsts = Value; }
    // The Description, else the Name.
    QString GetDisplayName() const override;
    QString GetDisplayLabel() const override;
    void NameChanged(const QString &OldName) override;
    // The base comparison, and the same Items, ShortDescriptions and
    // Descriptions lines.
    bool Compare(TCompareItem *Node) override;

private:
    TStringList *FItems;
    TStringList *FDescriptions;
    TStringList *FShortDescriptions;
    QString FTypePrefix;
    bool FIntConsts = false;
};

class ORVANE_SCHEMA_MODEL_EXPORT TEnumerations : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TEnumerations(TPersistent *AOwner);

    TEnumeration *Add() { return static_cast<TEnumeration *>(TCollection::Add()); }
    TEnumeration *GetItem(int Index) const { return static_cast<TEnumeration *>(Items(Index)); }
    TEnumeration *Find(const QString &Name) const
    {
        return static_cast<TEnumeration *>(TSchemaItemsCollection::Find(Name));
    }
};
