// A table, or a view (a table whose SQL text is its definition), with the
// collections it owns: fields, indexes, relation ends, triggers, check
// constraints and the run-time aggregate links.
#pragma once

#include "schema/model/export.h"

#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationtypes.h"

class TStringList;
class TFieldDefinition;
class TRelation;
class TRelations;
class TTriggerDefinitions;
class TTableConstraints;

Q_MOC_INCLUDE("schema/model/objects/relationship.h")
Q_MOC_INCLUDE("schema/model/objects/triggerdefinition.h")

// One aggregate computed over the records of a related table: built from a
// field of the other table whose aggregate goes through a relation end that
// refers to this table. Unnamed and never stored.
class ORVANE_SCHEMA_MODEL_EXPORT TAggregateLink : public TTableCollectionItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAggregateLink(TCollection *Collection = nullptr);

    TAggregateType AggregateType = aNone;
    QString FieldName;
    QString AggregateExpression;
    QString ForeignKeyFields;
    QString KeyFields;
    QString TableName;
    TRelationType RelationType = rtOneToOne;
    TRelationKind RelationKind = rkReference;
    QString ForeignCondition;
    QString Condition;
    bool CaseInsensitive = false;
};

class ORVANE_SCHEMA_MODEL_EXPORT TAggregateLinks : public TTableDefItemsCollection
{
    Q_OBJECT
public:
    explicit TAggregateLinks(TPersistent *AOwner);

    TAggregateLink *Add() { return static_cast<TAggregateLink *>(TCollection::Add()); }
    TAggregateLink *GetItem(int Index) const { return static_cast<TAggregateLink *>(Items(Index)); }
};

class ORVANE_SCHEMA_MODEL_EXPORT TTableDefinition : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString TableName READ GetName WRITE SetName STORED false)
    Q_PROPERTY(TFieldDefinitions *FieldDefs READ GetFieldDefs WRITE SetFieldDefs)
    Q_PROPERTY(TIndexDefinitions *IndexDefs READ GetIndexDefs WRITE SetIndexDefs)
    Q_PROPERTY(TTriggerDefinitions *Triggers READ GetTriggers WRITE SetTriggers)
    Q_PROPERTY(TTableConstraints *Constraints READ GetConstraints WRITE SetConstraints)
    Q_PROPERTY(QString ObjectType READ GetObjectType WRITE SetObjectType)
    Q_PROPERTY(bool Replicate READ GetReplicate WRITE SetReplicate)
    Q_PROPERTY(QString TypePrefix READ GetTypePrefix WRITE SetTypePrefix)
    Q_PROPERTY(bool IsView READ GetIsView WRITE SetIsView)
    Q_PROPERTY(TStrings *Definition READ GetDefinition WRITE SetDefinition)
    Q_PROPERTY(QString ReplacingDefinition READ GetReplacingDefinition STORED false)
    Q_CLASSINFO("stored:FieldDefs", "IsFieldDefsStored")
    Q_CLASSINFO("stored:IndexDefs", "IsIndexDefsStored")
    Q_CLASSINFO("stored:Triggers", "IsTriggersStored")
    Q_CLASSINFO("stored:Constraints", "IsConstraintsStored")
    Q_CLASSINFO("stored:ObjectType", "IsObjectTypeStored")
    Q_CLASSINFO("default:Replicate", "True")
    // A table copies its category; its object type is copied without the
    // uniqueness check of the writer (AssignState).
    Q_CLASSINFO("assign:Category", "True")
    Q_CLASSINFO("assign:ObjectType", "False")
public:
    Q_INVOKABLE explicit TTableDefinition(TCollection *Collection = nullptr);
    ~TTableDefinition() override;

    // Published properties; writing a collection or the definition assigns
    // the contents.
    TFieldDefinitions *GetFieldDefs() const { return FFieldDefs; }
    void SetFieldDefs(TFieldDefinitions *Value);
    TIndexDefinitions *GetIndexDefs() const { return FIndexDefs; }
    void SetIndexDefs(TIndexDefinitions *Value);
    // Triggers, constraints, aggregate links and the definition are made on
    // first use: most tables of a large schema have none.
    TTriggerDefinitions *GetTriggers() const;
    void SetTriggers(TTriggerDefinitions *Value);
    TTableConstraints *GetConstraints() const;
    void SetConstraints(TTableConstraints *Value);
    const QString &GetObjectType() const { return FObjectType; }
    // Checks that no other table has the type (CheckObjectType) first.
    void SetObjectType(const QString &Value);
    bool GetReplicate() const { return FReplicate; }
    void SetReplicate(bool Value) { FReplicate = Value; }
    const QString &GetTypePrefix() const { return FTypePrefix; }
    void SetTypePrefix(const QString &Value) { FTypePrefix = Value; }
    bool GetIsView() const { return FIsView; }
    void SetIsView(bool Value) { FIsView = Value; }
    TStrings *GetDefinition() const;
    void SetDefinition(TStrings *Value);
    // The constraints, the triggers and the definition's text as far as they
    // were made,
    // without making them: none and empty when never made.
    const TTableConstraints *ConstraintsIfMade() const { return FConstraints; }
    const TTriggerDefinitions *TriggersIfMade() const { return FTriggers; }
    QString DefinitionText() const;
    // A view's definition written to replace it in place (CREATE OR REPLACE).
    QString GetReplacingDefinition() const;

    // The table's relation ends (streamed only in the older form).
    TRelations *GetRelations() const { return FRelations; }
    TAggregateLinks *GetAggregateLinks() const;

    // The collections that the schema's ForEachItem visits, in its order.
    QList<TSchemaItemsCollection *> VisitedCollections() const;

    // The first index with the primary option, or none.
    TIndexDefinition *FindPrimaryIndex() const;
    // The ";" field list of the primary index, or empty.
    QString GetPrimaryKeyFields() const;
    bool HasIndexForFields(const QString &Fields, bool CaseInsensitive) const;
    // True when a unique or primary index (with CaseInsensitive, a
    // case-insensitive one) has all its fields in the ";" list.
    bool IsUniqueKey(const QString &Fields, bool CaseInsensitive) const;
    // Adds each name of the ";" list, trimmed, with the field of that name
    // (none when missing) as its object.
    void GetFieldList(TStrings *List, const QString &Fields) const;
    // The primary index, unique constraint, relation end or check constraint
    // of that name; an index that is no constraint is none of them.
    TSchemaCollectionItem *FindConstraint(const QString &Name) const;
    bool HasIdentityField() const;
    // The table has relation ends and the schema still holds relationships
    // read in the older per-table form.
    bool HasLegacyRelations() const;
    void ClearLinks();
    // Builds the aggregate links of every table of the schema at once.
    static void BuildAllLinks(TDatabaseSchema *Schema);
    // Raises when another table of the schema already has the object type.
    void CheckObjectType(const QString &Value) const;

    // Writes the older "Relations" form while legacy relationships exist.
    void DefineProperties(TFiler *Filer) override;
    // Carries the rename into the relationships' table names.
    void NameChanged(const QString &OldName) override;
    // Pseudo-property "AddDefinition".
    void SetPropValue(const QString &PropName, const QString &Value) override;
    QString GetSchemaClassName() const override;
    // Kept once found: every field, index and relation end of the table asks.
    TDatabaseSchema *GetSchema() const override;
    // Puts "CREATE VIEW name" in front of a view's definition.
    void UpdateDefinition(const QString &QuoteStyle) override;
    // Compares the fields, indexes, relation ends, triggers and check
    // constraints as child nodes, then the table's own settings.
    bool Compare(TCompareItem *Node) override;
    // Copies another table's settings; with Merge also its child
    // collections, matched by name.
    void UpdateFrom(TSchemaCollectionItem *Source, bool Merge) override;

protected:
    // The object type, the relation ends when the source still has ends of
    // the older form; empties the aggregate links and drops the schema's links.
    void AssignState(TSchemaCollectionItem *Source) override;

private:
    void AddAggregateLink(TTableDefinition *Table, TFieldDefinition *Field, TRelation *Relation);
    Q_INVOKABLE bool IsFieldDefsStored() const;
    Q_INVOKABLE bool IsIndexDefsStored() const;
    Q_INVOKABLE bool IsTriggersStored() const;
    Q_INVOKABLE bool IsConstraintsStored() const;
    Q_INVOKABLE bool IsObjectTypeStored() const;
    void DropLinks() const;
    // Copies Category, TypePrefix, Replicate and ObjectType, and empties
    // the aggregate links.
    void CopySettings(TTableDefinition *Source);
    // Whether both definitions hold the same lines (one not made is empty).
    bool SameDefinition(const TTableDefinition *Other) const;

    // First, so that they take the room the base class leaves after its flags.
    bool FReplicate = true;
    bool FIsView = false;
    QString FTypePrefix;
    TIndexDefinitions *FIndexDefs;
    TFieldDefinitions *FFieldDefs;
    TRelations *FRelations;
    mutable TAggregateLinks *FAggregateLinks = nullptr;
    mutable TTriggerDefinitions *FTriggers = nullptr;
    mutable TTableConstraints *FConstraints = nullptr;
    QString FObjectType;
    mutable TStringList *FDefinition = nullptr;
    // The schema GetSchema found, until the table leaves its collection
    // (see TTableDefinitions::Notify) or is destroyed.
    mutable TDatabaseSchema *FSchema = nullptr;
    friend class TTableDefinitions;
};

class ORVANE_SCHEMA_MODEL_EXPORT TTableDefinitions : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TTableDefinitions(TPersistent *AOwner);

    // Adds a table, or a view when IsView.
    TTableDefinition *Add(bool IsView = false);
    TTableDefinition *GetItem(int Index) const
    {
        return static_cast<TTableDefinition *>(Items(Index));
    }
    TTableDefinition *Find(const QString &Name) const
    {
        return static_cast<TTableDefinition *>(TSchemaItemsCollection::Find(Name));
    }

protected:
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;
};
