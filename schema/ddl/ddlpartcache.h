// What a DDL parser run works out about the parts of its templates, kept by
// the parts' addresses (templates do not change during a run).
#pragma once

#include <QtGlobal>

#include <deque>
#include <utility>
#include <vector>

// The addresses are looked up by open addressing. A value stays where it is
// while others are added: matching holds on to candidate lists while it
// goes deeper.
template <class Key, class Value> class TDDLPartCache
{
public:
    // The value kept for the part, or null.
    const Value *Find(const Key *Part) const
    {
        if (FSlots.empty())
            return nullptr;
        for (size_t i = SlotOf(Part);; i = (i + 1) & FMask) {
            const TSlot &slot = FSlots[i];
            if (slot.Part == Part)
                return slot.Kept;
            if (!slot.Part)
                return nullptr;
        }
    }
    // Keeps the value for the part, unless one is kept already; the value
    // kept.
    Q_NEVER_INLINE const Value &Insert(const Key *Part, Value &&Made)
    {
        if (const Value *kept = Find(Part))
            return *kept;
        if ((FValues.size() + 1) * 2 > FSlots.size())
            Grow();
        FValues.push_back(std::move(Made));
        Place(Part, &FValues.back());
        return FValues.back();
    }

private:
    struct TSlot
    {
        const Key *Part = nullptr;
        const Value *Kept = nullptr;
    };

    size_t SlotOf(const Key *Part) const
    {
        return size_t((quint64(quintptr(Part)) * 0x9E3779B97F4A7C15ull) >> 32) & FMask;
    }
    void Place(const Key *Part, const Value *Kept)
    {
        size_t i = SlotOf(Part);
        while (FSlots[i].Part)
            i = (i + 1) & FMask;
        FSlots[i] = {Part, Kept};
    }
    void Grow()
    {
        std::vector<TSlot> old = std::move(FSlots);
        FSlots.assign(old.empty() ? 64 : old.size() * 2, TSlot());
        FMask = FSlots.size() - 1;
        for (const TSlot &slot : old)
            if (slot.Part)
                Place(slot.Part, slot.Kept);
    }

    std::vector<TSlot> FSlots;
    size_t FMask = 0;
    std::deque<Value> FValues;
};
