/*
 * Holds distinct components in one of two forms. While FPlaces is empty, FItems has no gaps and is
 * searched directly; past SmallSize the hash gives each place, and removal leaves a null there.
 * Compact switches between the forms, and TrimRemoved keeps the last item non-null, which TakeLast
 * relies on.
 */
#include "rtl/objects/componentset.h"

#include <algorithm>

bool TComponentSet::Contains(TComponent *Component) const
{
    if (FPlaces.isEmpty())
        return std::find(FItems.begin(), FItems.end(), Component) != FItems.end();
    return FPlaces.contains(Component);
}

void TComponentSet::Add(TComponent *Component)
{
    if (!Component || Contains(Component))
        return;
    FItems.push_back(Component);
    ++FCount;
    if (!FPlaces.isEmpty())
        FPlaces.insert(Component, FItems.size() - 1);
    else if (FItems.size() > SmallSize)
        Compact();
}

void TComponentSet::Remove(TComponent *Component)
{
    if (FPlaces.isEmpty()) {
        const auto it = std::find(FItems.begin(), FItems.end(), Component);
        if (it != FItems.end()) {
            FItems.erase(it);
            --FCount;
        }
        return;
    }
    const auto place = FPlaces.constFind(Component);
    if (place == FPlaces.constEnd())
        return;
    // Erasing would shift the later items and make their stored places wrong. With 9 items,
    // removals from the front leave 9 places until the count is 4; then 9 > 8 packs the list and
    // drops the hash.
    FItems[*place] = nullptr;
    FPlaces.erase(place);
    --FCount;
    TrimRemoved();
    // Once the removed places outnumber the rest, the list is packed again.
    if (FItems.size() > 2 * size_t(FCount))
        Compact();
}

TComponent *TComponentSet::TakeLast()
{
    TComponent *last = FItems.back();
    FItems.pop_back();
    --FCount;
    if (!FPlaces.isEmpty()) {
        FPlaces.remove(last);
        TrimRemoved();
    }
    return last;
}

void TComponentSet::TrimRemoved()
{
    while (!FItems.empty() && !FItems.back())
        FItems.pop_back();
}

void TComponentSet::Compact()
{
    std::erase(FItems, nullptr);
    FPlaces.clear();
    if (FItems.size() <= SmallSize)
        return;
    FPlaces.reserve(qsizetype(FItems.size()));
    for (size_t i = 0; i < FItems.size(); ++i)
        FPlaces.insert(FItems[i], i);
}
