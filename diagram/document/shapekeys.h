// TShapeKeys: the shapes of a page by their page keys (a table view's table
// name), so that finding the shape of a name, or checking that no other shape
// has it, does not look at every shape of the page. A shape tells the page
// when its key may have changed and is filed again; names of schema objects,
// which keys follow, change without the page seeing it, so a look-up after
// any schema object was named again builds the index anew.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class TDiagramObject;

class TShapeKeys
{
public:
    explicit TShapeKeys(const QList<TDiagramObject *> &Objects) : FObjects(Objects) {}

    // A shape joined or left the page.
    void Added(TDiagramObject *Object);
    void Removed(TDiagramObject *Object);
    // The shape's key may have changed: it is filed under its key now.
    void Refile(TDiagramObject *Object);
    // The shapes whose key is Key, ASCII letters' case ignored, in no set order.
    const std::vector<TDiagramObject *> &Find(const QString &Key);

private:
    void Rebuild();
    void Insert(TDiagramObject *Object);

    const QList<TDiagramObject *> &FObjects;
    bool FValid = false;
    // The schema's name count the index was built at.
    quint64 FNameChanges = 0;
    // By key, upper-cased as the names are compared.
    QHash<QString, std::vector<TDiagramObject *>> FShapes;
    // Each indexed shape's key as it was filed under, for when it leaves: a
    // shape being destroyed can no longer tell its key.
    QHash<TDiagramObject *, QString> FKeys;
};
