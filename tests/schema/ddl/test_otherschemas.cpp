// PostgreSQL objects of schemas other than public keep their schema in their
// names ("sales.orders") from the script read to the scripts written.
#include "rtl/objects/component.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

namespace {

// Parses PostgreSQL scripts into schema models and checks that a name such as sales.orders keeps
// its schema through parsing, script writing and comparison. PostgreSQL() hands out the engine
// profile, loaded from the definitions folder on the first call, and ReadScript uses it to fill a
// schema owned by the calling test. Tests then look at the model's collections, or ask the profile
// for create, drop or update SQL and search that text for fragments and their positions. The
// loaded profiles are shared by the tests, while the schemas are local to one test.
TEngineProfilePtr PostgreSQL()
{
    // Static, so the owner the profiles are loaded for lives on after this call.
    static TComponent owner;
    // The lambda is the initializer of a static, so it runs on the first call alone; later calls
    // go straight to the lookup.
    static const bool loaded = [] {
        LoadEngineProfiles(&owner, TestPaths::Dbdefs());
        return true;
    }();
    (void)loaded;
    return FindEngineProfile(QStringLiteral("PostgreSQL"));
}

// Adds to whatever Schema already holds, which is how a later ALTER TABLE is applied to a filled
// model. It returns void because the ASSERT inside needs that.
void ReadScript(const QString &Script, TDatabaseSchema &Schema)
{
    const TEngineProfilePtr profile = PostgreSQL();
    // On failure this leaves ReadScript but not the calling test, which goes on with a schema that
    // was never filled.
    ASSERT_TRUE(profile);
    Schema.SetTargetDB(profile->GetEngineName());
    ParseSQLText(Script, &Schema, profile.get(), QString(),
                 [&](TDatabaseSchema *, int Kind, const QString &Text, int) {
                     // Messages of other kinds are passed over; an error marks the test as failed
                     // without stopping the parse.
                     if (Kind == pkError)
                         ADD_FAILURE() << Text.toStdString();
                 });
}

// Mixes unquoted names in other letter cases (Sales.Order_No_Seq) with quoted ones
// ("Stock"."Item"), and has two tables called orders, so that the schema part alone tells them
// apart.
const char *const Script =
    "CREATE SCHEMA sales;\nCREATE SCHEMA \"Stock\";\n"
    "CREATE SEQUENCE Sales.Order_No_Seq;\n"
    "CREATE TABLE sales.orders (id integer DEFAULT nextval('sales.order_no_seq') PRIMARY KEY, "
    "note text);\n"
    "CREATE INDEX orders_note_idx ON sales.orders (note);\n"
    "CREATE TABLE orders (id integer PRIMARY KEY, sales_id integer REFERENCES sales.orders);\n"
    "CREATE TABLE \"Stock\".\"Item\" (\"Code\" text PRIMARY KEY);\n"
    "COMMENT ON COLUMN sales.orders.note IS 'What the customer said';\n";

TEST(OtherSchemas, KeepTheirSchemaInTheName)
{
    TDatabaseSchema schema;
    ReadScript(QString::fromUtf8(Script), schema);
    TTableDefinitions *tables = schema.GetTableDefs();
    // An assertion, since the items are taken by index below.
    ASSERT_EQ(tables->Count(), 3);
    EXPECT_EQ(tables->GetItem(0)->GetName(), QStringLiteral("sales.orders"));
    EXPECT_EQ(tables->GetItem(1)->GetName(), QStringLiteral("orders"));
    // Quotes are not stored, but the case they kept is. The unquoted sequence name below is folded
    // instead, from Sales.Order_No_Seq to sales.order_no_seq.
    EXPECT_EQ(tables->GetItem(2)->GetName(), QStringLiteral("Stock.Item"));
    EXPECT_EQ(schema.GetSequences()->GetItem(0)->GetName(), QStringLiteral("sales.order_no_seq"));
    // The keys are named as the engine names them: after the table alone.
    EXPECT_EQ(tables->GetItem(0)->GetIndexDefs()->GetItem(0)->GetName(),
              QStringLiteral("orders_pkey"));
    // The primary key counts as an index: orders_pkey and orders_note_idx make two.
    EXPECT_EQ(tables->GetItem(0)->GetIndexDefs()->Count(), 2);
    EXPECT_EQ(tables->GetItem(0)->GetFieldDefs()->GetItem(1)->GetDescription(),
              QStringLiteral("What the customer said"));
    ASSERT_EQ(schema.GetRelationships()->Count(), 1);
    // The master is the referenced table, the detail the one that holds the foreign key.
    EXPECT_EQ(schema.GetRelationships()->GetItem(0)->GetMasterTableName(),
              QStringLiteral("sales.orders"));
    EXPECT_EQ(schema.GetRelationships()->GetItem(0)->GetDetailTableName(),
              QStringLiteral("orders"));
}

TEST(OtherSchemas, AreMadeBeforeTheirObjectsAndDroppedAfterThem)
{
    TDatabaseSchema schema;
    ReadScript(QString::fromUtf8(Script), schema);
    const TEngineProfilePtr profile = PostgreSQL();
    const QString create = profile->GetCreateSchemaSQL(&schema, true);
    const qsizetype schemaMade = create.indexOf(QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"sales\";"));
    // indexOf gives -1 for a missing text, which would pass the "less than" below, so presence is
    // settled first.
    ASSERT_GE(schemaMade, 0) << create.toStdString();
    EXPECT_LT(schemaMade, create.indexOf(QStringLiteral("CREATE SEQUENCE \"sales\".\"order_no_seq\"")))
        << create.toStdString();
    EXPECT_TRUE(create.contains(QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"Stock\";")));
    EXPECT_TRUE(create.contains(QStringLiteral("CREATE TABLE \"sales\".\"orders\" (")));
    // The table written without a schema stays without one, rather than gaining "public".
    EXPECT_TRUE(create.contains(QStringLiteral("CREATE TABLE \"orders\" (")));
    EXPECT_TRUE(create.contains(
        QStringLiteral("CREATE INDEX \"orders_note_idx\" ON \"sales\".\"orders\" (\"note\")")))
        << create.toStdString();
    EXPECT_TRUE(create.contains(QStringLiteral("REFERENCES \"sales\".\"orders\"")));
    EXPECT_TRUE(create.contains(QStringLiteral("COMMENT ON COLUMN \"sales\".\"orders\".\"note\"")));
    // Without quotes the names are written as the engine folds them.
    EXPECT_TRUE(profile->GetCreateSchemaSQL(&schema, false)
                    .contains(QStringLiteral("CREATE TABLE sales.orders (")));

    const QString drop = profile->GetDropSchemaSQL(&schema, true);
    const qsizetype schemaDropped = drop.indexOf(QStringLiteral("DROP SCHEMA IF EXISTS \"sales\";"));
    ASSERT_GE(schemaDropped, 0) << drop.toStdString();
    EXPECT_GT(schemaDropped, drop.indexOf(QStringLiteral("DROP TABLE \"sales\".\"orders\"")));
    EXPECT_GT(schemaDropped, drop.indexOf(QStringLiteral("DROP SEQUENCE IF EXISTS \"sales\".\"order_no_seq\"")));
    EXPECT_FALSE(drop.contains(QStringLiteral("CASCADE;\r\nDROP SCHEMA")));
}

// A table of another schema that the script reader cannot read is named
// with its schema, and a foreign key to it goes too.
TEST(OtherSchemas, TablesNotReadAreNamedWithTheirSchema)
{
    TDatabaseSchema schema;
    schema.SetTargetDB(QStringLiteral("PostgreSQL"));
    // Errors are gathered here instead of going through ReadScript, which would fail the test on
    // the very error this script has to raise.
    QStringList errors;
    ParseSQLText(QStringLiteral("CREATE TABLE sales.t (id integer GENERATED BY DEFAULT AS "
                                "IDENTITY (SEQUENCE NAME sales.t_seq) PRIMARY KEY);\n"
                                "CREATE TABLE u (t_id integer REFERENCES sales.t);"),
                 &schema, PostgreSQL().get(), QString(),
                 [&](TDatabaseSchema *, int Kind, const QString &Text, int) {
                     if (Kind == pkError)
                         errors.append(Text);
                 });
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(schema.ObjectsNotRead().contains(QStringLiteral("sales.t")))
        << schema.ObjectsNotRead().join(u',').toStdString();
    // Table u refers to sales.t, which was not read, so no relationship may be left without its
    // master.
    EXPECT_EQ(schema.GetRelationships()->Count(), 0);
}

// A view that reads another by its schema's name comes after it.
TEST(OtherSchemas, ViewsFollowWhatTheyReadByQualifiedNames)
{
    TDatabaseSchema schema;
    // v_top is created before v_base although it selects from it, so keeping the script's order
    // would give the wrong result.
    ReadScript(QStringLiteral("CREATE TABLE sales.t (a integer);\n"
                              "CREATE VIEW sales.v_top AS SELECT a FROM sales.v_base;\n"
                              "CREATE VIEW sales.v_base AS SELECT a FROM sales.t;"),
               schema);
    const QString create = PostgreSQL()->GetCreateSchemaSQL(&schema, false);
    const qsizetype base = create.indexOf(QStringLiteral("CREATE VIEW sales.v_base"));
    ASSERT_GE(base, 0) << create.toStdString();
    EXPECT_LT(base, create.indexOf(QStringLiteral("CREATE VIEW sales.v_top")))
        << create.toStdString();
}

TEST(OtherSchemas, RenamedObjectsStayInTheirSchema)
{
    TDatabaseSchema before;
    ReadScript(QString::fromUtf8(Script), before);
    TDatabaseSchema after;
    // Copying through text gives two separate models with the same content; the changes below then
    // touch just one of them.
    after.LoadFromString(before.SaveToString());
    ReadScript(QStringLiteral("ALTER TABLE sales.orders RENAME TO bookings;"), after);
    TTableDefinition *renamed = after.GetTableDefs()->Find(QStringLiteral("sales.bookings"));
    ASSERT_TRUE(renamed);
    // The index is renamed in the model directly, without a script.
    renamed->GetIndexDefs()->Find(QStringLiteral("orders_note_idx"))
        ->SetName(QStringLiteral("bookings_note_idx"));
    const QString update = PostgreSQL()->GetUpdateSchemaSQL(&before, &after, true);
    EXPECT_TRUE(update.contains(
        QStringLiteral("ALTER TABLE \"sales\".\"orders\" RENAME TO \"bookings\";")))
        << update.toStdString();
    // The old name carries the schema and the new one does not, as PostgreSQL takes a bare name
    // after RENAME TO.
    EXPECT_TRUE(update.contains(QStringLiteral(
        "ALTER INDEX \"sales\".\"orders_note_idx\" RENAME TO \"bookings_note_idx\";")))
        << update.toStdString();
    // A rename inside sales must neither create, drop nor move a schema.
    EXPECT_FALSE(update.contains(QStringLiteral("SCHEMA"))) << update.toStdString();
}

} // namespace
