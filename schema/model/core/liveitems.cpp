#include "schema/model/core/liveitems.h"

#include <mutex>

TLiveItems &TLiveItems::Instance()
{
    // Never destroyed: items of static schemas may go after it would.
    static TLiveItems *live = new TLiveItems;
    return *live;
}

TLiveItems::TBlock *TLiveItems::FindBlock(quintptr Key, bool Make) const
{
    // Items made one after the other mostly share a block, and collections
    // (made elsewhere) another: each thread keeps the last two blocks it
    // used (blocks are never freed), in one thread-local record, as each
    // costs a look-up of the thread's storage.
    struct TKept
    {
        const TLiveItems *Owner = nullptr;
        quintptr Key = 0;
        TBlock *Block = nullptr;
    };
    thread_local TKept kept[2];
    for (const TKept &entry : kept)
        if (entry.Owner == this && entry.Key == Key)
            return entry.Block;
    TBlock *block = nullptr;
    {
        const std::shared_lock lock(FLock);
        const auto it = FBlocks.find(Key);
        if (it != FBlocks.end())
            block = it->second.get();
    }
    if (!block && Make) {
        const std::unique_lock lock(FLock);
        std::unique_ptr<TBlock> &slot = FBlocks[Key];
        if (!slot)
            slot = std::make_unique<TBlock>();
        block = slot.get();
    }
    if (block) {
        kept[1] = kept[0];
        kept[0] = {this, Key, block};
    }
    return block;
}

TLiveItems::TSlot TLiveItems::SlotOf(const void *Item, bool Make) const
{
    const auto address = reinterpret_cast<quintptr>(Item);
    TSlot slot;
    // A schema item is aligned as its pointers are: no item starts elsewhere.
    if (!Item || address % alignof(void *) != 0)
        return slot;
    slot.Block = FindBlock(address >> BlockShift, Make);
    const quintptr index = (address & ((quintptr(1) << BlockShift) - 1)) >> SlotShift;
    slot.Word = int(index / 64);
    slot.Bit = quint64(1) << (index % 64);
    return slot;
}

void TLiveItems::Insert(const void *Item)
{
    const TSlot slot = SlotOf(Item, true);
    slot.Block->Live[slot.Word].fetch_or(slot.Bit, std::memory_order_relaxed);
    slot.Block->Dead[slot.Word].fetch_and(~slot.Bit, std::memory_order_relaxed);
}

void TLiveItems::Remove(const void *Item)
{
    const TSlot slot = SlotOf(Item, false);
    if (!slot.Block)
        return;
    slot.Block->Live[slot.Word].fetch_and(~slot.Bit, std::memory_order_relaxed);
    slot.Block->Dead[slot.Word].fetch_or(slot.Bit, std::memory_order_relaxed);
}

bool TLiveItems::Contains(const void *Item) const
{
    const TSlot slot = SlotOf(Item, false);
    return slot.Block &&
           (slot.Block->Live[slot.Word].load(std::memory_order_relaxed) & slot.Bit) != 0;
}

bool TLiveItems::IsDead(const void *Item) const
{
    const TSlot slot = SlotOf(Item, false);
    return slot.Block &&
           (slot.Block->Dead[slot.Word].load(std::memory_order_relaxed) & slot.Bit) != 0;
}

void TLiveItems::Forget(const void *Item)
{
    const TSlot slot = SlotOf(Item, false);
    if (slot.Block)
        slot.Block->Dead[slot.Word].fetch_and(~slot.Bit, std::memory_order_relaxed);
}
