/*
 * Pins down how a relationship between two tables, the end it keeps in each table's list of
 * relations, and the names and key fields it refers to stay in step. The cases build a small
 * schema in memory, change it through the relationship, an end, a table or a field, and read the
 * result from another of these. Update blocks are part of the contract: inside one, writes are
 * held or read differently, and closing it derives ends, default keys and flags again. Later cases
 * send schemas through the binary stream, including a hand-written older form in which the tables
 * carry the settings, and compare what is loaded. The rest checks the free routines that compare
 * relationships or look up keys and collections.
 */
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/core/schemaroutines.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Describes one field of a table to build. A list entry with just a name leaves Required false, so
// {{"ID"}} asks for one field that may be empty.
struct TTestField
{
    QString Name;
    bool Required = false;
};

// Adds the table through the schema's own collection and hands back a bare pointer into it.
// Callers hold it without freeing it, unless dropping the table is what they test.
TTableDefinition *AddTestTable(TDatabaseSchema &Schema, const QString &Name,
                               const QList<TTestField> &Fields, const QString &PrimaryKey = {})
{
    TTableDefinition *table = Schema.GetTableDefs()->Add();
    table->SetName(Name);
    for (const TTestField &wanted : Fields) {
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        field->SetName(wanted.Name);
        field->SetRequired(wanted.Required);
    }
    // PrimaryKey has to name one of Fields, because the result of Find is used directly. An empty
    // name leaves the table without a primary key.
    if (!PrimaryKey.isEmpty())
        table->GetFieldDefs()->Find(PrimaryKey)->SetIsPrimaryKey(true);
    return table;
}

// CUSTOMERS (primary key ID) and ORDERS (ID, CUST_ID, NOTE).
struct TShop
{
    TShop()
    {
        Customers = AddTestTable(Schema, QStringLiteral("CUSTOMERS"), {{QStringLiteral("ID")}},
                                 QStringLiteral("ID"));
        // CUST_ID is the one field marked Required and NOTE stays optional. The cases on optional
        // master records and on required fields depend on that difference.
        Orders = AddTestTable(
            Schema, QStringLiteral("ORDERS"),
            {{QStringLiteral("ID")}, {QStringLiteral("CUST_ID"), true}, {QStringLiteral("NOTE")}},
            QStringLiteral("ID"));
    }
    // The detail table comes first and the master second, the order AddRelationship takes. Without
    // arguments ORDERS refers to CUSTOMERS, so ORDERS holds the detail end.
    TRelationship *Link(const QString &Detail = QStringLiteral("ORDERS"),
                        const QString &Master = QStringLiteral("CUSTOMERS"))
    {
        return Schema.GetRelationships()->AddRelationship(Detail, Master);
    }

    // Declared before the two pointers because the constructor body fills them with tables living
    // inside it. They stop being valid once the table or the schema is destroyed.
    TDatabaseSchema Schema;
    TTableDefinition *Customers;
    TTableDefinition *Orders;
};

// Reads through the property's name rather than its getter, so an enumeration comes back as its
// identifier, for example "dcOne".
QString Text(TRelationship *Relationship, const char *Prop)
{
    return Relationship->GetPropValue(QString::fromLatin1(Prop));
}

} // namespace

// Names cross over: the end in ORDERS is called CUSTOMERS after the table it points to, and the
// end in CUSTOMERS is called ORDERS. The relationship's own name joins the master end's name and
// the detail end's name with an underscore, giving ORDERS_CUSTOMERS.
TEST(Relationships, AddRelationshipBuildsNamedEndsAndDefaultKeys)
{
    TShop shop;
    TRelationship *first = shop.Link();
    // No key fields were given, so both lists are filled in with ID, the primary key field of both
    // tables here.
    EXPECT_EQ(first->GetMasterKeyFields(), QStringLiteral("ID"));
    EXPECT_EQ(first->GetDetailKeyFields(), QStringLiteral("ID"));
    EXPECT_TRUE(first->GetEnforceForeignKey());
    ASSERT_EQ(shop.Orders->GetRelations()->Count(), 1);
    ASSERT_EQ(shop.Customers->GetRelations()->Count(), 1);
    TRelation *detailEnd = shop.Orders->GetRelations()->GetItem(0);
    TRelation *masterEnd = shop.Customers->GetRelations()->GetItem(0);
    EXPECT_EQ(detailEnd->GetName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(masterEnd->GetName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(first->GetRelation(rsDetail), detailEnd);
    EXPECT_EQ(first->GetRelation(rsMaster), masterEnd);
    EXPECT_EQ(first->GetDetailRelationName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(first->GetMasterRelationName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(first->GetName(), QStringLiteral("ORDERS_CUSTOMERS"));
    EXPECT_EQ(detailEnd->GetRelationship(), first);
    EXPECT_EQ(detailEnd->GetSide(), rsDetail);
    EXPECT_EQ(masterEnd->GetSide(), rsMaster);
    EXPECT_EQ(detailEnd->GetPeerRelation(), masterEnd);
    // An end has no number of its own here: it reports the ItemID of the relationship it belongs
    // to.
    EXPECT_EQ(detailEnd->GetItemID(), first->GetItemID());

    // A second link between the same tables gets numbered end names.
    TRelationship *second = shop.Link();
    EXPECT_EQ(second->GetDetailRelationName(), QStringLiteral("CUSTOMERS2"));
    EXPECT_EQ(second->GetMasterRelationName(), QStringLiteral("ORDERS2"));
    // The joined name is built from the numbered ends, ORDERS2 and CUSTOMERS2, so it differs from
    // the first relationship's name without a number of its own.
    EXPECT_EQ(second->GetName(), QStringLiteral("ORDERS2_CUSTOMERS2"));
    EXPECT_EQ(shop.Orders->GetRelations()->Count(), 2);
}

// A master table that the schema lacks gives no master end, but the detail end is still built and
// named after the table's written name. With one end there is nothing to join, so the relationship
// takes that end's name. With no table name at all the end falls back to its kind, ForeignKey.
TEST(Relationships, UnnamedEndsOfAMissingSideAreNamedAfterTheirKind)
{
    TShop shop;
    TRelationship *relationship = shop.Link(QStringLiteral("ORDERS"), QStringLiteral("NOWHERE"));
    EXPECT_EQ(relationship->GetRelation(rsMaster), nullptr);
    ASSERT_NE(relationship->GetRelation(rsDetail), nullptr);
    EXPECT_EQ(relationship->GetDetailRelationName(), QStringLiteral("NOWHERE"));
    EXPECT_EQ(relationship->GetName(), QStringLiteral("NOWHERE"));
    // Without a master end there is no table to refer to, so no SQL can be made even though the
    // detail table exists.
    EXPECT_FALSE(relationship->CanProduceSQL());

    TRelationship *loose = shop.Link(QStringLiteral("ORDERS"), QString());
    EXPECT_EQ(loose->GetDetailRelationName(), QStringLiteral("ForeignKey"));
    EXPECT_EQ(loose->GetName(), QStringLiteral("ForeignKey"));
}

// The kind name is worked out when asked for, from the end's side and the enforcement flag. The
// same two end pointers are read before and after the flag changes, so a name fixed at creation
// would fail here.
TEST(Relationships, KindNamesFollowSideAndEnforcement)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    TRelation *detailEnd = relationship->GetRelation(rsDetail);
    TRelation *masterEnd = relationship->GetRelation(rsMaster);
    EXPECT_EQ(detailEnd->GetSchemaClassName(), QStringLiteral("ForeignKey"));
    EXPECT_EQ(masterEnd->GetSchemaClassName(), QStringLiteral("Reference"));
    relationship->SetEnforceForeignKey(false);
    EXPECT_EQ(detailEnd->GetSchemaClassName(), QStringLiteral("DetailRelation"));
    EXPECT_EQ(masterEnd->GetSchemaClassName(), QStringLiteral("MasterRelation"));
    EXPECT_EQ(relationship->GetSchemaClassName(), QStringLiteral("Relationship"));
}

// Closing the relationship's update block derives the flag from the detail key fields and
// overrides what was written. The master record is optional unless every key field exists and is
// Required, so CUST_ID turns a written true into false. CUST_ID;NOTE gives true because NOTE is
// not Required.
TEST(Relationships, MasterRecordOptionalIsRecomputedFromTheDetailKeys)
{
    struct TCase
    {
        QString DetailKeyFields;
        bool Written;
        bool Expected;
    } cases[] = {
        {QStringLiteral("CUST_ID"), true, false}, // one Required field
        {QStringLiteral("NOTE"), false, true},    // one field that is not Required
        {QStringLiteral("MISSING"), false, true}, // no such field
        {QStringLiteral("CUST_ID;NOTE"), true, true},
    };
    for (const TCase &c : cases) {
        TShop shop;
        TRelationship *relationship = shop.Link();
        // The block keeps the key fields and the flag together until EndUpdate recomputes the
        // flag. Written outside a block, the flag would keep its value, as the last step of
        // CardinalityLabels relies on.
        relationship->BeginUpdate();
        relationship->SetDetailKeyFields(c.DetailKeyFields);
        relationship->SetMasterRecordOptional(c.Written);
        relationship->EndUpdate();
        EXPECT_EQ(relationship->GetMasterRecordOptional(), c.Expected)
            << c.DetailKeyFields.toStdString();
    }
}

// Whether the master end survives depends on whether the new name means the same table. Spaces
// around the name are dropped and case is ignored in that comparison.
TEST(Relationships, MasterTableNameKeepsEndsForCaseAndMovesThemForAnotherTable)
{
    TShop shop;
    // The primary key is called NO on purpose: key fields that stay ID after the move can then be
    // told apart from fields refilled from the new table.
    TTableDefinition *clients = AddTestTable(shop.Schema, QStringLiteral("CLIENTS"),
                                             {{QStringLiteral("NO")}}, QStringLiteral("NO"));
    TRelationship *relationship = shop.Link();
    TRelation *masterEnd = relationship->GetRelation(rsMaster);

    // Trimming leaves "customers", which still matches CUSTOMERS, so the end object is kept. The
    // spelling is stored as written, not corrected to the table's.
    relationship->SetMasterTableName(QStringLiteral("  customers "));
    EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("customers"));
    EXPECT_EQ(relationship->GetRelation(rsMaster), masterEnd);

    // A different table takes the end out of CUSTOMERS and puts one into CLIENTS. The end is
    // looked up again below, as the earlier pointer need not stay valid across such a move.
    relationship->SetMasterTableName(QStringLiteral("CLIENTS"));
    EXPECT_EQ(shop.Customers->GetRelations()->Count(), 0);
    ASSERT_EQ(clients->GetRelations()->Count(), 1);
    EXPECT_EQ(relationship->GetRelation(rsMaster), clients->GetRelations()->GetItem(0));
    // The master key fields were set and stay; the detail end is untouched.
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("ID"));
    EXPECT_EQ(shop.Orders->GetRelations()->Count(), 1);
}

// Setting the master table fills the key lists at once when they are empty and no update is open.
// Inside the schema's block that work waits until the block closes.
TEST(Relationships, NewMasterTableFillsEmptyKeyFieldsOutsideUpdates)
{
    TShop shop;
    // Unlike Link, a bare Add gives a relationship with no tables and no keys, which is the state
    // needed to watch the defaults being filled.
    TRelationship *relationship = shop.Schema.GetRelationships()->Add();
    relationship->SetDetailTableName(QStringLiteral("ORDERS"));
    relationship->SetMasterTableName(QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("ID"));
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("ID"));

    // This one never gets a detail table, so it shows that the master end and the master key are
    // derived without one.
    TRelationship *deferred = shop.Schema.GetRelationships()->Add();
    shop.Schema.BeginUpdate();
    deferred->SetMasterTableName(QStringLiteral("CUSTOMERS"));
    EXPECT_TRUE(deferred->GetMasterKeyFields().isEmpty());
    shop.Schema.EndUpdate();
    // Closing the schema's update block rebuilds every relationship.
    EXPECT_EQ(deferred->GetMasterKeyFields(), QStringLiteral("ID"));
    EXPECT_NE(deferred->GetRelation(rsMaster), nullptr);
}

// The detail side is the "many" side, so calling the detail end one-to-many can hold only if the
// two sides change places. The end object stays in ORDERS and becomes the master end, and its key
// fields and description go with it: the detail list CUST_ID becomes the master list.
TEST(Relationships, RelationTypeOneToManyOnTheDetailEndSwapsTheSides)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    relationship->SetDetailKeyFields(QStringLiteral("CUST_ID"));
    relationship->SetDetailDescription(QStringLiteral("orders side"));
    TRelation *ordersEnd = relationship->GetRelation(rsDetail);
    EXPECT_EQ(ordersEnd->GetRelationType(), rtManyToOne);

    ordersEnd->SetRelationType(rtOneToMany);
    EXPECT_EQ(ordersEnd->GetSide(), rsMaster);
    EXPECT_EQ(ordersEnd->GetRelationType(), rtOneToMany);
    EXPECT_EQ(relationship->GetDetailTableName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("CUST_ID"));
    EXPECT_EQ(relationship->GetMasterDescription(), QStringLiteral("orders side"));
    EXPECT_EQ(ordersEnd->GetKeyFields(), QStringLiteral("CUST_ID"));
    EXPECT_EQ(relationship->GetDetailCardinality(), dcMany);

    // Expected results for types written on the master end: one-to-one gives dcOne, many-to-many
    // gives dcLogical and many-to-one gives dcMany. Many-to-one reads as one-to-many from the
    // master side, so the last row's written and seen types differ.
    struct TCase
    {
        TRelationType Written;
        TDetailCardinality Cardinality;
        TRelationType MasterSees;
    } cases[] = {{rtOneToOne, dcOne, rtOneToOne},
                 {rtManyToMany, dcLogical, rtManyToMany},
                 {rtManyToOne, dcMany, rtOneToMany}};
    for (const TCase &c : cases) {
        // The end is looked up anew before and after each write, because writing a type can swap
        // the sides, as shown above. A pointer kept from an earlier round might by then be the
        // detail end.
        TRelation *end = relationship->GetRelation(rsMaster);
        end->SetRelationType(c.Written);
        EXPECT_EQ(relationship->GetDetailCardinality(), c.Cardinality);
        EXPECT_EQ(relationship->GetRelation(rsMaster)->GetRelationType(), c.MasterSees);
    }
}

// The master end's label follows the optional flag, "1" or "0..1", and the detail end's follows
// the cardinality, "0..N" or "0..1". With dcLogical both ends show "*" whatever the flag says.
TEST(Relationships, CardinalityLabels)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    // The default key ID is replaced inside a block so that EndUpdate recomputes the flag from
    // CUST_ID. The "1" expected for the master end needs that flag to be false.
    relationship->BeginUpdate();
    relationship->SetDetailKeyFields(QStringLiteral("CUST_ID")); // Required
    relationship->EndUpdate();
    ASSERT_FALSE(relationship->GetMasterRecordOptional());
    TRelation *master = relationship->GetRelation(rsMaster);
    TRelation *detail = relationship->GetRelation(rsDetail);
    // The cardinality value indexes the label array directly, so the array's order has to follow
    // the enumeration.
    auto label = [](TRelation *End) {
        return QString::fromLatin1(RelationCardinalityLabels[End->GetCardinality()]);
    };
    EXPECT_EQ(label(master), QStringLiteral("1"));
    EXPECT_EQ(label(detail), QStringLiteral("0..N"));
    relationship->SetDetailCardinality(dcLogical);
    EXPECT_EQ(label(master), QStringLiteral("*"));
    EXPECT_EQ(label(detail), QStringLiteral("*"));
    relationship->SetDetailCardinality(dcOne);
    EXPECT_EQ(label(master), QStringLiteral("1"));
    EXPECT_EQ(label(detail), QStringLiteral("0..1"));
    // No update block is open, so the written value stays although CUST_ID is Required, and the
    // master's label changes from "1" to "0..1".
    relationship->SetMasterRecordOptional(true);
    EXPECT_EQ(label(master), QStringLiteral("0..1"));
}

// On the detail end this property mirrors the enforcement flag in both directions. The master end
// reads false, and outside loading and updates writing it changes nothing, so one end cannot
// switch off by accident what the other holds.
TEST(Relationships, RequireOneRecordWriter)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    TRelation *master = relationship->GetRelation(rsMaster);
    TRelation *detail = relationship->GetRelation(rsDetail);
    EXPECT_TRUE(detail->GetRequireOneRecord());
    EXPECT_FALSE(master->GetRequireOneRecord());

    master->SetRequireOneRecord(false);
    EXPECT_TRUE(relationship->GetEnforceForeignKey());
    detail->SetRequireOneRecord(false);
    EXPECT_FALSE(relationship->GetEnforceForeignKey());
    master->SetRequireOneRecord(true); // outside loading and updates: nothing on the master end
    EXPECT_FALSE(relationship->GetEnforceForeignKey());
    detail->SetRequireOneRecord(true);
    EXPECT_TRUE(relationship->GetEnforceForeignKey());

    // While the schema is being built, an end requiring a record becomes the detail end.
    relationship->SetEnforceForeignKey(false);
    shop.Schema.BeginUpdate();
    master->SetRequireOneRecord(true);
    // The end object stays in CUSTOMERS and only its side changes, which is why CUSTOMERS is now
    // the detail table.
    EXPECT_EQ(master->GetSide(), rsDetail);
    // Enforcement was switched off just before the block, so this true comes from the write on the
    // end.
    EXPECT_TRUE(relationship->GetEnforceForeignKey());
    EXPECT_EQ(relationship->GetDetailTableName(), QStringLiteral("CUSTOMERS"));
    shop.Schema.EndUpdate();
}

// The kinds of both ends are views of one flag, MasterOwnsDetails. Setting rkChildren on the
// detail end turns it on and makes the master end read rkParent; setting rkReference on the master
// end clears it for both.
TEST(Relationships, RelationKindAndMasterOwnsDetails)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    TRelation *master = relationship->GetRelation(rsMaster);
    TRelation *detail = relationship->GetRelation(rsDetail);
    EXPECT_EQ(master->GetRelationKind(), rkReference);
    detail->SetRelationKind(rkChildren);
    EXPECT_TRUE(relationship->GetMasterOwnsDetails());
    EXPECT_EQ(master->GetRelationKind(), rkParent);
    EXPECT_EQ(detail->GetRelationKind(), rkChildren);
    master->SetRelationKind(rkReference);
    EXPECT_FALSE(relationship->GetMasterOwnsDetails());
}

// These names are write-only helpers that append to a key list with a semicolon: A and then B give
// "A;B". The property name is matched in any case, and an empty value adds nothing, not even a
// separator.
TEST(Relationships, AddKeyFieldPseudoProperties)
{
    TShop shop;
    TRelationship *relationship = shop.Schema.GetRelationships()->Add();
    relationship->SetPropValue(QStringLiteral("AddDetailKeyField"), QStringLiteral("A"));
    relationship->SetPropValue(QStringLiteral("adddetailkeyfield"), QStringLiteral("B"));
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("A;B"));
    relationship->SetPropValue(QStringLiteral("AddDetailKeyField"), QString());
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("A;B"));
    relationship->SetPropValue(QStringLiteral("AddMasterKeyField"), QStringLiteral("X"));
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("X"));

    // The ends append to their own side and to the other one.
    TRelationship *linked = shop.Link();
    // Link has already put ID into both lists, so they are emptied first; otherwise the appended
    // names would follow that default.
    linked->SetDetailKeyFields(QString());
    linked->SetMasterKeyFields(QString());
    TRelation *detail = linked->GetRelation(rsDetail);
    // Seen from the detail end, AddKeyField goes to the detail list and AddForeignKeyField to the
    // master list. The roles are relative to the end, not fixed to one side.
    detail->SetAddKeyField(QStringLiteral("CUST_ID"));
    detail->SetAddForeignKeyField(QStringLiteral("ID"));
    detail->SetPropValue(QStringLiteral("AddKeyField"), QStringLiteral("NOTE"));
    EXPECT_EQ(linked->GetDetailKeyFields(), QStringLiteral("CUST_ID;NOTE"));
    EXPECT_EQ(linked->GetMasterKeyFields(), QStringLiteral("ID"));
    // Reading gives an empty string although names were added, since the end keeps no value for
    // this property.
    EXPECT_TRUE(detail->GetAddKeyField().isEmpty());
}

// A relation name can be changed from the relationship or from the end, and both show the same
// value afterwards. Spaces around it are dropped, so " FK_CUSTOMER " is stored as FK_CUSTOMER.
TEST(Relationships, RelationNamesAndEndNamesStayInStep)
{
    TShop shop;
    TRelationship *first = shop.Link();
    TRelationship *second = shop.Link();
    TRelation *end = first->GetRelation(rsDetail);

    first->SetDetailRelationName(QStringLiteral(" FK_CUSTOMER "));
    EXPECT_EQ(end->GetName(), QStringLiteral("FK_CUSTOMER"));
    EXPECT_EQ(first->GetDetailRelationName(), QStringLiteral("FK_CUSTOMER"));

    end->SetName(QStringLiteral("FK_BUYER"));
    EXPECT_EQ(first->GetDetailRelationName(), QStringLiteral("FK_BUYER"));

    // A name that another end of the table has is refused, and neither the
    // relationship nor the end take it.
    try {
        first->SetDetailRelationName(second->GetDetailRelationName());
        // Reached only when nothing was thrown. The try block is used in place of EXPECT_THROW so
        // that the message can be compared as well.
        FAIL() << "a duplicate relation name was accepted";
    } catch (const EDatabaseError &e) {
        // The word ForeignKey in the text is the kind name of an enforced detail end. CUSTOMERS2
        // is the name the second link received because the first already had CUSTOMERS.
        EXPECT_EQ(e.Message(), QStringLiteral("Duplicate name for ForeignKey object: CUSTOMERS2"));
    }
    EXPECT_EQ(first->GetDetailRelationName(), QStringLiteral("FK_BUYER"));
    EXPECT_EQ(end->GetName(), QStringLiteral("FK_BUYER"));

    // A relation name of a side without an end is simply stored.
    TRelationship *loose = shop.Schema.GetRelationships()->Add();
    loose->SetMasterRelationName(QStringLiteral("ANY"));
    EXPECT_EQ(loose->GetMasterRelationName(), QStringLiteral("ANY"));
}

// Key fields and table names are held as text, so a rename has to be carried into them. Only the
// matching entry of a list changes: CUST_ID;NOTE becomes CUSTOMER;NOTE.
TEST(Relationships, RenamesOfTablesAndFieldsReachTheRelationship)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    relationship->SetDetailKeyFields(QStringLiteral("CUST_ID;NOTE"));
    shop.Orders->GetFieldDefs()
        ->Find(QStringLiteral("CUST_ID"))
        ->SetName(QStringLiteral("CUSTOMER"));
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("CUSTOMER;NOTE"));
    shop.Customers->GetFieldDefs()->Find(QStringLiteral("ID"))->SetName(QStringLiteral("CUST_NO"));
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("CUST_NO"));

    shop.Customers->SetName(QStringLiteral("CLIENTS"));
    EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("CLIENTS"));
    // Both ends must follow the table's rename: the master end reports it as its own table and the
    // detail end as its foreign table.
    EXPECT_EQ(relationship->GetRelation(rsMaster)->GetTableName(), QStringLiteral("CLIENTS"));
    EXPECT_EQ(relationship->GetRelation(rsDetail)->GetForeignTable(), QStringLiteral("CLIENTS"));
}

// The ends of a table that references itself follow its new name as a
// relationship made with that name has them: the master's end first.
TEST(Relationships, RenamedSelfReferenceNamesItsEndsAsMadeAnew)
{
    TShop shop;
    // Both ends stand in the same table's list, where names may not repeat. The order in which
    // they are named therefore decides which end gets the plain name.
    TRelationship *renamed = shop.Link(QStringLiteral("ORDERS"), QStringLiteral("ORDERS"));
    shop.Orders->SetName(QStringLiteral("SALES"));
    // The second shop renames the table before linking it, so its end names are the reference for
    // what the renamed relationship should have.
    TShop made;
    made.Orders->SetName(QStringLiteral("SALES"));
    TRelationship *fresh = made.Link(QStringLiteral("SALES"), QStringLiteral("SALES"));

    for (int side : {rsMaster, rsDetail}) {
        ASSERT_TRUE(renamed->GetRelation(side));
        EXPECT_EQ(renamed->GetRelation(side)->GetName(), fresh->GetRelation(side)->GetName());
    }
    EXPECT_EQ(renamed->GetName(), fresh->GetName());
}

// Covers the three ways an end can go away: by itself, with its relationship, or with its table.
// After each, the lists and the pointers to ends must agree, since a stale pointer would be
// followed on the next update.
TEST(Relationships, DestroyingRelationshipsAndEnds)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    // Losing an end leaves the relationship without that end.
    delete relationship->GetRelation(rsMaster);
    // Destroying the end clears the relationship's pointer to it and takes it out of the table's
    // list, while the relationship stays in the schema.
    EXPECT_EQ(relationship->GetRelation(rsMaster), nullptr);
    EXPECT_EQ(shop.Customers->GetRelations()->Count(), 0);
    EXPECT_EQ(shop.Schema.GetRelationships()->Count(), 1);
    // The master table is still there, so this call builds the missing end again.
    relationship->UpdateRelations();
    EXPECT_EQ(shop.Customers->GetRelations()->Count(), 1);

    // A relationship that is discarded takes its ends with it.
    delete relationship;
    // Both lists drop to zero, including the end rebuilt a moment ago, so rebuilt ends belong to
    // the relationship like the first ones.
    EXPECT_EQ(shop.Orders->GetRelations()->Count(), 0);
    EXPECT_EQ(shop.Customers->GetRelations()->Count(), 0);
    EXPECT_EQ(shop.Schema.GetRelationships()->Count(), 0);

    // Dropping a table leaves its relationships without the end in it.
    TRelationship *again = shop.Link();
    // The shop's Customers pointer must not be used after this. Only the relationship is asked
    // about the table's end from here on.
    delete shop.Customers;
    EXPECT_EQ(again->GetRelation(rsMaster), nullptr);
    EXPECT_NE(again->GetRelation(rsDetail), nullptr);
    EXPECT_FALSE(again->CanProduceSQL());
}

TEST(Relationships, AHalfBuiltRelationshipCanBeDiscarded)
{
    // How a foreign key made from a field's settings backs out when a step
    // fails: the relationship is deleted inside its update block.
    TShop shop;
    TRelationship *existing = shop.Link();
    // With an empty master name only the detail end is built, so ORDERS now has two ends: the
    // existing one and this one.
    TRelationship *relationship =
        shop.Schema.GetRelationships()->AddRelationship(QStringLiteral("ORDERS"), QString());
    ASSERT_EQ(shop.Orders->GetRelations()->Count(), 2);
    relationship->BeginUpdate();
    // The existing link already uses this name in ORDERS, so the rename is refused. The
    // relationship is left alive with its block still open.
    EXPECT_THROW(relationship->SetDetailRelationName(existing->GetDetailRelationName()),
                 EDatabaseError);
    // There is no EndUpdate: the object goes away with its block open, and its end has to leave
    // the ORDERS list all the same.
    delete relationship;
    EXPECT_EQ(shop.Schema.GetRelationships()->Count(), 1);
    ASSERT_EQ(shop.Orders->GetRelations()->Count(), 1);
    EXPECT_EQ(shop.Orders->GetRelations()->GetItem(0), existing->GetRelation(rsDetail));
}

// An end cannot hold settings alone, so it needs a relationship behind it. It first joins one that
// has its name on a free side, and otherwise makes one whose kind depends on whether the schema is
// being updated.
TEST(Relationships, EndsFindOrMakeTheirRelationship)
{
    TShop shop;
    // An end named like the free side of a relationship is linked to it.
    TRelationship *relationship = shop.Schema.GetRelationships()->Add();
    relationship->SetDetailTableName(QStringLiteral("ORDERS"));
    relationship->SetDetailRelationName(QStringLiteral("FK1"));
    TRelation *end = shop.Orders->GetRelations()->Add();
    // The relation name was stored as FK1 and is matched in any case, so fk1 finds it and no
    // second relationship is made.
    end->SetName(QStringLiteral("fk1"));
    EXPECT_EQ(end->GetRelationship(), relationship);
    EXPECT_EQ(relationship->GetRelation(rsDetail), end);

    // Without a match an end makes a relationship with itself as detail end:
    // an ordinary one outside updates, one of the older form inside them.
    TRelation *other = shop.Orders->GetRelations()->Add();
    other->SetName(QStringLiteral("FK2"));
    // The owning collection tells the two forms apart: this one stands among the ordinary
    // relationships, the one made inside the block below among the legacy ones.
    EXPECT_EQ(other->GetRelationship()->Collection(), shop.Schema.GetRelationships());
    EXPECT_EQ(other->GetRelationship()->GetDetailRelationName(), QStringLiteral("FK2"));
    EXPECT_EQ(other->GetRelationship()->GetDetailTableName(), QStringLiteral("ORDERS"));

    shop.Schema.BeginUpdate();
    TRelation *built = shop.Customers->GetRelations()->Add();
    built->SetName(QStringLiteral("FK3"));
    // A relation counts as stored with its table while its relationship is of the older form. That
    // stops once the block has closed and the relationship is an ordinary one.
    EXPECT_TRUE(built->IsRelationStored());
    EXPECT_EQ(built->GetRelationship()->Collection(), shop.Schema.LegacyRelationships());
    shop.Schema.EndUpdate();
    EXPECT_EQ(shop.Schema.LegacyRelationships()->Count(), 0);
    EXPECT_FALSE(built->IsRelationStored());

    // An end in no schema has nothing to find.
    TRelations orphans(nullptr);
    // A collection without an owner leads to no table and no schema, which is also why the table
    // name in the expected message is blank.
    TRelation *orphan = orphans.Add();
    try {
        // Key fields live in the relationship, so even a plain getter has to look it up, and
        // throws when there is none.
        orphan->GetKeyFields();
        FAIL() << "an end without a schema found a relationship";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Internal error: attempt to access invalid "
                                              "relation. Table: ; Relation: "));
    }
}

// The end is filled one property at a time, with the name in the middle, and no relationship is
// made by hand. Closing the block must turn this into one ordinary relationship with both ends.
TEST(Relationships, ForeignKeyBuiltFromAnEndWhileTheSchemaIsUpdated)
{
    // The way a parser builds a foreign key: an end with its settings,
    // inside the schema's update block.
    TShop shop;
    shop.Schema.BeginUpdate();
    TRelation *end = shop.Orders->GetRelations()->Add();
    end->SetRequireOneRecord(true);
    end->SetRelationType(rtManyToOne);
    // Writing the name as a property drops the owner prefix, so "dbo.FK1" is stored as FK1.
    end->SetPropValue(QStringLiteral("Name"), QStringLiteral("dbo.FK1"));
    end->SetKeyFields(QStringLiteral("CUST_ID"));
    end->SetForeignTable(QStringLiteral("CUSTOMERS"));
    // An end has no property of this name, so the value lands in the relationship's custom
    // properties and can be read back through the end.
    end->SetPropValue(QStringLiteral("notforreplication"), QStringLiteral("1"));
    shop.Schema.EndUpdate();

    ASSERT_EQ(shop.Schema.GetRelationships()->Count(), 1);
    EXPECT_EQ(shop.Schema.LegacyRelationships()->Count(), 0);
    TRelationship *relationship = shop.Schema.GetRelationships()->GetItem(0);
    // The relationship takes the plain name of the end it was made from, not the joined form that
    // Link produces.
    EXPECT_EQ(relationship->GetName(), QStringLiteral("FK1"));
    EXPECT_EQ(relationship->GetRelation(rsDetail), end);
    EXPECT_EQ(end->GetName(), QStringLiteral("FK1"));
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("CUST_ID"));
    // No foreign key fields were given, so the master list is filled from the primary key of
    // CUSTOMERS.
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("ID"));
    EXPECT_TRUE(relationship->GetEnforceForeignKey());
    // The single key field, CUST_ID, is Required, so the flag derived when the block closed is
    // false.
    EXPECT_FALSE(relationship->GetMasterRecordOptional());
    ASSERT_EQ(shop.Customers->GetRelations()->Count(), 1);
    // The master end did not exist while the end was being filled. It is built in CUSTOMERS and
    // named after the detail table.
    EXPECT_EQ(shop.Customers->GetRelations()->GetItem(0)->GetName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(relationship->GetProps()->Values(QStringLiteral("notforreplication")),
              QStringLiteral("1"));
    EXPECT_EQ(end->GetPropValue(QStringLiteral("notforreplication")), QStringLiteral("1"));
}

// Reading a property of an end by name reaches settings that the relationship holds, and writing
// one changes the relationship itself. An end therefore has no copy that could drift away.
TEST(Relationships, EndPropertiesFallBackToTheRelationship)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    relationship->SetDescription(QStringLiteral("orders of a customer"));
    TRelation *end = relationship->GetRelation(rsDetail);
    EXPECT_EQ(end->GetPropValue(QStringLiteral("Description")),
              QStringLiteral("orders of a customer"));
    // A description on the end's own side now hides the general one, which was returned only while
    // the detail side had none.
    relationship->SetDetailDescription(QStringLiteral("the customer"));
    EXPECT_EQ(end->GetPropValue(QStringLiteral("Description")), QStringLiteral("the customer"));
    EXPECT_EQ(end->GetPropValue(QStringLiteral("ForeignTable")), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(end->GetPropValue(QStringLiteral("RelationType")), QStringLiteral("rtManyToOne"));
    EXPECT_EQ(end->GetPropValue(QStringLiteral("RelationshipName")),
              QStringLiteral("ORDERS_CUSTOMERS"));
    end->SetPropValue(QStringLiteral("DeleteAction"), QStringLiteral("raCascade"));
    EXPECT_EQ(relationship->GetDeleteAction(), raCascade);
    end->SetPropValue(QStringLiteral("RelationshipName"), QStringLiteral("FK_ORDERS"));
    EXPECT_EQ(relationship->GetName(), QStringLiteral("FK_ORDERS"));
}

// Assign copies the settings, the name and the ItemID but builds no ends, because an end belongs
// to a single relationship. The second half assigns end to end, where the target keeps its own
// table.
TEST(Relationships, AssignCopiesEverythingButTheEnds)
{
    TShop shop;
    TRelationship *source = shop.Link();
    source->SetDetailDescription(QStringLiteral("detail side"));
    source->SetMasterDescription(QStringLiteral("master side"));
    source->SetDetailCondition(QStringLiteral("D.X = 1"));
    source->SetDeleteAction(raNullify);
    source->SetCaseInsensitive(true);
    source->SetRequireRecordErrorMessage(QStringLiteral("needs a customer"));

    TRelationship *copy = shop.Schema.GetRelationships()->Add();
    copy->Assign(source);
    EXPECT_EQ(copy->GetDetailDescription(), QStringLiteral("detail side"));
    EXPECT_EQ(copy->GetMasterDescription(), QStringLiteral("master side"));
    EXPECT_EQ(copy->GetDetailCondition(), QStringLiteral("D.X = 1"));
    EXPECT_EQ(copy->GetDeleteAction(), raNullify);
    EXPECT_TRUE(copy->GetCaseInsensitive());
    EXPECT_EQ(copy->GetRequireRecordErrorMessage(), QStringLiteral("needs a customer"));
    EXPECT_EQ(copy->GetName(), source->GetName());
    // The copy has the same ItemID and name as the source within one collection, so neither can be
    // relied on to tell the two apart.
    EXPECT_EQ(copy->GetItemID(), source->GetItemID());
    EXPECT_EQ(copy->GetRelation(rsDetail), nullptr);
    EXPECT_EQ(copy->GetRelation(rsMaster), nullptr);
    EXPECT_TRUE(SameRelationshipProps(copy, source));

    // An end assigned from another end carries its settings into its own relationship.
    TTableDefinition *returns = AddTestTable(shop.Schema, QStringLiteral("RETURNS"),
                                             {{QStringLiteral("ID")}, {QStringLiteral("CUST_ID")}});
    // Naming this end gives it a relationship of its own with RETURNS as detail table. The
    // assignment then has somewhere to put the settings.
    TRelation *end = returns->GetRelations()->Add();
    end->SetName(QStringLiteral("CUSTOMERS"));
    end->Assign(source->GetRelation(rsDetail));
    TRelationship *target = end->GetRelationship();
    EXPECT_NE(target, source);
    // The detail table stays RETURNS, since the end does not move, while the master table, keys,
    // condition and actions come from the source.
    EXPECT_EQ(target->GetDetailTableName(), QStringLiteral("RETURNS"));
    EXPECT_EQ(target->GetMasterTableName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(target->GetDetailKeyFields(), source->GetDetailKeyFields());
    EXPECT_EQ(target->GetMasterRelationName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(target->GetDetailCondition(), QStringLiteral("D.X = 1"));
    EXPECT_EQ(target->GetDeleteAction(), raNullify);
    EXPECT_TRUE(target->GetEnforceForeignKey());
}

// Covers three operations on an existing link: correcting the spelling of key fields, deciding
// whether SQL can be made, and exchanging the sides.
TEST(Relationships, SwapFixAndCanProduceSQL)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    relationship->SetDetailKeyFields(QStringLiteral("cust_id; note ;UNKNOWN"));
    // Entries are trimmed and take the field's own spelling, so "cust_id" becomes CUST_ID. UNKNOWN
    // matches no field and is kept as it is, so nothing is lost from the list.
    relationship->FixKeyFieldNames(rsDetail);
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("CUST_ID;NOTE;UNKNOWN"));

    EXPECT_TRUE(relationship->CanProduceSQL());
    // One external table does not prevent SQL; both being external does, as the next steps show.
    shop.Customers->SetExternal(true);
    EXPECT_TRUE(relationship->CanProduceSQL());
    shop.Orders->SetExternal(true);
    EXPECT_FALSE(relationship->CanProduceSQL());
    shop.Orders->SetExternal(false);
    // ORDERS was reset first, so one external table remains, which was allowed above. The refusal
    // must therefore come from ProduceSQL being off on a single table.
    shop.Customers->SetProduceSQL(false);
    EXPECT_FALSE(relationship->CanProduceSQL());

    TRelation *detail = relationship->GetRelation(rsDetail);
    relationship->SetDetailCardinality(dcOne);
    // The condition is set on the detail side only and the description on the master side only.
    // After the swap each must appear on the other side and leave an empty value behind.
    relationship->SetDetailCondition(QStringLiteral("NOTE > 0"));
    relationship->SetMasterDescription(QStringLiteral("the customer"));
    relationship->SwapEnds();
    EXPECT_EQ(relationship->GetRelation(rsMaster), detail);
    EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("CUST_ID;NOTE;UNKNOWN"));
    // The cardinality belongs to the relationship as a whole, so swapping the sides leaves it
    // alone.
    EXPECT_EQ(relationship->GetDetailCardinality(), dcOne);
    EXPECT_EQ(relationship->GetMasterCondition(), QStringLiteral("NOTE > 0"));
    EXPECT_EQ(relationship->GetDetailCondition(), QString());
    EXPECT_EQ(relationship->GetDetailDescription(), QStringLiteral("the customer"));
    EXPECT_EQ(relationship->GetMasterDescription(), QString());
}

// The cardinality follows from whether the detail key fields are unique in their table. ID is the
// primary key of ORDERS, so a master has at most one detail and the result is dcOne; CUST_ID may
// repeat, giving dcMany, and so does a missing table. Every starting value differs from the
// expected one, so a call that did nothing would fail.
TEST(Relationships, UpdateDetailCardinality)
{
    TShop shop;
    TRelationship *onPrimaryKey = shop.Link();
    onPrimaryKey->SetDetailCardinality(dcLogical);
    TRelationship *onForeignKey = shop.Link();
    onForeignKey->SetDetailKeyFields(QStringLiteral("CUST_ID"));
    onForeignKey->SetDetailCardinality(dcOne);
    TRelationship *noTable = shop.Schema.GetRelationships()->Add();
    noTable->SetDetailCardinality(dcOne);
    shop.Schema.UpdateDetailCardinality();
    EXPECT_EQ(onPrimaryKey->GetDetailCardinality(), dcOne);
    EXPECT_EQ(onForeignKey->GetDetailCardinality(), dcMany);
    EXPECT_EQ(noTable->GetDetailCardinality(), dcMany);
}

// Constraint names are unique within one table, not across the schema: the copy in CUSTOMERS keeps
// CK_NOTE, while a second "ck_note" in ORDERS is refused whatever its case.
TEST(Relationships, CheckConstraints)
{
    TShop shop;
    TTableConstraint *check = shop.Orders->GetConstraints()->Add();
    check->SetName(QStringLiteral("CK_NOTE"));
    check->SetCheck(QStringLiteral("NOTE <> ''"));
    EXPECT_EQ(check->GetSchemaClassName(), QStringLiteral("Constraint"));
    EXPECT_EQ(check->GetFullName(), QStringLiteral("ORDERS.CK_NOTE"));
    TTableConstraint *copy = shop.Customers->GetConstraints()->Add();
    copy->Assign(check);
    EXPECT_EQ(copy->GetName(), QStringLiteral("CK_NOTE"));
    EXPECT_EQ(copy->GetCheck(), QStringLiteral("NOTE <> ''"));
    EXPECT_EQ(shop.Orders->GetConstraints()->Find(QStringLiteral("ck_note")), check);
    EXPECT_THROW(shop.Orders->GetConstraints()->Add()->SetName(QStringLiteral("ck_note")),
                 EDatabaseError);
}

namespace {

// Every published property of two objects, as text, is equal.
void ExpectSamePublished(QObject *Expected, QObject *Actual)
{
    // The list comes from Expected's class and is applied to Actual too, so both have to be of the
    // same class.
    for (const TPropInfo *info : GetPropList(Expected->metaObject())) {
        // Object-valued properties are not compared as text. Callers that care about the custom
        // properties compare Props themselves.
        if (info->Kind == TTypeKind::tkClass)
            continue;
        EXPECT_EQ(GetPropText(Actual, *info), GetPropText(Expected, *info))
            << Expected->metaObject()->className() << "." << info->Name.toStdString();
    }
}

// Gives a relationship a value other than its default in each of its own
// settings but the key fields, and one custom property.
void SetManySettings(TRelationship *R)
{
    // Both callers hold an update block around these writes, so names, actions and flags are in
    // place before anything is derived from them.
    R->SetCategory(QStringLiteral("sales"));
    R->SetDescription(QStringLiteral("who ordered"));
    R->GetProps()->Add(QStringLiteral("notforreplication=1"));
    R->SetProduceSQL(false);
    R->SetExternal(true);
    // The round-trip case looks up the ORDERS end by this name, so changing it here breaks the
    // order check there.
    R->SetDetailRelationName(QStringLiteral("BUYER"));
    R->SetDetailCondition(QStringLiteral("D.ACTIVE = 1"));
    R->SetDetailDescription(QStringLiteral("the buyer"));
    R->SetMasterRelationName(QStringLiteral("PURCHASES"));
    R->SetMasterCondition(QStringLiteral("M.ACTIVE = 1"));
    R->SetMasterDescription(QStringLiteral("the purchases"));
    R->SetDetailCardinality(dcOne);
    R->SetMasterOwnsDetails(true);
    R->SetDeleteAction(raCascade);
    R->SetUpdateAction(raSetDefault);
    R->SetEnforceForeignKey(false);
    R->SetCaseInsensitive(true);
    R->SetDeleteErrorMessage(QStringLiteral("cannot delete"));
    R->SetUpdateErrorMessage(QStringLiteral("cannot update"));
    R->SetRequireRecordErrorMessage(QStringLiteral("needs a customer"));
}

} // namespace

// The direct copy that turns relationships of the older form into ordinary
// ones gives what the copy through the published properties gives.
TEST(Relationships, AssignSameSchemaMatchesAssign)
{
    // The setups cover an untouched link, nearly every setting changed, explicit two-field keys,
    // and a master table the shop does not have. The last one checks the copy of a relationship
    // that lacks an end.
    const QList<std::function<void(TRelationship *)>> setups = {
        [](TRelationship *) {},
        [](TRelationship *R) {
            SetManySettings(R);
            R->GetProps()->Add(QStringLiteral("owner=Ann"));
        },
        [](TRelationship *R) {
            R->SetDetailKeyFields(QStringLiteral("CUST_ID;ID"));
            R->SetMasterKeyFields(QStringLiteral("ID;ID"));
            R->SetMasterRecordOptional(true);
            R->SetDeleteAction(raError);
            R->SetUpdateAction(raNullify);
            R->GetProps()->Add(QStringLiteral("fillfactor=80"));
        },
        [](TRelationship *R) { R->SetMasterTableName(QStringLiteral("SUPPLIERS")); },
    };
    for (int i = 0; i < setups.size(); ++i) {
        SCOPED_TRACE(i);
        // Two schemas built alike, so that both copies stand at the same place.
        TShop shops[2];
        TRelationship *sources[2];
        for (int s = 0; s < 2; ++s) {
            sources[s] = shops[s].Link();
            // The source is settled before it is copied: closing the block derives the optional
            // flag and the ends, so both copies start from a finished relationship.
            sources[s]->BeginUpdate();
            setups[i](sources[s]);
            sources[s]->EndUpdate();
        }
        TRelationship *source = sources[1];
        TRelationship *byName = shops[0].Schema.GetRelationships()->Add();
        byName->Assign(sources[0]);
        TRelationship *direct = shops[1].Schema.GetRelationships()->Add();
        // Uses the source of its own schema, while byName was filled in the other shop. Neither
        // copy can affect the place or the names of the other.
        direct->AssignSameSchema(source);

        ExpectSamePublished(byName, direct);
        EXPECT_EQ(direct->GetName(), byName->GetName());
        EXPECT_EQ(direct->GetCategory(), byName->GetCategory());
        EXPECT_EQ(direct->GetItemID(), byName->GetItemID());
        EXPECT_EQ(direct->IsPropsStored(), byName->IsPropsStored());
        EXPECT_EQ(direct->GetProps()->Text(), byName->GetProps()->Text());
        // Compared with the source as well as with the other copy, since two copies that both lost
        // the custom properties would still equal each other.
        EXPECT_EQ(direct->GetProps()->Text(), source->GetProps()->Text());
        for (int side : {rsDetail, rsMaster}) {
            // The copies live in different schemas, so their ends could never be the same object.
            // Equality here means that both pointers are null.
            EXPECT_EQ(direct->GetRelation(side), byName->GetRelation(side));
            EXPECT_EQ(direct->GetStoredIndex(side), byName->GetStoredIndex(side));
        }
        EXPECT_TRUE(SameRelationshipProps(direct, byName));
    }
}

// Saves a schema with three relationships, loads it into an empty one and compares settings, the
// order of ends and the bytes. Then it adds a relationship to check that the restored order
// survives a later rebuild.
TEST(Relationships, RoundTripThroughTheSchemaStream)
{
    TShop shop;
    AddTestTable(shop.Schema, QStringLiteral("ITEMS"), {{QStringLiteral("ORDER_ID"), true}});
    // Here ORDERS is the master, so its list of ends mixes a master end, named ITEMS, with the
    // detail ends of the next two links.
    TRelationship *items = shop.Link(QStringLiteral("ITEMS"), QStringLiteral("ORDERS"));
    shop.Link();
    TRelationship *relationship = shop.Link();
    relationship->BeginUpdate();
    SetManySettings(relationship);
    relationship->SetDetailKeyFields(QStringLiteral("CUST_ID"));
    relationship->EndUpdate();
    // CUST_ID is Required, so closing the block left the flag false. The loaded relationship has
    // to show the same value below.
    ASSERT_FALSE(relationship->GetMasterRecordOptional());
    // The ends of ORDERS in an order other than the one in which they are
    // built: the stored positions bring it back.
    shop.Orders->GetRelations()->Find(QStringLiteral("BUYER"))->SetIndex(0);
    // The ends were built as ITEMS, CUSTOMERS, BUYER. Moving BUYER to 0 gives BUYER, ITEMS,
    // CUSTOMERS, and moving CUSTOMERS to 1 gives the order listed next.
    shop.Orders->GetRelations()->Find(QStringLiteral("CUSTOMERS"))->SetIndex(1);
    const QStringList orderEnds = {QStringLiteral("BUYER"), QStringLiteral("CUSTOMERS"),
                                   QStringLiteral("ITEMS")};
    ASSERT_EQ(shop.Orders->GetRelations()->Count(), 3);
    TTableConstraint *check = shop.Orders->GetConstraints()->Add();
    check->SetName(QStringLiteral("CK_NOTE"));
    check->SetCheck(QStringLiteral("NOTE <> ''"));

    const QByteArray saved = shop.Schema.SaveToString();
    TDatabaseSchema loaded;
    loaded.LoadFromString(saved);
    ASSERT_EQ(loaded.GetRelationships()->Count(), 3);
    EXPECT_EQ(loaded.LegacyRelationships()->Count(), 0);
    // Items are paired by position, so this also requires that loading keeps the order of the
    // relationships.
    for (int i = 0; i < 3; ++i)
        ExpectSamePublished(shop.Schema.GetRelationships()->GetItem(i),
                            loaded.GetRelationships()->GetItem(i));
    TRelationship *reloaded = loaded.GetRelationships()->Find(relationship->GetName());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetItemID(), relationship->GetItemID());
    EXPECT_EQ(reloaded->GetProps()->Text(), relationship->GetProps()->Text());
    EXPECT_EQ(Text(reloaded, "DetailCardinality"), QStringLiteral("dcOne"));
    EXPECT_EQ(Text(reloaded, "UpdateAction"), QStringLiteral("raSetDefault"));
    EXPECT_EQ(loaded.GetRelationships()->Find(items->GetName())->GetMasterTableName(),
              QStringLiteral("ORDERS"));

    TTableDefinition *orders = loaded.FindTable(QStringLiteral("ORDERS"));
    QStringList ends;
    for (int i = 0; i < orders->GetRelations()->Count(); ++i)
        ends.append(orders->GetRelations()->GetItem(i)->GetName());
    EXPECT_EQ(ends, orderEnds);
    TTableConstraint *loadedCheck = orders->GetConstraints()->Find(QStringLiteral("CK_NOTE"));
    ASSERT_NE(loadedCheck, nullptr);
    EXPECT_EQ(loadedCheck->GetCheck(), QStringLiteral("NOTE <> ''"));

    // Saving the loaded schema must give the same bytes, which also catches lost or reordered data
    // that no getter above looks at.
    EXPECT_EQ(loaded.SaveToString(), saved);

    // A relationship added later keeps its ends where they were built when
    // the schema re-derives itself.
    TRelationship *added = loaded.GetRelationships()->AddRelationship(QStringLiteral("ORDERS"),
                                                                      QStringLiteral("CUSTOMERS"));
    // An empty block is enough: closing it makes the schema derive its relationships and ends
    // again.
    loaded.BeginUpdate();
    loaded.EndUpdate();
    ASSERT_EQ(orders->GetRelations()->Count(), 4);
    // The new relationship was never read from a stream, so no stored place applies to its end. It
    // has to stay last, behind the three restored ends.
    EXPECT_EQ(orders->GetRelations()->GetItem(3), added->GetRelation(rsDetail));
    EXPECT_EQ(orders->GetRelations()->GetItem(0)->GetName(), QStringLiteral("BUYER"));
}

namespace {

// Writes the stream of a schema whose relationships are stored in the older
// per-table form: the tables carry the ends of each relationship with all
// their settings.
QByteArray LegacyStream(const std::function<void(TWriter &)> &WriteTables)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer's life before the buffer is read, so the bytes are taken
        // only once the writer has finished with them.
        TWriter writer(&buffer);
        // The stream opens with the signature, the root's class name and the root's own name, in
        // that order. The reader expects its properties right after them.
        writer.WriteSignature();
        writer.WriteStr(QStringLiteral("TPersistentDatabaseSchema"));
        writer.WriteStr(QString());
        writer.WritePropName(QStringLiteral("TableDefs"));
        // Opens a list of items. Each item is bracketed by WriteListBegin and WriteListEnd, and
        // one more WriteListEnd closes the collection itself.
        writer.WriteValue(TValueType::vaCollection);
        WriteTables(writer);
        writer.WriteListEnd(); // TableDefs
        writer.WriteListEnd(); // root properties
        writer.WriteListEnd(); // root children
    }
    return buffer.data();
}

// Writes one text property as a pair. The name must come first, because the reader uses it to find
// the property the value is for.
void WriteString(TWriter &W, const char *Name, const QString &Value)
{
    W.WritePropName(QString::fromLatin1(Name));
    W.WriteString(Value);
}

// Enumeration values are stored as identifiers, which the stream marks as a different kind of
// value from text, so WriteString would not do here.
void WriteIdent(TWriter &W, const char *Name, const char *Value)
{
    W.WritePropName(QString::fromLatin1(Name));
    W.WriteIdent(QString::fromLatin1(Value));
}

// Holds one stored end as its own table sees it: KeyFields belong to that table and
// ForeignKeyFields to ForeignTable. Two ends of one relationship therefore mirror each other. The
// tests fill it by position, so the order of the members matters.
struct TLegacyEnd
{
    QString Name;
    QString KeyFields;
    QString ForeignTable;
    QString ForeignKeyFields;
    // The enumerator's name, such as "rtManyToOne", written to the stream as an identifier.
    const char *RelationType;
    bool RequireOneRecord;
    QString PeerRelationName;
    QString Description;
    int ItemID;
};

// One table item with its fields and its stored relation ends.
void WriteLegacyTable(TWriter &W, const QString &Name, const QList<TTestField> &Fields,
                      const QList<TLegacyEnd> &Ends)
{
    // A table is one item of the TableDefs collection, with two further collections nested in it.
    // Every opened list needs its own end mark, or all that follows would be read at the wrong
    // level.
    W.WriteListBegin();
    WriteString(W, "Name", Name);
    W.WritePropName(QStringLiteral("FieldDefs"));
    W.WriteValue(TValueType::vaCollection);
    for (const TTestField &field : Fields) {
        W.WriteListBegin();
        WriteString(W, "Name", field.Name);
        // Written only when true; a field without it keeps the default, so the stream need not
        // mention false.
        if (field.Required) {
            W.WritePropName(QStringLiteral("Required"));
            W.WriteBoolean(true);
        }
        W.WriteListEnd();
    }
    W.WriteListEnd();
    W.WritePropName(QStringLiteral("Relations"));
    W.WriteValue(TValueType::vaCollection);
    for (const TLegacyEnd &end : Ends) {
        W.WriteListBegin();
        WriteString(W, "Name", end.Name);
        if (!end.Description.isEmpty())
            WriteString(W, "Description", end.Description);
        WriteString(W, "KeyFields", end.KeyFields);
        WriteString(W, "ForeignTable", end.ForeignTable);
        WriteString(W, "ForeignKeyFields", end.ForeignKeyFields);
        W.WritePropName(QStringLiteral("CaseInsensitive"));
        W.WriteBoolean(false);
        WriteIdent(W, "RelationType", end.RelationType);
        if (end.RequireOneRecord) {
            W.WritePropName(QStringLiteral("RequireOneRecord"));
            W.WriteBoolean(true);
        }
        // The same action is written for every end, so two ends of one relationship never disagree
        // about it.
        WriteIdent(W, "DeleteAction", "raCascade");
        WriteString(W, "PeerRelationName", end.PeerRelationName);
        W.WritePropName(QStringLiteral("ItemID"));
        W.WriteInteger(end.ItemID);
        W.WriteListEnd();
    }
    // Closes the Relations collection; the mark after it closes the table item.
    W.WriteListEnd();
    W.WriteListEnd();
}

} // namespace

// In the older form each table stores its own end, so one relationship arrives as two
// descriptions. Loading has to recognise them as a pair and merge them, whichever table comes
// first.
TEST(Relationships, OldFileWithBothEndsLoadsIntoOneRelationship)
{
    const TLegacyEnd ordersEnd{QStringLiteral("CUSTOMER"),
                               QStringLiteral("CUST_ID"),
                               QStringLiteral("CUSTOMERS"),
                               QStringLiteral("ID"),
                               "rtManyToOne",
                               true,
                               QStringLiteral("ORDERS"),
                               QString(),
                               7};
    // Mirrors the other end: key fields and foreign key fields change places, many-to-one becomes
    // one-to-many, and each end names the other as its peer. Only this end has a description, and
    // the ItemIDs 7 and 8 show which end was used.
    const TLegacyEnd customersEnd{QStringLiteral("ORDERS"),
                                  QStringLiteral("ID"),
                                  QStringLiteral("ORDERS"),
                                  QStringLiteral("CUST_ID"),
                                  "rtOneToMany",
                                  false,
                                  QStringLiteral("CUSTOMER"),
                                  QStringLiteral("the orders"),
                                  8};
    const QList<TTestField> ordersFields = {{QStringLiteral("ID")},
                                            {QStringLiteral("CUST_ID"), true}};
    const QList<TTestField> customersFields = {{QStringLiteral("ID"), true}};
    // Whichever table comes first, its end makes the relationship and gives its ItemID.
    for (const bool customersFirst : {false, true}) {
        const QByteArray stream = LegacyStream([&](TWriter &W) {
            if (customersFirst)
                WriteLegacyTable(W, QStringLiteral("CUSTOMERS"), customersFields, {customersEnd});
            WriteLegacyTable(W, QStringLiteral("ORDERS"), ordersFields, {ordersEnd});
            if (!customersFirst)
                WriteLegacyTable(W, QStringLiteral("CUSTOMERS"), customersFields, {customersEnd});
        });
        SCOPED_TRACE(customersFirst ? "CUSTOMERS first" : "ORDERS first");
        TDatabaseSchema schema;
        // Held in an update block, the schema shows what reading made: one
        // relationship of the older form per stored end.
        schema.BeginUpdate();
        // Loading opens and closes updates of its own, but the outer block is still open, so the
        // ends are not merged yet.
        schema.LoadFromString(stream);
        EXPECT_EQ(schema.LegacyRelationships()->Count(), 2);
        EXPECT_EQ(schema.GetRelationships()->Count(), 0);
        // Written now, the ends carry their settings in the older form again.
        const QByteArray rewritten = schema.SaveToString();
        // Closing the outermost block pairs the two legacy relationships, leaves a single ordinary
        // one and empties the legacy collection.
        schema.EndUpdate();

        EXPECT_EQ(schema.LegacyRelationships()->Count(), 0);
        ASSERT_EQ(schema.GetRelationships()->Count(), 1);
        TRelationship *relationship = schema.GetRelationships()->GetItem(0);
        EXPECT_EQ(relationship->GetDetailTableName(), QStringLiteral("ORDERS"));
        EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("CUSTOMERS"));
        EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("CUST_ID"));
        EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("ID"));
        EXPECT_EQ(relationship->GetDetailRelationName(), QStringLiteral("CUSTOMER"));
        EXPECT_EQ(relationship->GetMasterRelationName(), QStringLiteral("ORDERS"));
        // This text was stored only with the end in CUSTOMERS. It must arrive even when the end in
        // ORDERS made the relationship, so merging has to take over the other side's settings.
        EXPECT_EQ(relationship->GetMasterDescription(), QStringLiteral("the orders"));
        EXPECT_EQ(relationship->GetDeleteAction(), raCascade);
        EXPECT_EQ(relationship->GetDetailCardinality(), dcMany);
        EXPECT_TRUE(relationship->GetEnforceForeignKey());
        EXPECT_FALSE(relationship->GetMasterRecordOptional());
        // Joined from the stored end names, the master end ORDERS and the detail end CUSTOMER, not
        // from the table names.
        EXPECT_EQ(relationship->GetName(), QStringLiteral("ORDERS_CUSTOMER"));
        EXPECT_EQ(relationship->GetItemID(), customersFirst ? 8 : 7);

        TTableDefinition *orders = schema.FindTable(QStringLiteral("ORDERS"));
        TTableDefinition *customers = schema.FindTable(QStringLiteral("CUSTOMERS"));
        ASSERT_EQ(orders->GetRelations()->Count(), 1);
        ASSERT_EQ(customers->GetRelations()->Count(), 1);
        TRelation *detail = orders->GetRelations()->GetItem(0);
        EXPECT_EQ(relationship->GetRelation(rsDetail), detail);
        EXPECT_EQ(relationship->GetRelation(rsMaster), customers->GetRelations()->GetItem(0));
        EXPECT_TRUE(detail->GetRequireOneRecord());
        EXPECT_FALSE(detail->IsRelationStored());

        // Saved again, the relationship is stored in the current form only;
        // the older form written above reads back to the same relationship.
        for (const QByteArray &bytes : {schema.SaveToString(), rewritten}) {
            // Each stream is loaded into a fresh schema without an outer block, so any conversion
            // from the older form has to finish during the load itself.
            TDatabaseSchema again;
            again.LoadFromString(bytes);
            ASSERT_EQ(again.GetRelationships()->Count(), 1);
            EXPECT_EQ(again.LegacyRelationships()->Count(), 0);
            EXPECT_TRUE(SameRelationshipProps(again.GetRelationships()->GetItem(0), relationship));
            EXPECT_EQ(again.GetRelationships()->GetItem(0)->GetMasterDescription(),
                      QStringLiteral("the orders"));
            EXPECT_EQ(again.FindTable(QStringLiteral("ORDERS"))->GetRelations()->Count(), 1);
        }
        // Property names stand in the stream as plain text, so searching for one that only the
        // older form writes tells the two forms apart.
        EXPECT_TRUE(schema.SaveToString().indexOf("PeerRelationName") < 0);
        EXPECT_TRUE(rewritten.indexOf("PeerRelationName") > 0);
    }
}

// The lone end must be enough by itself: it supplies the keys, the master table and the ItemID,
// and the end on the other side is built rather than read.
TEST(Relationships, OldFileEndWithoutItsPeerStillMakesARelationship)
{
    const TLegacyEnd ordersEnd{QStringLiteral("CUSTOMER"),
                               QStringLiteral("CUST_ID"),
                               QStringLiteral("CUSTOMERS"),
                               QStringLiteral("ID"),
                               "rtManyToOne",
                               true,
                               QString(),
                               QString(),
                               5};
    const QByteArray stream = LegacyStream([&](TWriter &W) {
        // CUSTOMERS is written with no ends, and CUST_ID is not marked Required in ORDERS. The
        // second point decides the optional flag checked at the end.
        WriteLegacyTable(W, QStringLiteral("CUSTOMERS"), {{QStringLiteral("ID")}}, {});
        WriteLegacyTable(W, QStringLiteral("ORDERS"), {{QStringLiteral("CUST_ID")}}, {ordersEnd});
    });
    TDatabaseSchema schema;
    schema.LoadFromString(stream);
    EXPECT_EQ(schema.LegacyRelationships()->Count(), 0);
    ASSERT_EQ(schema.GetRelationships()->Count(), 1);
    TRelationship *relationship = schema.GetRelationships()->GetItem(0);
    EXPECT_EQ(relationship->GetItemID(), 5);
    EXPECT_EQ(relationship->GetMasterTableName(), QStringLiteral("CUSTOMERS"));
    // The master end is built as for any relationship, named after the detail table.
    TTableDefinition *customers = schema.FindTable(QStringLiteral("CUSTOMERS"));
    ASSERT_EQ(customers->GetRelations()->Count(), 1);
    EXPECT_EQ(customers->GetRelations()->GetItem(0)->GetName(), QStringLiteral("ORDERS"));
    // The flag comes from the field, not from the end's RequireOneRecord: CUST_ID is not Required
    // here, so the master record is optional.
    EXPECT_TRUE(relationship->GetMasterRecordOptional());
}

// An end finds its peer by the peer's name when it has one, and otherwise by comparing settings
// seen from the other side. The later steps change one setting at a time and undo it, so each null
// result has a single cause.
TEST(Relationships, FindPeerRelationMatchesTheMirroredEnd)
{
    TShop shop;
    TRelationship *relationship = shop.Link();
    relationship->SetDetailKeyFields(QStringLiteral("CUST_ID"));
    TRelation *detail = relationship->GetRelation(rsDetail);
    TRelation *master = relationship->GetRelation(rsMaster);
    EXPECT_EQ(detail->FindPeerRelation(), master);
    EXPECT_EQ(master->FindPeerRelation(), detail);

    // An end without a peer name finds the foreign table's end that mirrors it.
    TRelationship *probe = shop.Link();
    probe->SetDetailKeyFields(QStringLiteral("CUST_ID"));
    // The probe loses its own master end, and its stored name is cleared next. What is left to
    // find is an end of CUSTOMERS whose settings mirror the probe's, which is the first
    // relationship's master end.
    delete probe->GetRelation(rsMaster);
    probe->SetMasterRelationName(QString());
    TRelation *end = probe->GetRelation(rsDetail);
    EXPECT_EQ(end->FindPeerRelation(), master);

    // Many-to-many on the first relationship no longer mirrors the probe's many-to-one, so the
    // match by settings fails.
    relationship->SetDetailCardinality(dcLogical);
    EXPECT_EQ(end->FindPeerRelation(), nullptr);
    relationship->SetDetailCardinality(dcMany);
    probe->SetCaseInsensitive(true);
    EXPECT_EQ(end->FindPeerRelation(), nullptr);
    probe->SetCaseInsensitive(false);
    // NOTE no longer equals the foreign key field CUST_ID that the candidate end in CUSTOMERS has.
    probe->SetDetailKeyFields(QStringLiteral("NOTE"));
    EXPECT_EQ(end->FindPeerRelation(), nullptr);
    // A peer name that no end has finds nothing; so does a missing foreign table.
    probe->SetDetailKeyFields(QStringLiteral("CUST_ID"));
    probe->SetMasterRelationName(QStringLiteral("NOPE"));
    EXPECT_EQ(end->FindPeerRelation(), nullptr);
    probe->SetMasterTableName(QStringLiteral("NOWHERE"));
    EXPECT_EQ(end->FindPeerRelation(), nullptr);
}

// AreFieldsRequired needs at least one name, and every name must be a required field of the table.
// TableHasUniqueKey asks whether the given fields include a key that is unique.
TEST(SchemaRoutines, AreFieldsRequiredAndTableHasUniqueKey)
{
    TShop shop;
    // An empty list or a lone separator gives false, yet empty entries between names are skipped:
    // "cust_id;;ID" is read as two fields in any case. ID counts as required although the shop
    // never marks it, because it is the primary key field.
    struct TCase
    {
        QString Fields;
        bool Expected;
    } cases[] = {{QString(), false},
                 {QStringLiteral(";"), false},
                 {QStringLiteral("CUST_ID"), true},
                 {QStringLiteral("cust_id;;ID"), true},
                 {QStringLiteral("CUST_ID;NOTE"), false},
                 {QStringLiteral("CUST_ID;MISSING"), false}};
    for (const TCase &c : cases)
        EXPECT_EQ(AreFieldsRequired(shop.Orders, c.Fields), c.Expected) << c.Fields.toStdString();
    EXPECT_FALSE(AreFieldsRequired(nullptr, QStringLiteral("CUST_ID")));

    // ID is already unique, so adding NOTE to it still gives a unique combination. CUST_ID alone
    // may repeat.
    EXPECT_TRUE(TableHasUniqueKey(shop.Orders, QStringLiteral("NOTE;ID"), false));
    EXPECT_FALSE(TableHasUniqueKey(shop.Orders, QStringLiteral("CUST_ID"), false));
    EXPECT_FALSE(TableHasUniqueKey(nullptr, QStringLiteral("ID"), false));
}

// Two levels of comparison: keys and names first, then the settings as well. A difference in the
// keys makes both fail, while descriptions, category and the external flag count in neither sense
// for the props.
TEST(SchemaRoutines, SameRelationshipKeysAndProps)
{
    TShop shop;
    TRelationship *a = shop.Link();
    TRelationship *b = shop.Schema.GetRelationships()->Add();
    b->Assign(a);
    EXPECT_TRUE(SameRelationshipKeys(a, b));
    EXPECT_TRUE(SameRelationshipProps(a, b));
    EXPECT_FALSE(SameRelationshipProps(a, nullptr));

    // Settings that are not compared.
    b->SetDescription(QStringLiteral("other"));
    b->SetDetailDescription(QStringLiteral("other"));
    b->SetCategory(QStringLiteral("other"));
    b->SetExternal(true);
    EXPECT_TRUE(SameRelationshipProps(a, b));

    // Each change touches one compared setting, from conditions and actions to a custom property
    // and the detail table, and must be enough to make the props differ.
    const std::function<void(TRelationship *)> props[] = {
        [](TRelationship *R) { R->SetMasterCondition(QStringLiteral("x")); },
        [](TRelationship *R) { R->SetMasterOwnsDetails(true); },
        [](TRelationship *R) { R->SetUpdateAction(raError); },
        [](TRelationship *R) { R->GetProps()->Add(QStringLiteral("a=b")); },
        [](TRelationship *R) { R->SetUpdateErrorMessage(QStringLiteral("x")); },
        [](TRelationship *R) { R->SetDetailTableName(QStringLiteral("NOWHERE")); },
    };
    for (const auto &change : props) {
        // A fresh copy is made for each change and deleted afterwards, so every difference is
        // tested alone and no copies pile up in the schema.
        TRelationship *c = shop.Schema.GetRelationships()->Add();
        c->Assign(a);
        change(c);
        EXPECT_FALSE(SameRelationshipProps(a, c));
        delete c;
    }
    // The first change writes "id" over "ID", so key fields are compared with their case here,
    // unlike the lookup of fields by name.
    const std::function<void(TRelationship *)> keys[] = {
        [](TRelationship *R) { R->SetKeyFields(rsMaster, QStringLiteral("id")); },
        [](TRelationship *R) { R->SetMasterRelationName(QStringLiteral("X")); },
        [](TRelationship *R) { R->SetName(QStringLiteral("X")); },
    };
    for (const auto &change : keys) {
        TRelationship *c = shop.Schema.GetRelationships()->Add();
        c->Assign(a);
        change(c);
        EXPECT_FALSE(SameRelationshipKeys(a, c));
        EXPECT_FALSE(SameRelationshipProps(a, c));
        delete c;
    }
}

// The collection is chosen by the item's class and taken from the owner, which must be the kind of
// object that holds such items: a table for fields, an index for index fields, the schema for
// tables and domains.
TEST(SchemaRoutines, GetItemCollection)
{
    TShop shop;
    // No case adds an index by hand. This one exists because ORDERS has a primary key, so the
    // lookup depends on the shop giving it one.
    TIndexDefinition *index = shop.Orders->GetIndexDefs()->GetItem(0);
    struct TCase
    {
        TPersistent *Owner;
        const QMetaObject *ItemClass;
        TSchemaItemsCollection *Expected;
    } cases[] = {
        {shop.Orders, &TFieldDefinition::staticMetaObject, shop.Orders->GetFieldDefs()},
        {shop.Orders, &TIndexDefinition::staticMetaObject, shop.Orders->GetIndexDefs()},
        {shop.Orders, &TRelation::staticMetaObject, shop.Orders->GetRelations()},
        {shop.Orders, &TTriggerDefinition::staticMetaObject, shop.Orders->GetTriggers()},
        {shop.Orders, &TTableConstraint::staticMetaObject, shop.Orders->GetConstraints()},
        {index, &TIndexField::staticMetaObject, index->GetIndexFields()},
        {&shop.Schema, &TRelationship::staticMetaObject, shop.Schema.GetRelationships()},
        {&shop.Schema, &TTableDefinition::staticMetaObject, shop.Schema.GetTableDefs()},
        {&shop.Schema, &TDomain::staticMetaObject, shop.Schema.GetDomains()},
        {&shop.Schema, &TEnumeration::staticMetaObject, shop.Schema.GetEnumerations()},
        {&shop.Schema, &TViewDefinition::staticMetaObject, shop.Schema.GetViewDefs()},
        {&shop.Schema, &TStoredProcDefinition::staticMetaObject, shop.Schema.GetStoredProcs()},
        {&shop.Schema, &TModuleDefinition::staticMetaObject, shop.Schema.GetModules()},
        {&shop.Schema, &TSequence::staticMetaObject, shop.Schema.GetSequences()},
        {&shop.Schema, &TCustomObject::staticMetaObject, shop.Schema.GetCustomObjects()},
        // Only the exact classes are known.
        {&shop.Schema, &TSchemaCollectionItem::staticMetaObject, nullptr},
        {shop.Orders, &TTableCollectionItem::staticMetaObject, nullptr},
        {&shop.Schema, &TDatabaseUpdate::staticMetaObject, nullptr},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(GetItemCollection(c.Owner, c.ItemClass), c.Expected) << c.ItemClass->className();

    try {
        // The item class is known but the owner is a schema, not a table. That is an invalid cast,
        // unlike an unknown item class, which gives null.
        GetItemCollection(&shop.Schema, &TFieldDefinition::staticMetaObject);
        FAIL() << "a schema was taken for a table";
    } catch (const EInvalidCast &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid class typecast"));
    }
    // The opposite mistake, a table as owner of an item class that the schema holds, has to be
    // refused in the same way.
    EXPECT_THROW(GetItemCollection(shop.Orders, &TDomain::staticMetaObject), EInvalidCast);
}
