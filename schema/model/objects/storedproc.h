// A stored procedure or function with its SQL text.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/schemaitem.h"

class ORVANE_SCHEMA_MODEL_EXPORT TStoredProcDefinition : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TStrings *Definition READ GetDefinition WRITE SetDefinition)
    Q_PROPERTY(bool IsFunction READ GetIsFunction WRITE SetIsFunction)
    Q_PROPERTY(QString Signature READ GetSignature STORED false)
    Q_PROPERTY(QString ReplacingDefinition READ GetReplacingDefinition STORED false)
    Q_PROPERTY(QString AlteringDefinition READ GetAlteringDefinition STORED false)
    Q_CLASSINFO("default:IsFunction", "False")
public:
    Q_INVOKABLE explicit TStoredProcDefinition(TCollection *Collection = nullptr);
    ~TStoredProcDefinition() override;

    TStrings *GetDefinition() const { return FDefinition; }
    void SetDefinition(TStrings *Value);
    bool GetIsFunction() const { return FIsFunction; }
    void SetIsFunction(bool Value) { FIsFunction = Value; }
    // The kind, name, parameters and result that the definition gives the
    // routine: while they stay, a changed routine is replaced in place and
    // what calls it can stay.
    QString GetSignature() const;
    // The definition written to replace the routine in place (CREATE OR
    // REPLACE).
    QString GetReplacingDefinition() const;
    // The definition written to change the routine in place with CREATE OR
    // ALTER, which keeps what calls it.
    QString GetAlteringDefinition() const;
    // Adds the text-building pseudo-properties "AddDefinition",
    // "AddDefinitionInLine", "AddDefinitionText" and "AddParams".
    void SetPropValue(const QString &PropName, const QString &Value) override;
    QString GetSchemaClassName() const override;
    // Inserts "CREATE PROCEDURE name" or "CREATE FUNCTION name" as the first line.
    void UpdateDefinition(const QString &QuoteStyle) override;
    // The base comparison, the same Definition lines and the same IsFunction.
    bool Compare(TCompareItem *Node) override;
    // The header of the text takes the new name.
    void NameChanged(const QString &OldName) override;

private:
    // Appends the parameter list made of the Props values PARAM0, PARAM1, ...
    // and removes them from Props.
    void AddParams();

    TStringList *FDefinition;
    bool FIsFunction = false;
};

class ORVANE_SCHEMA_MODEL_EXPORT TStoredProcDefinitions : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TStoredProcDefinitions(TPersistent *AOwner);

    TStoredProcDefinition *Add()
    {
        return static_cast<TStoredProcDefinition *>(TCollection::Add());
    }
    TStoredProcDefinition *GetItem(int Index) const
    {
        return static_cast<TStoredProcDefinition *>(Items(Index));
    }
    TStoredProcDefinition *Find(const QString &Name) const
    {
        return static_cast<TStoredProcDefinition *>(TSchemaItemsCollection::Find(Name));
    }
};
