// TDovDataRelation and TDovDataRelations: parent-child links between the
// tables of a data container, with the actions that deleting a parent row or
// changing its key takes on the child rows.
#pragma once

#include "data/memory/export.h"

#include "data/memory/datacollection.h"
#include "data/memory/datadefs.h"

class TDovDataTable;

namespace DovDataRelation {
// Gives the namespace a meta-object, which Q_ENUM_NS needs to register the action names, so that a
// property can be read and written by a name such as "draCascade".
Q_NAMESPACE_EXPORT(ORVANE_DATA_MEMORY_EXPORT)
enum TDovDataRelationAction { draIgnore, draError, draCascade, draNullify };
Q_ENUM_NS(TDovDataRelationAction)
} // namespace DovDataRelation

using DovDataRelation::TDovDataRelationAction;
using enum DovDataRelation::TDovDataRelationAction;

// Holds two layers of state. The names and actions are the definition and stay until they are set
// again; the table pointers and column lists are worked out from the names and hold only between
// Prepare and Unprepare.
class ORVANE_DATA_MEMORY_EXPORT TDovDataRelation : public TDovDataCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString ParentTableName READ GetParentTableName WRITE SetParentTableName)
    Q_PROPERTY(QString ChildTableName READ GetChildTableName WRITE SetChildTableName)
    Q_PROPERTY(QString ParentColumnNames READ GetParentColumnNames WRITE SetParentColumnNames)
    Q_PROPERTY(QString ChildColumnNames READ GetChildColumnNames WRITE SetChildColumnNames)
    Q_PROPERTY(bool OwnRows READ GetOwnRows WRITE SetOwnRows)
    Q_PROPERTY(DovDataRelation::TDovDataRelationAction DeleteAction READ GetDeleteAction WRITE
                   SetDeleteAction)
    Q_PROPERTY(DovDataRelation::TDovDataRelationAction UpdateAction READ GetUpdateAction WRITE
                   SetUpdateAction)
    Q_CLASSINFO("default:DeleteAction", "draIgnore")
    Q_CLASSINFO("default:UpdateAction", "draIgnore")
public:
    // Q_INVOKABLE makes the constructor callable through the meta-object, which the collection is
    // given as the class of its items.
    Q_INVOKABLE explicit TDovDataRelation(TCollection *Collection = nullptr);
    ~TDovDataRelation() override;

    void SetName(const QString &Value) override;
    const QString &GetParentTableName() const { return FParentTableName; }
    void SetParentTableName(const QString &Value);
    const QString &GetChildTableName() const { return FChildTableName; }
    void SetChildTableName(const QString &Value);
    const QString &GetParentColumnNames() const { return FParentColumnNames; }
    void SetParentColumnNames(const QString &Value);
    const QString &GetChildColumnNames() const { return FChildColumnNames; }
    void SetChildColumnNames(const QString &Value);
    bool GetOwnRows() const { return FOwnRows; }
    // A plain flag: setting it does not deactivate the container, unlike the table and column
    // names.
    void SetOwnRows(bool Value) { FOwnRows = Value; }
    TDovDataRelationAction GetDeleteAction() const { return FDeleteAction; }
    // The actions take effect without deactivating the container, so code that reads them has to
    // expect a change while the tables are active.
    void SetDeleteAction(TDovDataRelationAction Value) { FDeleteAction = Value; }
    TDovDataRelationAction GetUpdateAction() const { return FUpdateAction; }
    void SetUpdateAction(TDovDataRelationAction Value) { FUpdateAction = Value; }

    // draError counts as an action too, so only a relation with draIgnore on both sides gives
    // false.
    bool HasAction() const { return FDeleteAction != draIgnore || FUpdateAction != draIgnore; }
    // Does nothing when already prepared. It raises an error if there is no container or the
    // column lists differ in length, and leaves the relation unprepared.
    void Prepare();
    void Unprepare();
    bool Prepared() const { return FPrepared; }
    // Null while the relation is not prepared.
    TDovDataTable *ParentTable() const { return FParentTable; }
    TDovDataTable *ChildTable() const { return FChildTable; }
    // After a successful Prepare both lists have the same size, and entry i of one belongs to
    // entry i of the other.
    const TDovColumnArray &ParentColumns() const { return FParentColumns; }
    const TDovColumnArray &ChildColumns() const { return FChildColumns; }

    void Assign(TPersistent *Source) override;

private:
    // Field is a reference to one of the four name members below, so the setters share one rule
    // for when the container is deactivated.
    void SetStructureName(QString &Field, const QString &Value);
    void Deactivate();

    QString FParentTableName;
    QString FChildTableName;
    QString FParentColumnNames;
    QString FChildColumnNames;
    bool FOwnRows = false;
    TDovDataRelationAction FDeleteAction = draIgnore;
    TDovDataRelationAction FUpdateAction = draIgnore;
    // Already true while Prepare is still resolving names, so the pointers below may be null at
    // that moment.
    bool FPrepared = false;
    // The tables belong to the container; the relation only points to them.
    TDovDataTable *FParentTable = nullptr;
    TDovDataTable *FChildTable = nullptr;
    TDovColumnArray FParentColumns;
    TDovColumnArray FChildColumns;
};

// Any change in this collection deactivates the container, because relations are part of its
// structure.
class ORVANE_DATA_MEMORY_EXPORT TDovDataRelations : public TDovDataCollection
{
    Q_OBJECT
public:
    explicit TDovDataRelations(TDovDataContainer *Container);

    TDovDataRelation *Items(int Index) const
    {
        return static_cast<TDovDataRelation *>(TCollection::Items(Index));
    }
    TDovDataRelation *operator[](int Index) const { return Items(Index); }
    TDovDataRelation *Add() { return static_cast<TDovDataRelation *>(TCollection::Add()); }
    TDovDataRelation *FindRelation(const QString &Name) const;
    // The relation, or "Data relation not found: %s".
    TDovDataRelation *RelationByName(const QString &Name) const;

protected:
    // Ignores an addition that carries an item; Added reports it afterwards with a null item.
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;
    void Added(TCollectionItem *Item) override;
};
