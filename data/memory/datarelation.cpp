/*
 * Keeps parent-child links as table and column names and turns them into pointers when Prepare is
 * called. Changing a name deactivates the container first, and so does adding or removing a
 * relation. The collection also tells the container that its relations changed.
 */
#include "data/memory/datarelation.h"

#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datatable.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

TDovDataRelation::TDovDataRelation(TCollection *Collection) : TDovDataCollectionItem(Collection) {}

TDovDataRelation::~TDovDataRelation()
{
    Unprepare();
}

void TDovDataRelation::Deactivate()
{
    if (TDovDataContainer *container = Container())
        container->SetActive(false);
}

// Every check comes before Deactivate, so a refused name leaves the container active and the old
// name in place. A relation outside a collection is not tested for duplicates.
void TDovDataRelation::SetName(const QString &Value)
{
    if (Value == FName)
        return;
    const QString trimmed = Trim(Value);
    if (trimmed.isEmpty())
        throw EDatabaseError(SDovRelationNameEmpty);
    if (auto *relations = qobject_cast<TDovDataCollection *>(Collection());
        relations && !relations->IsUniqueName(trimmed, this))
        throw EDatabaseError(SDovDuplicateRelationName.arg(trimmed));
    Deactivate();
    FName = Value;
}

// Setting the same text again returns early and so does not close an active container.
void TDovDataRelation::SetStructureName(QString &Field, const QString &Value)
{
    if (Field == Value)
        return;
    Deactivate();
    Field = Value;
}

void TDovDataRelation::SetParentTableName(const QString &Value)
{
    SetStructureName(FParentTableName, Value);
}

void TDovDataRelation::SetChildTableName(const QString &Value)
{
    SetStructureName(FChildTableName, Value);
}

void TDovDataRelation::SetParentColumnNames(const QString &Value)
{
    SetStructureName(FParentColumnNames, Value);
}

void TDovDataRelation::SetChildColumnNames(const QString &Value)
{
    SetStructureName(FChildColumnNames, Value);
}

void TDovDataRelation::Prepare()
{
    if (FPrepared)
        return;
    try {
        // Set before the lookups, so a call that comes back here while they run returns at once.
        FPrepared = true;
        TDovDataContainer *container = Container();
        if (!container)
            throw EDatabaseError(SDovTableNotFound.arg(FParentTableName));
        FParentTable = container->Tables()->TableByName(FParentTableName);
        FChildTable = container->Tables()->TableByName(FChildTableName);
        FParentColumns = FParentTable->Columns()->ParseColumnList(FParentColumnNames);
        FChildColumns = FChildTable->Columns()->ParseColumnList(FChildColumnNames);
        // Equal lengths let each parent column be matched with the child column at the same
        // position.
        if (FParentColumns.size() != FChildColumns.size())
            throw EDatabaseError(SDovInvalidRelation.arg(FName));
    } catch (...) {
        // A failure takes back the flag and whatever was already resolved, so a later call starts
        // afresh.
        Unprepare();
        throw;
    }
}

// The tables and columns are not owned, so nothing is deleted here. The names stay, and Prepare
// can resolve them again.
void TDovDataRelation::Unprepare()
{
    FPrepared = false;
    FParentTable = nullptr;
    FChildTable = nullptr;
    FParentColumns.clear();
    FChildColumns.clear();
}

void TDovDataRelation::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovDataRelation *>(Source);
    if (!source) {
        TDovDataCollectionItem::Assign(Source);
        return;
    }
    Deactivate();
    // Names that differ only in case count as the same, and the relation then keeps its own
    // spelling. Otherwise a unique name is made, where SetName would raise an error for a
    // duplicate.
    if (!SameText(source->FName, FName)) {
        auto *relations = qobject_cast<TDovDataCollection *>(Collection());
        FName = relations ? relations->MakeUniqueName(source->FName, 0) : source->FName;
    }
    // Written straight to the fields, as the container has already been deactivated once above.
    FParentTableName = source->FParentTableName;
    FChildTableName = source->FChildTableName;
    FParentColumnNames = source->FParentColumnNames;
    FChildColumnNames = source->FChildColumnNames;
    FDeleteAction = source->FDeleteAction;
    FUpdateAction = source->FUpdateAction;
}

TDovDataRelations::TDovDataRelations(TDovDataContainer *Container)
    : TDovDataCollection(Container, &TDovDataRelation::staticMetaObject)
{}

TDovDataRelation *TDovDataRelations::FindRelation(const QString &Name) const
{
    // The cast relies on the collection holding nothing but relations; a null result stays null.
    return static_cast<TDovDataRelation *>(FindItem(Name));
}

TDovDataRelation *TDovDataRelations::RelationByName(const QString &Name) const
{
    TDovDataRelation *relation = FindRelation(Name);
    if (!relation)
        throw EDatabaseError(SDovRelationNotFound.arg(Name));
    return relation;
}

void TDovDataRelations::Added(TCollectionItem *)
{
    // The null item is what gets this call past the early return in Notify.
    Notify(nullptr, TCollectionNotification::cnAdded);
}

// Additions are told by Added, once the item is whole.
void TDovDataRelations::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TDovDataCollection::Notify(Item, Action);
    if (Action == TCollectionNotification::cnAdded && Item)
        return;
    TDovDataContainer *container = Container();
    // Without a container there is nothing to deactivate or to tell.
    if (!container)
        return;
    container->SetActive(false);
    // At cnDeleting the container is only deactivated; the other actions that get this far also
    // send the notification.
    if (Action != TCollectionNotification::cnDeleting)
        container->Notify(container, dnRelationsChanged);
}
