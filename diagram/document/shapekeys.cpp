/*
 * Looks up shapes by key through two maps that must change together: one from key to shapes, one
 * from shape to the key it was filed under. Nothing is filed before the first Find, which builds
 * both from the page's list; from then on joining, leaving and refiling shapes update them in
 * place.
 */
#include "diagram/document/shapekeys.h"

#include "diagram/document/diagramobject.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/schemaitem.h"

#include <algorithm>

void TShapeKeys::Added(TDiagramObject *Object)
{
    if (FValid)
        Insert(Object);
}

void TShapeKeys::Removed(TDiagramObject *Object)
{
    if (!FValid)
        return;
    const auto key = FKeys.constFind(Object);
    if (key == FKeys.constEnd())
        return;
    const auto shapes = FShapes.find(*key);
    std::erase(*shapes, Object);
    // Dropping the emptied list keeps keys that no shape has any more from piling up.
    if (shapes->empty())
        FShapes.erase(shapes);
    FKeys.erase(key);
}

void TShapeKeys::Refile(TDiagramObject *Object)
{
    // Only shapes on the page are filed: a copy kept for undo knows the page
    // without being on it.
    if (!FValid || !FKeys.contains(Object))
        return;
    // Removal needs the old key, which Insert overwrites, so it has to come first.
    Removed(Object);
    Insert(Object);
}

// The reference is good only until the index next changes; callers that add or remove shapes
// meanwhile need a copy.
const std::vector<TDiagramObject *> &TShapeKeys::Find(const QString &Key)
{
    if (!FValid || FNameChanges != TSchemaCollectionItem::NameChanges())
        Rebuild();
    static const std::vector<TDiagramObject *> none;
    const auto shapes = FShapes.constFind(UpperCase(Key));
    return shapes == FShapes.constEnd() ? none : *shapes;
}

void TShapeKeys::Rebuild()
{
    FShapes.clear();
    FKeys.clear();
    FNameChanges = TSchemaCollectionItem::NameChanges();
    for (TDiagramObject *object : FObjects)
        Insert(object);
    FValid = true;
}

void TShapeKeys::Insert(TDiagramObject *Object)
{
    if (!Object->HasPageKey())
        return;
    const QString upper = UpperCase(Object->GetPageKey());
    FShapes[upper].push_back(Object);
    FKeys.insert(Object, upper);
}
