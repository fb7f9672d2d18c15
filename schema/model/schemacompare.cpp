// Comparison of schema objects, of their collections and of whole schemas
// into comparison nodes.
#include "rtl/stringlist.h"
#include "schema/model/compareitem.h"
#include "schema/model/schemakinds.h"
#include "schema/model/schemaobjects.h"

#include <memory>

bool TSchemaCollectionItem::Compare(TCompareItem *Node)
{
    auto *source = qobject_cast<TSchemaCollectionItem *>(Node->Source());
    auto *dest = qobject_cast<TSchemaCollectionItem *>(Node->Dest());
    bool equal = CompareItemProps(source, dest) && source->GetProps()->Equals(dest->GetProps());
    // Categories that differ only in case, such as Sales and SALES, count as equal.
    if (equal)
        equal = source->GetCategory().compare(dest->GetCategory(), Qt::CaseInsensitive) == 0;
    Node->SetEqual(equal);
    return equal;
}

// Works in two passes. The first pairs each item here with its match in Other, or with null; the
// second adds only those items of Other that have no match here, so no pair is listed twice. With
// A and B here and B and C in Other, the filter permitting, the list gets A with null, B with B if
// changed, and null with C.
void TSchemaItemsCollection::Compare(TSchemaItemsCollection *Other, QList<TCompareItem *> &List,
                                     bool MatchByName, TCompareItem *Parent)
{
    for (int i = 0; i < Count(); ++i) {
        TSchemaCollectionItem *item = GetItem(i);
        TSchemaCollectionItem *match = Other ? Other->FindMatchingItem(item, MatchByName) : nullptr;
        if (!CompareFilterAccepts(Parent, item, match))
            continue;
        // An unchanged pair's node is destroyed at the end of the iteration; others are released
        // into List.
        auto node = std::make_unique<TCompareSchemaItem>(item, match, Parent);
        if (!node->IsUnchanged())
            List.append(node.release());
    }
    if (!Other)
        return;
    for (int i = 0; i < Other->Count(); ++i) {
        TSchemaCollectionItem *item = Other->GetItem(i);
        if (!FindMatchingItem(item, MatchByName) && CompareFilterAccepts(Parent, item, nullptr))
            List.append(new TCompareSchemaItem(nullptr, item, Parent));
    }
}

void TDatabaseSchema::Compare(TDatabaseSchema *Other, QList<TCompareItem *> &List,
                              TCompareItem *Parent)
{
    // Names decide the matching only between schemas with different GUIDs. Without Other every
    // item is listed unmatched.
    const bool byName = Other && Other->GetSchemaGUID() != GetSchemaGUID();
    for (const TSchemaObjectKind *kind : ComparedSchemaKinds())
        kind->Collection(this)->Compare(Other ? kind->Collection(Other) : nullptr, List, byName,
                                        Parent);
}
