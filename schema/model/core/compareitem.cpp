/*
 * Builds a tree of nodes that pair the objects of two schemas, and holds the tests that decide
 * whether two objects differ. Building a node calls Compare, which leaves the work to the source
 * object and passes it the node; a node that ends up without children keeps no list at all. The
 * root, TCompareSchema, holds the filter and the caller's test for values, and the free routines
 * climb the Parent chain to reach them. GetCompareAction turns the two sides of a node into an
 * action for scripts.
 */
#include "schema/model/core/compareitem.h"

#include "rtl/objects/cachedcast.h"
#include "rtl/objects/itempool.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/definitionkey.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/partitionbound.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <QRegularExpression>

// --- TCompareItem ---

TCompareItem::TCompareItem(TPersistent *Source, TPersistent *Dest, TCompareItem *Parent)
    : FSource(Source), FDest(Dest), FParent(Parent)
{}

// Also runs when the constructor of a derived class throws out of Build, since the base part is
// complete by then; the children made so far are released.
TCompareItem::~TCompareItem()
{
    ClearItems();
}

void *TCompareItem::operator new(std::size_t Size)
{
    return ItemPool::Allocate(Size);
}

void TCompareItem::operator delete(void *Memory, std::size_t Size) noexcept
{
    ItemPool::Free(Memory, Size);
}

// The child lists come from the pool too.
using TChildNodes = QList<TCompareItem *>;

// Makes the list on first use, so a call leaves an empty list behind even when nothing is added;
// DropEmptyItems removes it afterwards.
QList<TCompareItem *> *TCompareItem::GetItems()
{
    if (!FItems)
        FItems = new (ItemPool::Allocate(sizeof(TChildNodes))) TChildNodes;
    return FItems;
}

void TCompareItem::ClearItems()
{
    if (!FItems)
        return;
    // The children go first, while the list can still be read. The list itself was constructed in
    // pool memory, so it is destroyed by hand and its memory given back to the pool; a plain
    // delete would hand it to the wrong allocator.
    qDeleteAll(*FItems);
    FItems->~TChildNodes();
    ItemPool::Free(FItems, sizeof(TChildNodes));
    FItems = nullptr;
}

// Returns whether children remain. Callers take this as the outcome of the comparison, so a
// missing list stands for no differences.
bool TCompareItem::DropEmptyItems()
{
    if (FItems && FItems->isEmpty())
        ClearItems();
    return FItems != nullptr;
}

// Exchanges the sides of the whole subtree; a second call restores them.
void TCompareItem::Swap()
{
    std::swap(FSource, FDest);
    if (FItems)
        for (TCompareItem *child : std::as_const(*FItems))
            child->Swap();
}

// Compare works from the source side. When only the destination exists, the sides trade places for
// the call, so that Compare can count on a source. The swap back also turns the children built
// meanwhile, and it is done on an exception as well. With neither side, nothing is compared.
void TCompareItem::Build()
{
    if (FSource) {
        Compare();
    } else if (FDest) {
        Swap();
        try {
            Compare();
        } catch (...) {
            Swap();
            throw;
        }
        Swap();
    }
    DropEmptyItems();
}

void TCompareItem::Recompare()
{
    // The old children go first, because GetItems would otherwise hand Compare the old list to add
    // to.
    ClearItems();
    Build();
}

void TCompareItem::Compare() {}

QString TCompareItem::GetPropValue(TPersistent *Object, const QString &PropName)
{
    // A property that is not found is passed on as a null Info rather than refused here, since
    // TCompareSchemaItem still asks the item by name.
    return Object ? GetPropValue(Object, PropName, GetPropInfo(Object, PropName)) : QString();
}

QString TCompareItem::GetPropValue(TPersistent *Object, const QString &, const TPropInfo *Info)
{
    return Object && Info ? GetPropText(Object, *Info) : QString();
}

QString TCompareItem::GetPropDefault(TPersistent *Object, const QString &PropName)
{
    return Object ? GetPropDefault(GetPropInfo(Object, PropName)) : QString();
}

// Gives the declared default as text: a number for the integer and character kinds, the name for
// an enumeration. Empty text means that there is no default or that the kind is not covered.
QString TCompareItem::GetPropDefault(const TPropInfo *Info)
{
    if (!Info || !Info->HasDefault)
        return QString();
    switch (Info->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        return QString::number(Info->Default);
    case TTypeKind::tkEnumeration:
        return GetEnumName(*Info, Info->Default);
    default:
        return QString();
    }
}

// --- TCompareSchemaItem ---

TCompareSchemaItem::TCompareSchemaItem(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest,
                                       TCompareItem *Parent)
    : TCompareItem(Source, Dest, Parent)
{
    // Called here and not in the base constructor, where Compare would still be the empty base
    // version.
    Build();
}

TSchemaCollectionItem *TCompareItem::GetSchemaItem() const
{
    return qobject_cast<TSchemaCollectionItem *>(GetObject());
}

TSchemaCollectionItem *TCompareSchemaItem::GetSource() const
{
    // The cast needs no check: the constructor takes only schema items, and Swap merely exchanges
    // them.
    return static_cast<TSchemaCollectionItem *>(Source());
}

TSchemaCollectionItem *TCompareSchemaItem::GetDest() const
{
    return static_cast<TSchemaCollectionItem *>(Dest());
}

TSchemaCollectionItem *TCompareSchemaItem::GetItem() const
{
    return static_cast<TSchemaCollectionItem *>(GetObject());
}

void TCompareSchemaItem::Compare()
{
    if (TSchemaCollectionItem *source = GetSource())
        source->Compare(this);
}

QString TCompareSchemaItem::GetPropValue(TPersistent *Object, const QString &PropName,
                                         const TPropInfo *Info)
{
    // The node's own sides are schema items: only other objects need a look
    // at their class.
    auto *item = Object && (Object == Source() || Object == Dest())
                     ? static_cast<TSchemaCollectionItem *>(Object)
                     : qobject_cast<TSchemaCollectionItem *>(Object);
    if (item)
        return item->GetPropValue(PropName, Info);
    return TCompareItem::GetPropValue(Object, PropName, Info);
}

// --- TCompareSchema ---

TCompareSchema::TCompareSchema(TDatabaseSchema *Source, TDatabaseSchema *Dest)
    : TCompareSchema(Source, TCompareFilter(), 0, Dest)
{}

// The filter counts only during this Build. It is cleared afterwards, so Accepts then lets pairs
// through unasked, also in a later Recompare, while FValuesAlike stays in place.
TCompareSchema::TCompareSchema(TDatabaseSchema *Source, const TCompareFilter &Filter,
                               quint16 Options, TDatabaseSchema *Dest,
                               const TValuesAlike &ValuesAlike)
    : TCompareItem(Source, Dest, nullptr), FFilter(Filter), FValuesAlike(ValuesAlike),
      FOptions(Options)
{
    try {
        Build();
    } catch (...) {
        FFilter = nullptr;
        throw;
    }
    FFilter = nullptr;
}

TDatabaseSchema *TCompareSchema::GetSourceSchema() const
{
    return static_cast<TDatabaseSchema *>(Source());
}

TDatabaseSchema *TCompareSchema::GetDestSchema() const
{
    return static_cast<TDatabaseSchema *>(Dest());
}

bool TCompareSchema::Accepts(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest) const
{
    return !FFilter || FFilter(Source, Dest);
}

// Tells whether the opposite schema marks Item's name as not read, in which case its absence there
// proves nothing. The side is found from the item's own schema, so the answer also holds while
// Build has the sides swapped. A hit adds the name to FNotCompared, although the method is const.
// Without an opposite schema, or with one schema on both sides, the answer is false.
bool TCompareSchema::NotReadByOtherSide(TSchemaCollectionItem *Item) const
{
    TDatabaseSchema *source = GetSourceSchema();
    TDatabaseSchema *other = Item->GetSchema() == source ? GetDestSchema() : source;
    if (!other || other == Item->GetSchema() || !other->IsObjectNotRead(Item->GetName()))
        return false;
    FNotCompared.append(Item->GetName());
    return true;
}

void TCompareSchema::Compare()
{
    // The source needs no test, because Build calls this only when there is one, swapping the
    // sides if need be.
    GetSourceSchema()->Compare(GetDestSchema(), *GetItems(), this);
    SetEqual(!DropEmptyItems());
}

// --- free routines ---

namespace {

// A side of a node takes part in scripts when its object exists, produces
// SQL and is not external; a relationship (or relation end) also needs its
// detail table to produce SQL and not be external, and its master table to
// produce SQL.
bool SideQualifies(TCompareItem *Node, TPersistent *Object)
{
    if (!Object)
        return false;
    // Scripts ask for the sides of many objects of the same class in a row.
    static TCachedCast<TSchemaCollectionItem> itemCast;
    static TCachedCast<TRelationship> relationshipCast;
    static TCachedCast<TRelation> relationCast;
    // Objects of other classes are asked through their property texts. A property they lack reads
    // as empty in the base version, which matches neither word, so they qualify.
    if (auto *item = itemCast(Object)) {
        if (!item->GetProduceSQL() || item->GetExternal())
            return false;
    } else if (SameText(Node->GetPropValue(Object, QStringLiteral("ProduceSQL")),
                        QStringLiteral("False")) ||
               SameText(Node->GetPropValue(Object, QStringLiteral("External")),
                        QStringLiteral("True"))) {
        return false;
    }
    TRelationship *relationship = relationshipCast(Object);
    // An end is judged by the relationship it belongs to; one that belongs to none passes like an
    // ordinary object.
    if (auto *relation = relationCast(Object))
        relationship = relation->GetRelationship();
    if (!relationship)
        return true;
    const TTableDefinition *detail = relationship->GetTable(rsDetail);
    const TTableDefinition *master = relationship->GetTable(rsMaster);
    return detail && detail->GetProduceSQL() && !detail->GetExternal() && master &&
           master->GetProduceSQL();
}

// The source's position counts when there is a source, else the destination's, so a sort mixes
// positions from two collections. An object that is no collection item gives -1 and comes first.
int CollectionPosition(const TCompareItem *Node)
{
    TPersistent *object = Node->Source() ? Node->Source() : Node->Dest();
    auto *item = qobject_cast<TCollectionItem *>(object);
    return item ? item->Index() : -1;
}

} // namespace

// Source is the present state and Dest the wanted one. An object on both sides whose Dest has
// ProduceSQL off counts as missing there and gives caDrop. caAlter says that both sides take part,
// not that they differ.
TCompareAction GetCompareAction(TCompareItem *Node)
{
    const bool source = SideQualifies(Node, Node->Source());
    const bool dest = SideQualifies(Node, Node->Dest());
    if (dest)
        return source ? caAlter : caCreate;
    return source ? caDrop : caNone;
}

// Asks the root of Node's tree whether a pair takes part in the comparison. A root that is no
// schema comparison has no filter to ask, so the pair is accepted.
bool CompareFilterAccepts(const TCompareItem *Node, TSchemaCollectionItem *Source,
                          TSchemaCollectionItem *Dest)
{
    const bool topLevel = Node && !Node->Parent();
    while (Node && Node->Parent())
        Node = Node->Parent();
    if (!IsSchemaNode(Node))
        return true;
    const auto *root = static_cast<const TCompareSchema *>(Node);
    // The items of the schemas' own collections are compared with the root
    // as their parent; only one side is there when either is missing.
    TSchemaCollectionItem *alone = Source && Dest ? nullptr : Source ? Source : Dest;
    // Asked before the filter, so the name is recorded even if the filter would refuse the pair.
    // Without this test an object that was not read would look created or dropped.
    if (topLevel && alone && root->NotReadByOtherSide(alone))
        return false;
    return root->Accepts(Source, Dest);
}

int CompareItemsByIndex(const TCompareItem *A, const TCompareItem *B)
{
    const int a = CollectionPosition(A);
    const int b = CollectionPosition(B);
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool IsSQLTextProp(const QString &PropName)
{
    static const QStringList names{QStringLiteral("Definition"),
                                   QStringLiteral("Check"),
                                   QStringLiteral("DefaultExpression"),
                                   QStringLiteral("ComputeAs"),
                                   QStringLiteral("IndexExpression"),
                                   QStringLiteral("RoutineDefinition"),
                                   SPartitionBoundProp};
    return names.contains(PropName, Qt::CaseInsensitive);
}

bool SameSQLText(const QString &PropName, const QString &A, const QString &B)
{
    // Whatever the keys are made of, one text gives one key.
    if (A == B)
        return true;
    if (PropName.compare(SPartitionBoundProp, Qt::CaseInsensitive) == 0)
        return PartitionBoundKey(A) == PartitionBoundKey(B);
    // A default whose key is NULL, with or without a cast such as NULL::integer, counts the same
    // as an empty key.
    static const QRegularExpression nullDefault(QStringLiteral("^NULL(::.*)?$"));
    const bool isDefault =
        PropName.compare(QLatin1String("DefaultExpression"), Qt::CaseInsensitive) == 0;
    const bool isDefinition =
        PropName.compare(QLatin1String("Definition"), Qt::CaseInsensitive) == 0 ||
        PropName.compare(QLatin1String("RoutineDefinition"), Qt::CaseInsensitive) == 0;
    const auto key = [&](const QString &Text) {
        const QString textKey = isDefinition ? DefinitionKey(Text) : SQLTextKey(Text);
        return isDefault && nullDefault.match(textKey).hasMatch() ? QString() : textKey;
    };
    return key(A) == key(B);
}

// Two lists of custom properties alike, whatever order a script or the
// catalog gave them in; a list not made yet is empty.
bool SameCustomProps(const TStrings *A, const TStrings *B)
{
    if (!A || A->Count() == 0)
        return !B || B->Count() == 0;
    if (!B || A->Count() != B->Count())
        return false;
    if (A->Equals(B))
        return true;
    // With equal counts and no name twice, finding each of A's names in B shows that B has no
    // others, so one pass is enough.
    for (int i = 0; i < A->Count(); ++i) {
        const QString name = A->Names(i);
        const int j = B->IndexOfName(name);
        if (j < 0)
            return false;
        // Whole entries are compared first; a difference is forgiven only for SQL texts, whose
        // values are then compared by key.
        if (B->Get(j) != A->Get(i) &&
            !(IsSQLTextProp(name) && SameSQLText(name, A->ValueFromIndex(i), B->ValueFromIndex(j))))
            return false;
    }
    return true;
}

namespace {

// The values test of the comparison Node belongs to; none without one.
const TValuesAlike *ComparisonValuesAlike(const TCompareItem *Node)
{
    while (Node && Node->Parent())
        Node = Node->Parent();
    if (!IsSchemaNode(Node))
        return nullptr;
    const TValuesAlike &alike = static_cast<const TCompareSchema *>(Node)->ValuesAlike();
    return alike ? &alike : nullptr;
}

} // namespace

// Equal texts never reach the caller's test, which can only accept texts that differ. Without such
// a test, differing texts are different.
bool SamePropText(const TCompareItem *Node, const TSchemaCollectionItem *A, const QString &ValueA,
                  const TSchemaCollectionItem *B, const QString &ValueB, const QString &PropName)
{
    if (ValueA == ValueB)
        return true;
    const TValuesAlike *alike = ComparisonValuesAlike(Node);
    return alike && (*alike)(A, ValueA, B, ValueB, PropName);
}

bool SameItemCustomProps(const TCompareItem *Node, const TSchemaCollectionItem *A,
                         const TSchemaCollectionItem *B)
{
    const TStrings *a = StoredProps(A);
    const TStrings *b = StoredProps(B);
    if (SameCustomProps(a, b))
        return true;
    const TValuesAlike *found = ComparisonValuesAlike(Node);
    if (!found)
        return false;
    const TValuesAlike &alike = *found;
    // Looks the entries up by name and reads a missing one as empty text, so the counts may
    // differ: X=1 on one side only still passes if the test finds 1 and empty text alike.
    // MineFirst keeps A's value in front in both passes.
    const auto valuesAlike = [&](const TStrings *Mine, const TStrings *Theirs, bool MineFirst) {
        for (int i = 0; Mine && i < Mine->Count(); ++i) {
            const QString name = Mine->Names(i);
            const QString mine = Mine->ValueFromIndex(i);
            const QString theirs = Theirs ? Theirs->Values(name) : QString();
            if (mine != theirs &&
                !(MineFirst ? alike(A, mine, B, theirs, name) : alike(A, theirs, B, mine, name)))
                return false;
        }
        return true;
    };
    // The second pass catches the names that only B has.
    return valuesAlike(a, b, true) && valuesAlike(b, a, false);
}

// The item's custom properties, or null when it has none (without making
// the list).
const TStrings *StoredProps(const TSchemaCollectionItem *Item)
{
    return Item->IsPropsStored() ? Item->GetProps() : nullptr;
}

bool CompareItemProps(TSchemaCollectionItem *A, TSchemaCollectionItem *B,
                      const QStringList &Skipped, const TCompareItem *Node)
{
    // An item without a counterpart is never the same, and neither are two nulls.
    if (!A || !B)
        return false;
    // Both sides are most often of one class: B reads by A's property too.
    const bool sameClass = A->metaObject() == B->metaObject();
    // The callback answers true for a property that counts as the same. The order of its tests
    // matters: skipped names drop out before their values are read, and the custom properties are
    // compared entry by entry because their order does not count.
    return ForEachStoredProp(A, [&](const TPropInfo &Info) {
        const QString &name = Info.Name;
        if (Skipped.contains(name, Qt::CaseInsensitive))
            return true;
        if (name == QLatin1String("Props"))
            return SameItemCustomProps(Node, A, B);
        const QString a = A->GetPropValue(name, &Info);
        // A's description of the property fits B only when the classes are equal; otherwise B's
        // own is looked up by name.
        const QString b = B->GetPropValue(name, sameClass ? &Info : GetPropInfo(B, name));
        // Most values are alike character for character, whatever they are.
        if (a == b)
            return true;
        // SQL texts are the same when the engine reads them alike.
        if (IsSQLTextProp(name))
            return SameSQLText(name, a, b) || SamePropText(Node, A, a, B, b, name);
        // SQL type names are the same in any case ("integer" is INTEGER).
        const Qt::CaseSensitivity sensitivity =
            name.compare(QLatin1String("SQLFieldType"), Qt::CaseInsensitive) == 0
                ? Qt::CaseInsensitive
                : Qt::CaseSensitive;
        // The caller's test comes last, after the rule for this kind of property has found a
        // difference.
        return a.compare(b, sensitivity) == 0 || SamePropText(Node, A, a, B, b, name);
    });
}

// False only when both items have a schema and the two schemas share one GUID; an item outside a
// schema is matched by name.
bool MatchItemsByName(const TSchemaCollectionItem *Source, const TSchemaCollectionItem *Dest)
{
    TDatabaseSchema *source = Source ? Source->GetSchema() : nullptr;
    TDatabaseSchema *dest = Dest ? Dest->GetSchema() : nullptr;
    return !source || !dest || source->GetSchemaGUID() != dest->GetSchemaGUID();
}

// Returns true when there are differences, the opposite sense of the Same routines above; children
// that the node had before count too. A pair with a null first collection is skipped, while a null
// second one is passed on to Compare.
bool CompareChildCollections(TCompareItem *Node, TCollectionPairs Pairs, bool MatchByName)
{
    for (const auto &[mine, theirs] : Pairs)
        if (mine)
            mine->Compare(theirs, *Node->GetItems(), MatchByName, Node);
    return Node->DropEmptyItems();
}
