// Objects that depend on each other in an update of a whole schema. An object
// that names one the update drops and makes anew (a view read by another
// view, a procedure called by another, a function that a column default or a
// check calls) cannot stay while that one goes: it is dropped before it and
// made again after it; so is a view that reads a column of a domain the
// update makes anew, and a view that selects all columns of a table that
// gains columns. A changed object that others name is changed in place
// where the profile can do so.
#include "schema/engine/scriptgenerator.h"

#include "schema/engine/engineprofile.h"
#include "schema/engine/scriptnames.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/routinetext.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QSet<QString> NamesIn(const QString &Text)
{
    QSet<QString> names;
    ForEachName(Text, [&](const QString &Name) { names.insert(Name); });
    return names;
}

// A view, routine or custom object (an aggregate calls its functions) of the
// old schema: its whole text names what it uses.
struct TUser
{
    TSchemaCollectionItem *Item;
    // Where its new state is looked for.
    TSchemaItemsCollection *Dests;
    QString Name;
    // The names its text holds, its own left out.
    QSet<QString> Uses;
};

QList<TUser> UsersOf(TDatabaseSchema *Source, TDatabaseSchema *Dest)
{
    QList<TUser> users;
    const auto add = [&](TSchemaCollectionItem *Item, TSchemaItemsCollection *Dests) {
        TUser user{Item, Dests, FoldedName(Item->GetName()), NamesIn(ReferringText(Item))};
        user.Uses.remove(user.Name);
        users.append(std::move(user));
    };
    const TTableDefinitions *tables = Source->GetTableDefs();
    for (int i = 0; i < tables->Count(); ++i)
        if (tables->GetItem(i)->GetIsView())
            add(tables->GetItem(i), Dest->GetTableDefs());
    const TStoredProcDefinitions *routines = Source->GetStoredProcs();
    for (int i = 0; i < routines->Count(); ++i)
        add(routines->GetItem(i), Dest->GetStoredProcs());
    const TCustomObjects *objects = Source->GetCustomObjects();
    for (int i = 0; i < objects->Count(); ++i)
        add(objects->GetItem(i), Dest->GetCustomObjects());
    return users;
}

// Whether the item is a view whose select list takes all columns of what it
// reads (* or name.*): the engine lists the columns there are when it makes
// the view, and the view keeps those.
bool SelectsAllColumns(const TSchemaCollectionItem *Item)
{
    const auto *view = qobject_cast<const TTableDefinition *>(Item);
    if (!view || !view->GetIsView())
        return false;
    const QString text = view->GetDefinition()->Text();
    if (!text.contains(u'*'))
        return false;
    const QStringList columns = SelectColumnKeys(text);
    return std::any_of(columns.cbegin(), columns.cend(), [](const QString &Column) {
        return Column == u'*' || Column.endsWith(QLatin1String(".*"));
    });
}

// The old names, case-folded, of the altered tables of the update that gain
// columns; none while no view of the old schema selects all columns.
QSet<QString> WidenedTables(TCompareSchema *Node)
{
    QSet<QString> names;
    const TTableDefinitions *all = Node->GetSourceSchema()->GetTableDefs();
    bool selectsAll = false;
    for (int i = 0; i < all->Count() && !selectsAll; ++i)
        selectsAll = SelectsAllColumns(all->GetItem(i));
    if (!selectsAll)
        return names;
    for (TCompareItem *tableNode : std::as_const(*Node->Items())) {
        const auto *table = qobject_cast<TTableDefinition *>(tableNode->Source());
        if (!table || table->GetIsView() || GetCompareAction(tableNode) != caAlter)
            continue;
        for (int i = 0; i < tableNode->ItemCount(); ++i) {
            const TCompareItem *child = tableNode->Items()->at(i);
            if (!child->Source() && qobject_cast<TFieldDefinition *>(child->Dest())) {
                names.insert(FoldedName(table->GetName()));
                break;
            }
        }
    }
    return names;
}

// The child of Parent that compares Source with its new state; one is made
// when the comparison left the pair out as unchanged. Null when Source has no
// new state.
TCompareItem *ChildFor(TCompareItem *Parent, TSchemaCollectionItem *Source,
                       TSchemaItemsCollection *Dests, bool ByName)
{
    QList<TCompareItem *> *children = Parent->GetItems();
    for (TCompareItem *child : std::as_const(*children))
        if (child->Source() == Source)
            return child;
    TSchemaCollectionItem *dest = Dests->FindMatchingItem(Source, ByName);
    if (!dest)
        return nullptr;
    children->append(new TCompareSchemaItem(Source, dest, Parent));
    return children->last();
}

// The Equal flags of a node and all its children, put back on destruction.
class TKeptEquals
{
public:
    explicit TKeptEquals(TCompareItem *Node) { Keep(Node); }
    ~TKeptEquals()
    {
        for (const auto &[node, equal] : FEquals)
            node->SetEqual(equal);
    }
    TKeptEquals(const TKeptEquals &) = delete;
    TKeptEquals &operator=(const TKeptEquals &) = delete;

private:
    void Keep(TCompareItem *Node)
    {
        FEquals.emplace_back(Node, Node->Equal());
        for (int i = 0; i < Node->ItemCount(); ++i)
            Keep(Node->Items()->at(i));
    }
    std::vector<std::pair<TCompareItem *, bool>> FEquals;
};

// An altered table of an update with the old names, case-folded, of the
// columns that change in some way.
struct TChangedColumns
{
    TCompareItem *Node;
    TTableDefinition *Table;
    TTableDefinition *NewTable;
    QSet<QString> Names;

    // Whether the ";"-separated list of columns holds one of them.
    bool Holds(const QString &Fields) const
    {
        const QStringList fields = SplitFieldList(Fields);
        return std::any_of(fields.cbegin(), fields.cend(), [&](const QString &Field) {
            return Names.contains(FoldedName(Field));
        });
    }
};

// The altered tables of the update whose columns Changed (child node, old
// column, new column) finds changed.
template <class TChanged>
QList<TChangedColumns> ChangedColumns(TCompareSchema *Node, TChanged Changed)
{
    QList<TChangedColumns> tables;
    for (TCompareItem *tableNode : std::as_const(*Node->Items())) {
        auto *table = qobject_cast<TTableDefinition *>(tableNode->Source());
        auto *newTable = qobject_cast<TTableDefinition *>(tableNode->Dest());
        if (!table || !newTable || table->GetIsView())
            continue;
        TChangedColumns columns{tableNode, table, newTable, {}};
        for (int i = 0; i < tableNode->ItemCount(); ++i) {
            TCompareItem *child = tableNode->Items()->at(i);
            const auto *field = qobject_cast<TFieldDefinition *>(child->Source());
            const auto *newField = qobject_cast<TFieldDefinition *>(child->Dest());
            if (field && newField && Changed(child, field, newField))
                columns.Names.insert(FoldedName(field->GetName()));
        }
        if (!columns.Names.isEmpty())
            tables.append(std::move(columns));
    }
    return tables;
}

} // namespace

bool TScriptGenerator::IsRemade(TCompareItem *Node)
{
    return IsRemade(Node, StatementName(Node->GetSchemaItem()->GetSchemaClassName(),
                                         QStringLiteral("remade")));
}

bool TScriptGenerator::IsRemade(TCompareItem *Node, const QString &Statement)
{
    const TEngineStatement *statement = FProfile.FindStatement(Statement);
    if (!statement)
        return false;
    const TKeptEquals kept(Node);
    // A change that the statement finds the engine cannot make in place
    // ("alter_failed") remakes the object as well.
    const QList<TCompareItem *> failed = std::exchange(FFailedAlters, {});
    Node->SetEqual(true);
    QString text;
    ExpandStatementInto(statement, Node, FAppender, text);
    const bool remade = !Node->Equal() || !FFailedAlters.isEmpty();
    FFailedAlters = failed;
    return remade;
}

QString TScriptGenerator::FlagText(TCompareItem *Node, const QSet<const TPersistent *> &Objects)
{
    return Objects.contains(Node->Source()) ? QStringLiteral("True") : QString();
}

void TScriptGenerator::FindRenamedKeys(TCompareSchema *Node)
{
    const bool renames = !FProfile.RenamesKeyColumns();
    const QString keyed = QStringLiteral("field.keyed.alter");
    const QList<TChangedColumns> tables =
        ChangedColumns(Node, [&](TCompareItem *Child, const TFieldDefinition *Field,
                                 const TFieldDefinition *NewField) {
            return (renames &&
                    !FProfile.SameNames(Field, Field->GetName(), NewField, NewField->GetName())) ||
                   IsRemade(Child, keyed);
        });
    if (tables.isEmpty())
        return;
    const bool byName =
        Node->GetSourceSchema()->GetSchemaGUID() != Node->GetDestSchema()->GetSchemaGUID();
    QHash<const TTableDefinition *, const TChangedColumns *> changed;
    for (const TChangedColumns &table : tables) {
        changed.insert(table.Table, &table);
        TIndexDefinitions *keys = table.Table->GetIndexDefs();
        for (int i = 0; i < keys->Count(); ++i) {
            TIndexDefinition *key = keys->GetItem(i);
            if ((key->GetPrimaryKey() || key->GetUniqueConstraint()) &&
                table.Holds(key->GetFields()) &&
                ChildFor(table.Node, key, table.NewTable->GetIndexDefs(), byName))
                FDependants.insert(key);
        }
    }
    // A foreign key on such a column, or on a key that holds one, goes and
    // comes back as well.
    TDatabaseSchema *dest = Node->GetDestSchema();
    const TRelationships *relationships = Node->GetSourceSchema()->GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        TRelationship *relationship = relationships->GetItem(i);
        TTableDefinition *detail = relationship->GetTable(rsDetail);
        TTableDefinition *master = relationship->GetTable(rsMaster);
        const TChangedColumns *detailColumns = changed.value(detail);
        const TChangedColumns *masterColumns = changed.value(master);
        if (!relationship->GetEnforceForeignKey() || !detail ||
            !((detailColumns && detailColumns->Holds(relationship->GetDetailKeyFields())) ||
              (masterColumns && masterColumns->Holds(relationship->GetMasterKeyFields()))))
            continue;
        TCompareItem *detailNode =
            detailColumns ? detailColumns->Node
                          : ChildFor(Node, detail, dest->GetTableDefs(), byName);
        auto *newDetail =
            detailNode ? qobject_cast<TTableDefinition *>(detailNode->Dest()) : nullptr;
        TRelation *end = relationship->GetRelation(rsDetail);
        TCompareItem *endNode = newDetail && end
                                    ? ChildFor(detailNode, end, newDetail->GetRelations(), byName)
                                    : nullptr;
        if (!endNode)
            continue;
        FDependants.insert(end);
        // Its new end and its master's end too: a rebuild of the master table
        // neither drops nor makes again a foreign key that these two rounds
        // drop and make.
        FDependants.insert(endNode->Dest());
        if (TRelation *reference = relationship->GetRelation(rsMaster))
            FDependants.insert(reference);
    }
}

void TScriptGenerator::FindRebuiltTables(TCompareSchema *Node)
{
    if (!FProfile.RenamesReferencedTables())
        return;
    for (TCompareItem *child : std::as_const(*Node->Items()))
        if (qobject_cast<TTableDefinition *>(child->Source()) && GetCompareAction(child) == caAlter &&
            IsRemade(child, QStringLiteral("table.rebuilt")))
            FRebuiltTables.insert(child);
}

void TScriptGenerator::FindRenamedColumns(TCompareSchema *Node)
{
    if (!FProfile.RenamesKeyColumns())
        return;
    for (const TChangedColumns &table :
         ChangedColumns(Node, [](TCompareItem *, const TFieldDefinition *Field,
                                 const TFieldDefinition *NewField) {
             return FoldedName(Field->GetName()) != FoldedName(NewField->GetName());
         })) {
        QHash<QString, QString> &columns = FRenamedColumns[FoldedName(table.Table->GetName())];
        for (int i = 0; i < table.Node->ItemCount(); ++i) {
            TCompareItem *child = table.Node->Items()->at(i);
            const auto *field = qobject_cast<TFieldDefinition *>(child->Source());
            const auto *newField = qobject_cast<TFieldDefinition *>(child->Dest());
            if (field && newField && table.Names.contains(FoldedName(field->GetName())))
                columns.insert(FoldedName(field->GetName()), newField->GetName());
        }
    }
}

QString TScriptGenerator::FollowedColumns(TPersistent *Item, const QString &PropName,
                                          const QString &Fields) const
{
    const auto *key = qobject_cast<TTableCollectionItem *>(Item);
    auto *reference = qobject_cast<TRelation *>(Item);
    const TTableDefinition *table = key ? key->GetTableDef() : nullptr;
    // A foreign key's referenced columns are those of the table it references.
    const QString tableName = reference && SameText(PropName, QStringLiteral("ForeignKeyFields"))
                                  ? reference->GetForeignTable()
                              : table ? table->GetName()
                                      : QString();
    const auto renamed = FRenamedColumns.constFind(FoldedName(tableName));
    if (tableName.isEmpty() || renamed == FRenamedColumns.constEnd())
        return Fields;
    QStringList columns = SplitFieldList(Fields);
    for (QString &column : columns)
        column = renamed->value(FoldedName(column), column);
    return columns.join(u';');
}

void TScriptGenerator::FindComputedUsers(TCompareSchema *Node)
{
    const QString remade = QStringLiteral("field.remade.alter");
    const QList<TChangedColumns> tables =
        ChangedColumns(Node, [&](TCompareItem *Child, const TFieldDefinition *Field,
                                 const TFieldDefinition *) {
            return !Field->IsComputed() && IsRemade(Child, remade);
        });
    const bool byName =
        Node->GetSourceSchema()->GetSchemaGUID() != Node->GetDestSchema()->GetSchemaGUID();
    for (const TChangedColumns &table : tables) {
        TFieldDefinitions *fields = table.Table->GetFieldDefs();
        for (int i = 0; i < fields->Count(); ++i) {
            TFieldDefinition *field = fields->GetItem(i);
            if (field->IsComputed() && NamesIn(field->GetComputeAs()).intersects(table.Names) &&
                ChildFor(table.Node, field, table.NewTable->GetFieldDefs(), byName))
                FDependants.insert(field);
        }
    }
}

void TScriptGenerator::FindNumberedColumns(TCompareSchema *Node)
{
    const bool byName =
        Node->GetSourceSchema()->GetSchemaGUID() != Node->GetDestSchema()->GetSchemaGUID();
    for (TCompareItem *tableNode : std::as_const(*Node->Items())) {
        auto *table = qobject_cast<TTableDefinition *>(tableNode->Source());
        auto *newTable = qobject_cast<TTableDefinition *>(tableNode->Dest());
        if (!table || !newTable || table->GetIsView() ||
            FoldedName(table->GetName()) == FoldedName(newTable->GetName()))
            continue;
        TFieldDefinitions *fields = table->GetFieldDefs();
        for (int i = 0; i < fields->Count(); ++i)
            if (fields->GetItem(i)->GetIdentity())
                ChildFor(tableNode, fields->GetItem(i), newTable->GetFieldDefs(), byName);
    }
}

void TScriptGenerator::FindDependants(TCompareSchema *Node)
{
    FDependants.clear();
    FInPlace.clear();
    FRetyped.clear();
    FRetypedTables.clear();
    FTablesAside.clear();
    FRebuiltTables.clear();
    FRenamedTypes.clear();
    FRenamedTables.clear();
    FRenamedColumns.clear();
    TDatabaseSchema *source = Node->GetSourceSchema();
    TDatabaseSchema *dest = Node->GetDestSchema();
    if (!source || !dest || Node->ItemCount() == 0)
        return;
    FindRenamedColumns(Node);
    FindRebuiltTables(Node);
    // A table made anew takes its columns' new names without a rename: the
    // foreign keys that reference them do not follow them.
    for (const TCompareItem *rebuilt : std::as_const(FRebuiltTables))
        FRenamedColumns.remove(
            FoldedName(qobject_cast<const TTableDefinition *>(rebuilt->Source())->GetName()));
    // The changed objects that the update makes anew, by name, the routines
    // among them apart (with the domains and types made anew, which column
    // defaults and checks name by their casts); the views and routines among
    // the others may be changed in place.
    QSet<QString> remade;
    QSet<QString> unhookedBy;
    QList<TCompareItem *> remadeViews;
    QList<TSchemaCollectionItem *> remadeTypes;
    QList<TSchemaCollectionItem *> changed;
    for (TCompareItem *child : std::as_const(*Node->Items())) {
        auto *item = qobject_cast<TSchemaCollectionItem *>(child->Source());
        if (!item || GetCompareAction(child) != caAlter)
            continue;
        const auto *table = qobject_cast<TTableDefinition *>(item);
        const bool routine = qobject_cast<TStoredProcDefinition *>(item);
        const bool type = qobject_cast<TDomain *>(item) || qobject_cast<TCustomObject *>(item);
        if (!IsRemade(child)) {
            if (routine || (table && table->GetIsView()))
                changed.append(item);
            const auto *renamed = qobject_cast<TSchemaCollectionItem *>(child->Dest());
            // A table the engine rebuilds under its new name is made anew:
            // the references to it do not follow it.
            if ((type || (table && !table->GetIsView() && !FRebuiltTables.contains(child))) &&
                renamed && FoldedName(renamed->GetName()) != FoldedName(item->GetName()))
                (type ? FRenamedTypes : FRenamedTables)
                    .insert(FoldedName(item->GetName()), renamed->GetName());
            continue;
        }
        remade.insert(FoldedName(item->GetName()));
        if (table && table->GetIsView())
            remadeViews.append(child);
        if (routine)
            unhookedBy.insert(FoldedName(item->GetName()));
        if (type)
            remadeTypes.append(item);
    }
    FindRenamedKeys(Node);
    FindComputedUsers(Node);
    FindNumberedColumns(Node);
    // A view that takes all columns of a table that gains some is made anew
    // to take the new ones too.
    const QSet<QString> widened = WidenedTables(Node);
    if (remade.isEmpty() && changed.isEmpty() && widened.isEmpty())
        return;

    // The views and routines that name one made anew are made anew with it,
    // and so on for those that name them.
    const bool byName = source->GetSchemaGUID() != dest->GetSchemaGUID();
    const QList<TUser> users = UsersOf(source, dest);
    QSet<QString> gone = remade;
    // The columns of a domain or type made anew move to the new one, and so
    // do those of the domains based on it, which the engine refuses while a
    // view reads them: their tables count as made anew. Where the profile
    // moves no column in place ("<kind>.column.retype"), their tables are
    // rebuilt ("retyped").
    QSet<QString> retypedNames;
    while (!remadeTypes.isEmpty()) {
        TSchemaCollectionItem *type = remadeTypes.takeLast();
        retypedNames.insert(FoldedName(type->GetName()));
        const bool rebuilds = !FProfile.FindStatement(
            StatementName(type->GetSchemaClassName(), QStringLiteral("column.retype")));
        for (const TFieldDefinition *column : TypeColumns(source, type)) {
            TTableDefinition *table = column->GetTableDef();
            gone.insert(FoldedName(table->GetName()));
            if (TCompareItem *tableNode =
                    rebuilds ? ChildFor(Node, table, dest->GetTableDefs(), byName) : nullptr) {
                FRetyped.insert(table);
                FRetypedTables.insert(table, tableNode);
            }
        }
        for (TDomain *domain : TypeDomains(source, type))
            remadeTypes.append(domain);
    }
    gone.unite(retypedNames);
    unhookedBy.unite(retypedNames);
    // A routine that takes or gives such a type holds the old one, which
    // cannot go while it does: it is dropped before and made again after,
    // as a routine made anew.
    const TStoredProcDefinitions *routines = source->GetStoredProcs();
    for (int i = 0; !retypedNames.isEmpty() && i < routines->Count(); ++i) {
        TStoredProcDefinition *routine = routines->GetItem(i);
        if (!NamesIn(routine->GetSignature()).intersects(retypedNames) ||
            !ChildFor(Node, routine, dest->GetStoredProcs(), byName))
            continue;
        FRetyped.insert(routine);
        FDependants.insert(routine);
        unhookedBy.insert(FoldedName(routine->GetName()));
        gone.insert(FoldedName(routine->GetName()));
    }
    for (bool grew = !gone.isEmpty() || !widened.isEmpty(); grew;) {
        grew = false;
        for (const TUser &user : users) {
            if (FDependants.contains(user.Item) ||
                !(user.Uses.intersects(gone) ||
                  (user.Uses.intersects(widened) && SelectsAllColumns(user.Item))))
                continue;
            if (TCompareItem *child = ChildFor(Node, user.Item, user.Dests, byName)) {
                FDependants.insert(user.Item);
                if (qobject_cast<TTableDefinition *>(user.Item))
                    remadeViews.append(child);
            }
            gone.insert(user.Name);
            grew = true;
        }
    }

    // A view made anew loses the triggers and indexes on it (a materialized
    // view has indexes): they go before it and come back after it.
    for (TCompareItem *view : std::as_const(remadeViews)) {
        auto *oldView = static_cast<TTableDefinition *>(view->Source());
        auto *newView = qobject_cast<TTableDefinition *>(view->Dest());
        const TTriggerDefinitions *triggers = oldView->TriggersIfMade();
        for (int t = 0; newView && triggers && t < triggers->Count(); ++t)
            if (ChildFor(view, triggers->GetItem(t), newView->GetTriggers(), byName))
                FDependants.insert(triggers->GetItem(t));
        const TIndexDefinitions *indexes = oldView->GetIndexDefs();
        for (int i = 0; newView && i < indexes->Count(); ++i)
            if (ChildFor(view, indexes->GetItem(i), newView->GetIndexDefs(), byName))
                FDependants.insert(indexes->GetItem(i));
    }

    // Column defaults, computed columns, checks and triggers that call a
    // routine made anew, or name a domain or type made anew, go before it and
    // come back after it; the names that tables and other objects use.
    QSet<QString> named;
    for (const TUser &user : users)
        named.unite(user.Uses);
    const TTableDefinitions *tables = source->GetTableDefs();
    for (int i = 0; i < tables->Count() && !(changed.isEmpty() && unhookedBy.isEmpty()); ++i) {
        TTableDefinition *table = tables->GetItem(i);
        if (!changed.isEmpty())
            named.unite(NamesIn(ReferringText(table) + u' ' + DefaultsText(table)));
        TCompareItem *tableNode = nullptr;
        const auto markPart = [&](TSchemaCollectionItem *Part, const QString &Text,
                                  TSchemaItemsCollection *(*Dests)(TTableDefinition *)) {
            if (unhookedBy.isEmpty() || Text.isEmpty() || !NamesIn(Text).intersects(unhookedBy))
                return;
            if (!tableNode)
                tableNode = ChildFor(Node, table, dest->GetTableDefs(), byName);
            auto *newTable =
                tableNode ? qobject_cast<TTableDefinition *>(tableNode->Dest()) : nullptr;
            if (newTable && ChildFor(tableNode, Part, Dests(newTable), byName))
                FDependants.insert(Part);
        };
        if (const TTriggerDefinitions *triggers = table->TriggersIfMade())
            for (int t = 0; t < triggers->Count(); ++t) {
                const QString &text = triggers->GetItem(t)->GetDefinition();
                if (!changed.isEmpty())
                    named.unite(NamesIn(text));
                markPart(triggers->GetItem(t), text,
                         [](TTableDefinition *Table) -> TSchemaItemsCollection * {
                             return Table->GetTriggers();
                         });
            }
        if (table->GetIsView())
            continue;
        const TFieldDefinitions *fields = table->GetFieldDefs();
        for (int f = 0; f < fields->Count(); ++f)
            markPart(fields->GetItem(f),
                     fields->GetItem(f)->IsComputed() ? fields->GetItem(f)->GetComputeAs()
                                                      : fields->GetItem(f)->GetDefaultExpression(),
                     [](TTableDefinition *Table) -> TSchemaItemsCollection * {
                         return Table->GetFieldDefs();
                     });
        if (const TTableConstraints *checks = table->ConstraintsIfMade())
            for (int c = 0; c < checks->Count(); ++c)
                markPart(checks->GetItem(c), checks->GetItem(c)->GetCheck(),
                         [](TTableDefinition *Table) -> TSchemaItemsCollection * {
                             return Table->GetConstraints();
                         });
    }

    for (TSchemaCollectionItem *item : std::as_const(changed))
        if (named.contains(FoldedName(item->GetName())) && !FDependants.contains(item))
            FInPlace.insert(item);
}
