// Building and updating the schema tree from the schema: the collections,
// categories, table nodes with their parts, and the kinds-of-objects tree.
#include "app/tree/schematree.h"

#include "app/common/categories.h"
#include "app/common/objectkinds.h"
#include "app/document/document.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/collection.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"

#include <QTreeView>

#include <algorithm>
#include <utility>

namespace {

// The caption of an object's node: a table's name, else its display name.
QString CaptionOf(const QObject *Obj)
{
    // The table test comes first because a table is a collection item too; tested second, it would
    // show its display name instead of its plain name.
    if (const auto *table = qobject_cast<const TTableDefinition *>(Obj))
        return table->GetName();
    if (const auto *item = qobject_cast<const TCollectionItem *>(Obj))
        return item->GetDisplayName();
    if (const auto *category = qobject_cast<const TCategory *>(Obj))
        return category->Name();
    // Null and objects of other classes end here with an empty caption, since qobject_cast gives
    // null for both.
    return QString();
}

// The collection holding an item, or the collection itself.
QObject *CollectionOfObject(QObject *Obj)
{
    // An item answers with its collection, a collection with itself, and null or anything else
    // with null, so callers can pass either kind of object.
    if (auto *item = qobject_cast<TCollectionItem *>(Obj))
        return item->Collection();
    return qobject_cast<TCollection *>(Obj);
}

// The caption of the group of triggers shown apart.
const QString &TriggersCaption()
{
    // The text comes from the same record FillTableParts uses for the trigger node under a table,
    // so both places read alike.
    return TablePartKindOf(&TTriggerDefinition::staticMetaObject)->Places[sklSchemaTree].Caption;
}

// The null test comes first because the class is read through the object.
bool IsTopLevel(const QObject *Obj)
{
    return Obj && IsTopLevelClass(Obj->metaObject());
}

// Whether the collection node of that caption shows any item: any item at
// all, or for top-level objects any of that kind (tables and views share
// their collection).
bool ShowsItems(const TCollection *Collection, const QString &Caption)
{
    // Such a collection has one node in the tree, so its count alone answers the question.
    if (!IsTopLevelClass(Collection->ItemClass()))
        return Collection->Count() > 0;
    // With three tables and no view in the shared collection, this gives true for "Tables" and
    // false for "Views".
    const QList<TCollectionItem *> items = Collection->ItemList();
    return std::any_of(items.cbegin(), items.cend(), [&Caption](const TCollectionItem *Item) {
        return GetObjectKindPluralName(Item) == Caption;
    });
}

// Trimming makes a category of blanks count as none. Objects that are not schema collection items
// have no category either.
QString CategoryOf(const QObject *Obj)
{
    const auto *item = qobject_cast<const TSchemaCollectionItem *>(Obj);
    return item ? item->GetCategory().trimmed() : QString();
}

} // namespace

// A schema "Shop" for the target "Db1" gives "Shop (Db1)".
QString TSchemaTree::RootCaption(const TDatabaseSchema *Schema)
{
    return Schema->GetSchemaName() + QStringLiteral(" (") + Schema->GetTargetDB() +
           QLatin1Char(')');
}

void TSchemaTree::Modified()
{
    if (OnModified)
        OnModified();
}

// Finds the child of Root that Item belongs under, or makes it. A category wins over the separate
// trigger group, and the collection's own node is the last resort. Caption matters only for that
// last case. Item may also be a collection, as in AddSeparateTriggers.
TSchemaTreeNode *TSchemaTree::GetGroupNode(TSchemaTreeNode *Root, QObject *Item,
                                           const QString &Caption)
{
    // The object alone is not enough to tell nodes apart where two of them share one collection,
    // as "Tables" and "Views" do, so the caption is compared as well. An empty Text matches by
    // object only, which suits categories.
    const auto childOf = [Root](const QObject *Obj, const QString &Text) -> TSchemaTreeNode * {
        for (const auto &child : Root->Children)
            if (child->Object == Obj &&
                (Text.isEmpty() || child->Caption.compare(Text, Qt::CaseInsensitive) == 0))
                return child.get();
        return nullptr;
    };
    if ((FOptions & stoByCategory) && IsTopLevel(Item)) {
        // A top-level object without a category falls through to the node of its collection, so
        // grouped and ungrouped objects can stand side by side under the root.
        if (const QString name = CategoryOf(Item); !name.isEmpty()) {
            TCategory *category = CategoryList()->AddCategory(name);
            if (TSchemaTreeNode *node = childOf(category, QString()))
                return node;
            return AddNode(Root, category->Name(), -1, category);
        }
    }
    if ((FOptions & stoSeparateTriggers) && Item && IsTriggerClass(Item->metaObject())) {
        if (TSchemaTreeNode *node = childOf(FTriggersCategory.get(), QString()))
            return node;
        return AddNode(Root, FTriggersCategory->Name(), -1, FTriggersCategory.get());
    }
    QObject *collection = CollectionOfObject(Item);
    if (TSchemaTreeNode *node = childOf(collection, Caption))
        return node;
    return AddNode(Root, Caption, -1, collection);
}

// With a Parent the node is added without looking for an existing one, so the caller must have
// emptied the parent or know that the object is new. Without one, the place is worked out from the
// object, and null comes back when there is none.
TSchemaTreeNode *TSchemaTree::AddObjectNode(TSchemaTreeNode *Parent, QObject *Obj)
{
    if (!Obj)
        return nullptr;
    if (!Parent) {
        // Parts made from the table when it was first needed hold it already.
        if (TSchemaTreeNode *existing = FindNode(Obj))
            return existing;
        // Top-level objects, and triggers shown apart, may have their group node created here.
        // Other objects only go under a collection node that is found.
        if (IsTopLevel(Obj) ||
            ((FOptions & stoSeparateTriggers) && IsTriggerClass(Obj->metaObject())))
            Parent = FRoot ? GetGroupNode(FRoot, Obj, GetObjectKindPluralName(Obj)) : nullptr;
        else
            Parent = FindCollectionNode(CollectionOfObject(Obj));
        if (!Parent)
            return nullptr;
    }
    // Tables need their own path, because their parts are made later and their triggers may belong
    // elsewhere in the tree.
    if (auto *table = qobject_cast<TTableDefinition *>(Obj))
        return AddTableNode(Parent, table);
    return AddNode(Parent, CaptionOf(Obj), -1, Obj);
}

// Appends one node for each item in collection order and does not look for nodes already there.
// Callers that refresh must remove the old ones first.
void TSchemaTree::AddLeaves(TSchemaTreeNode *Node, const TCollection *Collection)
{
    for (TCollectionItem *item : Collection->ItemList())
        AddNode(Node, item->GetDisplayName(), -1, item);
}

// Makes the table's node without its parts; FetchParts adds those on the first need, which keeps
// building a large schema short.
TSchemaTreeNode *TSchemaTree::AddTableNode(TSchemaTreeNode *Parent, TTableDefinition *Table)
{
    TSchemaTreeNode *node = AddNode(Parent, Table->GetName(), -1, Table);
    node->PartsPending = true;
    // Triggers shown apart hang under another node, so fetching this table's parts would never
    // bring them in. They are added at once.
    AddSeparateTriggers(Table);
    return node;
}

void TSchemaTree::AddSeparateTriggers(TTableDefinition *Table)
{
    if (!(FOptions & stoSeparateTriggers) || !FRoot)
        return;
    // A view shows triggers only if the engine profile is known and supports them; with no profile
    // a view gets none. Tables are not tested.
    if (Table->GetIsView() &&
        (!FProfile || !FProfile->IsViewItemSupported(&TTriggerDefinitions::staticMetaObject)))
        return;
    // The nodes are appended, so UpdateTableNode deletes the table's old trigger nodes before it
    // calls this.
    AddLeaves(GetGroupNode(FRoot, Table->GetTriggers(), TriggersCaption()), Table->GetTriggers());
}

// Makes the children that were put off for a table or a collection node. Calling it again, or with
// null, does nothing.
void TSchemaTree::FetchParts(TSchemaTreeNode *Node)
{
    if (!Node || !Node->PartsPending)
        return;
    // The flag is cleared before the filling starts, so a nested call for the same node returns at
    // once instead of adding the children twice.
    Node->PartsPending = false;
    if (auto *table = qobject_cast<TTableDefinition *>(Node->Object))
        FillTableParts(Node, table, nullptr);
    else if (auto *collection = qobject_cast<TCollection *>(Node->Object))
        AddCollectionItems(Node, collection);
}

// Fills a collection node that is already part of the live model, so the rows are announced to the
// views, unlike in BuildSchemaTree, where a model reset covers everything.
void TSchemaTree::AddCollectionItems(TSchemaTreeNode *Node, const TCollection *Collection)
{
    const bool topLevel = IsTopLevelClass(Collection->ItemClass());
    // The items are gathered first because the number of new rows must be known before
    // beginInsertRows.
    QList<TCollectionItem *> items;
    for (TCollectionItem *item : Collection->ItemList())
        if (!topLevel || GetObjectKindPluralName(item) == Node->Caption)
            items << item;
    // With no items the last row would lie before the first, which is not a valid range to
    // announce.
    if (items.isEmpty())
        return;
    const int first = Node->ChildCount();
    // The range includes both ends: five items under an empty node are rows 0 to 4. Exactly that
    // many nodes must be added before endInsertRows.
    beginInsertRows(IndexOf(Node), first, first + int(items.size()) - 1);
    // The old value is kept and put back, so that a fill that happens inside a larger build does
    // not end that build's state.
    const bool building = std::exchange(FBuilding, true);
    // For a collection that is not top-level nothing was filtered out, so AddLeaves adds exactly
    // the number of rows announced.
    if (topLevel)
        for (TCollectionItem *item : std::as_const(items))
            AddObjectNode(Node, item);
    else
        AddLeaves(Node, Collection);
    FBuilding = building;
    endInsertRows();
}

// Makes the nodes that were put off and would hold Obj, from the outside in: first the items of
// its collection node, then the parts of its table. The table's node may not exist until the first
// step is done.
void TSchemaTree::FetchOwnerOf(const QObject *Obj) const
{
    const TTableDefinition *table = nullptr;
    if (const auto *owned = qobject_cast<const TTableCollectionItem *>(Obj))
        table = owned->GetTableDef();
    else if (const auto *part = qobject_cast<const TTableDefItemsCollection *>(Obj))
        table = part->GetTableDef();
    // Making the nodes changes the tree, though to callers this is only part of a lookup. The cast
    // lets const methods trigger it.
    auto *self = const_cast<TSchemaTree *>(this);
    // For a part or its item the search starts from the owning table, since that table's
    // collection is the one under the root.
    const auto *item = table ? table : qobject_cast<const TCollectionItem *>(Obj);
    // The loop does not stop at the first match: two root nodes can share the collection, and the
    // object may belong under either.
    if (item && FRoot)
        for (const auto &child : FRoot->Children)
            if (child->PartsPending && child->Object == item->Collection())
                self->FetchParts(child.get());
    if (!table)
        return;
    if (TSchemaTreeNode *node = self->FindNode(table); node && node->PartsPending)
        self->FetchParts(node);
}

// A null Collection refreshes all parts of the table, otherwise only the given one. Part nodes
// already present are reused, so a second call does not double them.
void TSchemaTree::FillTableParts(TSchemaTreeNode *TableNode, TTableDefinition *Table,
                                 const QObject *Collection)
{
    // The profile may not have been looked up yet, and the test for views below depends on it.
    if (!FProfile && FSchema)
        FProfile = FindEngineProfile(FSchema->GetTargetDB());
    for (const TTablePartKind *kind : TablePartKindsOfList(sklSchemaTree)) {
        TCollection *part = kind->Collection(Table);
        if (Collection && Collection != part)
            continue;
        // A view shows only the parts its engine supports, and none while the profile is unknown.
        // A table shows every kind in the list, apart from triggers shown elsewhere.
        if (Table->GetIsView() && (!FProfile || !FProfile->IsViewItemSupported(part->metaObject())))
            continue;
        // Triggers shown apart live under their category.
        if (kind->ItemClass == &TTriggerDefinition::staticMetaObject &&
            (FOptions & stoSeparateTriggers) && FRoot)
            continue;
        // An existing node is emptied and filled again, so it keeps its row among the parts. Only
        // a part without a node gets a new one, at the end.
        TSchemaTreeNode *node = nullptr;
        for (const auto &child : TableNode->Children)
            if (child->Object == part)
                node = child.get();
        if (node)
            RemoveChildren(node);
        else
            node = AddNode(TableNode, kind->Places[sklSchemaTree].Caption, -1, part);
        AddLeaves(node, part);
    }
}

// Empties the tree but keeps Schema and its profile for later calls. No nodes are made for it.
void TSchemaTree::ClearTree(TDatabaseSchema *Schema)
{
    beginResetModel();
    FInvisible->Children.clear();
    // The root was owned by the children just cleared, so the pointer must not outlive them.
    FRoot = nullptr;
    FSchema = Schema;
    FDiagram = nullptr;
    FProfile = Schema ? FindEngineProfile(Schema->GetTargetDB()) : nullptr;
    endResetModel();
}

// Rebuilds the whole tree inside one model reset. The options decide whether objects go under
// their collections, under categories, or are made only when needed.
void TSchemaTree::BuildSchemaTree(TDatabaseSchema *Schema, int Options, TDiagram *Diagram)
{
    // Without a schema the open document's is used, and the diagram is replaced with it so that
    // the two belong together.
    if (!Schema && dmSchema()) {
        Schema = dmSchema()->DatabaseSchema();
        Diagram = dmSchema()->Diagram();
    }
    FSchema = Schema;
    FDiagram = Diagram;
    FOptions = Options;
    beginResetModel();
    FBuilding = true;
    FInvisible->Children.clear();
    FRoot = nullptr;
    if (Schema) {
        FProfile = FindEngineProfile(Schema->GetTargetDB());
        FRoot = AddNode(FInvisible.get(), RootCaption(Schema), -1, Schema);
        // The diagrams node is there even without a diagram; it then has no pages under it.
        TSchemaTreeNode *diagrams = AddNode(FRoot, SDiagramsNode, 26, Diagram);
        if (Diagram)
            for (int i = 0; i < Diagram->PageCount(); ++i)
                AddNode(diagrams, Diagram->Pages(i)->GetPageName(), -1, Diagram->Pages(i));
        // Putting off the items works only while every object sits under its own collection node.
        // Categories and separate triggers take their nodes from the items themselves, so with
        // either option all items are made now.
        const bool itemsWhenNeeded =
            (Options & stoItemsWhenNeeded) && !(Options & (stoByCategory | stoSeparateTriggers));
        for (const TSchemaObjectKind *kind : SchemaKindsOfList(sklSchemaTree)) {
            const QString &caption = kind->Places[sklSchemaTree].Caption;
            // Views are tables; the legacy views' own collection is not shown.
            TCollection *collection = kind->ItemClass == &TViewDefinition::staticMetaObject
                                          ? Schema->GetTableDefs()
                                          : kind->Collection(Schema);
            if (itemsWhenNeeded) {
                // The kind's node is shown in any case, but it is marked as pending only if there
                // is something to fetch for its caption.
                AddNode(FRoot, caption, -1, collection)->PartsPending =
                    ShowsItems(collection, caption);
                continue;
            }
            if (!IsTopLevelClass(collection->ItemClass())) {
                AddLeaves(AddNode(FRoot, caption, -1, collection), collection);
                continue;
            }
            // The group node comes into being with the first item. If every table has a category,
            // no "Tables" node appears; if there are no tables at all, an empty one is added
            // below.
            bool added = false;
            for (TCollectionItem *item : collection->ItemList())
                if (GetObjectKindPluralName(item) == caption) {
                    AddObjectNode(GetGroupNode(FRoot, item, caption), item);
                    added = true;
                }
            if (!added)
                AddNode(FRoot, caption, -1, collection);
        }
    }
    FBuilding = false;
    endResetModel();
    // This has to follow endResetModel, because views forget their expanded nodes and current item
    // on a reset.
    if (FRoot) {
        ExpandNode(FRoot);
        FocusNode(FRoot);
    }
}

// Builds a tree of kinds rather than of objects: its nodes carry no object, so lookups by object
// have nothing to find in it.
void TSchemaTree::BuildObjectKindTree(bool Checked)
{
    // The check settings are changed for this build only and are put back at the end.
    const bool checkable = FCheckable;
    const Qt::CheckState state = FCheckState;
    SetCheckType(true, Checked ? Qt::Checked : Qt::Unchecked);
    beginResetModel();
    FBuilding = true;
    FInvisible->Children.clear();
    FRoot = nullptr;
    FSchema = nullptr;
    // The pictures are those of the kinds' items (a view's is the legacy
    // view's); the table holds its parts.
    TSchemaTreeNode *tables = nullptr;
    for (const TSchemaObjectKind *kind : SchemaKindsOfList(sklKindTree)) {
        TSchemaTreeNode *node = AddNode(nullptr, kind->Places[sklKindTree].Caption,
                                        GetItemClassImageIndex(kind->ItemClass), nullptr);
        // Only the table kind gets children; the other kinds are single nodes.
        if (kind->ItemClass != &TTableDefinition::staticMetaObject)
            continue;
        tables = node;
        for (const TTablePartKind *part : TablePartKindsOfList(sklKindTree))
            AddNode(tables, part->Places[sklKindTree].Caption,
                    GetItemClassImageIndex(part->ItemClass), nullptr);
    }
    if (dmSchema()) {
        const TDovPropsList *sets = dmSchema()->PropertySets();
        // Only sets made for exactly TCustomObject become nodes, one each; sets of classes derived
        // from it are passed over.
        for (int i = 0; i < sets->GetCount(); ++i)
            if (const TDovProperties *set = sets->GetProps(i);
                set->GetClassRef() == &TCustomObject::staticMetaObject)
                AddNode(nullptr, set->GetDisplayName(),
                        GetItemClassImageIndex(&TCustomObject::staticMetaObject), nullptr);
    }
    FBuilding = false;
    endResetModel();
    ExpandNode(tables);
    SetCheckType(checkable, state);
}

// Brings an object's caption up to date and, when grouping by category, moves its node if the
// category has changed.
void TSchemaTree::UpdateNode(QObject *Obj)
{
    TSchemaTreeNode *node = FindNode(Obj);
    if (!node)
        return;
    SetNodeCaption(node, CaptionOf(Obj));
    // A routine that takes or leaves a name of others shows their parameter
    // lists, or no longer (TStoredProcDefinition::GetDisplayName).
    if (const auto *routine = qobject_cast<const TStoredProcDefinition *>(Obj))
        for (TCollectionItem *other : routine->Collection()->ItemList())
            if (TSchemaTreeNode *otherNode = other != Obj ? FindNode(other) : nullptr)
                SetNodeCaption(otherNode, CaptionOf(other));
    // Only top-level objects are grouped by category, so for all others the caption was the whole
    // job.
    if (!(FOptions & stoByCategory) || !IsTopLevel(Obj) || !FRoot)
        return;
    TSchemaTreeNode *parent = node->Parent;
    // The case is ignored, so changing "Sales" to "SALES" does not move the node.
    if (parent->Caption.compare(CategoryOf(Obj), Qt::CaseInsensitive) == 0)
        return;
    TSchemaTreeNode *group = GetGroupNode(FRoot, Obj, GetObjectKindPluralName(Obj));
    // An object without a category gets past the caption test above, but its group is the
    // collection node it may already be in, so there is nothing to move.
    if (group == parent)
        return;
    MoveNode(node, group, group->ChildCount());
    // Only after the move can the old parent turn out to be empty.
    DeleteIfEmptyCategory(parent);
}

// Only category nodes vanish when empty. Collection nodes stay, so a kind without objects is still
// shown.
void TSchemaTree::DeleteIfEmptyCategory(TSchemaTreeNode *Node)
{
    if (Node && Node->ChildCount() == 0 && qobject_cast<TCategory *>(Node->Object))
        DeleteNode(Node);
}

// Updates a table's caption, its separate triggers and its parts, or just one part if Collection
// is given. CaptionChanged is false too when the table has no node.
void TSchemaTree::UpdateTableNode(TTableDefinition *Table, TCollection *Collection,
                                  bool &CaptionChanged)
{
    CaptionChanged = false;
    TSchemaTreeNode *node = FindNode(Table);
    if (!node)
        return;
    // The focus is remembered by object, because the focused node itself may be deleted and made
    // anew below.
    const QObject *focused = GetSelectedObject();
    // The test ignores case: from "Orders" to "ORDERS" the caption is still set, but no change is
    // reported.
    CaptionChanged = node->Caption.compare(Table->GetName(), Qt::CaseInsensitive) != 0;
    SetNodeCaption(node, Table->GetName());
    // The target database may have changed since the last build, and which parts a view shows
    // depends on it.
    FProfile = FSchema ? FindEngineProfile(FSchema->GetTargetDB()) : nullptr;
    if ((FOptions & stoSeparateTriggers) && (!Collection || Collection == Table->GetTriggers())) {
        // The rows are walked from the last to the first, so deleting one does not shift those
        // still to be visited.
        if (TSchemaTreeNode *group = FindNode(FTriggersCategory.get()))
            for (int i = group->ChildCount() - 1; i >= 0; --i) {
                // Nodes whose object does not cast to a trigger are removed along with this
                // table's own.
                const auto *trigger = qobject_cast<TTriggerDefinition *>(group->Child(i)->Object);
                if (!trigger || trigger->GetTableDef() == Table)
                    DeleteNode(group->Child(i));
            }
        AddSeparateTriggers(Table);
    }
    // Parts not made yet are made from the table when first needed.
    if (!node->PartsPending)
        FillTableParts(node, Table, Collection);
    if (TSchemaTreeNode *again = FindNode(focused))
        FocusNode(again);
}

// Rebuilds the children of every node that shows the collection, keeping whether each was expanded
// and which object had the focus.
void TSchemaTree::RefreshCollectionNode(TCollection *Collection)
{
    // One table collection has two nodes: "Tables" and "Views".
    QList<TSchemaTreeNode *> nodes;
    if (FRoot)
        for (const auto &child : FRoot->Children)
            if (child->Object == Collection)
                nodes << child.get();
    // A table's part has no node directly under the root, so it is looked up through the whole
    // tree.
    if (nodes.isEmpty())
        if (TSchemaTreeNode *node = FindCollectionNode(Collection))
            nodes << node;
    const QObject *focused = GetSelectedObject();
    const bool topLevel = IsTopLevelClass(Collection->ItemClass());
    for (TSchemaTreeNode *node : nodes) {
        // A node never expanded keeps making its items when first needed.
        if (node->PartsPending) {
            // Items may have come or gone, so whether there is anything left to fetch is worked
            // out again.
            node->PartsPending = ShowsItems(Collection, node->Caption);
            continue;
        }
        // This is read before the children go, since a node without children has no expansion left
        // to ask about.
        const bool expanded = IsExpanded(node);
        RemoveChildren(node);
        for (TCollectionItem *item : Collection->ItemList()) {
            if (topLevel && GetObjectKindPluralName(item) != node->Caption)
                continue;
            // Grouped objects stay in their category.
            if (topLevel && (FOptions & stoByCategory) && !CategoryOf(item).isEmpty())
                continue;
            AddObjectNode(node, item);
        }
        ExpandNode(node, expanded);
    }
    if (TSchemaTreeNode *again = FindNode(focused))
        FocusNode(again);
}

void TSchemaTree::DeleteObjectNode(QObject *Obj)
{
    TSchemaTreeNode *node = FindNode(Obj);
    if (!node)
        return;
    // The parent is taken first, as the node no longer exists after the deletion.
    TSchemaTreeNode *parent = node->Parent;
    DeleteNode(node);
    DeleteIfEmptyCategory(parent);
}

// Sorts a collection node's children by caption and gives the items the same order in the schema,
// so the sorting lasts beyond this tree.
void TSchemaTree::ReorderItems(TSchemaTreeNode *Node)
{
    auto *collection = Node ? qobject_cast<TCollection *>(Node->Object) : nullptr;
    // Items that were put off are made now, as only existing nodes can be sorted.
    if (collection)
        FetchParts(Node);
    if (!collection || Node->ChildCount() == 0)
        return;
    // Qt requires this order: announce the change, note which node each persistent index stands
    // for, sort, then point the indexes at the new rows. Without it the selection and expanded
    // state would end up on other nodes.
    emit layoutAboutToBeChanged({IndexOf(Node)});
    const QModelIndexList before = persistentIndexList();
    QList<TSchemaTreeNode *> oldNodes;
    for (const QModelIndex &index : before)
        oldNodes << NodeOf(index);
    // Sorting moves the owning pointers and not the nodes, so the node pointers noted above stay
    // valid. Captions that differ only in case keep their order.
    std::stable_sort(Node->Children.begin(), Node->Children.end(),
                     [](const auto &A, const auto &B) {
                         return A->Caption.compare(B->Caption, Qt::CaseInsensitive) < 0;
                     });
    QModelIndexList after;
    for (TSchemaTreeNode *node : oldNodes)
        after << IndexOf(node);
    changePersistentIndexList(before, after);
    emit layoutChanged({IndexOf(Node)});
    // The items take the places in the collection that the sorted ones
    // held, so that items shown elsewhere (views among tables) keep theirs.
    QList<TCollectionItem *> sorted;
    // For Zeta (table, 0), V (view, 1) and Alpha (table, 2), sorting the tables gives Alpha, Zeta
    // and the places 2, 0. The places sorted are 0, 2, so the collection becomes Alpha, V, Zeta.
    QList<int> places;
    for (const auto &child : Node->Children)
        if (auto *item = qobject_cast<TCollectionItem *>(child->Object);
            item && item->Collection() == collection) {
            sorted << item;
            places << item->Index();
        }
    std::sort(places.begin(), places.end());
    QList<TCollectionItem *> order = collection->ItemList();
    for (int i = 0; i < sorted.size(); ++i)
        order[places[i]] = sorted[i];
    // Working from the front, each item is compared with its current index, so those that earlier
    // moves have already brought into place are left alone. The list is a copy and does not change
    // with the collection.
    for (int i = 0; i < order.size(); ++i)
        if (order[i]->Index() != i)
            order[i]->SetIndex(i);
    Modified();
}

bool TSchemaTree::CanDrop(const TSchemaTreeNode *Source, const TSchemaTreeNode *Target) const
{
    if (!Source || !Target || !Source->Object || !Target->Object ||
        Source->Object == Target->Object)
        return false;
    const QObject *source = Source->Object;
    const QObject *target = Target->Object;
    // Pages can be dropped only on other pages, never on a category or a schema object.
    if (qobject_cast<const TDiagramPage *>(source))
        return qobject_cast<const TDiagramPage *>(target) != nullptr;
    if (!IsSchemaObjectClass(source->metaObject()))
        return false;
    // Reordering needs the same class, collection and node kind. The equal classes also make the
    // static cast of the target as valid as that of the source.
    if (IsDraggableSchemaObject(source) && source->metaObject() == target->metaObject() &&
        static_cast<const TCollectionItem *>(source)->Collection() ==
            static_cast<const TCollectionItem *>(target)->Collection() &&
        Source->Kind == Target->Kind)
        return true;
    // Any top-level object can be dropped on a category, whichever collection it comes from.
    return IsTopLevel(source) && qobject_cast<const TCategory *>(target);
}

// Moves the node and then makes the same change in the document: a new category, a new page order
// or a new index in the collection.
void TSchemaTree::DropNode(TSchemaTreeNode *Source, TSchemaTreeNode *Target, bool Above)
{
    if (!CanDrop(Source, Target))
        return;
    if (auto *category = qobject_cast<TCategory *>(Target->Object)) {
        auto *item = static_cast<TSchemaCollectionItem *>(Source->Object.data());
        // Dropping on a category changes only the item's category; its index in the collection
        // stays as it was.
        item->SetCategory(category->Name());
        TSchemaTreeNode *oldParent = Source->Parent;
        MoveNode(Source, Target, Target->ChildCount());
        DeleteIfEmptyCategory(oldParent);
        Modified();
        return;
    }
    // Both rows are read before the move, which changes them.
    const int sourceRow = Source->Row();
    const int targetRow = Target->Row();
    // Without Above, the direction decides. Dragging row 4 onto row 1 puts it before the target,
    // at 1; dragging row 1 onto row 4 puts it after, at position 5.
    const bool before = Above || (Source->Parent == Target->Parent && sourceRow > targetRow);
    MoveNode(Source, Target->Parent, before ? targetRow : targetRow + 1);
    if (auto *page = qobject_cast<TDiagramPage *>(Source->Object)) {
        TDiagram *diagram = page->GetDiagram();
        // The node has already moved, so its row is the page's new place, while the diagram still
        // knows the old one.
        diagram->MovePage(diagram->IndexOfPage(page), Source->Row());
    } else {
        auto *item = static_cast<TCollectionItem *>(Source->Object.data());
        // Indexes are used here rather than rows, because the collection can hold items shown
        // under another node, such as views among tables.
        const int from = item->Index();
        int to = static_cast<TCollectionItem *>(Target->Object.data())->Index();
        // Taking the item out shifts those behind it. From index 1 to before index 4, the final
        // index is 3; from index 4 to after index 1, it is 2. In the other two cases the target's
        // index is already right.
        if (before && from < to)
            --to;
        else if (!before && from > to)
            ++to;
        item->SetIndex(to);
    }
    Modified();
}
