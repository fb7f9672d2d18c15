// Relationships between tables (foreign keys), the relation ends through which
// each of the two tables sees its relationships, and the check constraints of
// a table.
//
// A relationship holds everything about the link; side 0 (rsDetail) is the
// detail table, side 1 (rsMaster) the master table. Each side's table carries
// a relation end in its Relations collection, created, named and repaired by
// the relationship (UpdateRelations). The two hold plain pointers to each
// other: destroying a relationship destroys its ends, and an end destroyed by
// its table detaches itself from its relationship.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/relationtypes.h"

#include <array>
#include <memory>
#include <optional>

class TReader;
class TRelation;
class TWriter;

class ORVANE_SCHEMA_MODEL_EXPORT TRelationship : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString DetailTableName READ GetDetailTableName WRITE SetDetailTableName)
    Q_PROPERTY(QString DetailKeyFields READ GetDetailKeyFields WRITE SetDetailKeyFields)
    Q_PROPERTY(QString DetailRelationName READ GetDetailRelationName WRITE SetDetailRelationName)
    Q_PROPERTY(QString DetailCondition READ GetDetailCondition WRITE SetDetailCondition)
    Q_PROPERTY(QString DetailDescription READ GetDetailDescription WRITE SetDetailDescription)
    Q_PROPERTY(QString MasterTableName READ GetMasterTableName WRITE SetMasterTableName)
    Q_PROPERTY(QString MasterKeyFields READ GetMasterKeyFields WRITE SetMasterKeyFields)
    Q_PROPERTY(QString MasterRelationName READ GetMasterRelationName WRITE SetMasterRelationName)
    Q_PROPERTY(QString MasterCondition READ GetMasterCondition WRITE SetMasterCondition)
    Q_PROPERTY(QString MasterDescription READ GetMasterDescription WRITE SetMasterDescription)
    Q_PROPERTY(RelationTypes::TDetailCardinality DetailCardinality READ GetDetailCardinality WRITE
                   SetDetailCardinality)
    Q_PROPERTY(bool MasterRecordOptional READ GetMasterRecordOptional WRITE SetMasterRecordOptional)
    Q_PROPERTY(bool MasterOwnsDetails READ GetMasterOwnsDetails WRITE SetMasterOwnsDetails)
    Q_PROPERTY(
        RelationTypes::TRelationAction DeleteAction READ GetDeleteAction WRITE SetDeleteAction)
    Q_PROPERTY(
        RelationTypes::TRelationAction UpdateAction READ GetUpdateAction WRITE SetUpdateAction)
    Q_PROPERTY(bool EnforceForeignKey READ GetEnforceForeignKey WRITE SetEnforceForeignKey)
    Q_PROPERTY(bool CaseInsensitive READ GetCaseInsensitive WRITE SetCaseInsensitive)
    Q_PROPERTY(QString DeleteErrorMessage READ GetDeleteErrorMessage WRITE SetDeleteErrorMessage)
    Q_PROPERTY(QString UpdateErrorMessage READ GetUpdateErrorMessage WRITE SetUpdateErrorMessage)
    Q_PROPERTY(QString RequireRecordErrorMessage READ GetRequireRecordErrorMessage WRITE
                   SetRequireRecordErrorMessage)
    Q_CLASSINFO("default:DetailCardinality", "dcMany")
    Q_CLASSINFO("default:MasterRecordOptional", "True")
    Q_CLASSINFO("default:MasterOwnsDetails", "False")
    Q_CLASSINFO("default:DeleteAction", "raIgnore")
    Q_CLASSINFO("default:UpdateAction", "raIgnore")
    Q_CLASSINFO("default:EnforceForeignKey", "True")
    Q_CLASSINFO("default:CaseInsensitive", "False")
    // Stored as they are (AssignState): their writers rebuild, rename or
    // destroy the relation ends.
    Q_CLASSINFO("assign:DetailTableName", "False")
    Q_CLASSINFO("assign:DetailRelationName", "False")
    Q_CLASSINFO("assign:MasterTableName", "False")
    Q_CLASSINFO("assign:MasterRelationName", "False")
public:
    Q_INVOKABLE explicit TRelationship(TCollection *Collection = nullptr);
    // Destroys both relation ends, removing them from their tables.
    ~TRelationship() override;

    // Per-side settings, indexed by rsDetail and rsMaster.
    const QString &GetTableName(int Side) const { return FTableName[Side]; }
    // Trims the name. A new table destroys that side's end and rebuilds the
    // ends; a new master table fills empty key fields from its primary key.
    void SetTableName(int Side, const QString &Value);
    const QString &GetKeyFields(int Side) const { return FKeyFields[Side]; }
    void SetKeyFields(int Side, const QString &Value) { FKeyFields[Side] = Value; }
    const QString &GetRelationName(int Side) const { return FRelationName[Side]; }
    // Renames that side's end when it exists; a name the end cannot take
    // raises and changes nothing.
    void SetRelationName(int Side, const QString &Value);
    const QString &GetCondition(int Side) const { return RareText(rtCondition + Side); }
    void SetCondition(int Side, const QString &Value) { SetRareText(rtCondition + Side, Value); }
    const QString &GetSideDescription(int Side) const { return RareText(rtSideDescription + Side); }
    void SetSideDescription(int Side, const QString &Value)
    {
        SetRareText(rtSideDescription + Side, Value);
    }
    // The end on Side is named after the table of the other side, as the
    // ends made up here and by a catalog are: a name made from OldName
    // (OldName itself, or followed by a number) becomes one made from that
    // table's name now, and so does the relationship's name when it was
    // made from the ends' names. Other names stay.
    void FollowTableName(int Side, const QString &OldName);
    // Gives the end on Side another name without the checks of
    // SetRelationName, for renaming several ends of a table together; with
    // FollowEnds a relationship's name made from the ends' names follows.
    void RenameEnd(int Side, const QString &Value, bool FollowEnds);
    // Whether the relationship's name was made from its ends' names.
    bool IsNamedAfterEnds() const;
    // Gives a name made from the ends' names.
    void NameAfterEnds();
    // Appends a non-empty field name to the side's key fields, after a ";".
    void AddKeyField(int Side, const QString &FieldName);

    // Published properties.
    QString GetDetailTableName() const { return FTableName[rsDetail]; }
    void SetDetailTableName(const QString &Value) { SetTableName(rsDetail, Value); }
    QString GetDetailKeyFields() const { return FKeyFields[rsDetail]; }
    void SetDetailKeyFields(const QString &Value) { SetKeyFields(rsDetail, Value); }
    QString GetDetailRelationName() const { return FRelationName[rsDetail]; }
    void SetDetailRelationName(const QString &Value) { SetRelationName(rsDetail, Value); }
    QString GetDetailCondition() const { return GetCondition(rsDetail); }
    void SetDetailCondition(const QString &Value) { SetCondition(rsDetail, Value); }
    QString GetDetailDescription() const { return GetSideDescription(rsDetail); }
    void SetDetailDescription(const QString &Value) { SetSideDescription(rsDetail, Value); }
    QString GetMasterTableName() const { return FTableName[rsMaster]; }
    void SetMasterTableName(const QString &Value) { SetTableName(rsMaster, Value); }
    QString GetMasterKeyFields() const { return FKeyFields[rsMaster]; }
    void SetMasterKeyFields(const QString &Value) { SetKeyFields(rsMaster, Value); }
    QString GetMasterRelationName() const { return FRelationName[rsMaster]; }
    void SetMasterRelationName(const QString &Value) { SetRelationName(rsMaster, Value); }
    QString GetMasterCondition() const { return GetCondition(rsMaster); }
    void SetMasterCondition(const QString &Value) { SetCondition(rsMaster, Value); }
    QString GetMasterDescription() const { return GetSideDescription(rsMaster); }
    void SetMasterDescription(const QString &Value) { SetSideDescription(rsMaster, Value); }
    TDetailCardinality GetDetailCardinality() const { return FDetailCardinality; }
    void SetDetailCardinality(TDetailCardinality Value) { FDetailCardinality = Value; }
    // Recomputed from the detail key fields by every UpdateRelations.
    bool GetMasterRecordOptional() const { return FMasterRecordOptional; }
    void SetMasterRecordOptional(bool Value) { FMasterRecordOptional = Value; }
    bool GetMasterOwnsDetails() const { return FMasterOwnsDetails; }
    void SetMasterOwnsDetails(bool Value) { FMasterOwnsDetails = Value; }
    TRelationAction GetDeleteAction() const { return FDeleteAction; }
    void SetDeleteAction(TRelationAction Value) { FDeleteAction = Value; }
    TRelationAction GetUpdateAction() const { return FUpdateAction; }
    void SetUpdateAction(TRelationAction Value) { FUpdateAction = Value; }
    bool GetEnforceForeignKey() const { return FEnforceForeignKey; }
    void SetEnforceForeignKey(bool Value) { FEnforceForeignKey = Value; }
    bool GetCaseInsensitive() const { return FCaseInsensitive; }
    void SetCaseInsensitive(bool Value) { FCaseInsensitive = Value; }
    const QString &GetDeleteErrorMessage() const { return RareText(rtDeleteErrorMessage); }
    void SetDeleteErrorMessage(const QString &Value) { SetRareText(rtDeleteErrorMessage, Value); }
    const QString &GetUpdateErrorMessage() const { return RareText(rtUpdateErrorMessage); }
    void SetUpdateErrorMessage(const QString &Value) { SetRareText(rtUpdateErrorMessage, Value); }
    const QString &GetRequireRecordErrorMessage() const
    {
        return RareText(rtRequireRecordErrorMessage);
    }
    void SetRequireRecordErrorMessage(const QString &Value)
    {
        SetRareText(rtRequireRecordErrorMessage, Value);
    }

    // The relation end of a side, or none.
    TRelation *GetRelation(int Side) const { return FRelation[Side]; }
    // The table named by a side's table name, or none.
    TTableDefinition *GetTable(int Side) const;
    // rsMaster when the end is the master end, else rsDetail.
    int IndexOfRelation(const TRelation *Relation) const
    {
        return Relation && Relation == FRelation[rsMaster] ? rsMaster : rsDetail;
    }
    // Position of a side's end in its table's relation ends when last
    // written or read; -1 when never known.
    int GetStoredIndex(int Side) const { return FStoredIndex[Side]; }

    // Builds or repairs both relation ends, fills default key fields,
    // recomputes MasterRecordOptional and names an unnamed relationship.
    // Does nothing while the relationship or its schema is being updated or
    // the schema is being loaded.
    void UpdateRelations();
    // Fills empty key fields from the master table's primary key.
    void SetDefaultKeyFields();
    // Exchanges the two sides (cardinality, flags and stored positions stay).
    void SwapEnds();
    // Forgets an end (it is being destroyed or moved to another relationship).
    void DetachRelation(const TRelation *Relation);
    // Links an end as the end of a side, taking it from its former relationship.
    void AttachRelation(int Side, TRelation *Relation);
    // Takes over both ends of another relationship; each end is named after
    // this relationship's relation name of its side.
    void AdoptRelations(TRelationship *Source);
    // Copies another relationship of the same schema as Assign does (the
    // ItemID, the name, every published setting and the custom properties,
    // then AssignState), reading and writing the fields directly.
    void AssignSameSchema(TRelationship *Source);
    // Copies a side's table name, relation name, key fields, condition and
    // description from a side of another relationship, as they are.
    void CopySide(int Side, const TRelationship *Source, int SourceSide);
    // Rewrites a side's key fields with the table's field names in their own case.
    void FixKeyFieldNames(int Side);
    // Both tables exist and produce SQL, and the detail table is not external.
    bool CanProduceSQL() const;
    // True while the relationship waits in the schema's list of relationships
    // read in the older per-table form.
    bool IsLegacy() const;

    void DefineProperties(TFiler *Filer) override;
    // The relation index, which every relationship stores, is read without
    // DefineProperties.
    bool ReadDefinedProperty(TReader *Reader, const QString &Name) override;
    // Rebuilds the relation ends once an update block ends.
    void Updated() override;
    // Pseudo-properties "AddDetailKeyField" and "AddMasterKeyField".
    void SetPropValue(const QString &PropName, const QString &Value) override;
    // Equal when every compared setting agrees (SameRelationshipProps).
    bool Compare(TCompareItem *Node) override;
    // Whether the engine names the foreign key ("EngineNamed", a custom
    // property of the profile): its name and the names of its ends are the
    // schema's own making.
    bool IsEngineNamed() const;
    // An engine-named foreign key is matched by its tables and key fields.
    QString GetMatchName() override;
    // The tables and key fields, case folded.
    QString ContentKey() const;

protected:
    // Takes the table and relation names of both sides; the ends are not
    // copied but repaired when there are any.
    void AssignState(TSchemaCollectionItem *Source) override;

private:
    friend class TRelation;

    // True while the ends must not be rebuilt: an update block of this
    // relationship or of its schema is open, or the schema is being loaded.
    bool IsRebuildDeferred() const;
    // Stores a side's table name and destroys that side's end when it lies
    // in another table; true when the end was destroyed.
    bool ApplyTableName(int Side, const QString &Value);
    // Builds or repairs the end of one side. The side's table when it was
    // looked up for that (null when there is none), else nothing.
    std::optional<TTableDefinition *> UpdateRelation(int Side);
    // The name made up from the ends' names, master first.
    QString NameOfEnds() const;
    // Destroys the end of a side without touching this relationship further.
    void DestroyRelation(int Side);
    void DropLinks() const;
    void ReadRelationIndex(TReader *Reader);
    void WriteRelationIndex(TWriter *Writer);

    // The flags first, so that they take the room the base class leaves after its own.
    bool FMasterRecordOptional = true;
    bool FMasterOwnsDetails = false;
    bool FEnforceForeignKey = true;
    bool FCaseInsensitive = false;
    TDetailCardinality FDetailCardinality = dcMany;
    TRelationAction FDeleteAction = raIgnore;
    TRelationAction FUpdateAction = raIgnore;
    int FStoredIndex[2] = {-1, -1};
    QString FTableName[2];
    QString FKeyFields[2];
    QString FRelationName[2];
    TRelation *FRelation[2] = {nullptr, nullptr};
    // The texts most relationships leave empty, kept aside (made when one is
    // first set): the sides' conditions and descriptions (by side), the
    // error messages.
    enum TRareText {
        rtCondition = 0,
        rtSideDescription = 2,
        rtDeleteErrorMessage = 4,
        rtUpdateErrorMessage,
        rtRequireRecordErrorMessage,
        rtCount
    };
    using TRareTexts = std::array<QString, rtCount>;
    const QString &RareText(int Which) const;
    void SetRareText(int Which, const QString &Value);
    std::unique_ptr<TRareTexts> FRare;
};

class ORVANE_SCHEMA_MODEL_EXPORT TRelationships : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TRelationships(TPersistent *AOwner);

    TRelationship *Add() { return static_cast<TRelationship *>(TCollection::Add()); }
    TRelationship *GetItem(int Index) const { return static_cast<TRelationship *>(Items(Index)); }
    TRelationship *Find(const QString &Name) const
    {
        return static_cast<TRelationship *>(TSchemaItemsCollection::Find(Name));
    }
    // Adds a relationship from the detail table to the master table, with
    // EnforceForeignKey, and builds its ends. A relationship that cannot be
    // completed afterwards is discarded by deleting it: its ends go with it.
    TRelationship *AddRelationship(const QString &DetailTableName, const QString &MasterTableName);
};

// One end of a relationship, in the Relations of the end's table. Everything
// it shows is read from and written to its relationship for its side: key
// fields are the relationship's key fields of the end's side, foreign ones
// those of the other side. Its properties are stored only for relationships
// still in the older per-table form.
class ORVANE_SCHEMA_MODEL_EXPORT TRelation : public TTableCollectionItem
{
    Q_OBJECT
    // Replaces the inherited Description: the description of the end's side.
    Q_PROPERTY(QString Description READ GetRelationDescription WRITE SetRelationDescription)
    Q_PROPERTY(QString AddKeyField READ GetAddKeyField WRITE SetAddKeyField STORED false)
    Q_PROPERTY(
        QString AddForeignKeyField READ GetAddKeyField WRITE SetAddForeignKeyField STORED false)
    Q_PROPERTY(
        QString RelationshipName READ GetRelationshipName WRITE SetRelationshipName STORED false)
    Q_PROPERTY(QString KeyFields READ GetKeyFields WRITE SetKeyFields)
    Q_PROPERTY(QString ForeignTable READ GetForeignTable WRITE SetForeignTable)
    Q_PROPERTY(QString ForeignKeyFields READ GetForeignKeyFields WRITE SetForeignKeyFields)
    Q_PROPERTY(bool CaseInsensitive READ GetCaseInsensitive WRITE SetCaseInsensitive)
    Q_PROPERTY(QString ForeignCondition READ GetForeignCondition WRITE SetForeignCondition)
    Q_PROPERTY(QString Condition READ GetCondition WRITE SetCondition)
    Q_PROPERTY(RelationTypes::TRelationType RelationType READ GetRelationType WRITE SetRelationType)
    Q_PROPERTY(RelationTypes::TRelationKind RelationKind READ GetRelationKind WRITE SetRelationKind)
    Q_PROPERTY(bool RequireOneRecord READ GetRequireOneRecord WRITE SetRequireOneRecord)
    Q_PROPERTY(
        RelationTypes::TRelationAction DeleteAction READ GetDeleteAction WRITE SetDeleteAction)
    Q_PROPERTY(
        RelationTypes::TRelationAction UpdateAction READ GetUpdateAction WRITE SetUpdateAction)
    Q_PROPERTY(QString PeerRelationName READ GetPeerRelationName WRITE SetPeerRelationName)
    Q_PROPERTY(QString DeleteErrorMessage READ GetDeleteErrorMessage WRITE SetDeleteErrorMessage)
    Q_PROPERTY(QString UpdateErrorMessage READ GetUpdateErrorMessage WRITE SetUpdateErrorMessage)
    Q_PROPERTY(QString RequireRecordErrorMessage READ GetRequireRecordErrorMessage WRITE
                   SetRequireRecordErrorMessage)
    Q_CLASSINFO("default:RelationKind", "rkReference")
    Q_CLASSINFO("default:RequireOneRecord", "False")
    Q_CLASSINFO("default:DeleteAction", "raIgnore")
    Q_CLASSINFO("default:UpdateAction", "raIgnore")
    Q_CLASSINFO("stored:Description", "IsRelationStored")
    Q_CLASSINFO("stored:KeyFields", "IsRelationStored")
    Q_CLASSINFO("stored:ForeignTable", "IsRelationStored")
    Q_CLASSINFO("stored:ForeignKeyFields", "IsRelationStored")
    Q_CLASSINFO("stored:CaseInsensitive", "IsRelationStored")
    Q_CLASSINFO("stored:ForeignCondition", "IsRelationStored")
    Q_CLASSINFO("stored:Condition", "IsRelationStored")
    Q_CLASSINFO("stored:RelationType", "IsRelationStored")
    Q_CLASSINFO("stored:RelationKind", "IsRelationStored")
    Q_CLASSINFO("stored:RequireOneRecord", "IsRelationStored")
    Q_CLASSINFO("stored:DeleteAction", "IsRelationStored")
    Q_CLASSINFO("stored:UpdateAction", "IsRelationStored")
    Q_CLASSINFO("stored:PeerRelationName", "IsRelationStored")
    Q_CLASSINFO("stored:DeleteErrorMessage", "IsRelationStored")
    Q_CLASSINFO("stored:UpdateErrorMessage", "IsRelationStored")
    Q_CLASSINFO("stored:RequireRecordErrorMessage", "IsRelationStored")
    // Assign names the peer end itself.
    Q_CLASSINFO("assign:PeerRelationName", "False")
public:
    Q_INVOKABLE explicit TRelation(TCollection *Collection = nullptr);
    // Detaches the end from its relationship; a relationship of the older
    // form goes with it.
    ~TRelation() override;

    // Published properties, all through the relationship (GetRelationship).
    QString GetRelationDescription();
    void SetRelationDescription(const QString &Value);
    QString GetAddKeyField() const { return QString(); }
    void SetAddKeyField(const QString &Value);
    void SetAddForeignKeyField(const QString &Value);
    QString GetRelationshipName();
    void SetRelationshipName(const QString &Value);
    QString GetKeyFields();
    void SetKeyFields(const QString &Value);
    QString GetForeignTable();
    void SetForeignTable(const QString &Value);
    QString GetForeignKeyFields();
    void SetForeignKeyFields(const QString &Value);
    bool GetCaseInsensitive();
    void SetCaseInsensitive(bool Value);
    QString GetForeignCondition();
    void SetForeignCondition(const QString &Value);
    QString GetCondition();
    void SetCondition(const QString &Value);
    TRelationType GetRelationType();
    // Sets the cardinality; one-to-many and many-to-one swap the sides when
    // this end is on the wrong one.
    void SetRelationType(TRelationType Value);
    TRelationKind GetRelationKind();
    void SetRelationKind(TRelationKind Value);
    // True on the detail end of an enforced foreign key.
    bool GetRequireOneRecord();
    void SetRequireOneRecord(bool Value);
    TRelationAction GetDeleteAction();
    void SetDeleteAction(TRelationAction Value);
    TRelationAction GetUpdateAction();
    void SetUpdateAction(TRelationAction Value);
    QString GetPeerRelationName();
    void SetPeerRelationName(const QString &Value);
    QString GetDeleteErrorMessage();
    void SetDeleteErrorMessage(const QString &Value);
    QString GetUpdateErrorMessage();
    void SetUpdateErrorMessage(const QString &Value);
    QString GetRequireRecordErrorMessage();
    void SetRequireRecordErrorMessage(const QString &Value);

    // The end's relationship: the linked one, else one of the schema's
    // relationships whose free side names this end, else a new one with
    // this end as its detail end. Raises when the end is in no schema.
    virtual TRelationship *GetRelationship();
    // The relationship's end of the other side, or none.
    TRelation *GetPeerRelation();
    // The matching end in the foreign table (pairs the ends of older files).
    TRelation *FindPeerRelation();
    // rsMaster when this is the master end of its relationship, else rsDetail.
    int GetSide();
    int GetStoredIndex();
    // Index into RelationCardinalityLabels.
    int GetCardinality();
    // Stored test of the properties: the end belongs to a relationship of
    // the older per-table form.
    Q_INVOKABLE bool IsRelationStored() const;

    // Copies another end: the inherited properties, then the relation names
    // of both sides, then the end's own properties into its relationship.
    void Assign(TPersistent *Source) override;
    // Writes the new name as the relation name of the end's side.
    void NameChanged(const QString &OldName) override;
    // The ItemID of the relationship.
    int GetItemID() override;
    // Also sets the property on the relationship.
    void SetPropValue(const QString &PropName, const QString &Value) override;
    // Falls back to the relationship's property when the end's is empty.
    using TSchemaCollectionItem::GetPropValue;
    QString GetPropValue(const QString &PropName, const TPropInfo *Info) override;
    bool PropValueAsStored(const QString &PropName, const TPropInfo *Info) const override;
    // "ForeignKey" or "DetailRelation" on the detail end, "Reference" or
    // "MasterRelation" on the master end, by EnforceForeignKey.
    QString GetSchemaClassName() const override;
    // Compares the two ends' relationships.
    bool Compare(TCompareItem *Node) override;
    // An end is matched by its side and its relationship: an engine-named
    // foreign key's by the tables and key fields, any other by the
    // relationship's name.
    QString GetMatchName() override;

private:
    friend class TRelationship;

    // The other side of the end's relationship.
    int GetOtherSide() { return 1 - GetSide(); }

    TRelationship *FRelationship = nullptr;
    // The match name last made by the relationship's name, with the side and
    // the name it was made of: a comparison asks for it many times.
    QString FMatchName;
    QString FMatchedName;
    int FMatchedSide = -1;
};

class ORVANE_SCHEMA_MODEL_EXPORT TRelations : public TTableDefItemsCollection
{
    Q_OBJECT
public:
    explicit TRelations(TPersistent *AOwner);

    TRelation *Add() { return static_cast<TRelation *>(TCollection::Add()); }
    TRelation *GetItem(int Index) const { return static_cast<TRelation *>(Items(Index)); }
    TRelation *Find(const QString &Name) const
    {
        return static_cast<TRelation *>(TSchemaItemsCollection::Find(Name));
    }
};

// A check constraint of a table: a named condition text.
class ORVANE_SCHEMA_MODEL_EXPORT TTableConstraint : public TTableCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Check READ GetCheck WRITE SetCheck)
public:
    Q_INVOKABLE explicit TTableConstraint(TCollection *Collection = nullptr);

    const QString &GetCheck() const { return FCheck; }
    void SetCheck(const QString &Value) { FCheck = Value; }
    QString GetSchemaClassName() const override;
    // A name that no index or constraint of the schema's tables has: BaseName,
    // or else "CK_" and the table's name, numbered as needed.
    QString GetUniqueName(const QString &BaseName) const override;
    // Whether the engine names the check: it has no name, or the name is
    // the engine's own ("EngineNamed", a custom property of the profile).
    bool IsEngineNamed();
    // An engine-named check is matched by its condition (SQLTextKey).
    QString GetMatchName() override;
    // The base comparison; when both checks are engine-named, without their
    // names.
    bool Compare(TCompareItem *Node) override;

private:
    QString FCheck;
};

class ORVANE_SCHEMA_MODEL_EXPORT TTableConstraints : public TTableDefItemsCollection
{
    Q_OBJECT
public:
    explicit TTableConstraints(TPersistent *AOwner);

    TTableConstraint *Add() { return static_cast<TTableConstraint *>(TCollection::Add()); }
    TTableConstraint *GetItem(int Index) const
    {
        return static_cast<TTableConstraint *>(Items(Index));
    }
    TTableConstraint *Find(const QString &Name) const
    {
        return static_cast<TTableConstraint *>(TSchemaItemsCollection::Find(Name));
    }
};
