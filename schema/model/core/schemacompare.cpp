// Comparison of schema objects, of their collections and of whole schemas
// into comparison nodes.
#include "rtl/objects/stringlist.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/core/schemaroutines.h"

#include <QHash>

#include <memory>
#include <optional>
#include <utility>

bool TSchemaCollectionItem::Compare(TCompareItem *Node)
{
    return CompareWithout(Node, {});
}

bool TSchemaCollectionItem::CompareWithout(TCompareItem *Node, const QStringList &Skipped)
{
    auto *source = qobject_cast<TSchemaCollectionItem *>(Node->Source());
    auto *dest = qobject_cast<TSchemaCollectionItem *>(Node->Dest());
    // Comparing makes no custom property lists on either side; they are
    // left to the caller that skips "Props".
    bool equal = CompareItemProps(source, dest, Skipped, Node) &&
                 (Skipped.contains(QStringLiteral("Props"), Qt::CaseInsensitive) ||
                  SameItemCustomProps(Node, source, dest));
    if (equal)
        equal = source->GetCategory().compare(dest->GetCategory(), Qt::CaseInsensitive) == 0 ||
                PassedOverAgainstDatabase(source, dest, QStringLiteral("Category"));
    Node->SetEqual(equal);
    return equal;
}

namespace {

// The items of a collection by kind and name, or by kind and ItemID, as
// FindMatchingItem matches them (the first of equal keys wins), so that
// matching two large collections takes linear time. Each item's key is made
// once and kept in the item's place. A small collection (a table's fields or
// indexes) is searched in its list of keys, which costs less to make than a
// hash.
class TMatchIndex
{
public:
    TMatchIndex(const TSchemaItemsCollection *Collection, bool MatchByName)
        : FCollection(Collection), FHashed(Collection->Count() > SmallCollection)
    {
        FKeys.reserve(Collection->Count());
        if (FHashed)
            FPlaces.reserve(Collection->Count());
        for (int i = 0; i < Collection->Count(); ++i) {
            FKeys.append(TSchemaItemsCollection::MatchKey(Collection->GetItem(i), MatchByName));
            if (FHashed && !FPlaces.contains(FKeys.back()))
                FPlaces.insert(FKeys.back(), i);
        }
    }
    // The key of the item at Index.
    const QString &Key(int Index) const { return FKeys.at(Index); }
    TSchemaCollectionItem *Find(const QString &Key) const
    {
        const int place = FHashed ? FPlaces.value(Key, -1) : int(FKeys.indexOf(Key));
        return place < 0 ? nullptr : FCollection->GetItem(place);
    }

private:
    static constexpr int SmallCollection = 16;
    const TSchemaItemsCollection *FCollection;
    bool FHashed;
    QList<QString> FKeys;
    QHash<QString, int> FPlaces;
};

} // namespace

void TSchemaItemsCollection::Compare(TSchemaItemsCollection *Other, QList<TCompareItem *> &List,
                                     bool MatchByName, TCompareItem *Parent)
{
    std::optional<TMatchIndex> own, others;
    if (Other) {
        own.emplace(this, MatchByName);
        others.emplace(Other, MatchByName);
    } else {
        // Against nothing, every item is made or dropped: each gets a node.
        List.reserve(List.size() + Count());
    }
    for (int i = 0; i < Count(); ++i) {
        TSchemaCollectionItem *item = GetItem(i);
        TSchemaCollectionItem *match = others ? others->Find(own->Key(i)) : nullptr;
        if (!CompareFilterAccepts(Parent, item, match))
            continue;
        auto node = std::make_unique<TCompareSchemaItem>(item, match, Parent);
        if (!node->IsUnchanged())
            List.append(node.release());
    }
    if (!Other)
        return;
    for (int i = 0; i < Other->Count(); ++i) {
        TSchemaCollectionItem *item = Other->GetItem(i);
        if (!own->Find(others->Key(i)) && CompareFilterAccepts(Parent, item, nullptr))
            List.append(new TCompareSchemaItem(nullptr, item, Parent));
    }
}

void TDatabaseSchema::Compare(TDatabaseSchema *Other, QList<TCompareItem *> &List,
                              TCompareItem *Parent)
{
    const bool byName = Other && Other->GetSchemaGUID() != GetSchemaGUID();
    for (const TSchemaObjectKind *kind : ComparedSchemaKinds())
        kind->Collection(this)->Compare(Other ? kind->Collection(Other) : nullptr, List, byName,
                                        Parent);
}
