/*
 * Keeps one program-wide list of category names, which callers reach through CategoryList and
 * which lives until the program ends. Adding starts with a search, so a name that matches an
 * existing one in any case yields the existing category. ResetCategories feeds the list with the
 * built-in names and then with those found on a schema's top-level objects.
 */
#include "app/common/categories.h"

#include "app/common/objectkinds.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/core/schemakinds.h"

#include <algorithm>

TCategory *TCategoryList::FindCategory(const QString &Name) const
{
    const QString name = Name.trimmed();
    if (name.isEmpty())
        return nullptr;
    for (const auto &category : FItems)
        if (SameText(category->Name(), name))
            return category.get();
    return nullptr;
}

TCategory *TCategoryList::AddCategory(const QString &Name)
{
    if (TCategory *existing = FindCategory(Name))
        return existing;
    FItems.push_back(std::make_unique<TCategory>(Name, nullptr));
    // Taken before the sort, which moves the owning pointers: afterwards the last element may be
    // another category, while the object itself stays where it is.
    TCategory *added = FItems.back().get();
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto &A, const auto &B) {
        return CompareText(A->Name(), B->Name()) < 0;
    });
    return added;
}

void TCategoryList::GetNames(TStrings *Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    for (const auto &category : FItems)
        Strings->AddObject(category->Name(), category.get());
    Strings->EndUpdate();
}

TCategoryList *CategoryList()
{
    static TCategoryList list;
    return &list;
}

void ResetCategories(TDatabaseSchema *Schema)
{
    TCategoryList *list = CategoryList();
    if (!Schema)
        list->Clear();
    for (const QString &name :
         {SCategoryDocuments, SCategoryJournals, SCategoryReferences, SCategorySettings})
        list->AddCategory(name);
    if (!Schema)
        return;
    for (const TSchemaObjectKind &kind : SchemaObjectKinds()) {
        if (!IsTopLevelClass(kind.ItemClass))
            continue;
        TSchemaItemsCollection *collection = kind.Collection(Schema);
        for (int i = 0; i < collection->Count(); ++i) {
            const QString category = collection->GetItem(i)->GetCategory();
            // A blank category must not reach AddCategory: FindCategory returns null for it, so
            // each call would add another nameless entry.
            if (!category.trimmed().isEmpty())
                list->AddCategory(category);
        }
    }
}
