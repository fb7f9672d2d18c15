/*
 * Turns a comparison tree into what the window displays. PruneCompareNode walks the tree in place,
 * hangs a node for each differing property under its altered pair and drops pairs left without
 * children. TCompareRows flattens the remaining nodes into an array in which a row's descendants
 * follow it directly, and keeps levels and parent indexes right as rows open, close and go. The
 * rows point at the nodes without owning them, so they must be cleared or removed before their
 * nodes are freed. A nesting counter holds back the row count callback until the outermost change
 * is done.
 */
#include "tools/compare/comparerows.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/relationship.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

#include <algorithm>

namespace {

constexpr int LongValueLength = 32;

bool IsLongValue(const QString &Value)
{
    return Value.size() > LongValueLength || Value.contains(QLatin1Char('\r'));
}

QStringList MergedPropNames(TSchemaCollectionItem *A, TSchemaCollectionItem *B)
{
    TStringList names;
    A->GetPropNames(&names);
    B->GetPropNames(&names);
    QStringList list;
    for (int i = 0; i < names.Count(); ++i)
        list.append(names.Strings(i));
    // removeDuplicates compares case sensitively, so two names that differ only in case both stay.
    // The sorted order is also the order of the property rows.
    list.sort(Qt::CaseInsensitive);
    list.removeDuplicates();
    return list;
}

// The names of the custom properties of both items, without duplicates.
QStringList CustomPropNames(const TSchemaCollectionItem *A, const TSchemaCollectionItem *B)
{
    QStringList names;
    // StoredProps can give null for an item, which the loop condition passes over. Names match
    // regardless of case, and the spelling met first, A's before B's, is kept.
    for (const TSchemaCollectionItem *item : {A, B}) {
        const TStrings *props = StoredProps(item);
        for (int i = 0; props && i < props->Count(); ++i)
            if (const QString name = props->Names(i);
                !name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names.append(name);
    }
    return names;
}

// Whether the value of the property Name reads alike on both items, A and B
// its texts.
bool SameValue(const QString &Name, TSchemaCollectionItem *Source, const QString &A,
               TSchemaCollectionItem *Dest, const QString &B, const TTextEquals &Equals,
               const TDBEngineProfile *Profile)
{
    // Values the engine reads alike, and SQL texts it reads alike (a default
    // and the server's cast form of it), are no difference.
    return (IsSQLTextProp(Name) && SameSQLText(Name, A, B)) || Equals(A, B) ||
           (Profile && Profile->SamePropValue(Source, A, Dest, B, Name));
}

// Whether the property Name reads alike on both items, A and B its texts.
// The custom properties ("Props") are alike when each of them is, whatever
// their order; a custom property of that name is one value.
bool SamePropValue(const QString &Name, TSchemaCollectionItem *Source, const QString &A,
                   TSchemaCollectionItem *Dest, const QString &B, const TTextEquals &Equals,
                   const TDBEngineProfile *Profile)
{
    if (Name != QLatin1String("Props"))
        return SameValue(Name, Source, A, Dest, B, Equals, Profile);
    // The texts A and B are not used here: each custom value is fetched by name from both items.
    // Two items without custom properties count as alike, since all_of is true for an empty list.
    const QStringList names = CustomPropNames(Source, Dest);
    return std::all_of(names.begin(), names.end(), [&](const QString &Prop) {
        return SameValue(Prop, Source, Source->PropsValue(Prop), Dest, Dest->PropsValue(Prop),
                         Equals, Profile);
    });
}

} // namespace

TItemPropInfo::TItemPropInfo(const QString &Name, const QString &Value)
    : Name(Name), Value(Value), IsLong(IsLongValue(Value))
{}

TCompareProps::TCompareProps(TItemPropInfo *Source, TItemPropInfo *Dest, TCompareItem *Parent)
    : TCompareItem(Source, Dest, Parent)
{}

TCompareProps::~TCompareProps()
{
    delete Source();
    delete Dest();
}

// Handles the node's own properties first and then its children, so whether a pair stays is known
// only at the end. On false the caller has to take Node out of its list and delete it. A table
// with equal properties and one changed column stays, because the column got a property node and
// remains as a child.
bool PruneCompareNode(TCompareItem *Node, const TTextEquals &Equals,
                      const TDBEngineProfile *Profile)
{
    if (dynamic_cast<TRelation *>(Node->GetObject()))
        return false;
    // A node that is not an altered pair is kept or dropped whole, without a look at its children.
    // It is dropped only if a profile is given, it sits directly under the schema node, one of the
    // schemas came from a database and the engine does not make its kind.
    if (GetCompareAction(Node) != caAlter) {
        // A schema object of a kind that the engine compared with does not
        // make is no difference against its database.
        const auto *root = dynamic_cast<TCompareSchema *>(Node->Parent());
        const auto fromDatabase = [](TPersistent *Side) {
            const auto *schema = qobject_cast<TDatabaseSchema *>(Side);
            return schema && schema->GetFromDatabase();
        };
        TSchemaCollectionItem *item = Node->GetSchemaItem();
        return !(Profile && root && item &&
                 (fromDatabase(root->Source()) || fromDatabase(root->Dest())) &&
                 !Profile->MakesKind(item));
    }
    auto *pair = dynamic_cast<TCompareSchemaItem *>(Node);
    if (pair && pair->GetSource() && pair->GetDest()) {
        TSchemaCollectionItem *source = pair->GetSource();
        TSchemaCollectionItem *dest = pair->GetDest();
        QList<TCompareItem *> props;
        for (const QString &name : MergedPropNames(source, dest)) {
            // What no engine keeps is no difference against a database.
            if (PassedOverAgainstDatabase(source, dest, name))
                continue;
            const QString a = source->GetPropValue(name);
            const QString b = dest->GetPropValue(name);
            if (SamePropValue(name, source, a, dest, b, Equals, Profile))
                continue;
            // Nor is what the engine compared with keeps nowhere.
            if (Profile && !Profile->KeepsProperty(name) && AgainstDatabase(source, dest))
                continue;
            props.append(
                new TCompareProps(new TItemPropInfo(name, a), new TItemPropInfo(name, b), Node));
        }
        // The property rows come first, in name order.
        if (!props.isEmpty())
            Node->GetItems()->insert(0, props.size(), nullptr);
        // The insertion above opened a run of null places, so that the older children move only
        // once; each place is filled here and none stays null.
        for (int i = 0; i < props.size(); ++i)
            (*Node->Items())[i] = props[i];
    }
    if (QList<TCompareItem *> *items = Node->Items()) {
        // Counting down keeps the positions still to be visited valid when a child is removed. The
        // property nodes just added are not schema item nodes and are passed over.
        for (int i = items->size() - 1; i >= 0; --i) {
            TCompareItem *child = items->at(i);
            if (!dynamic_cast<TCompareSchemaItem *>(child))
                continue;
            if (!PruneCompareNode(child, Equals, Profile)) {
                items->removeAt(i);
                delete child;
            }
        }
    }
    return Node->ItemCount() > 0;
}

QString CompareCellText(TPersistent *Object)
{
    if (!Object)
        return QString();
    try {
        if (auto *prop = qobject_cast<TItemPropInfo *>(Object))
            return prop->Name + QStringLiteral(": ") +
                   (prop->IsLong ? SDoubleClickToView : prop->Value);
        if (auto *item = qobject_cast<TSchemaCollectionItem *>(Object))
            return item->GetSchemaClassName() + QStringLiteral(": ") + item->GetDisplayName();
    } catch (...) {
    }
    return SInvalidObject;
}

QColor CompareRowColor(TCompareAction Action)
{
    switch (Action) {
    case caCreate:
        return QColor(240, 249, 240);
    case caDrop:
        return QColor(249, 240, 240);
    default:
        return QColor(254, 254, 241);
    }
}

int FindVersionComparison(TSchemaVersionHistory *History, TSchemaVersion Version)
{
    const int count = History ? History->GetVersionCount() : 0;
    if (count < 2)
        return -1;
    // The history must run from newest to oldest. With checkpoints 5, 4 and 2, Version 4 gives
    // index 1, to be compared with index 2, while Version 3 stops at index 2, which has nothing
    // older after it, and gives -1.
    int i = 0;
    while (i < count && CompareVersions(History->GetVersion(i)->SchemaVersion(), Version) > 0)
        ++i;
    return i >= count - 1 ? -1 : i;
}

bool SelectionAccepts(const QList<QPair<QString, int>> &Selection, TSchemaCollectionItem *Item,
                      int Kind)
{
    if (!Item || Kind == 0)
        return true;
    // The name counts only for kind 36; for the other kinds an equal number is enough. An empty
    // selection accepts no item with a kind other than 0.
    for (const auto &[name, kind] : Selection) {
        if (kind != Kind)
            continue;
        if (Kind != 36 || name.compare(Item->GetSchemaClassName(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// --- TCompareRows ---

TCompareRow TCompareRows::MakeRow(TCompareItem *Node, TCompareItem *Parent, int ParentRow,
                                  int Level) const
{
    TCompareRow row;
    row.Level = quint8(Level);
    row.Node = Node;
    row.ParentNode = Parent;
    row.ParentRow = ParentRow;
    row.HasChildren = Node->ItemCount() > 0;
    row.ImageIndex = OnImageIndex ? OnImageIndex(Node) : 0;
    return row;
}

void TCompareRows::Changed()
{
    if (FUpdateLevel == 0 && OnRowCountChanged)
        OnRowCountChanged(RowCount());
}

void TCompareRows::Clear()
{
    FRows.clear();
    Changed();
}

void TCompareRows::Reset(TCompareItem *Root)
{
    FRows.clear();
    if (Root) {
        FRows.append(MakeRow(Root, nullptr, -1, 0));
        // Raised so that opening the root does not report by itself; the one report comes from
        // Changed below, also for a null root.
        ++FUpdateLevel;
        ExpandRow(0, emExpand, false);
        --FUpdateLevel;
    }
    Changed();
}

void TCompareRows::ExpandRow(int Index, TExpandMode Mode, bool Recursive)
{
    if (Index < 0 || Index >= FRows.size())
        return;
    // This reference is valid only until FRows changes size, so the branches below go back to
    // FRows[Index] after removing or inserting.
    TCompareRow &row = FRows[Index];
    if (!row.Node->Items() || row.Node->ItemCount() == 0)
        return;
    const bool expand = Mode == emToggle ? !row.Expanded : Mode == emExpand;
    // A recursive expand goes on through a row already open, as rows below it may still be closed.
    if (expand == row.Expanded && !(Recursive && expand))
        return;
    ++FUpdateLevel;
    if (!expand) {
        // The descendants are the run of rows with a deeper level. Recursive has no part in
        // closing: the rows are dropped with their own expanded state and come back closed.
        int end = Index + 1;
        while (end < FRows.size() && FRows[end].Level > row.Level)
            ++end;
        const int removed = end - Index - 1;
        FRows.remove(Index + 1, removed);
        FRows[Index].Expanded = false;
        // Parents behind the closed row moved up. If row 1 loses 3 rows, a parent index of 5
        // becomes 2; indexes up to Index stay.
        for (int i = Index + 1; i < FRows.size(); ++i) {
            if (FRows[i].ParentRow > Index)
                FRows[i].ParentRow -= removed;
        }
    } else {
        if (!row.Expanded) {
            // Copied before the insertion, which may move the array and leave row dangling.
            const QList<TCompareItem *> children = *row.Node->Items();
            const int level = row.Level + 1;
            TCompareItem *node = row.Node;
            for (int i = Index + 1; i < FRows.size(); ++i) {
                if (FRows[i].ParentRow > Index)
                    FRows[i].ParentRow += children.size();
            }
            QList<TCompareRow> inserted;
            inserted.reserve(children.size());
            for (TCompareItem *child : children)
                inserted.append(MakeRow(child, node, Index, level));
            FRows.insert(Index + 1, children.size(), TCompareRow());
            for (int i = 0; i < inserted.size(); ++i)
                FRows[Index + 1 + i] = inserted[i];
            FRows[Index].Expanded = true;
        }
        if (Recursive) {
            // From the last child to the first, so that indexes ahead stay put.
            QList<int> childRows;
            const int level = FRows[Index].Level + 1;
            for (int i = Index + 1; i < FRows.size() && FRows[i].Level >= level; ++i) {
                if (FRows[i].Level == level)
                    childRows.append(i);
            }
            for (int k = childRows.size() - 1; k >= 0; --k)
                ExpandRow(childRows[k], emExpand, true);
        }
    }
    --FUpdateLevel;
    Changed();
}

void TCompareRows::FullExpand()
{
    ++FUpdateLevel;
    ExpandRow(0, emCollapse, false);
    ExpandRow(0, emExpand, true);
    --FUpdateLevel;
    Changed();
}

void TCompareRows::FullCollapse()
{
    ++FUpdateLevel;
    // Closing the root drops every row below it, and opening it one level brings back the top
    // rows, closed.
    ExpandRow(0, emCollapse, true);
    ExpandRow(0, emExpand, false);
    --FUpdateLevel;
    Changed();
}

void TCompareRows::RemoveRow(int Index)
{
    if (Index <= 0 || Index >= FRows.size())
        return;
    ++FUpdateLevel;
    // Closing first leaves a single entry to take out. The node's list is still read for this, so
    // the node must be alive and keep its children until then.
    ExpandRow(Index, emCollapse, false);
    const int parent = FRows[Index].ParentRow;
    FRows.removeAt(Index);
    for (int i = Index; i < FRows.size(); ++i) {
        if (FRows[i].ParentRow > Index)
            FRows[i].ParentRow -= 1;
    }
    bool childLeft = false;
    for (int i = parent + 1; i < FRows.size() && FRows[i].Level > FRows[parent].Level; ++i)
        childLeft = childLeft || FRows[i].ParentRow == parent;
    if (!childLeft && parent >= 0)
        FRows[parent].HasChildren = false;
    --FUpdateLevel;
    Changed();
}
