#include "schema/engine/scriptorder.h"

#include "rtl/objects/typinfo.h"
#include "rtl/text/texthash.h"
#include "schema/engine/scriptgenerator.h"
#include "schema/engine/scriptnames.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

QString ReferringText(TSchemaCollectionItem *Item, TDefinitionProp *Known)
{
    auto *table = qobject_cast<TTableDefinition *>(Item);
    // A domain's check and default may call routines.
    if (qobject_cast<TDomain *>(Item))
        return Item->GetPropValue(QStringLiteral("Check")) + u' ' +
               Item->GetPropValue(QStringLiteral("DefaultExpression"));
    if (!table) {
        const QString definition = QStringLiteral("Definition");
        if (!Known)
            return Item->GetPropValue(definition);
        if (const QMetaObject *meta = Item->metaObject(); meta != Known->Class)
            *Known = {meta, GetPropInfo(meta, definition)};
        return Item->GetPropValue(definition, Known->Info);
    }
    QString text = table->DefinitionText();
    const auto add = [&](const QString &Part) {
        if (!Part.isEmpty())
            text += u' ' + Part;
    };
    // A partition names its partitioned table, which is made before it and
    // dropped after it. PartitionOf is a custom property of a table: no
    // published property of that name is looked for.
    add(table->PropsValue(QStringLiteral("PartitionOf")));
    if (const TTableConstraints *checks = table->ConstraintsIfMade())
        for (int i = 0; i < checks->Count(); ++i)
            add(checks->GetItem(i)->GetCheck());
    const TFieldDefinitions *fields = table->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i)
        add(fields->GetItem(i)->GetComputeAs());
    return text;
}

QString DefaultsText(const TTableDefinition *Table)
{
    QString text;
    const TFieldDefinitions *fields = Table->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i)
        if (const QString &value = fields->GetItem(i)->GetDefaultExpression(); !value.isEmpty())
            text += u' ' + value;
    return text;
}

namespace {

// Tables and views: a view's text calls routines as a table's checks and
// computed columns do, and routines read views as they read tables.
bool IsTable(const TSchemaCollectionItem *Item)
{
    return qobject_cast<const TTableDefinition *>(Item) != nullptr;
}

// The objects that crossing puts in order among each other: tables, views,
// routines, domains (whose checks may call routines) and the objects an
// engine writes by their text alone (an aggregate calls its functions, and
// views call the aggregate).
bool IsCrossed(const TSchemaCollectionItem *Item)
{
    return IsTable(Item) || qobject_cast<const TStoredProcDefinition *>(Item) ||
           qobject_cast<const TDomain *>(Item) || qobject_cast<const TCustomObject *>(Item);
}

// What a table's defaults call and the domains of its columns, or the
// routines that a view's triggers run: a view is dropped with its triggers,
// before those routines.
QString CallsText(const TTableDefinition *Table)
{
    QString text;
    if (!Table->GetIsView()) {
        const TFieldDefinitions *fields = Table->GetFieldDefs();
        for (int i = 0; i < fields->Count(); ++i)
            if (const QString &domain = fields->GetItem(i)->GetDomain(); !domain.isEmpty())
                text += u' ' + domain;
        return DefaultsText(Table) + text;
    }
    if (const TTriggerDefinitions *triggers = Table->TriggersIfMade())
        for (int i = 0; i < triggers->Count(); ++i)
            text += u' ' + triggers->GetItem(i)->GetDefinition();
    return text;
}

// For each item, the positions of the items of its kind that its texts name.
// Crossing (Joined, the kinds that one list writes together, is not empty),
// also the crossed objects of other kinds that its texts, a table's defaults
// and a view's triggers name: the routines that a table's default, check or
// computed column or a view or its triggers call and the tables and views
// that a routine names, and between kinds that the list writes both, the
// tables a view reads, the functions of an aggregate and the aggregates a
// view calls. CrossedKinds tells whether Items hold crossed objects of more
// than one kind.
// Old, the old state of each item that has one is read, as the order that
// drops objects needs: a changed view that no longer calls a routine still
// calls it until it is dropped.
std::vector<std::vector<qsizetype>> UsedItems(const QList<TCompareItem *> &Items,
                                              const QStringList &Joined, bool Old = false,
                                              bool *CrossedKinds = nullptr)
{
    const qsizetype count = Items.size();
    std::vector<TSchemaCollectionItem *> objects(size_t(count), nullptr);
    std::vector<QString> kinds(static_cast<size_t>(count));
    std::vector<bool> tables(size_t(count), false);
    std::vector<bool> routines(size_t(count), false);
    std::vector<bool> crossable(size_t(count), false);
    std::vector<bool> joined(size_t(count), false);
    QHash<QString, int> kindSizes;
    QString crossedKind;
    bool manyCrossedKinds = false;
    for (qsizetype i = 0; i < count; ++i) {
        TSchemaCollectionItem *object = Old && Items.at(i)->Source()
                                            ? qobject_cast<TSchemaCollectionItem *>(Items.at(i)->Source())
                                            : Items.at(i)->GetSchemaItem();
        objects[size_t(i)] = object;
        if (!object)
            continue;
        kinds[size_t(i)] = object->GetSchemaClassName();
        ++kindSizes[kinds[size_t(i)]];
        tables[size_t(i)] = IsTable(object);
        routines[size_t(i)] = qobject_cast<TStoredProcDefinition *>(object) != nullptr;
        crossable[size_t(i)] = IsCrossed(object);
        joined[size_t(i)] = Joined.contains(kinds[size_t(i)], Qt::CaseInsensitive);
        if (!crossable[size_t(i)])
            continue;
        if (crossedKind.isNull())
            crossedKind = kinds[size_t(i)];
        manyCrossedKinds = manyCrossedKinds || kinds[size_t(i)] != crossedKind;
    }
    if (CrossedKinds)
        *CrossedKinds = manyCrossedKinds;
    const bool crossing = !Joined.isEmpty() && manyCrossedKinds;
    // Only kinds with more than one object have an order to find among
    // themselves. The texts come first: where none names anything (tables
    // without checks, keys), no name is looked up.
    std::vector<bool> ordered(size_t(count), false);
    std::vector<bool> crossed(size_t(count), false);
    std::vector<QString> texts(static_cast<size_t>(count));
    std::vector<QString> defaults(static_cast<size_t>(count));
    TDefinitionProp definitionProp;
    bool anyText = false;
    for (qsizetype i = 0; i < count; ++i) {
        if (!objects[size_t(i)])
            continue;
        ordered[size_t(i)] = kindSizes.value(kinds[size_t(i)]) > 1;
        crossed[size_t(i)] = crossing && crossable[size_t(i)];
        if (!ordered[size_t(i)] && !crossed[size_t(i)])
            continue;
        texts[size_t(i)] = ReferringText(objects[size_t(i)], &definitionProp);
        if (crossed[size_t(i)] && tables[size_t(i)])
            defaults[size_t(i)] = CallsText(static_cast<TTableDefinition *>(objects[size_t(i)]));
        anyText = anyText || !texts[size_t(i)].isEmpty() || !defaults[size_t(i)].isEmpty();
    }

    std::vector<std::vector<qsizetype>> used(static_cast<size_t>(count));
    if (!anyText)
        return used;
    QHash<QString, std::vector<qsizetype>> byName;
    for (qsizetype i = 0; i < count; ++i)
        if (ordered[size_t(i)] || crossed[size_t(i)])
            byName[FoldedName(objects[size_t(i)]->GetName())].push_back(i);
    for (qsizetype i = 0; i < count; ++i) {
        if (!ordered[size_t(i)] && !crossed[size_t(i)])
            continue;
        const QString &kind = kinds[size_t(i)];
        std::vector<qsizetype> &uses = used[size_t(i)];
        const auto isUsed = [&](qsizetype j, bool SameKind) {
            if (SameKind && kinds[size_t(j)] == kind)
                return true;
            return crossed[size_t(i)] && crossed[size_t(j)] && kinds[size_t(j)] != kind &&
                   ((tables[size_t(i)] && routines[size_t(j)]) ||
                    (routines[size_t(i)] && tables[size_t(j)]) ||
                    (joined[size_t(i)] && joined[size_t(j)]));
        };
        const auto addUses = [&](const QString &Text, bool SameKind) {
            ForEachName(Text, [&](const QString &Name) {
                const auto found = byName.constFind(Name);
                if (found == byName.constEnd())
                    return;
                for (const qsizetype j : *found)
                    if (j != i && isUsed(j, SameKind) &&
                        std::find(uses.begin(), uses.end(), j) == uses.end())
                        uses.push_back(j);
            });
        };
        addUses(texts[size_t(i)], ordered[size_t(i)]);
        addUses(defaults[size_t(i)], false);
        std::sort(uses.begin(), uses.end());
    }
    return used;
}

// Depth first, in the items' own order: an item follows everything Next
// gives for it; an item met again on its own path closes a circle and is
// passed over.
QList<qsizetype> DepthFirstOrder(const std::vector<std::vector<qsizetype>> &Next)
{
    const qsizetype count = qsizetype(Next.size());
    enum TState : char { sNew, sOnPath, sDone };
    std::vector<TState> state(size_t(count), sNew);
    QList<qsizetype> order;
    order.reserve(count);
    std::vector<std::pair<qsizetype, size_t>> path;
    for (qsizetype start = 0; start < count; ++start) {
        if (state[size_t(start)] != sNew)
            continue;
        path.push_back({start, 0});
        state[size_t(start)] = sOnPath;
        while (!path.empty()) {
            auto &[item, edge] = path.back();
            const std::vector<qsizetype> &edges = Next[size_t(item)];
            if (edge < edges.size()) {
                const qsizetype target = edges[edge++];
                if (state[size_t(target)] == sNew) {
                    state[size_t(target)] = sOnPath;
                    path.push_back({target, 0});
                }
                continue;
            }
            state[size_t(item)] = sDone;
            order.append(item);
            path.pop_back();
        }
    }
    return order;
}

// For each item, the positions of the items that use it.
std::vector<std::vector<qsizetype>> Users(const std::vector<std::vector<qsizetype>> &Used)
{
    std::vector<std::vector<qsizetype>> users(Used.size());
    for (size_t i = 0; i < Used.size(); ++i)
        for (const qsizetype j : Used[i])
            users[size_t(j)].push_back(qsizetype(i));
    return users;
}

} // namespace

TScriptDependencyOrders ScriptDependencyOrders(const QList<TCompareItem *> &Items,
                                               const QStringList &Joined)
{
    bool crossedKinds = false;
    const std::vector<std::vector<qsizetype>> used = UsedItems(Items, Joined, false, &crossedKinds);
    // Objects are dropped as their old texts name each other: where the
    // update alters some, those texts are read apart.
    const bool altered = std::any_of(Items.cbegin(), Items.cend(), [](const TCompareItem *Item) {
        return Item->Source() && Item->Dest();
    });
    const std::vector<std::vector<qsizetype>> usedBefore =
        altered ? UsedItems(Items, Joined, true) : used;
    return {DepthFirstOrder(used), DepthFirstOrder(Users(usedBefore)), crossedKinds};
}

QList<qsizetype> JoinedUpdateOrder(const QList<TCompareItem *> &Items, const QStringList &Joined,
                                   bool Dropping)
{
    std::vector<std::vector<qsizetype>> next = UsedItems(Items, Joined, Dropping);
    if (Dropping)
        next = Users(next);
    // The kind of an item and whether it is added, dropped or altered: the
    // items of one such round come in the order of their own list.
    const auto roundOf = [&](qsizetype Position) {
        const TCompareItem *item = Items.at(Position);
        const TSchemaCollectionItem *object = item->GetSchemaItem();
        return std::tuple(object ? object->GetSchemaClassName() : QString(), !item->Source(),
                          !item->Dest());
    };
    for (size_t i = 0; i < next.size(); ++i)
        std::erase_if(next[i], [&](qsizetype j) {
            return j > qsizetype(i) && roundOf(j) == roundOf(qsizetype(i));
        });
    return DepthFirstOrder(next);
}

QStringList TScriptGenerator::JoinedKinds(std::span<const TKindStatements> Group)
{
    QStringList kinds;
    if (Group.size() > 1)
        for (const TKindStatements &kind : Group)
            kinds.append(kind.Kind);
    return kinds;
}

void TScriptGenerator::ArrangeChildren(TCompareItem *Node, QList<TChildInfo> &Children,
                                       bool Dropping, std::span<const TKindStatements> Group)
{
    if (Node->ItemCount() < 2 || !IsSchemaNode(Node))
        return;
    QList<TCompareItem *> *items = Node->GetItems();
    if (FOrderedNode != Node || FOrderBase.size() != items->size()) {
        FOrderedNode = Node;
        FOrderBase = *items;
        for (QList<TCompareItem *> &order : FOrders)
            order.clear();
    }
    // Every order starts from the children as they were first met. Without
    // crossed objects of more than one kind, crossing gives the same orders
    // as not; else the crossing orders hold for the kinds they were found for.
    const QStringList joined = JoinedKinds(Group);
    const bool crossing = !joined.isEmpty();
    if (crossing && FOrderJoined != joined) {
        FOrderJoined = joined;
        if (FOrderCrossedKinds) {
            FOrders[2].clear();
            FOrders[3].clear();
        }
    }
    const size_t index = size_t(crossing) * 2;
    if (FOrders[index].isEmpty()) {
        const TScriptDependencyOrders orders = ScriptDependencyOrders(FOrderBase, joined);
        FOrderCrossedKinds = orders.CrossedKinds;
        for (const qsizetype i : orders.UsedFirst)
            FOrders[index].append(FOrderBase.at(i));
        for (const qsizetype i : orders.UsersFirst)
            FOrders[index + 1].append(FOrderBase.at(i));
        if (!orders.CrossedKinds) {
            FOrders[2 - index] = FOrders[index];
            FOrders[3 - index] = FOrders[index + 1];
        }
    }
    ReorderChildren(Node, Children, FOrders[index + size_t(Dropping)]);
}

void TScriptGenerator::ArrangeJoinedChildren(TCompareItem *Node, QList<TChildInfo> &Children,
                                             const QList<TKindStatements> &Group)
{
    if (Node->ItemCount() < 2)
        return;
    const bool dropping = std::all_of(Group.cbegin(), Group.cend(),
                                      [](const TKindStatements &Kind) { return Kind.TakesAway; });
    ArrangeChildren(Node, Children, dropping, {});
    const QList<TCompareItem *> &items = *Node->Items();
    // The children each statement of the group writes, in the order of one
    // kind; each child goes to the first statement of its kind and action.
    std::vector<QList<TCompareItem *>> written(size_t(Group.size()));
    QList<TCompareItem *> rest;
    for (qsizetype i = 0; i < items.size(); ++i) {
        TChildInfo &info = Children[i];
        const auto kind =
            std::find_if(Group.cbegin(), Group.cend(), [&](const TKindStatements &Kind) {
                if (!TTextEqual()(info.Kind, Kind.Kind))
                    return false;
                info.Read(items.at(i));
                return Kind.Action == info.Action;
            });
        if (kind == Group.cend())
            rest.append(items.at(i));
        else
            written[size_t(kind - Group.cbegin())].append(items.at(i));
    }
    QList<TCompareItem *> base;
    for (const QList<TCompareItem *> &some : written)
        base += some;
    if (base.size() < 2)
        return;
    QList<TCompareItem *> order;
    order.reserve(items.size());
    for (const qsizetype i : JoinedUpdateOrder(base, JoinedKinds(Group), dropping))
        order.append(base.at(i));
    order += rest;
    ReorderChildren(Node, Children, order);
}

void TScriptGenerator::ReorderChildren(TCompareItem *Node, QList<TChildInfo> &Children,
                                       const QList<TCompareItem *> &Order)
{
    QList<TCompareItem *> *items = Node->GetItems();
    if (*items == Order)
        return;
    QHash<TCompareItem *, qsizetype> position;
    for (qsizetype i = 0; i < items->size(); ++i)
        position.insert(items->at(i), i);
    QList<TChildInfo> arranged;
    arranged.reserve(Children.size());
    for (TCompareItem *item : Order)
        arranged.append(Children.at(position.value(item)));
    *items = Order;
    Children = std::move(arranged);
}
