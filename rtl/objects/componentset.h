// TComponentSet: distinct components in the order they were added, for the
// free notification lists. A few are searched in a plain list; past that a
// hash finds each one, so that a component many others watch (a diagram page
// and its shapes) adds and drops watchers in constant time.
#pragma once

#include "rtl/export.h"

#include <QHash>
#include <vector>

class TComponent;

class ORVANE_RTL_EXPORT TComponentSet
{
public:
    bool IsEmpty() const { return FCount == 0; }
    qsizetype Count() const { return FCount; }
    bool Contains(TComponent *Component) const;
    // Adds the component at the end unless it is there already.
    void Add(TComponent *Component);
    void Remove(TComponent *Component);
    // Removes and returns the last one added; the set must not be empty.
    TComponent *TakeLast();

private:
    // Up to this many are found by searching the list.
    static constexpr size_t SmallSize = 8;

    void TrimRemoved();
    void Compact();

    // Added order; removed places hold null while the hash is in use.
    std::vector<TComponent *> FItems;
    // Each component's place in FItems, once there are more than SmallSize.
    QHash<TComponent *, size_t> FPlaces;
    qsizetype FCount = 0;
};
