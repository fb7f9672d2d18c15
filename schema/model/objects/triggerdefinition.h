// A trigger of a table: its SQL text and the events and moment that fire it.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/schemaitem.h"

// The trigger vocabulary, published so that streams and property access by
// name use the identifiers; the identifiers are brought into the global
// namespace (ctInserted, ttBefore, taAlways).
namespace TriggerTypes {
Q_NAMESPACE_EXPORT(ORVANE_SCHEMA_MODEL_EXPORT)

// The changes that fire a trigger.
enum TChangeType {
    ctDeleted = 0x1,
    ctModifiedReference = 0x2,
    ctModifiedContent = 0x4,
    ctModified = 0x8,
    ctInserted = 0x10
};
Q_DECLARE_FLAGS(TChangeTypes, TChangeType)
Q_FLAG_NS(TChangeTypes)

// When a trigger runs.
enum TTriggerType { ttBefore, ttAfter, ttUponCommit, ttServerSide };
Q_ENUM_NS(TTriggerType)

// Whether a trigger runs while replicating.
enum TTriggerActive { taAlways, taExceptWhenReplicating, taOnlyWhenReplicating, taNever };
Q_ENUM_NS(TTriggerActive)

} // namespace TriggerTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(TriggerTypes::TChangeTypes)

using TriggerTypes::TChangeType;
using TriggerTypes::TChangeTypes;
using TriggerTypes::TTriggerActive;
using TriggerTypes::TTriggerType;
using enum TriggerTypes::TChangeType;
using enum TriggerTypes::TTriggerType;
using enum TriggerTypes::TTriggerActive;

class ORVANE_SCHEMA_MODEL_EXPORT TTriggerDefinition : public TTableCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TriggerTypes::TChangeTypes TriggerWhen READ GetTriggerWhen WRITE SetTriggerWhen)
    Q_PROPERTY(TriggerTypes::TTriggerType TriggerType READ GetTriggerType WRITE SetTriggerType)
    Q_PROPERTY(
        TriggerTypes::TTriggerActive TriggerActive READ GetTriggerActive WRITE SetTriggerActive)
    Q_PROPERTY(QString SQLScript READ GetDefinition WRITE SetDefinition STORED false)
    Q_PROPERTY(QString Definition READ GetDefinition WRITE SetDefinition)
    Q_PROPERTY(bool OnDeleted READ GetOnDeleted WRITE SetOnDeleted STORED false)
    Q_PROPERTY(bool OnUpdated READ GetOnUpdated WRITE SetOnUpdated STORED false)
    Q_PROPERTY(bool OnInserted READ GetOnInserted WRITE SetOnInserted STORED false)
    Q_PROPERTY(bool OwnRoutine READ GetOwnRoutine STORED false)
    Q_PROPERTY(QString RoutineDefinition READ GetRoutineDefinition STORED false)
    Q_PROPERTY(QString RoutineSignature READ GetRoutineSignature STORED false)
    Q_CLASSINFO("default:TriggerActive", "taAlways")
public:
    Q_INVOKABLE explicit TTriggerDefinition(TCollection *Collection = nullptr);

    TChangeTypes GetTriggerWhen() const { return FTriggerWhen; }
    void SetTriggerWhen(TChangeTypes Value) { FTriggerWhen = Value; }
    TTriggerType GetTriggerType() const { return FTriggerType; }
    void SetTriggerType(TTriggerType Value) { FTriggerType = Value; }
    TTriggerActive GetTriggerActive() const { return FTriggerActive; }
    void SetTriggerActive(TTriggerActive Value) { FTriggerActive = Value; }
    const QString &GetDefinition() const { return FDefinition; }
    void SetDefinition(const QString &Value) { FDefinition = Value; }
    // Membership of ctDeleted, ctModified and ctInserted in TriggerWhen.
    bool GetOnDeleted() const { return FTriggerWhen.testFlag(ctDeleted); }
    void SetOnDeleted(bool Value) { FTriggerWhen.setFlag(ctDeleted, Value); }
    bool GetOnUpdated() const { return FTriggerWhen.testFlag(ctModified); }
    void SetOnUpdated(bool Value) { FTriggerWhen.setFlag(ctModified, Value); }
    bool GetOnInserted() const { return FTriggerWhen.testFlag(ctInserted); }
    void SetOnInserted(bool Value) { FTriggerWhen.setFlag(ctInserted, Value); }
    // Whether the definition also creates the routine the trigger runs (a
    // CREATE FUNCTION or CREATE PROCEDURE statement), which then goes with
    // the trigger.
    bool GetOwnRoutine() const;
    // The text of the routine of the schema that the trigger runs (EXECUTE
    // FUNCTION name(...)) when that routine is not its own: a trigger whose
    // routine changes is made again with it.
    QString GetRoutineDefinition() const;
    // The signature (RoutineSignature) of that routine: while it stays, the
    // routine is replaced in place and the trigger can stay as it is.
    QString GetRoutineSignature() const;

    // True when the schema's target engine takes trigger texts without a
    // CREATE TRIGGER header (no target, DBISAM3, DBISAM4, Nexus1).
    bool OmitsCreateHeader() const;
    QString GetDisplayName() const override;
    // Adds the pseudo-property "AddDefinition": a line break and the text.
    void SetPropValue(const QString &PropName, const QString &Value) override;
    QString GetSchemaClassName() const override;
    // Equal also in the text of the routine it runs (RoutineDefinition).
    bool Compare(TCompareItem *Node) override;
    // Puts "CREATE TRIGGER name" and a line break in front of the text.
    void UpdateDefinition(const QString &QuoteStyle) override;
    // The header of the text names the table's new name in place of OldTable.
    void TableRenamed(const QString &OldTable, const QString &NewTable);
    // The header of the text takes the new name, and so does the routine it
    // makes and runs when that is its own (OwnRoutine).
    void NameChanged(const QString &OldName) override;

private:
    QString FDefinition;
    TChangeTypes FTriggerWhen;
    TTriggerType FTriggerType = ttServerSide;
    TTriggerActive FTriggerActive = taAlways;
};

class ORVANE_SCHEMA_MODEL_EXPORT TTriggerDefinitions : public TTableDefItemsCollection
{
    Q_OBJECT
public:
    explicit TTriggerDefinitions(TPersistent *AOwner);

    TTriggerDefinition *Add() { return static_cast<TTriggerDefinition *>(TCollection::Add()); }
    TTriggerDefinition *GetItem(int Index) const
    {
        return static_cast<TTriggerDefinition *>(Items(Index));
    }
    TTriggerDefinition *Find(const QString &Name) const
    {
        return static_cast<TTriggerDefinition *>(TSchemaItemsCollection::Find(Name));
    }
};
