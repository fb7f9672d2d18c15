// The registry of live and destroyed schema items, by address. Editors keep
// references to items that may have been destroyed since; asking the registry
// never touches the memory behind them. Used inside the schema model only.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <shared_mutex>
#include <unordered_map>

// Two marks per 8-byte slot of the address space (every schema item starts
// on one): live, and destroyed with no item made there since. The marks are
// kept in bitmaps, one pair per 64 KB block of addresses, made when an item
// is first made in the block and kept for the life of the process. Marking
// is one atomic bit operation, so threads building schemas at once do not
// queue on a lock; only a block met for the first time is looked up under
// one.
class TLiveItems
{
public:
    static TLiveItems &Instance();

    void Insert(const void *Item);
    void Remove(const void *Item);
    bool Contains(const void *Item) const;
    // Destroyed at that address, and no item made there since.
    bool IsDead(const void *Item) const;
    // No longer counts as destroyed.
    void Forget(const void *Item);

private:
    static constexpr int SlotShift = 3;
    static constexpr int BlockShift = 16;
    static constexpr int WordCount = (1 << (BlockShift - SlotShift)) / 64;

    struct TBlock
    {
        std::atomic<quint64> Live[WordCount] = {};
        std::atomic<quint64> Dead[WordCount] = {};
    };
    // Where an address's marks are: its block, the word and the bit in it.
    struct TSlot
    {
        TBlock *Block = nullptr;
        int Word = 0;
        quint64 Bit = 0;
    };

    // The slot of the address; its block is null when no item was ever made
    // in the block (or the address cannot hold an item), unless Make.
    TSlot SlotOf(const void *Item, bool Make) const;
    TBlock *FindBlock(quintptr Key, bool Make) const;

    mutable std::shared_mutex FLock;
    mutable std::unordered_map<quintptr, std::unique_ptr<TBlock>> FBlocks;
};
