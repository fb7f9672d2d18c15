/*
 * Checks the rules for single schema items and their collections: names and their uniqueness,
 * access to properties by name, IDs, assignment, sorting and merging. Each test builds a small
 * schema in memory, adds items through its collections and reads the effect back through getters
 * or searches. Name and ID rules reach beyond one item, so the tests rename, renumber and delete
 * items between searches to see that later answers follow the present state. IDs are handed out on
 * demand from a counter in the schema, which is why the order of calls matters where exact numbers
 * are expected.
 */
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/destroyeditems.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/errors.h"

#include <gtest/gtest.h>

namespace {

// A schema whose object names are not checked, as a version checkpoint's.
class TCheckpointLike : public TDatabaseSchema
{
public:
    // With true here, setting a name skips the checks for blank and duplicate names.
    bool IsVersionCheckpoint() const override { return true; }
};

} // namespace

// White space at both ends is cut off before the checks, so a name made of blanks counts as empty.
// Duplicates are found regardless of case, and a refused name leaves the old one in place.
TEST(SchemaItem, NamesAreTrimmedAndChecked)
{
    TDatabaseSchema schema;
    TSequence *a = schema.GetSequences()->Add();
    a->SetName(QStringLiteral("  \tGEN_A \n"));
    EXPECT_EQ(a->GetName(), QStringLiteral("GEN_A"));

    TSequence *b = schema.GetSequences()->Add();
    b->SetName(QStringLiteral("GEN_B"));
    // ErrorOf runs the lambda and returns the message of the exception it raised. The message
    // repeats the name as it was given, not as the other item spells it.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { b->SetName(QStringLiteral("gen_a")); }),
              QStringLiteral("Duplicate name for Sequence object: gen_a"));
    EXPECT_EQ(b->GetName(), QStringLiteral("GEN_B"));
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { b->SetName(QStringLiteral("   ")); }),
              QStringLiteral("Name of a Sequence must not be empty"));
    EXPECT_EQ(b->GetName(), QStringLiteral("GEN_B"));

    // The same name in another collection is fine.
    TDomain *d = schema.GetDomains()->Add();
    d->SetName(QStringLiteral("GEN_A"));
    EXPECT_EQ(d->GetName(), QStringLiteral("GEN_A"));
}

// A table name must differ from the names of views and stored procedures, again regardless of
// case, although each kind has its own collection.
TEST(SchemaItem, TablesViewsAndProceduresShareOneNameSpace)
{
    TDatabaseSchema schema;
    TViewDefinition *view = schema.GetViewDefs()->Add();
    view->SetName(QStringLiteral("Customers"));
    TStoredProcDefinition *proc = schema.GetStoredProcs()->Add();
    proc->SetName(QStringLiteral("GetOrders"));
    TTableDefinition *table = schema.GetTableDefs()->Add();
    table->SetName(QStringLiteral("Orders"));

    EXPECT_FALSE(
        ErrorOf<EDatabaseError>([&] { table->SetName(QStringLiteral("CUSTOMERS")); }).isEmpty());
    EXPECT_FALSE(
        ErrorOf<EDatabaseError>([&] { table->SetName(QStringLiteral("getorders")); }).isEmpty());
    EXPECT_EQ(table->GetName(), QStringLiteral("Orders"));

    // Modules are not compared with other modules.
    TModuleDefinition *m1 = schema.GetModules()->Add();
    m1->SetName(QStringLiteral("Mod"));
    TModuleDefinition *m2 = schema.GetModules()->Add();
    m2->SetName(QStringLiteral("Mod"));
    EXPECT_EQ(m2->GetName(), QStringLiteral("Mod"));
    // The module may share its name with another module but not with the table "Orders".
    EXPECT_FALSE(ErrorOf<EDatabaseError>([&] { m2->SetName(QStringLiteral("orders")); }).isEmpty());
}

// The item gets a real name first, so that the empty one has something to replace.
TEST(SchemaItem, CheckpointNamesAreNotChecked)
{
    TCheckpointLike schema;
    TSequence *s = schema.GetSequences()->Add();
    s->SetName(QStringLiteral("X"));
    s->SetName(QString());
    EXPECT_TRUE(s->GetName().isEmpty());
}

// One pair of methods reaches built-in properties and free entries alike: a name that is no
// built-in property is looked up in the Props list. Values travel as text, so numbers and booleans
// are converted.
TEST(SchemaItem, PropertyAccessByName)
{
    TDatabaseSchema schema;
    TSequence *s = schema.GetSequences()->Add();
    // Setting the name this way drops the owner prefix and the brackets: dbo.[My Sequence] becomes
    // My Sequence.
    s->SetPropValue(QStringLiteral("Name"), QStringLiteral("dbo.[My Sequence]"));
    EXPECT_EQ(s->GetName(), QStringLiteral("My Sequence"));

    s->GetProps()->Add(QStringLiteral("a=1"));
    s->GetProps()->Add(QStringLiteral("b=2"));
    // "Props" returns the whole list as text, while "b" finds the entry b=2 inside it. A name
    // found nowhere gives an empty text, not an error.
    EXPECT_EQ(s->GetPropValue(QStringLiteral("Props")), s->GetProps()->Text());
    EXPECT_EQ(s->GetPropValue(QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_TRUE(s->GetPropValue(QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(s->GetPropValue(QStringLiteral("FullName")), QStringLiteral("My Sequence"));
    EXPECT_EQ(s->GetPropValue(QStringLiteral("ItemID")), QString::number(s->GetItemID()));
    EXPECT_EQ(s->GetPropValue(QStringLiteral("ProduceSQL")), QStringLiteral("True"));

    // An empty text does not switch the setting off; it takes the word "False" to do that.
    s->SetPropValue(QStringLiteral("ProduceSQL"), QString());
    EXPECT_TRUE(s->GetProduceSQL());
    s->SetPropValue(QStringLiteral("ProduceSQL"), QStringLiteral("False"));
    EXPECT_FALSE(s->GetProduceSQL());
    // An unknown name creates an entry in Props, and an empty value removes that entry again
    // instead of keeping it blank.
    s->SetPropValue(QStringLiteral("newprop"), QStringLiteral("x"));
    EXPECT_EQ(s->GetProps()->Values(QStringLiteral("newprop")), QStringLiteral("x"));
    s->SetPropValue(QStringLiteral("newprop"), QString());
    EXPECT_EQ(s->GetProps()->IndexOfName(QStringLiteral("newprop")), -1);

    // Replaces the whole list: a=1 and b=2 are gone and z=9 is the single entry.
    s->SetPropValue(QStringLiteral("Props"), QStringLiteral("z=9"));
    EXPECT_EQ(s->GetProps()->Count(), 1);

    struct DescriptionCase
    {
        QString text, stored;
    };
    // A text that starts with a quoted part is cut to that part, and a doubled quote inside stands
    // for one: 'It''s here' and more gives It's here. Text without quotes is stored as it is, and
    // so is a bare pair of quotes, which has nothing between them.
    const DescriptionCase descriptions[] = {
        {QStringLiteral("'It''s here' and more"), QStringLiteral("It's here")},
        {QStringLiteral("plain text"), QStringLiteral("plain text")},
        {QStringLiteral("''"), QStringLiteral("''")},
    };
    for (const auto &c : descriptions) {
        s->SetPropValue(QStringLiteral("Description"), c.text);
        EXPECT_EQ(s->GetDescription(), c.stored) << c.text.toStdString();
    }
}

// Most items leave these settings empty: each is kept and read back on its
// own, and emptying one leaves the others as they are.
TEST(SchemaItem, SeldomSetSettingsReadBackOnTheirOwn)
{
    // The values read before anything is set are the defaults: empty texts, -1 for the old index
    // and a Props list that is not stored while it is empty.
    TDatabaseSchema schema;
    TTableDefinition *table = schema.GetTableDefs()->Add();
    table->SetName(QStringLiteral("T"));
    TFieldDefinition *field = table->GetFieldDefs()->Add();
    field->SetName(QStringLiteral("F"));
    EXPECT_EQ(field->GetDescription(), QString());
    EXPECT_EQ(field->GetCategory(), QString());
    EXPECT_EQ(field->OldIndex(), -1);
    EXPECT_EQ(field->GetDomain(), QString());
    EXPECT_FALSE(field->IsPropsStored());

    field->SetOldIndex(4);
    field->SetDomain(QStringLiteral("D_MONEY"));
    field->SetDescription(QStringLiteral("amount"));
    field->GetProps()->SetValue(QStringLiteral("Scale"), QStringLiteral("2"));
    field->SetCategory(QStringLiteral("money"));
    // Clears the description while category, old index, domain and Props are filled, then checks
    // each of those four.
    field->SetDescription(QString());
    EXPECT_EQ(field->GetDescription(), QString());
    EXPECT_EQ(field->GetCategory(), QStringLiteral("money"));
    EXPECT_EQ(field->OldIndex(), 4);
    EXPECT_EQ(field->GetDomain(), QStringLiteral("D_MONEY"));
    EXPECT_EQ(field->PropsValue(QStringLiteral("Scale")), QStringLiteral("2"));

    // Going back to the defaults, -1 for the old index, must not disturb the domain, and Props
    // counts as stored because Scale=2 is still in it.
    field->SetCategory(QString());
    field->SetOldIndex(-1);
    EXPECT_EQ(field->GetCategory(), QString());
    EXPECT_EQ(field->OldIndex(), -1);
    EXPECT_EQ(field->GetDomain(), QStringLiteral("D_MONEY"));
    EXPECT_TRUE(field->IsPropsStored());
}

// String lists such as Props come after the plain properties, and the names of the item's own
// entries come last.
TEST(SchemaItem, PropNamesAreStoredPropertiesThenCustomOnes)
{
    TDatabaseSchema schema;
    TSequence *s = schema.GetSequences()->Add();
    s->SetName(QStringLiteral("S"));
    s->GetProps()->Add(QStringLiteral("zeta=1"));
    // An entry without a name adds nothing to the result; it follows zeta in the list, yet zeta is
    // the last name returned.
    s->GetProps()->Add(QStringLiteral("=no name"));
    TStringList names;
    s->GetPropNames(&names);
    const QStringList got = names.ToStringList();
    // ItemIndex is not stored; the Props list counts as a string list.
    EXPECT_FALSE(got.contains(QStringLiteral("ItemIndex")));
    const qsizetype category = got.indexOf(QStringLiteral("Category"));
    const qsizetype props = got.indexOf(QStringLiteral("Props"));
    // indexOf gives -1 for a missing name, and a missing Category would otherwise pass the order
    // check below.
    ASSERT_GE(category, 0);
    ASSERT_GE(props, 0);
    EXPECT_LT(category, props);
    EXPECT_EQ(got.last(), QStringLiteral("zeta"));
    EXPECT_EQ(got.count(QStringLiteral("zeta")), 1);
}

// Every marker takes the number, whatever its case; without a marker the
// pattern comes first, then the pattern followed by 2, 3 and so on.
TEST(SchemaItem, UniqueNamePatterns)
{
    // Traced for a<N>-<n>: 1 gives a1-1 and 2 gives a2-2, both taken, so 3 gives a3-3. For x<
    // there is no complete marker: x< and x<2 are taken, so x<3 is next. The empty pattern works
    // the same way and ends at 2.
    const QStringList taken = {QStringLiteral("a1-1"), QStringLiteral("a2-2"), QStringLiteral("x<"),
                               QStringLiteral("x<2"),  QStringLiteral("1"),    QStringLiteral("")};
    // MakeUniqueName leaves it to this function to decide what is taken; here the comparison heeds
    // case.
    const auto isTaken = [&taken](const QString &Name) { return taken.contains(Name); };
    const struct
    {
        const char *Pattern, *Expected;
    } cases[] = {
        {"a<N>-<n>", "a3-3"}, {"b<N>", "b1"}, {"x<", "x<3"},    {"y", "y"},
        {"<N>", "2"},         {"", "2"},      {"<N><N>", "11"}, {"<n", "<n"},
        {"z<N>>", "z1>"},     {"<<N>", "<1"}, {"<N", "<N"},     {"N>", "N>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MakeUniqueName(QString::fromUtf8(c.Pattern), isTaken),
                  QString::fromUtf8(c.Expected))
            << c.Pattern;
}

TEST(SchemaItem, UniqueNames)
{
    TDatabaseSchema schema;
    TSequences *seqs = schema.GetSequences();
    // A null item means that no item is left out of the comparison. With a marker the count starts
    // at 1 even when the collection is empty.
    EXPECT_EQ(MakeUniqueName(seqs, nullptr, QStringLiteral("X<N>")), QStringLiteral("X1"));
    TSequence *p = seqs->Add();
    p->SetName(QStringLiteral("P"));
    // The item itself is not counted as a holder of the name, so P may keep P.
    EXPECT_EQ(MakeUniqueName(seqs, p, QStringLiteral("P")), QStringLiteral("P"));
    seqs->Add()->SetName(QStringLiteral("P2"));
    // P and P2 block p and p2 because case is ignored, but the result keeps the spelling of the
    // pattern: p3.
    EXPECT_EQ(MakeUniqueName(seqs, nullptr, QStringLiteral("p")), QStringLiteral("p3"));
    EXPECT_EQ(MakeUniqueName(seqs, nullptr, QStringLiteral("A<n>B<N>")), QStringLiteral("A1B1"));
    // Large collections answer through their name index: the same names.
    for (int i = 0; i < 40; ++i)
        seqs->Add()->SetName(QStringLiteral("S%1").arg(i));
    // S1 to S39 are taken and counting starts at 1, so the first free name is s40; S0 plays no
    // part.
    EXPECT_EQ(MakeUniqueName(seqs, nullptr, QStringLiteral("s<N>")), QStringLiteral("s40"));
    EXPECT_EQ(MakeUniqueName(seqs, nullptr, QStringLiteral("p")), QStringLiteral("p3"));

    TSequence *unnamed = seqs->Add();
    // With an empty pattern the kind of object serves as the name. GetUniqueName just returns it;
    // the walk with AssignMissingName below is what sets it.
    EXPECT_EQ(unnamed->GetUniqueName(QString()), QStringLiteral("Sequence"));
    schema.ForEachItem(nullptr, false, nullptr, TDatabaseSchema::AssignMissingName);
    EXPECT_EQ(unnamed->GetName(), QStringLiteral("Sequence"));
}

// A property value is unique when no other item of the collection has it;
// the name is compared without regard to case, whichever case names it.
TEST(SchemaItem, UniquePropertyValues)
{
    // The item that asks is left out of the search: the first sequence may have its own name,
    // while the second may not take it.
    TDatabaseSchema schema;
    TSequences *seqs = schema.GetSequences();
    TSequence *first = seqs->Add();
    first->SetName(QStringLiteral("ORDERS_SEQ"));
    first->SetDescription(QStringLiteral("Numbers"));
    TSequence *second = seqs->Add();
    second->SetName(QStringLiteral("OTHER"));
    // The property name itself is tried in three spellings, since the special treatment of names
    // must not depend on how the caller writes "Name".
    for (const char *prop : {"Name", "name", "NAME"}) {
        const QString name = QString::fromLatin1(prop);
        EXPECT_FALSE(IsPropValueUnique(second, QStringLiteral("orders_seq"), name)) << prop;
        EXPECT_TRUE(IsPropValueUnique(first, QStringLiteral("orders_seq"), name)) << prop;
        EXPECT_TRUE(IsPropValueUnique(second, QStringLiteral("NEW"), name)) << prop;
    }
    // Descriptions are compared without regard to case too: "numbers" meets "Numbers".
    EXPECT_FALSE(IsPropValueUnique(second, QStringLiteral("numbers"), QStringLiteral("Description")));
    EXPECT_TRUE(IsPropValueUnique(first, QStringLiteral("numbers"), QStringLiteral("Description")));
}

// Engines keep the names of keys, indexes and checks in one name space per
// schema: a made-up name never repeats in another table.
TEST(SchemaItem, MadeUpConstraintNamesAreUniqueInTheSchema)
{
    // The prefix follows from the kind of item: PK for a primary key, UQ for a unique constraint,
    // CK for a check and IX for a plain index, each followed by the table's name. The second check
    // in a table finds CK_A taken and becomes CK_A2.
    TDatabaseSchema schema;
    QStringList names;
    for (const char *tableName : {"A", "B"}) {
        TTableDefinition *table = schema.GetTableDefs()->Add();
        table->SetName(QLatin1String(tableName));
        TIndexDefinition *primary = table->GetIndexDefs()->Add();
        primary->SetOptions(TIndexOptions(ixPrimary | ixUnique));
        TIndexDefinition *unique = table->GetIndexDefs()->Add();
        unique->SetUniqueConstraint(true);
        TTableConstraint *check = table->GetConstraints()->Add();
        TTableConstraint *other = table->GetConstraints()->Add();
        TIndexDefinition *index = table->GetIndexDefs()->Add();
        // Runs once per table, after its five items exist. Items of table A already have names in
        // the second round and keep them.
        schema.ForEachItem(nullptr, false, nullptr, TDatabaseSchema::AssignMissingName);
        for (TSchemaCollectionItem *item :
             std::initializer_list<TSchemaCollectionItem *>{primary, unique, check, other, index})
            names.append(item->GetName());
        // A given name is kept when free, and numbered when another table has it.
        EXPECT_EQ(index->GetUniqueName(QStringLiteral("IX_NAME")),
                  QString::fromLatin1(tableName) == u"A" ? QStringLiteral("IX_NAME")
                                                         : QStringLiteral("IX_NAME2"));
        // Set directly, without asking for a unique name, and therefore accepted in B as well
        // although A has an index of that name.
        table->GetIndexDefs()->Add()->SetName(QStringLiteral("IX_NAME"));
    }
    EXPECT_EQ(names, QStringList({"PK_A", "UQ_A", "CK_A", "CK_A2", "IX_A", "PK_B", "UQ_B", "CK_B",
                                  "CK_B2", "IX_B"}));
    TTableDefinition *b = schema.FindTable(QStringLiteral("B"));
    // The new check belongs to B, yet CK_A and CK_A2 in table A push it to CK_A3.
    EXPECT_EQ(b->GetConstraints()->Add()->GetUniqueName(QStringLiteral("CK_A")),
              QStringLiteral("CK_A3"));
}

// A made-up name follows the names as they are now: a key renamed, deleted,
// or gone with its table frees its name, and a key named since is taken.
TEST(SchemaItem, MadeUpConstraintNamesFollowRenamesAndDeletes)
{
    // GetUniqueName is asked again after each change to the same key, which has no name until near
    // the end. An answer left over from before a change would give the wrong number.
    TDatabaseSchema schema;
    const auto addTable = [&schema](const QString &Name) {
        TTableDefinition *table = schema.GetTableDefs()->Add();
        table->SetName(Name);
        return table;
    };
    TTableDefinition *a = addTable(QStringLiteral("A"));
    TTableDefinition *t = addTable(QStringLiteral("T"));
    TIndexDefinition *key = t->GetIndexDefs()->Add();
    // The primary option makes PK_T the first choice for the key on table T.
    key->SetOptions(TIndexOptions(ixPrimary | ixUnique));
    TIndexDefinition *taken = a->GetIndexDefs()->Add();
    // An index of another table, spelled in lower case, is enough to block PK_T.
    taken->SetName(QStringLiteral("pk_t"));
    EXPECT_EQ(key->GetUniqueName(QString()), QStringLiteral("PK_T2"));
    taken->SetName(QStringLiteral("OTHER"));
    EXPECT_EQ(key->GetUniqueName(QString()), QStringLiteral("PK_T"));
    // A check constraint blocks the name just as an index does, and deleting it frees the name at
    // once.
    TTableConstraint *check = a->GetConstraints()->Add();
    check->SetName(QStringLiteral("PK_T"));
    EXPECT_EQ(key->GetUniqueName(QString()), QStringLiteral("PK_T2"));
    delete check;
    EXPECT_EQ(key->GetUniqueName(QString()), QStringLiteral("PK_T"));
    a->GetIndexDefs()->Add()->SetName(QStringLiteral("PK_T"));
    TTableDefinition *b = addTable(QStringLiteral("B"));
    // Now PK_T is held in table A and PK_T2 in table B, so the key gets PK_T3.
    b->GetConstraints()->Add()->SetName(QStringLiteral("PK_T2"));
    EXPECT_EQ(key->GetUniqueName(QString()), QStringLiteral("PK_T3"));
    // Deleting the table takes its indexes along, which frees PK_T while PK_T2 stays taken in B.
    // The pointers a and taken must not be used from here on.
    delete a;
    EXPECT_EQ(key->GetUniqueName(QString()), QStringLiteral("PK_T"));
    // Once the key has the name itself, it does not stand in its own way.
    key->SetName(QStringLiteral("PK_T"));
    EXPECT_EQ(key->GetUniqueName(QString()), QStringLiteral("PK_T"));
    // For a new index the key's PK_T and B's PK_T2 are both taken, so 3 is appended to the name in
    // its given spelling.
    EXPECT_EQ(b->GetIndexDefs()->Add()->GetUniqueName(QStringLiteral("pk_t")),
              QStringLiteral("pk_t3"));
}

// RawItemID just looks, so a new item shows 0, while GetItemID hands out the next number and keeps
// it. Setting an ID by hand moves the counter up: after 40 the next item gets 41.
TEST(SchemaItem, ItemIdsComeFromTheSchema)
{
    TDatabaseSchema schema;
    TSequence *a = schema.GetSequences()->Add();
    EXPECT_EQ(a->RawItemID(), 0);
    EXPECT_EQ(a->GetItemID(), 1);
    TSequence *b = schema.GetSequences()->Add();
    b->SetItemID(40);
    EXPECT_EQ(schema.HighestItemID(), 40);
    TSequence *c = schema.GetSequences()->Add();
    EXPECT_EQ(c->GetItemID(), 41);
    EXPECT_EQ(schema.GetSequences()->FindByID(40), b);
    EXPECT_EQ(schema.FindItemByID(41), c);
    EXPECT_EQ(schema.FindItemByID(999), nullptr);

    // While the schema is loading, an object without ID gets none.
    schema.Loading();
    // Stored IDs may still arrive during loading, so GetItemID returns 0 here instead of using up
    // a number.
    TSequence *d = schema.GetSequences()->Add();
    EXPECT_EQ(d->GetItemID(), 0);
}

// A long collection finds its items by ID through new IDs, removals, new
// items, items still without an ID (which take one when searched) and IDs
// shared by two items (the first in order is found).
TEST(SchemaItem, LongCollectionFindsItemsByIdThroughChanges)
{
    TDatabaseSchema schema;
    TSequences *sequences = schema.GetSequences();
    QList<TSequence *> items;
    // The IDs run from 1000 to 1099, so item i is expected under 1000 + i until a step below
    // changes it.
    for (int i = 0; i < 100; ++i) {
        items.append(sequences->Add());
        items.last()->SetItemID(1000 + i);
    }
    EXPECT_EQ(sequences->FindByID(1050), items[50]);
    EXPECT_EQ(sequences->FindByID(999), nullptr);

    // The old number must stop leading to the item. The change also raises the schema's highest ID
    // to 5000, on which a later step relies.
    items[50]->SetItemID(5000);
    EXPECT_EQ(sequences->FindByID(1050), nullptr);
    EXPECT_EQ(sequences->FindByID(5000), items[50]);

    // The list still holds the freed pointer at place 60, which must not be used again. The item
    // after it has moved up one position in the collection and must still be found.
    delete items[60];
    EXPECT_EQ(sequences->FindByID(1060), nullptr);
    EXPECT_EQ(sequences->FindByID(1061), items[61]);

    TSequence *unnumbered = sequences->Add();
    EXPECT_EQ(unnumbered->RawItemID(), 0);
    // The search finds nothing, but on the way it gives the unnumbered item the next ID, 5000 + 1.
    // RawItemID is read afterwards because GetItemID would hand out an ID itself and prove
    // nothing.
    EXPECT_EQ(sequences->FindByID(4242), nullptr);
    EXPECT_EQ(unnumbered->RawItemID(), 5001);
    EXPECT_EQ(sequences->FindByID(5001), unnumbered);

    // Items 10 and 20 now share 1020 and the earlier one wins. When item 10 goes back to 1010,
    // item 20 must be found again.
    items[10]->SetItemID(1020);
    EXPECT_EQ(sequences->FindByID(1020), items[10]);
    items[10]->SetItemID(1010);
    EXPECT_EQ(sequences->FindByID(1020), items[20]);

    // While two items share an ID every search finds the first; once one of
    // them goes, the other is found, and so are the rest.
    items[30]->SetItemID(1031);
    // Repeated so that a search that changes some stored lookup state cannot give another answer
    // the next time.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sequences->FindByID(1031), items[30]);
    EXPECT_EQ(sequences->FindByID(1032), items[32]);
    delete items[30];
    // Deleting item 30 uncovers item 31 under the shared number. Nothing is found under 1030,
    // because item 30 had given that number up when it took 1031.
    EXPECT_EQ(sequences->FindByID(1031), items[31]);
    EXPECT_EQ(sequences->FindByID(1030), nullptr);
    EXPECT_EQ(sequences->FindByID(1032), items[32]);
}

// Whether the ID is copied depends on the GUID of the two schemas. A schema loaded from the first
// one's data has the same GUID, so the ID 12 still means the same object there.
TEST(SchemaItem, AssignCopiesIdsOnlyBetweenCopiesOfOneSchema)
{
    TDatabaseSchema first;
    TSequence *source = first.GetSequences()->Add();
    source->SetName(QStringLiteral("Src"));
    source->SetDescription(QStringLiteral("desc"));
    source->SetCategory(QStringLiteral("cat"));
    source->GetProps()->Add(QStringLiteral("k=v"));
    source->SetProduceSQL(false);
    source->SetExternal(true);
    source->SetItemID(12);

    TDatabaseSchema copyOfFirst;
    copyOfFirst.LoadFromString(first.SaveToString());
    // The loaded copy already holds an item named Src with ID 12. Assign gives the new item the
    // same name and ID without raising the duplicate error that SetName would.
    TSequence *sameGuid = copyOfFirst.GetSequences()->Add();
    sameGuid->Assign(source);
    EXPECT_EQ(sameGuid->GetItemID(), 12);
    EXPECT_EQ(sameGuid->GetName(), QStringLiteral("Src"));
    EXPECT_EQ(sameGuid->GetDescription(), QStringLiteral("desc"));
    // The category is left out by Assign, unlike description, Props and the two flags.
    EXPECT_TRUE(sameGuid->GetCategory().isEmpty());
    EXPECT_EQ(sameGuid->GetProps()->Text(), source->GetProps()->Text());
    EXPECT_FALSE(sameGuid->GetProduceSQL());
    EXPECT_TRUE(sameGuid->GetExternal());

    TDatabaseSchema other;
    TSequence *otherGuid = other.GetSequences()->Add();
    // Read before Assign so that the item has a number of its own to keep; the source's 12 must
    // not replace it.
    const int ownId = otherGuid->GetItemID();
    otherGuid->Assign(source);
    EXPECT_EQ(otherGuid->GetItemID(), ownId);

    TStringList list;
    // A source that is no schema item cannot be converted and raises an error.
    EXPECT_THROW(otherGuid->Assign(&list), EConvertError);
}

// The checks take a bare address and must answer without looking at the memory behind it. A null
// pointer and the schema itself, which is no item, are both refused.
TEST(SchemaItem, LivenessWithoutReadingFreedMemory)
{
    TDatabaseSchema schema;
    TSequence *s = schema.GetSequences()->Add();
    EXPECT_TRUE(IsValidSchemaItem(s));
    EXPECT_FALSE(IsValidSchemaItem(nullptr));
    EXPECT_FALSE(IsValidSchemaItem(&schema));
    // Kept as a void pointer, so that after the delete it serves as an address and nothing more.
    const void *stale = s;
    delete s;
    EXPECT_FALSE(IsValidSchemaItem(stale));
    EXPECT_EQ(schema.GetSequences()->Count(), 0);
    // The address is remembered as a destroyed item until another object
    // that editors open takes it.
    EXPECT_TRUE(IsDestroyedSchemaItem(stale));
    EXPECT_FALSE(IsDestroyedSchemaItem(&schema));
    // Once forgotten, the address counts neither as a live item nor as a destroyed one, so a new
    // object placed there is not mistaken for the old item.
    ForgetDestroyedSchemaItem(stale);
    EXPECT_FALSE(IsDestroyedSchemaItem(stale));
}

// Searches ignore case and return positions counted from 0, while GetItemIndex and SetItemIndex
// count from 1: after sorting, the item at position 1 reports index 2.
TEST(SchemaItem, CollectionOperations)
{
    TDatabaseSchema schema;
    TSequences *seqs = schema.GetSequences();
    for (const char *name : {"c", "A", "b"})
        seqs->Add()->SetName(QString::fromLatin1(name));
    EXPECT_EQ(seqs->IndexOf(QStringLiteral("B")), 2);
    EXPECT_EQ(seqs->Find(QStringLiteral("C")), seqs->GetItem(0));
    seqs->Sort();
    EXPECT_EQ(seqs->GetItem(0)->GetName(), QStringLiteral("A"));
    EXPECT_EQ(seqs->GetItem(2)->GetName(), QStringLiteral("c"));
    EXPECT_EQ(seqs->GetItem(1)->GetItemIndex(), 2);
    seqs->GetItem(2)->SetItemIndex(0); // clamped to the first position
    // Moving the last item to the front turns A, b, c into c, A, b.
    EXPECT_EQ(seqs->GetItem(0)->GetName(), QStringLiteral("c"));

    TDatabaseSchema other;
    TSequences *source = other.GetSequences();
    for (const char *name : {"b", "d"})
        source->Add()->SetName(QString::fromLatin1(name));
    source->GetItem(0)->SetDescription(QStringLiteral("from source"));
    // The match across two schemas goes by name. The source's d has no partner and gives null.
    EXPECT_EQ(seqs->FindMatchingItem(source->GetItem(0), true), seqs->Find(QStringLiteral("b")));
    EXPECT_EQ(seqs->FindMatchingItem(source->GetItem(1), true), nullptr);

    // The target takes over the contents of the source: b is updated, d is added, and c and A go
    // because the source lacks them. The order is that of the source as well.
    seqs->MergeItems(source);
    ASSERT_EQ(seqs->Count(), 2);
    EXPECT_EQ(seqs->GetItem(0)->GetName(), QStringLiteral("b"));
    EXPECT_EQ(seqs->GetItem(0)->GetDescription(), QStringLiteral("from source"));
    EXPECT_EQ(seqs->GetItem(1)->GetName(), QStringLiteral("d"));
}

// Keys whose names the engine makes have none: a merge keeps each of them.
TEST(SchemaItem, MergeKeepsEveryUnnamedItem)
{
    // If items were matched by name alone, the unnamed keys on ID and NAME would count as the same
    // item and one would be lost.
    TDatabaseSchema schema;
    TIndexDefinitions *indexes = schema.GetTableDefs()->Add()->GetIndexDefs();
    indexes->Add()->SetFields(QStringLiteral("OLD"));
    TDatabaseSchema other;
    TIndexDefinitions *source = other.GetTableDefs()->Add()->GetIndexDefs();
    for (const char *fields : {"ID", "NAME", "CODE"})
        source->Add()->SetFields(QString::fromLatin1(fields));
    // A named key stands next to the unnamed ones, so both kinds go through the same merge.
    source->GetItem(2)->SetName(QStringLiteral("UQ_CODE"));

    indexes->MergeItems(source);
    QStringList merged;
    for (int i = 0; i < indexes->Count(); ++i)
        merged.append(indexes->GetItem(i)->GetName() + u':' + indexes->GetItem(i)->GetFields());
    // Each text is the name, a colon and the fields, so ":ID" is an unnamed key on ID. The
    // target's old key on OLD does not survive the merge.
    EXPECT_EQ(merged, QStringList({":ID", ":NAME", "UQ_CODE:CODE"}));
}
