/*
 * Maps numbers to live query nodes through one hash that is created on first use and holds
 * pointers without owning them.
 */
#include "data/query/queryobjects.h"

#include <QHash>
#include <QObject>

namespace {

struct TQueryObjectRegistry
{
    QHash<int, QObject *> Objects;
    int LastId = 0;
};

TQueryObjectRegistry &Registry()
{
    static TQueryObjectRegistry registry;
    return registry;
}

} // namespace

int RegisterQueryObject(QObject *Object)
{
    TQueryObjectRegistry &registry = Registry();
    // Counting up before use makes 1 the first number, so 0 names no node.
    const int id = ++registry.LastId;
    registry.Objects.insert(id, Object);
    return id;
}

void UnregisterQueryObject(int Id)
{
    Registry().Objects.remove(Id);
}

QObject *FindQueryObject(int Id)
{
    return Registry().Objects.value(Id);
}
