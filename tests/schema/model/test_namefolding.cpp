// Names are the keys of a schema file: which two names a collection counts
// as the same must not change, whether the collection is scanned (a few
// items) or searched through its name index (many items).
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <gtest/gtest.h>

namespace {

struct TNameCase
{
    const char *Stored, *Looked;
    bool Same;
};

const TNameCase NameCases[] = {
    {"Orders", "ORDERS", true},
    {"FIELD_1", "field_1", true},
    {"FIELD_1", "FIELD_2", false},
    {"Order", "Orders", false},
    {"A@", "a`", false},
    {"\u00c4rger", "\u00e4RGER", true},
    {"Caf\u00e9", "CAF\u00c9", true},
    {"Caf\u00e9", "Cafe", false},
    {"Caf\u00e9", "Cafe\u0301", false},
    {"Stra\u00dfe", "STRASSE", false},
    {"Stra\u00dfe", "STRA\u1e9eE", true},
    {"\u0130L", "il", false},
    {"\u0130L", "IL", false},
    {"\u0131l", "IL", false},
    {"\u0131l", "il", false},
    {"\u0130L", "\u0130l", true},
    {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2", true},
    {"\u03bf\u03b4\u03bf\u03c3", "\u03bf\u03b4\u03bf\u03c2", true},
    {"\u212aEY", "key", true},
    {"TAS\u212a", "task", true},
    {"task", "TAS\u212a", true},
    {"TASK", "tas\u212a", true},
    {"TAS\u212a", "tass", false},
    {"x\U00010400", "X\U00010428", true},
};

class TCheckpoint : public TDatabaseSchema
{
public:
    bool IsVersionCheckpoint() const override { return true; }
};

// The number of other sequences in the schema, before the one named.
class NameFolding : public ::testing::TestWithParam<int>
{
protected:
    TSequence *AddSequences(TDatabaseSchema &Schema, const QString &Stored)
    {
        for (int i = 0; i < GetParam(); ++i)
            Schema.GetSequences()->Add()->SetName(QStringLiteral("OTHER_%1").arg(i));
        TSequence *stored = Schema.GetSequences()->Add();
        stored->SetName(Stored);
        return stored;
    }
};

TEST_P(NameFolding, FindsTheSameNamesAsBefore)
{
    for (const TNameCase &c : NameCases) {
        TDatabaseSchema schema;
        TSequence *stored = AddSequences(schema, QString::fromUtf8(c.Stored));
        const QString looked = QString::fromUtf8(c.Looked);
        TSequences *sequences = schema.GetSequences();
        EXPECT_EQ(sequences->Find(looked), c.Same ? stored : nullptr)
            << c.Stored << " / " << c.Looked;
        EXPECT_EQ(sequences->FindAll(looked).size(), c.Same ? 1 : 0) << c.Stored;
        EXPECT_EQ(sequences->HasOtherNamed(looked, nullptr), c.Same) << c.Stored;
        EXPECT_FALSE(sequences->HasOtherNamed(looked, stored)) << c.Stored;

        // A second object of the same name is refused.
        TSequence *second = sequences->Add();
        bool refused = false;
        try {
            second->SetName(looked);
        } catch (const EDatabaseError &) {
            refused = true;
        }
        EXPECT_EQ(refused, c.Same) << c.Stored << " / " << c.Looked;
    }
}

// Unnamed items (as an item is until it is named) are found by the empty
// name, and naming or removing one moves it in or out of what is found.
TEST_P(NameFolding, FindsUnnamedAndRenamedItemsAsBefore)
{
    TDatabaseSchema schema;
    TSequence *named = AddSequences(schema, QStringLiteral("NAMED"));
    TSequences *sequences = schema.GetSequences();
    auto *first = static_cast<TSequence *>(sequences->Add());
    auto *second = static_cast<TSequence *>(sequences->Add());
    const QString none;
    EXPECT_EQ(sequences->Find(none), first);
    EXPECT_EQ(sequences->FindAll(none), (QList<TSchemaCollectionItem *>{first, second}));
    EXPECT_TRUE(sequences->HasOtherNamed(none, first));
    EXPECT_EQ(sequences->IndexOf(none), GetParam() + 1);

    first->SetName(QStringLiteral("FIRST"));
    EXPECT_EQ(sequences->Find(none), second);
    EXPECT_FALSE(sequences->HasOtherNamed(none, second));
    EXPECT_EQ(sequences->Find(QStringLiteral("first")), first);

    named->SetName(QStringLiteral("RENAMED"));
    EXPECT_EQ(sequences->Find(QStringLiteral("NAMED")), nullptr);
    EXPECT_EQ(sequences->Find(QStringLiteral("renamed")), named);

    delete second;
    EXPECT_EQ(sequences->Find(none), nullptr);
    EXPECT_TRUE(sequences->FindAll(none).isEmpty());
    delete first;
    EXPECT_EQ(sequences->Find(QStringLiteral("FIRST")), nullptr);
    EXPECT_FALSE(sequences->HasOtherNamed(QStringLiteral("FIRST"), nullptr));
}

// An item that moves to another collection is found there by its name, and
// no longer where it was; put back (as an undone deletion is), it is found
// where it was again.
TEST_P(NameFolding, FindsItemsMovedBetweenCollections)
{
    TDatabaseSchema from, to;
    TSequence *moved = AddSequences(from, QStringLiteral("Moved"));
    AddSequences(to, QStringLiteral("Staying"));
    const QString looked = QStringLiteral("MOVED");
    const struct
    {
        TDatabaseSchema *Holder, *Other;
    } steps[] = {{&to, &from}, {&from, &to}};
    for (const auto &step : steps) {
        moved->SetCollection(step.Holder->GetSequences());
        EXPECT_EQ(step.Holder->GetSequences()->Find(looked), moved);
        EXPECT_TRUE(step.Holder->GetSequences()->HasOtherNamed(looked, nullptr));
        EXPECT_EQ(step.Holder->GetSequences()->FindAll(looked).size(), 1);
        EXPECT_EQ(step.Other->GetSequences()->Find(looked), nullptr);
        EXPECT_FALSE(step.Other->GetSequences()->HasOtherNamed(looked, nullptr));
    }
}

// Items of one name meet in a collection when they are moved into it (as a
// damaged file can hold them too): the first in collection order is found,
// and as they go or take other names the one that is left is found.
TEST_P(NameFolding, FindsItemsThatShareANameInTheirOrder)
{
    TDatabaseSchema schema, second, third;
    TSequences *sequences = schema.GetSequences();
    TSequence *first = AddSequences(schema, QStringLiteral("Shared"));
    TSequence *moved[] = {AddSequences(second, QStringLiteral("SHARED")),
                          AddSequences(third, QStringLiteral("shared"))};
    for (TSequence *sequence : moved)
        sequence->SetCollection(sequences);
    const QString looked = QStringLiteral("sHARED");
    EXPECT_EQ(sequences->Find(looked), first);
    EXPECT_EQ(sequences->FindAll(looked),
              (QList<TSchemaCollectionItem *>{first, moved[0], moved[1]}));
    EXPECT_TRUE(sequences->HasOtherNamed(looked, first));
    // A name that several items share is taken for an item yet to come.
    EXPECT_TRUE(sequences->HasOtherNamed(looked, nullptr));

    delete first;
    EXPECT_EQ(sequences->Find(looked), moved[0]);
    EXPECT_EQ(sequences->FindAll(looked), (QList<TSchemaCollectionItem *>{moved[0], moved[1]}));
    EXPECT_TRUE(sequences->HasOtherNamed(looked, moved[1]));

    moved[1]->SetName(QStringLiteral("Apart"));
    EXPECT_EQ(sequences->Find(looked), moved[0]);
    EXPECT_EQ(sequences->FindAll(looked).size(), 1);
    EXPECT_FALSE(sequences->HasOtherNamed(looked, moved[0]));
    EXPECT_EQ(sequences->Find(QStringLiteral("APART")), moved[1]);

    delete moved[0];
    EXPECT_EQ(sequences->Find(looked), nullptr);
    EXPECT_FALSE(sequences->HasOtherNamed(looked, nullptr));
}

// A version checkpoint takes any name, so items come to share one as they
// are renamed: each step leaves every item of the name found, in order.
TEST_P(NameFolding, FindsItemsRenamedIntoAndOutOfASharedName)
{
    TCheckpoint schema;
    TSequences *sequences = schema.GetSequences();
    TSequence *a = AddSequences(schema, QStringLiteral("A"));
    auto *b = static_cast<TSequence *>(sequences->Add());
    auto *c = static_cast<TSequence *>(sequences->Add());
    b->SetName(QStringLiteral("B"));
    c->SetName(QStringLiteral("C"));
    const QString looked = QStringLiteral("a");
    const auto expectHolders = [&](const QList<TSchemaCollectionItem *> &Holders) {
        EXPECT_EQ(sequences->FindAll(looked), Holders);
        EXPECT_EQ(sequences->Find(looked), Holders.value(0));
        EXPECT_EQ(sequences->HasOtherNamed(looked, nullptr), !Holders.isEmpty());
        for (TSchemaCollectionItem *holder : Holders)
            EXPECT_EQ(sequences->HasOtherNamed(looked, holder), Holders.size() > 1);
    };

    b->SetName(QStringLiteral("a"));
    expectHolders({a, b});
    c->SetName(QStringLiteral("A"));
    expectHolders({a, b, c});
    a->SetName(QStringLiteral("a"));
    expectHolders({a, b, c});
    // A collection that grows large enough indexes the name they share.
    for (int i = 0; i < 32; ++i)
        sequences->Add()->SetName(QStringLiteral("MORE_%1").arg(i));
    expectHolders({a, b, c});
    delete b;
    expectHolders({a, c});
    a->SetName(QStringLiteral("Z"));
    expectHolders({c});
    EXPECT_EQ(sequences->Find(QStringLiteral("z")), a);
    a->SetName(QStringLiteral("A"));
    expectHolders({a, c});
    delete a;
    expectHolders({c});
    delete c;
    expectHolders({});
}

// A few items are scanned; from 32 on the name index is used.
INSTANTIATE_TEST_SUITE_P(ScannedAndIndexed, NameFolding, ::testing::Values(0, 3, 40));

} // namespace
