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
    Q_PROPERTY(QString Arguments READ GetArguments STORED false)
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
    // The parameter list that names the routine among others of its name
    // (RoutineArguments): "(x integer, t text)"; empty while the definition
    // gives none.
    QString GetArguments() const;
    // Whether the routine and Other, of one name, are two routines of the
    // engine (overloads): both definitions give their parameter lists, and
    // the types in these differ (ArgumentTypesKey).
    bool IsOverloadOf(const TStoredProcDefinition *Other) const;
    // Whether each routine of Named but this one is an overload of it.
    bool IsOverloadOfEach(const QList<TSchemaCollectionItem *> &Named) const;
    // The name, and for a routine of a name that others in the schema share
    // (overloads) the types of its parameters too.
    QString GetMatchName() override;
    // The name, and for a routine of a name that others in the schema share
    // (overloads) its parameter list too, "f(x integer)": what the schema
    // tree and the routine's editor show.
    QString GetDisplayName() const override;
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

    // As the base, by name or ItemID; a routine of a name that others share
    // (overloads) matches by its name and parameter list. Then a routine
    // left without a match is matched with the one routine of its name left
    // without a match on the other side, when there is just one each: an
    // overload whose parameters changed, or a routine that lost or got
    // overloads.
    void Compare(TSchemaItemsCollection *Other, QList<TCompareItem *> &List, bool MatchByName,
                 TCompareItem *Parent = nullptr) override;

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
    // The routine of that name whose parameters are of the types of the
    // parameter list Arguments ("(x integer)", read as each routine's kind
    // reads it: a function's OUT parameters are no part of it); none when no
    // routine of the name has them, or gives its parameters.
    TStoredProcDefinition *FindOverload(const QString &Name, const QString &Arguments) const;
    // The routine of Item's name with Item's argument types; failing that,
    // when neither this collection nor Item's holds another routine of the
    // name, the one of this collection (the same routine with other
    // parameters).
    TSchemaCollectionItem *FindCounterpart(const TSchemaCollectionItem *Item) const override;
};
