// The relations builder: the names a detail field may carry, the proposals
// for a schema without relationships, and the dialog creating them.
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include "tools/import/relationsbuilder.h"
#include "tools/import/relationsbuilderdialog.h"
#include <QDir>

#include <QTableWidget>

#include <gtest/gtest.h>

#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"

namespace {

TEST(RelationsBuilder, CandidateNames)
{
    // Both the table name and the name without its final S serve as stems, each alone, with ID,
    // and with the key field joined directly or by an underscore. For the key ID these coincide,
    // leaving three per stem. A bare ID is not a candidate, or the ID column of INVOICES would
    // match CUSTOMERS.
    EXPECT_EQ(RelationCandidates("CUSTOMERS", "ID"),
              (QStringList{"CUSTOMER", "CUSTOMERID", "CUSTOMERS", "CUSTOMERSID", "CUSTOMERS_ID",
                           "CUSTOMER_ID"}));
    // The leading underscore of the key is dropped before joining, and ORDER_NO by itself is a
    // candidate too: five forms for each of two stems plus that one make eleven.
    EXPECT_EQ(
        RelationCandidates("Orders", "_ORDER_NO"),
        (QStringList{"ORDER", "ORDERID", "ORDERORDER_NO", "ORDERS", "ORDERSID", "ORDERSORDER_NO",
                     "ORDERS_ID", "ORDERS_ORDER_NO", "ORDER_ID", "ORDER_NO", "ORDER_ORDER_NO"}));
    // A key of several fields yields no names, so such a table is never proposed as a master.
    EXPECT_TRUE(RelationCandidates("LINES", "ORDER_ID;LINE_NO").isEmpty());
    // Nothing is left once the underscores are stripped.
    EXPECT_TRUE(RelationCandidates("T", "__").isEmpty());
    EXPECT_TRUE(RelationCandidates("T", "").isEmpty());
}

// Shop tables without relationships: CUSTOMERS(ID), ORDERS(_ORDER_NO), and
// details that name them in several ways.
class RelationsBuilderSchema : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddTable(Schema, "CUSTOMERS", {"ID", "NAME"}, "ID");
        AddTable(Schema, "ORDERS", {"_ORDER_NO", "customer_id", "ID"}, "_ORDER_NO");
        // Two fields that both name CUSTOMERS, in different case and spelling, each get their own
        // proposal.
        AddTable(Schema, "INVOICES", {"ID", "CustomerID", "ORDER_NO", "CUSTOMER_ID"}, "ID");
        // ORDER_NO is only part of this composite key, yet it still counts as a detail field.
        AddIndex(AddTable(Schema, "LINES", {"ORDER_NO", "LINE_NO"}), "PK_LINES", "ORDER_NO;LINE_NO",
                 ixPrimary);
    }
    static QStringList Texts(const TRelDefs &Defs)
    {
        QStringList Result;
        for (const TRelDef &Def : Defs)
            Result.append(QStringLiteral("%1.%2->%3.%4")
                              .arg(Def.DetailTable, Def.DetailKeyFields, Def.MasterTable,
                                   Def.MasterKeyFields));
        return Result;
    }
    // Built afresh for each test, so relationships added in one do not reach another.
    TDatabaseSchema Schema;
};

TEST_F(RelationsBuilderSchema, ProposalsSortedByDetailTable)
{
    // Within INVOICES both CUSTOMERS rows precede the ORDERS row, although CUSTOMER_ID is the
    // table's last field.
    EXPECT_EQ(
        Texts(BuildRelationProposals(&Schema)),
        (QStringList{"INVOICES.CustomerID->CUSTOMERS.ID", "INVOICES.CUSTOMER_ID->CUSTOMERS.ID",
                     "INVOICES.ORDER_NO->ORDERS._ORDER_NO", "LINES.ORDER_NO->ORDERS._ORDER_NO",
                     "ORDERS.customer_id->CUSTOMERS.ID"}));
}

TEST_F(RelationsBuilderSchema, RelatedTablesGetNoFurtherProposal)
{
    // Must exist before the proposals are built, since existing relationships are what rule a pair
    // of tables out.
    AddForeignKey(Schema, "FK_ORDERS_CUSTOMERS", "ORDERS", "CUSTOMERS", "customer_id");
    const QStringList Proposals = Texts(BuildRelationProposals(&Schema));
    EXPECT_FALSE(Proposals.contains("ORDERS.customer_id->CUSTOMERS.ID"));
    EXPECT_TRUE(Proposals.contains("INVOICES.CustomerID->CUSTOMERS.ID"));
}

TEST_F(RelationsBuilderSchema, DialogCreatesTheCheckedProposals)
{
    TfrmRelationsBuilder Dialog(&Schema, BuildRelationProposals(&Schema));
    EXPECT_EQ(Dialog.windowTitle(), "Relations Builder");
    // Fatal on failure, because the item() calls below return null for missing rows.
    ASSERT_EQ(Dialog.Grid()->rowCount(), 5);
    // The rules show their captions.
    EXPECT_EQ(Dialog.Grid()->item(0, 5)->text(), "Error");
    EXPECT_EQ(Dialog.Grid()->item(0, 6)->text(), "Error");
    Dialog.resize(640, 300);
    Dialog.grab().save(QDir::temp().filePath(QStringLiteral("orvane-relationsbuilder.png")));
    Dialog.SelectAll(false);
    // Rows keep the order of the proposals, so row 3 is LINES.ORDER_NO to ORDERS._ORDER_NO.
    Dialog.Grid()->item(3, 0)->setCheckState(Qt::Checked);
    QList<TRelationship *> Created;
    // Set before accept(), which fills the list while creating the relationships.
    Dialog.ResultList = &Created;
    Dialog.accept();
    ASSERT_EQ(Created.size(), 1);
    TRelationship *Relationship = Created.first();
    EXPECT_EQ(Relationship->GetTableName(rsMaster), "ORDERS");
    EXPECT_EQ(Relationship->GetTableName(rsDetail), "LINES");
    EXPECT_EQ(Relationship->GetDeleteAction(), RelationTypes::raError);
    EXPECT_EQ(Schema.GetRelationships()->Count(), 1);
    EXPECT_TRUE(ExecuteRelationsBuilder(&Schema, true));
}

} // namespace
