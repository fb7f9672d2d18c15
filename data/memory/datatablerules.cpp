// The integrity rules of a table: key order, required columns, parent rows
// and the delete and update actions of relations.
#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datarelation.h"
#include "data/memory/datarow.h"
#include "data/memory/datatable.h"

#include "rtl/data/variant.h"
#include "rtl/text/exceptions.h"

#include <QScopeGuard>

// Calculated values come first because keys and required columns may depend on them, then the key
// position, then the checks that throw. Relation actions come last, so a row that fails its own
// checks has not yet touched its children.
int TDovDataTable::ValidateRow(TDovDataRow *Row, TDovRowAction Action)
{
    // An unfetched row is neither checked nor placed by key; the -1 lets AddRow position it by
    // index.
    if (Row->State().testFlag(drsUnfetched))
        return -1;
    const bool changes = Action != TDovRowAction::Delete;
    if ((FCheckFlags & cfHasCalculated) && changes)
        CalcFields(Row);
    int position = -1;
    bool equalKey = false;
    if (FCheckFlags & cfHasPrimaryKey) {
        // An insert only learns its position, as AddRow does the inserting, whereas an updated row
        // is already in the list and is moved right here.
        if (Action == TDovRowAction::Insert)
            position = FindKeyPosition(Row, equalKey);
        else if (Action == TDovRowAction::Update && Row->KeyChanged(FKeyColumns))
            equalKey = RepositionRow(Row);
    }
    TDovDataContainer *container = Container();
    // While the container is updating, key order is still kept, but duplicate keys, missing values
    // and relations are let through.
    if (container && container->IsUpdating())
        return position;
    if ((FCheckFlags & cfHasPrimaryKey) && equalKey)
        throw EDatabaseError(SDovPrimaryKeyViolation.arg(FName));
    if ((FCheckFlags & cfHasRequired) && changes) {
        for (int i = 0; i < FColumns.Count(); ++i) {
            TDovDataColumn *column = FColumns[i];
            if (column->GetRequired() && !Row->HasValue(column))
                throw EDatabaseError(SDovColumnRequired.arg(column->GetName()));
        }
    }
    if ((FCheckFlags & cfIsChild) && changes)
        CheckParentRows(Row, Action);
    // An insert runs no relation actions; those belong to changing or deleting a parent.
    if ((FCheckFlags & cfIsParent) && Action != TDovRowAction::Insert)
        RunInTransaction(Row, Action);
    return position;
}

// Expects the live rows in key order and returns where the row belongs. Found tells whether a live
// row already has that key.
int TDovDataTable::FindKeyPosition(const TDovDataRow *Row, bool &Found) const
{
    Q_ASSERT(!FKeyColumns.isEmpty());
    const TDovCompareOptionsArray options;
    Found = false;
    int low = 0;
    int high = RowCount() - 1;
    // Rows mostly come in key order: a key past the last one goes at the end.
    if (high >= 0 && CompareRows(FRows.at(high), Row, FKeyColumns, options, FKeyColumns) < 0)
        return high + 1;
    // For keys 10, 20, 30 and a new 25, the middle 20 is less and low becomes 2, then 30 is
    // greater and high becomes 1, giving position 2.
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int result = CompareRows(FRows.at(middle), Row, FKeyColumns, options, FKeyColumns);
        if (result < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (result == 0) {
                // Setting low to the match while high is just below it ends the loop, so the
                // position of the equal row is returned.
                low = middle;
                Found = true;
            }
        }
    }
    return low;
}

// Assumes that only this row can be out of order, so comparing it with its two neighbours shows
// whether it has to move. The result tells whether another row has the same key.
bool TDovDataTable::RepositionRow(TDovDataRow *Row)
{
    const TDovCompareOptionsArray options;
    const int live = RowCount();
    const int index = int(FRows.indexOf(Row));
    bool equalKey = false;
    // A row that is missing from the live part has no neighbours to compare and is always placed
    // anew.
    bool move = index < 0 || index >= live;
    if (!move && index > 0) {
        const int result = CompareRows(Row, FRows.at(index - 1), FKeyColumns, options, FKeyColumns);
        move = result < 0;
        equalKey = result == 0;
    }
    if (!move && !equalKey && index + 1 < live) {
        const int result = CompareRows(Row, FRows.at(index + 1), FKeyColumns, options, FKeyColumns);
        move = result > 0;
        equalKey = result == 0;
    }
    if (!move)
        return equalKey;
    // The row is taken out first so that the search runs over sorted rows and does not meet the
    // row itself. If 20 in 10, 20, 30, 40 becomes 35, the search over 10, 30, 40 gives 2 and the
    // order 10, 30, 35, 40.
    if (index >= 0)
        FRows.removeAt(index);
    try {
        const int position = FindKeyPosition(Row, equalKey);
        FRows.insert(position, Row);
    } catch (...) {
        // A failed comparison or insert must not lose the row, so it goes back at the end of the
        // live rows.
        FRows.insert(RowCount(), Row);
        throw;
    }
    return equalKey;
}

void TDovDataTable::CheckParentRows(TDovDataRow *Row, TDovRowAction Action)
{
    TDovDataRelations *relations = Container()->Relations();
    for (int i = 0; i < relations->Count(); ++i) {
        TDovDataRelation *relation = relations->Items(i);
        TDovDataTable *parent = relation->ParentTable();
        if (!parent || relation->ChildTable() != this)
            continue;
        const TDovColumnArray &childColumns = relation->ChildColumns();
        // A new row is checked like an edited one whose key changed.
        if (Action != TDovRowAction::Insert && !Row->KeyChanged(childColumns))
            continue;
        // A key that is null in all its columns refers to no parent and needs none; a partly
        // filled key is still looked up.
        if (!Row->HasAnyValue(childColumns))
            continue;
        const TDovCompareOptionsArray options;
        bool found = false;
        // The scan stops at the live rows, so a deleted parent does not count.
        for (int r = 0; r < parent->RowCount() && !found; ++r)
            found = CompareRows(parent->Row(r), Row, relation->ParentColumns(), options,
                                childColumns) == 0;
        if (!found)
            throw EDatabaseError(SDovParentRowNotFound.arg(parent->GetName(), relation->GetName()));
    }
}

// The child list is indexed by the parent's columns and must be at least as long. Columns of
// different types never match here, whereas CompareRows passes over such a pair.
bool TDovDataTable::ChildMatches(TDovDataRelation *Relation, TDovDataRow *Parent,
                                 TDovDataRow *Child) const
{
    const TDovColumnArray &parentColumns = Relation->ParentColumns();
    const TDovColumnArray &childColumns = Relation->ChildColumns();
    bool anyValue = false;
    for (qsizetype i = 0; i < parentColumns.size(); ++i) {
        // During an update the children still hold the parent's former key, so the parent side is
        // read with KeyValuePtr, not with ValuePtr as for the child.
        const void *key = Parent->KeyValuePtr(parentColumns.at(i));
        anyValue = anyValue || key;
        const TDovDataType type = parentColumns.at(i)->GetDataType();
        if (type != childColumns.at(i)->GetDataType() ||
            CompareValues(Child->ValuePtr(childColumns.at(i)), key, type, {}) != 0)
            return false;
    }
    // A parent whose key is all null has no children.
    return anyValue;
}

bool TDovDataTable::HasMatchingChild(TDovDataRelation *Relation, TDovDataRow *Parent) const
{
    TDovDataTable *child = Relation->ChildTable();
    for (int i = 0; i < child->RowCount(); ++i)
        if (ChildMatches(Relation, Parent, child->Row(i)))
            return true;
    return false;
}

// Gives the first relation whose action is draError and that still has a live matching child, or
// null when nothing stands in the way.
TDovDataRelation *TDovDataTable::FindRestrictingRelation(TDovDataRow *Row, bool ForDelete) const
{
    TDovDataRelations *relations = Container()->Relations();
    for (int i = 0; i < relations->Count(); ++i) {
        TDovDataRelation *relation = relations->Items(i);
        if (relation->ParentTable() != this || !relation->ChildTable())
            continue;
        const TDovDataRelationAction action =
            ForDelete ? relation->GetDeleteAction() : relation->GetUpdateAction();
        if (action != draError)
            continue;
        // An update that leaves the referenced columns alone cannot orphan children, so the search
        // for them is skipped.
        if (!ForDelete && !Row->KeyChanged(relation->ParentColumns()))
            continue;
        if (HasMatchingChild(relation, Row))
            return relation;
    }
    return nullptr;
}

void TDovDataTable::ApplyUpdateRules(TDovDataRow *Row)
{
    // Restrictions of all relations are tested before any child is changed.
    if (TDovDataRelation *relation = FindRestrictingRelation(Row, false))
        throw EDatabaseError(
            SDovUpdateRestricted.arg(relation->ChildTable()->GetName(), relation->GetName()));
    TDovDataRelations *relations = Container()->Relations();
    for (int i = 0; i < relations->Count(); ++i) {
        TDovDataRelation *relation = relations->Items(i);
        TDovDataTable *child = relation->ChildTable();
        const TDovDataRelationAction action = relation->GetUpdateAction();
        if (relation->ParentTable() != this || !child ||
            (action != draCascade && action != draNullify) ||
            !Row->KeyChanged(relation->ParentColumns()))
            continue;
        // A cascade hands down the parent's new values; nullifying takes them from the child's
        // null row, so both cases supply values for the same column list.
        const TVariant values = action == draCascade
                                    ? Row->GetValues(relation->ParentColumns())
                                    : child->NullRow()->GetValues(relation->ChildColumns());
        // Matches are gathered before any is changed, because setting key values may move rows in
        // the list being scanned.
        QList<TDovDataRow *> matches;
        for (int r = 0; r < child->RowCount(); ++r) {
            TDovDataRow *childRow = child->Row(r);
            // A child row in editing stops the update even if it does not match, and does so
            // before children of this relation are changed.
            if (childRow->State().testFlag(drsEditing))
                throw EDatabaseError(SDovRowEditing);
            if (ChildMatches(relation, Row, childRow))
                matches.append(childRow);
        }
        for (TDovDataRow *childRow : std::as_const(matches))
            childRow->SetValues(relation->ChildColumns(), values);
    }
}

// Deletes breadth first with lists shared through the container. Deleting an order queues its
// lines; deleting each line comes back here, queues that line's own children and returns, so a
// long chain does not deepen the recursion.
void TDovDataTable::ApplyDeleteRules(TDovDataRow *Row)
{
    if (TDovDataRelation *relation = FindRestrictingRelation(Row, true))
        throw EDatabaseError(
            SDovDeleteRestricted.arg(relation->ChildTable()->GetName(), relation->GetName()));
    TDovDataContainer *container = Container();
    // The first row of a delete runs the cascade; the rows it takes along
    // only add theirs to it.
    const bool first = container->FCascadeSeen.isEmpty();
    // The outermost call also clears the shared lists on an exception, or the next delete would
    // take itself for a nested one.
    const auto done = qScopeGuard([&] {
        if (first) {
            container->FCascadeRows.clear();
            container->FCascadeSeen.clear();
        }
    });
    // The starting row counts as seen, so relations that lead back to it do not queue it again.
    if (first)
        container->FCascadeSeen.insert(Row);
    TDovDataRelations *relations = container->Relations();
    for (int i = 0; i < relations->Count(); ++i) {
        TDovDataRelation *relation = relations->Items(i);
        TDovDataTable *child = relation->ChildTable();
        const TDovDataRelationAction action = relation->GetDeleteAction();
        if (relation->ParentTable() != this || !child ||
            (action != draCascade && action != draNullify))
            continue;
        const TVariant nulls = child->NullRow()->GetValues(relation->ChildColumns());
        for (int r = 0; r < child->RowCount(); ++r) {
            TDovDataRow *childRow = child->Row(r);
            if (childRow->State().testFlag(drsEditing))
                throw EDatabaseError(SDovRowEditing);
            if (!ChildMatches(relation, Row, childRow))
                continue;
            if (action == draNullify)
                childRow->SetValues(relation->ChildColumns(), nulls);
            else if (!container->FCascadeSeen.contains(childRow)) {
                // A row reached by two paths is queued once.
                container->FCascadeSeen.insert(childRow);
                container->FCascadeRows.append(childRow);
            }
        }
    }
    if (!first)
        return;
    // The size is read on each pass because the deletes append to this list; the loop ends when no
    // new rows turn up.
    for (qsizetype i = 0; i < container->FCascadeRows.size(); ++i) {
        TDovDataRow *row = container->FCascadeRows.at(i);
        // A queued row may have been deleted by other means in the meantime, and DeleteRow expects
        // a live one.
        if (!row->State().testFlag(drsDeleted))
            row->Table()->DeleteRow(row);
    }
}

// Each row of a cascade enters here again before the outer call has committed, so transactions
// nest. An error is passed on through each level, rolling back on the way.
void TDovDataTable::RunInTransaction(TDovDataRow *Row, TDovRowAction Action)
{
    TDovDataContainer *container = Container();
    container->StartTransaction();
    try {
        // ValidateRow sends only updates and deletes here, so the other branch is a delete.
        // DeleteRow moves the row to the deleted part after this has committed.
        if (Action == TDovRowAction::Update)
            ApplyUpdateRules(Row);
        else
            ApplyDeleteRules(Row);
        container->Commit();
    } catch (...) {
        container->Rollback();
        throw;
    }
}
