/*
 * Exercises the schema object as a whole: its defaults, what Clear and Assign keep or replace, the
 * walk over its items, name quoting, update blocks and the SQL type hook of each schema. Every
 * test builds its own schemas on the stack, so no state passes from one test to the next. Objects
 * are made through the schema's collections and read back through those collections or through
 * ForEachItem. Order matters in the hook test, where a schema must have its hook before a field
 * gets its type.
 */
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <gtest/gtest.h>

TEST(DatabaseSchema, NewSchemaDefaults)
{
    TDatabaseSchema schema;
    EXPECT_EQ(schema.GetSchemaName(), QStringLiteral("Database"));
    EXPECT_EQ(schema.GetVersionLabel(), QStringLiteral("N/A"));
    EXPECT_EQ(schema.GetLibVersion(), 329);
    EXPECT_TRUE(schema.GetEncloseIdentifiersInQuotes());
    EXPECT_TRUE(schema.IsEmpty());
    const QString guid = schema.GetSchemaGUID();
    // A GUID in braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters. It stays the
    // same from call to call until ResetSchemaGUID makes a new one.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith(QLatin1Char('{')));
    EXPECT_EQ(schema.GetSchemaGUID(), guid);
    schema.ResetSchemaGUID();
    EXPECT_NE(schema.GetSchemaGUID(), guid);
}

TEST(DatabaseSchema, LibVersionIsOnlyTakenWhileReading)
{
    TDatabaseSchema schema;
    // Outside a load the setter has no effect: 329 is still reported and the stored value stays 0.
    schema.SetLibVersion(100);
    EXPECT_EQ(schema.GetLibVersion(), 329);
    EXPECT_EQ(schema.StoredLibVersion(), 0);
}

TEST(DatabaseSchema, ClearKeepsTheSettings)
{
    TDatabaseSchema schema;
    schema.SetTargetDB(QStringLiteral("SQLite"));
    schema.GetCustomProps()->Add(QStringLiteral("Table.X=String"));
    schema.GetDefaultValues()->Add(QStringLiteral("a=b"));
    schema.SetSchemaName(QStringLiteral("Shop"));
    schema.SetNameTemplates(QStringLiteral("x"));
    schema.GetSequences()->Add()->SetName(QStringLiteral("S"));
    // The returned ID is dropped. The item has been asked for its ID before Clear, so the 0 from
    // HighestItemID afterwards shows the numbering starting over.
    schema.GetSequences()->GetItem(0)->GetItemID();
    const QString guid = schema.GetSchemaGUID();
    schema.Clear();
    // The target database and custom properties outlive Clear; default values, schema name, name
    // templates and objects do not. The GUID changes as well, so the cleared schema no longer
    // passes for the old one.
    EXPECT_EQ(schema.GetTargetDB(), QStringLiteral("SQLite"));
    EXPECT_EQ(schema.GetCustomProps()->Count(), 1);
    EXPECT_EQ(schema.GetDefaultValues()->Count(), 0);
    EXPECT_EQ(schema.GetSchemaName(), QStringLiteral("Database"));
    EXPECT_TRUE(schema.GetNameTemplates().isEmpty());
    EXPECT_EQ(schema.GetSequences()->Count(), 0);
    EXPECT_EQ(schema.HighestItemID(), 0);
    EXPECT_NE(schema.GetSchemaGUID(), guid);
}

TEST(DatabaseSchema, ModulesAndUpdatesDoNotCountForEmptiness)
{
    TDatabaseSchema schema;
    schema.GetModules()->Add()->SetName(QStringLiteral("M"));
    schema.GetUpdates()->Add()->SetName(QStringLiteral("U"));
    // View definitions are left out of the emptiness check just like modules and updates; the
    // script added below is what ends it.
    schema.GetViewDefs()->Add()->SetName(QStringLiteral("V"));
    EXPECT_TRUE(schema.IsEmpty());
    schema.GetScripts()->Add()->SetName(QStringLiteral("S"));
    EXPECT_FALSE(schema.IsEmpty());
}

TEST(DatabaseSchema, ForEachItemVisitsInSchemaOrderAndStops)
{
    TDatabaseSchema schema;
    // The script is added first but visited last: the walk goes collection by collection in a
    // fixed order, not in order of creation.
    schema.GetScripts()->Add()->SetName(QStringLiteral("script"));
    schema.GetEnumerations()->Add()->SetName(QStringLiteral("enum"));
    schema.GetDomains()->Add()->SetName(QStringLiteral("domain"));
    schema.GetTableDefs()->Add()->SetName(QStringLiteral("table"));
    QStringList visited;
    const bool stopped =
        schema.ForEachItem(nullptr, false, nullptr,
                           [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                               visited.append(Item->GetName());
                           });
    EXPECT_FALSE(stopped);
    EXPECT_EQ(visited, QStringList({QStringLiteral("enum"), QStringLiteral("domain"),
                                    QStringLiteral("table"), QStringLiteral("script")}));

    visited.clear();
    // Stop is looked at after each item: "enum" leaves it false, "domain" sets it, so two names
    // are recorded and the walk returns true.
    EXPECT_TRUE(
        schema.ForEachItem(nullptr, false, nullptr,
                           [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &Stop) {
                               visited.append(Item->GetName());
                               Stop = Item->GetName() == QLatin1String("domain");
                           }));
    EXPECT_EQ(visited.size(), 2);

    // With the exact flag set, an item counts only when its class is the very one given. Nothing
    // here is exactly a TTableCollectionItem, hence 0, while the one TDomain below gives 1.
    int exactCount = 0;
    schema.ForEachItem(
        &TTableCollectionItem::staticMetaObject, true, nullptr,
        [&](TDatabaseSchema *, TSchemaCollectionItem *, void *, bool &) { ++exactCount; });
    EXPECT_EQ(exactCount, 0);

    int domains = 0;
    schema.ForEachItem(
        &TDomain::staticMetaObject, true, nullptr,
        [&](TDatabaseSchema *, TSchemaCollectionItem *, void *, bool &) { ++domains; });
    EXPECT_EQ(domains, 1);
}

TEST(DatabaseSchema, AssignCopiesThroughTheStream)
{
    TDatabaseSchema source;
    source.SetSchemaName(QStringLiteral("Source"));
    source.GetDomains()->Add()->SetName(QStringLiteral("D"));
    TDatabaseSchema target;
    // An object already in the target must vanish: Assign replaces the content, it does not merge.
    // GUID and item IDs come over unchanged.
    target.GetSequences()->Add()->SetName(QStringLiteral("old"));
    target.Assign(&source);
    EXPECT_EQ(target.GetSchemaName(), QStringLiteral("Source"));
    EXPECT_EQ(target.GetSchemaGUID(), source.GetSchemaGUID());
    EXPECT_EQ(target.GetSequences()->Count(), 0);
    ASSERT_EQ(target.GetDomains()->Count(), 1);
    EXPECT_EQ(target.GetDomains()->GetItem(0)->GetItemID(),
              source.GetDomains()->GetItem(0)->GetItemID());

    // Assigning null empties the schema, while an object of an unrelated class raises.
    target.Assign(nullptr);
    EXPECT_EQ(target.GetDomains()->Count(), 0);

    TStringList list;
    EXPECT_THROW(target.Assign(&list), EConvertError);
}

TEST(DatabaseSchema, QuoteObjectNameFollowsTheSetting)
{
    TDatabaseSchema schema;
    EXPECT_EQ(schema.QuoteObjectName(QStringLiteral("My Table"), QString()),
              QStringLiteral("\"My Table\""));
    // The second argument picks the quoting style. With "b" the name goes in square brackets and a
    // closing bracket inside it is doubled, so a]b becomes [a]]b].
    EXPECT_EQ(schema.QuoteObjectName(QStringLiteral("a]b"), QStringLiteral("b")),
              QStringLiteral("[a]]b]"));
    schema.SetEncloseIdentifiersInQuotes(false);
    EXPECT_EQ(schema.QuoteObjectName(QStringLiteral("My Table"), QString()),
              QStringLiteral("My Table"));
}

TEST(DatabaseSchema, UpdateBlocksClearAndRebuildLinks)
{
    TDatabaseSchema schema;
    schema.SchemaChanged();
    EXPECT_TRUE(schema.LinksBuilt());
    schema.BeginUpdate();
    EXPECT_FALSE(schema.LinksBuilt());
    // Update blocks nest: the depth goes 1, 2, 1, 0, and the links are rebuilt only when the
    // outermost block ends.
    schema.BeginUpdate();
    schema.EndUpdate();
    EXPECT_FALSE(schema.LinksBuilt());
    schema.EndUpdate();
    EXPECT_TRUE(schema.LinksBuilt());
}

TEST(DatabaseSchema, EachSchemaKeepsItsOwnSQLFieldTypeHook)
{
    // Each hook records the schema it was called for and the item's SQL type.
    QStringList calls;
    // Tag is captured by value because the returned hook outlives this call; calls is shared by
    // reference so that both hooks write to one list in order.
    const auto recorder = [&calls](const QString &Tag) {
        return [&calls, Tag](TDatabaseSchema *, TSchemaCollectionItem *Item, const QString &Type) {
            calls.append(Tag + u':' + Item->GetName() + u'=' + Type);
        };
    };
    const auto addField = [](TDatabaseSchema &Schema, const QString &Type) {
        TTableDefinition *table = Schema.GetTableDefs()->Add();
        // The names are set before the type, since setting the type fires the hook, which records
        // the item's name at that moment.
        table->SetName(QStringLiteral("T"));
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        field->SetName(QStringLiteral("F"));
        field->SetSQLFieldType(Type);
    };
    TDatabaseSchema first;
    first.SQLFieldTypeHook = recorder(QStringLiteral("first"));
    TDatabaseSchema second;
    second.SQLFieldTypeHook = recorder(QStringLiteral("second"));
    TDatabaseSchema without;

    addField(first, QStringLiteral("INTEGER"));
    addField(second, QStringLiteral("VARCHAR"));
    addField(without, QStringLiteral("DATE"));
    EXPECT_EQ(calls, QStringList({"first:F=INTEGER", "second:F=VARCHAR"}));

    // Applying the types of one schema leaves the other alone; a copy keeps
    // the hook of the schema it is copied into.
    calls.clear();
    first.ApplySQLFieldTypes();
    without.ApplySQLFieldTypes();
    EXPECT_EQ(calls, QStringList({"first:F=INTEGER"}));
    calls.clear();
    // Loading the DATE field into second fires second's own hook. The copy into without records
    // nothing, as that schema has no hook and does not take over first's.
    second.Assign(&without);
    without.Assign(&first);
    EXPECT_EQ(calls, QStringList({"second:F=DATE"}));
    EXPECT_FALSE(without.SQLFieldTypeHook);
}
