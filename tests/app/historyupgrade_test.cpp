/*
 * Checks that upgrading an old version history brings the document's relationship settings into
 * its checkpoints, and that a current history is left alone. The fixture builds a document and two
 * checkpoints with the same relationship, then gives a delete message to the document's only. Each
 * test sets the history version, runs the upgrade and reads the checkpoints back.
 */
#include "apptest.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"

#include "app/document/historyupgrade.h"

#include "diagram/document/diagram.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both tables exist before the foreign key that names them. The document and the checkpoints are
// built here alike, so their relationships share the name FK_ORDERS.
void BuildOrders(TDatabaseSchema &Schema)
{
    AddKeyedTable(Schema, QStringLiteral("CUSTOMERS"));
    TTableDefinition *orders = AddKeyedTable(Schema, QStringLiteral("ORDERS"));
    AddField(orders, QStringLiteral("CUST_ID"));
    AddForeignKey(Schema, QStringLiteral("FK_ORDERS"), QStringLiteral("ORDERS"),
                  QStringLiteral("CUSTOMERS"), QStringLiteral("CUST_ID"));
}

struct THistoryUpgradeFixture : ::testing::Test
{
    // Declared before the diagram that is given its address, so it is destroyed after it.
    TDatabaseSchema Document;
    TDiagram Diagram;

    THistoryUpgradeFixture()
    {
        BuildOrders(Document);
        Diagram.SetDocument(&Document);
        TSchemaVersionHistory *history = Diagram.VersionHistory(true);
        TDatabaseSchema first;
        BuildOrders(first);
        history->AddVersion(&first);
        // Added between the two AddVersion calls, so only the second checkpoint has NOTES. The
        // newest checkpoint is at index 0, which puts the first one at 1.
        AddTable(first, QStringLiteral("NOTES"));
        history->AddVersion(&first);
        history->GetVersion(1)->SetDescription(QStringLiteral("first"));
        history->GetVersion(1)->SetUpdateAdded(true);
        history->GetVersion(1)->SetDate(45000.5);
        history->GetVersion(0)->SetDescription(QStringLiteral("second"));
        // The document's relationship carries a setting the checkpoints lack.
        static_cast<TRelationship *>(Document.GetRelationships()->Items(0))
            ->SetDeleteErrorMessage(QStringLiteral("Orders exist"));
    }
};

// The caller owns the schema GetVersionSchema returns, so it is freed here once the message is
// read. Needs a checkpoint with at least one relationship.
QString DeleteMessage(TSchemaVersionHistory *History, int Index)
{
    const std::unique_ptr<TDatabaseSchema> schema(
        History->GetVersionSchema(History->GetVersion(Index)));
    return static_cast<TRelationship *>(schema->GetRelationships()->Items(0))
        ->GetDeleteErrorMessage();
}

} // namespace

TEST_F(THistoryUpgradeFixture, AnOldHistoryIsRebuiltWithTheDocumentsRelationshipSettings)
{
    TSchemaVersionHistory *old = Diagram.VersionHistory(false);
    old->SetHistoryVersion(1);
    UpgradeVersionHistory(&Diagram);
    // Fetched again because the upgrade may put a new history in place of the old one.
    TSchemaVersionHistory *fresh = Diagram.VersionHistory(false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->HistoryVersionRead(), TSchemaVersionHistory::CurrentHistoryVersion);
    ASSERT_EQ(fresh->GetVersionCount(), 2);
    EXPECT_EQ(fresh->GetVersion(1)->GetDescription(), QStringLiteral("first"));
    EXPECT_TRUE(fresh->GetVersion(1)->GetUpdateAdded());
    EXPECT_DOUBLE_EQ(fresh->GetVersion(1)->GetDate(), 45000.5);
    EXPECT_EQ(fresh->GetVersion(0)->GetDescription(), QStringLiteral("second"));
    EXPECT_FALSE(fresh->GetVersion(0)->GetUpdateAdded());
    // The checkpoints were stored without a message, so this text can only come from the document.
    EXPECT_EQ(DeleteMessage(fresh, 0), QStringLiteral("Orders exist"));
    EXPECT_EQ(DeleteMessage(fresh, 1), QStringLiteral("Orders exist"));
    // The document has no NOTES table: finding it shows the checkpoint kept its own tables.
    const std::unique_ptr<TDatabaseSchema> newest(fresh->GetVersionSchema(fresh->GetVersion(0)));
    EXPECT_NE(newest->GetTableDefs()->Find(QStringLiteral("NOTES")), nullptr);
}

TEST_F(THistoryUpgradeFixture, ACurrentHistoryStaysAsItIs)
{
    TSchemaVersionHistory *history = Diagram.VersionHistory(false);
    history->SetHistoryVersion(TSchemaVersionHistory::CurrentHistoryVersion);
    UpgradeVersionHistory(&Diagram);
    EXPECT_EQ(Diagram.VersionHistory(false), history);
    // Still empty although the document has a message, so nothing was carried over.
    EXPECT_EQ(DeleteMessage(history, 0), QString());
}
