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
// matching two large collections takes linear time. A small collection (a
// table's fields or indexes) is searched in a list, which costs less to make
// than a hash.
class TMatchIndex
{
public:
    TMatchIndex(const TSchemaItemsCollection *Collection, bool MatchByName)
        : FByName(MatchByName), FHashed(Collection->Count() > SmallCollection)
    {
        if (FHashed)
            FItems.reserve(Collection->Count());
        else
            FList.reserve(Collection->Count());
        for (int i = 0; i < Collection->Count(); ++i) {
            TSchemaCollectionItem *item = Collection->GetItem(i);
            QString key = TSchemaItemsCollection::MatchKey(item, MatchByName);
            if (!FHashed)
                FList.append({std::move(key), item});
            else if (!FItems.contains(key))
                FItems.insert(key, item);
        }
    }
    TSchemaCollectionItem *Find(TSchemaCollectionItem *Other) const
    {
        const QString key = TSchemaItemsCollection::MatchKey(Other, FByName);
        if (FHashed)
            return FItems.value(key);
        for (const auto &[itemKey, item] : FList)
            if (itemKey == key)
                return item;
        return nullptr;
    }

private:
    static constexpr int SmallCollection = 16;
    bool FByName;
    bool FHashed;
    QHash<QString, TSchemaCollectionItem *> FItems;
    QList<std::pair<QString, TSchemaCollectionItem *>> FList;
};

} // namespace

void TSchemaItemsCollection::Compare(TSchemaItemsCollection *Other, QList<TCompareItem *> &List,
                                     bool MatchByName, TCompareItem *Parent)
{
    const std::optional<TMatchIndex> others =
        Other ? std::optional<TMatchIndex>(std::in_place, Other, MatchByName) : std::nullopt;
    // Against nothing, every item is made or dropped: each gets a node.
    if (!Other)
        List.reserve(List.size() + Count());
    for (int i = 0; i < Count(); ++i) {
        TSchemaCollectionItem *item = GetItem(i);
        TSchemaCollectionItem *match = others ? others->Find(item) : nullptr;
        if (!CompareFilterAccepts(Parent, item, match))
            continue;
        auto node = std::make_unique<TCompareSchemaItem>(item, match, Parent);
        if (!node->IsUnchanged())
            List.append(node.release());
    }
    if (!Other)
        return;
    const TMatchIndex own(this, MatchByName);
    for (int i = 0; i < Other->Count(); ++i) {
        TSchemaCollectionItem *item = Other->GetItem(i);
        if (!own.Find(item) && CompareFilterAccepts(Parent, item, nullptr))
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
