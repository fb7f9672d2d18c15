// The memory of schema items and the registry of live and destroyed ones,
// over many items of different sizes, memory taken again after a delete,
// and schemas built on several threads at once.
#include "rtl/objects/heapreserve.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/destroyeditems.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/mappingflags.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A table with fields and an index: items of three sizes.
TTableDefinition *AddTable(TDatabaseSchema &Schema, int Number, int Fields)
{
    TTableDefinition *table = Schema.GetTableDefs()->Add();
    table->SetName(QStringLiteral("T%1").arg(Number));
    for (int i = 0; i < Fields; ++i)
        table->GetFieldDefs()->Add()->SetName(QStringLiteral("F%1").arg(i));
    table->GetIndexDefs()->Add()->SetName(QStringLiteral("IX_T%1").arg(Number));
    return table;
}

// Every item of the table, the table first.
std::vector<const void *> ItemsOf(TTableDefinition *Table)
{
    std::vector<const void *> items{Table};
    for (int i = 0; i < Table->GetFieldDefs()->Count(); ++i)
        items.push_back(Table->GetFieldDefs()->GetItem(i));
    for (int i = 0; i < Table->GetIndexDefs()->Count(); ++i)
        items.push_back(Table->GetIndexDefs()->GetItem(i));
    return items;
}

} // namespace

TEST(ItemMemory, ItemsAreLiveUntilDestroyedThenMarked)
{
    TDatabaseSchema schema;
    std::vector<const void *> kept;
    std::vector<const void *> dropped;
    for (int t = 0; t < 200; ++t) {
        TTableDefinition *table = AddTable(schema, t, 12);
        const std::vector<const void *> items = ItemsOf(table);
        (t % 2 == 0 ? kept : dropped)
            .insert((t % 2 == 0 ? kept : dropped).end(), items.begin(), items.end());
    }
    // Every other table goes, with its fields and index.
    for (int t = 199; t >= 0; t -= 2)
        delete schema.GetTableDefs()->GetItem(t);
    for (const void *item : kept) {
        EXPECT_TRUE(IsValidSchemaItem(item));
        EXPECT_FALSE(IsDestroyedSchemaItem(item));
    }
    for (const void *item : dropped) {
        EXPECT_FALSE(IsValidSchemaItem(item));
        EXPECT_TRUE(IsDestroyedSchemaItem(item));
    }
    // An address next to an item's start is no item.
    EXPECT_FALSE(IsValidSchemaItem(static_cast<const char *>(kept.front()) + 8));
    EXPECT_FALSE(IsValidSchemaItem(static_cast<const char *>(kept.front()) + 1));
}

TEST(ItemMemory, MemoryTakenAgainHoldsALiveItem)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, 0, 50);
    const std::vector<const void *> first = ItemsOf(table);
    delete table;

    // New items of the same sizes take the freed memory back (in some
    // order): each is live and no longer counts as destroyed; the freed
    // addresses no new item took are still marked.
    TTableDefinition *again = AddTable(schema, 1, 50);
    const std::vector<const void *> second = ItemsOf(again);
    const QSet<const void *> secondAddresses(second.begin(), second.end());
    for (const void *item : second) {
        EXPECT_TRUE(IsValidSchemaItem(item));
        EXPECT_FALSE(IsDestroyedSchemaItem(item));
    }
    for (const void *item : first) {
        EXPECT_EQ(IsValidSchemaItem(item), secondAddresses.contains(item));
        EXPECT_NE(IsDestroyedSchemaItem(item), secondAddresses.contains(item));
    }
    // The items work as before: names, lookups and the collection.
    EXPECT_EQ(again->GetFieldDefs()->Find(QStringLiteral("f49"))->Index(), 49);
    EXPECT_EQ(schema.GetTableDefs()->Find(QStringLiteral("t1")), again);
}

TEST(ItemMemory, SchemasBuiltOnSeveralThreadsAtOnce)
{
    constexpr int Threads = 4;
    std::vector<std::vector<const void *>> live(Threads);
    std::vector<std::vector<const void *>> gone(Threads);
    std::vector<std::thread> threads;
    for (int n = 0; n < Threads; ++n)
        threads.emplace_back([n, &live, &gone] {
            TDatabaseSchema schema;
            for (int t = 0; t < 100; ++t) {
                const std::vector<const void *> items = ItemsOf(AddTable(schema, t, 8));
                live[n].insert(live[n].end(), items.begin(), items.end());
            }
            for (const void *item : live[n])
                if (!IsValidSchemaItem(item))
                    gone[n].push_back(item);
            // What the schema's end destroys is marked from then on.
            schema.GetTableDefs()->Clear();
        });
    for (std::thread &thread : threads)
        thread.join();
    for (int n = 0; n < Threads; ++n) {
        EXPECT_TRUE(gone[n].empty());
        // Every schema is gone: none of its items is live.
        for (const void *item : live[n])
            EXPECT_FALSE(IsValidSchemaItem(item));
    }
}

TEST(ItemMemory, ItemsOutsideThePoolAreKnownToo)
{
    // An item made in place (here inside an optional) takes no memory from
    // the pool.
    std::optional<TSequence> local;
    local.emplace();
    const void *address = &*local;
    EXPECT_TRUE(IsValidSchemaItem(address));
    EXPECT_FALSE(IsDestroyedSchemaItem(address));
    local.reset();
    EXPECT_FALSE(IsValidSchemaItem(address));
    EXPECT_TRUE(IsDestroyedSchemaItem(address));
    ForgetDestroyedSchemaItem(address);
    EXPECT_FALSE(IsDestroyedSchemaItem(address));
    // The same place holds a live item again.
    local.emplace();
    EXPECT_TRUE(IsValidSchemaItem(address));
    EXPECT_FALSE(IsDestroyedSchemaItem(address));
}

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(ItemMemory, SchemaLargerThanTheHeapReserveGoesOnInHugePages)
{
    using TBlock = std::unique_ptr<char, decltype(&std::free)>;
    constexpr std::size_t BlockSize = std::size_t(16) << 20;
    ReserveHeapInHugePages();
    // Large blocks use up the reserve (touching only their first pages).
    std::vector<TBlock> filler;
    for (int i = 0; i < 16; ++i)
        filler.emplace_back(static_cast<char *>(std::malloc(BlockSize)), &std::free);
    // The items of a growing schema, with their private data on the heap.
    TDatabaseSchema schema;
    for (int t = 0; t < 400; ++t)
        AddTable(schema, t, 40);
    const TBlock next(static_cast<char *>(std::malloc(BlockSize)), &std::free);
    ASSERT_TRUE(next);
    const QList<QByteArray> flags = MappingFlags(quintptr(next.get()) + BlockSize / 2).split(' ');
    EXPECT_TRUE(flags.contains("hg")) << flags.join(' ').constData();
}
#endif
