#include "data/memory/storage/recordpool.h"

#include <gtest/gtest.h>

#include <vector>

// Every block carved is found again by its slot, and its slot by the block,
// through the doubling chunks and many chunks of the largest size; freed
// blocks serve the next allocations and keep their slots.
TEST(RecordPool, SlotsFindTheirBlocks)
{
    for (const int size : {8, 24, 100, 70000}) {
        TDovRecordPool pool(size);
        const int count = size > 1000 ? 40 : 40000;
        std::vector<char *> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(static_cast<char *>(pool.Alloc()));
        ASSERT_EQ(pool.SlotCount(), count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(pool.BlockAt(i), blocks[size_t(i)]) << size << " " << i;
            ASSERT_EQ(pool.SlotOf(blocks[size_t(i)]), i) << size << " " << i;
            // The blocks of a run follow each other.
            const qsizetype run = pool.RunAt(i);
            ASSERT_GE(run, 1);
            if (i + run <= count) {
                ASSERT_EQ(pool.BlockAt(i) + (run - 1) * pool.BlockSize(), pool.BlockAt(i + run - 1))
                    << size << " " << i;
            }
        }
        int other = 0;
        EXPECT_EQ(pool.SlotOf(&other), -1);
        pool.Free(blocks[5]);
        EXPECT_EQ(pool.Alloc(), blocks[5]);
        EXPECT_EQ(pool.SlotCount(), count);
        EXPECT_EQ(pool.LiveCount(), count);
    }
}
