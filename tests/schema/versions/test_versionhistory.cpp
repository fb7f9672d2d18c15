/*
 * Exercises a schema history that keeps its newest checkpoint as a full copy and turns each
 * earlier one into a delta holding old states and markers for objects added later. Most tests
 * build the shop schema, take checkpoints with AddVersion between edits, then rebuild an old state
 * with GetVersionSchema and compare it with bytes saved at that time. Index 0 is the newest
 * checkpoint, so a rebuild runs from there towards higher indexes. Objects are matched by ItemID
 * rather than by name, which lets a rename be undone. Other tests apply hand-made deltas directly
 * or send a history through a component stream.
 */
#include "rtl/objects/stringlist.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versiondelta.h"
#include "schema/versions/versionhistory.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/shopschema.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Changes the schema inside an update block, as the program does.
void Edit(TDatabaseSchema &Schema, const std::function<void()> &Change)
{
    Schema.BeginUpdate();
    Change();
    Schema.EndUpdate();
}

// The schema of a checkpoint in its .dbs form.
QByteArray VersionBytes(const TSchemaVersionHistory &History, TDBSchemaVersion *Version)
{
    // Called without a target, GetVersionSchema hands back a schema the caller must free, so it is
    // held here until its bytes have been taken.
    std::unique_ptr<TDatabaseSchema> schema(History.GetVersionSchema(Version));
    return schema->SaveToString();
}

// The history written as a component stream and read back into Copy.
void StreamHistory(TSchemaVersionHistory &History, TSchemaVersionHistory &Copy)
{
    // The reader creates the checkpoints from class names found in the stream, so the classes must
    // be registered before reading. Several tests come through here in one process, so registering
    // again must do no harm.
    RegisterVersionHistoryClasses();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteComponentResource(&buffer, &History);
    // Writing leaves the buffer positioned at its end. Without this rewind the reader would find
    // no data.
    buffer.seek(0);
    ReadComponentResource(&buffer, &Copy, {});
}

// The changes made between the checkpoints of the history test, each one
// touching other kinds of objects.
const QList<std::function<void(TDatabaseSchema &)>> &HistorySteps()
{
    // The steps must run in this order on one schema, since later ones use what earlier ones made:
    // the fourth deletes the relationship from the first, and the seventh deletes the table that
    // the fifth renamed. There are nine, which with the starting state gives ten checkpoints.
    // Adding or removing a step changes the counts in the test below.
    static const QList<std::function<void(TDatabaseSchema &)>> steps = {
        [](TDatabaseSchema &S) {
            AddTable(S, QStringLiteral("ITEMS"),
                     {QStringLiteral("ID"), QStringLiteral("ORDER_ID"), QStringLiteral("QTY")},
                     QStringLiteral("ID"));
            TRelationship *link = S.GetRelationships()->AddRelationship(QStringLiteral("ITEMS"),
                                                                        QStringLiteral("ORDERS"));
            link->SetName(QStringLiteral("FK_ITEMS_ORDERS"));
            link->SetDetailKeyFields(QStringLiteral("ORDER_ID"));
        },
        [](TDatabaseSchema &S) {
            // Three changes to fields that already exist, two of them on the same field, so the
            // delta has to bring back old settings rather than add or remove whole objects.
            Field(S, "ORDERS", "NOTE")->SetSize(80);
            Field(S, "ORDERS", "NOTE")->SetDescription(QStringLiteral("Free text"));
            Field(S, "ORDERS", "CUST_ID")->SetRequired(true);
        },
        [](TDatabaseSchema &S) {
            AddIndex(Table(S, "ORDERS"), QStringLiteral("IX_NOTE"), QStringLiteral("NOTE"));
            AddDomain(S, QStringLiteral("DNAME"), ftString, 60);
            // The field refers to the domain by name, so the domain is added first. Going back
            // over this step has to undo both.
            Field(S, "CUSTOMERS", "NAME")->SetDomain(QStringLiteral("DNAME"));
        },
        [](TDatabaseSchema &S) {
            // Deleting an item also takes it out of its collection. A rebuild therefore has to
            // create the relationship and the trigger anew from the states kept in the delta.
            delete S.GetRelationships()->Find(QStringLiteral("FK_ITEMS_ORDERS"));
            delete Table(S, "ORDERS")->GetTriggers()->GetItem(0);
        },
        [](TDatabaseSchema &S) {
            // A renamed object keeps its ItemID. Matched by name, this would look like one table
            // dropped and another added.
            Table(S, "NOTES")->SetName(QStringLiteral("MEMOS"));
            Field(S, "CUSTOMERS", "NAME")->SetName(QStringLiteral("FULL_NAME"));
        },
        [](TDatabaseSchema &S) {
            // IX_NOTE covers the NOTE field, so the index goes before the field it names.
            delete Table(S, "ORDERS")->GetIndexDefs()->Find(QStringLiteral("IX_NOTE"));
            delete Field(S, "ORDERS", "NOTE");
            S.SetDescription(QStringLiteral("Shop, second edition"));
        },
        [](TDatabaseSchema &S) {
            // MEMOS is the table that was called NOTES until the fifth step, so going back over
            // several deltas must first recreate it and then restore its older name.
            delete Table(S, "MEMOS");
            S.GetSequences()->Add()->SetName(QStringLiteral("GEN_ITEMS"));
            S.GetEnumerations()->GetItem(0)->GetItems()->Add(QStringLiteral("Closed"));
        },
        [](TDatabaseSchema &S) {
            AddView(S, QStringLiteral("V_ITEMS"), QStringLiteral("SELECT * FROM ITEMS"));
            S.GetStoredProcs()->GetItem(0)->GetDefinition()->Add(QStringLiteral("-- total"));
            delete S.GetCustomObjects()->GetItem(0);
            S.GetModules()->Add()->SetName(QStringLiteral("MOD_MORE"));
        },
        [](TDatabaseSchema &S) {
            AddCheck(Table(S, "ITEMS"), QStringLiteral("CHK_QTY"), QStringLiteral("QTY > 0"));
            // FK_ITEMS_ORDERS was deleted in the fourth step, so item 0 is a relationship that
            // came with the shop itself.
            S.GetRelationships()->GetItem(0)->SetDeleteAction(raCascade);
            TRelationship *link = S.GetRelationships()->AddRelationship(QStringLiteral("ITEMS"),
                                                                        QStringLiteral("ORDERS"));
            link->SetName(QStringLiteral("FK_ITEMS_ORDERS_2"));
            link->SetDetailKeyFields(QStringLiteral("ORDER_ID"));
            // The new field is moved to position 1 instead of staying last, which shifts the
            // fields behind it. Removing it on the way back must restore their former order, or
            // the bytes differ.
            AddField(Table(S, "ORDERS"), QStringLiteral("CREATED"), ftDateTime)->SetIndex(1);
        },
    };
    return steps;
}

} // namespace

// Compares complete saved bytes rather than chosen properties, so a lost setting, a changed ItemID
// or a wrong item order in what is saved shows up at the checkpoint concerned.
TEST(VersionHistory, EveryCheckpointIsRebuiltByteForByte)
{
    TDatabaseSchema schema;
    Edit(schema, [&] { BuildShop(schema); });
    TSchemaVersionHistory history;
    QList<QByteArray> expected{schema.SaveToString()};
    history.AddVersion(&schema);
    for (const auto &step : HistorySteps()) {
        Edit(schema, [&] { step(schema); });
        // Saved right after the edit, while the schema is in the state about to be checkpointed.
        // The list therefore runs from oldest to newest, the opposite of the history.
        expected.append(schema.SaveToString());
        history.AddVersion(&schema);
    }
    ASSERT_EQ(history.GetVersionCount(), 10);
    TSchemaVersionHistory streamed;
    StreamHistory(history, streamed);
    ASSERT_EQ(streamed.GetVersionCount(), 10);
    for (int k = 0; k < 10; ++k) {
        // Turns the oldest-first position into the newest-first index: k = 0 gives index 9 and the
        // name ver1, while k = 9 gives index 0 and ver10.
        const int index = 9 - k;
        TDBSchemaVersion *version = history.GetVersion(index);
        EXPECT_EQ(version->GetName(), QStringLiteral("ver%1").arg(k + 1));
        EXPECT_EQ(version->GetVersionIndex(), index);
        EXPECT_EQ(VersionBytes(history, version), expected.at(k)) << "checkpoint " << k + 1;
        EXPECT_EQ(VersionBytes(streamed, streamed.GetVersion(index)), expected.at(k))
            << "streamed checkpoint " << k + 1;
    }
    // Only the newest checkpoint is a full copy.
    EXPECT_EQ(history.GetVersion(0)->GetTableDefs()->Count(), schema.GetTableDefs()->Count());
    // The last step changed the tables ITEMS and ORDERS but not CUSTOMERS, so the delta at index 1
    // has no reason to hold every table.
    EXPECT_LT(history.GetVersion(1)->GetTableDefs()->Count(), schema.GetTableDefs()->Count());
}

// The update gives the checkpoint its version number but is not copied with it, whereas scripts
// and the target database are.
TEST(VersionHistory, FirstCheckpointIsAFullCopyWithoutUpdates)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    schema.SetTargetDB(QStringLiteral("SQLite"));
    TDatabaseUpdate *update = schema.GetUpdates()->Add();
    update->SetName(QStringLiteral("U1"));
    update->SetVersion(MakeVersion(1, 2));
    schema.GetScripts()->Add()->SetName(QStringLiteral("SEED"));
    TSchemaVersionHistory history;
    TDBSchemaVersion *version = history.AddVersion(&schema);
    ASSERT_EQ(history.GetVersionCount(), 1);
    EXPECT_EQ(history.GetLatestVersion(), version);
    EXPECT_EQ(history.GetVersion(0), version);
    EXPECT_EQ(version->GetName(), QStringLiteral("ver1"));
    EXPECT_EQ(version->GetVersionIndex(), 0);
    EXPECT_EQ(version->GetUpdates()->Count(), 0);
    EXPECT_EQ(version->GetScripts()->Count(), 1);
    EXPECT_EQ(version->GetTargetDB(), QStringLiteral("SQLite"));
    EXPECT_EQ(version->GetTableDefs()->Count(), schema.GetTableDefs()->Count());
    EXPECT_EQ(version->GetSchemaGUID(), schema.GetSchemaGUID());
    EXPECT_EQ(version->SchemaVersion(), MakeVersion(1, 2));
    // The minor number is padded to two digits, so version 1.2 is shown as 1.02.
    EXPECT_EQ(version->GetVersionLabel(), QStringLiteral("1.02"));
    // AddVersion stamps the current day. Date() carries no time of day, so the two values can be
    // compared directly.
    EXPECT_EQ(version->GetDate(), Date());
    EXPECT_FALSE(version->GetUpdateAdded());
    // The newest checkpoint's relationships have their ends.
    EXPECT_EQ(Table(*version, "CUSTOMERS")->GetRelations()->Count(), 1);
}

TEST(VersionHistory, DeltaKeepsOldStatesAndMarksNewObjects)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    Table(schema, "ORDERS")->SetDescription(QStringLiteral("Orders"));
    TSchemaVersionHistory history;
    history.AddVersion(&schema);
    const QByteArray before = schema.SaveToString();
    // Taken before the rename, to show later that the entry in the delta belongs to the same
    // table.
    const int notesID = Table(schema, "NOTES")->GetItemID();
    Edit(schema, [&] {
        Table(schema, "NOTES")->SetName(QStringLiteral("MEMOS"));
        // Putting AAA first moves the other tables down by one, so the renamed table now stands at
        // index 3. Its delta entry must still report its earlier place, 2.
        AddTable(schema, QStringLiteral("AAA"), {QStringLiteral("ID")})->SetIndex(0);
        Field(schema, "ORDERS", "NOTE")->SetSize(99);
    });
    const int newID = Table(schema, "AAA")->GetItemID();
    history.AddVersion(&schema);

    TDBSchemaVersion *delta = history.GetVersion(1);
    EXPECT_EQ(delta->GetName(), QStringLiteral("ver1"));
    EXPECT_EQ(history.GetVersion(0)->GetName(), QStringLiteral("ver2"));
    TTableDefinitions *tables = delta->GetTableDefs();
    // The three entries are the old state of NOTES, the marker for AAA and a partial ORDERS.
    // CUSTOMERS was also shifted by the insertion but gets no entry for that alone.
    ASSERT_EQ(tables->Count(), 3);
    // The old state of the renamed table, with its identity and position.
    TTableDefinition *notes = tables->Find(QStringLiteral("NOTES"));
    ASSERT_NE(notes, nullptr);
    // RawItemID gives the stored number as it is, which matters in a delta because negative values
    // mark new objects and 0 means that no ID was set.
    EXPECT_EQ(notes->RawItemID(), notesID);
    EXPECT_EQ(notes->OldIndex(), 2);
    // The new table: only a marker with the negated ItemID and its name.
    TTableDefinition *marker = tables->Find(QStringLiteral("AAA"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->RawItemID(), -newID);
    EXPECT_EQ(marker->GetFieldDefs()->Count(), 0);
    // A changed field is kept under a table with the table's own settings
    // and only that field.
    TTableDefinition *orders = tables->Find(QStringLiteral("ORDERS"));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetDescription(), QStringLiteral("Orders"));
    ASSERT_EQ(orders->GetFieldDefs()->Count(), 1);
    EXPECT_EQ(orders->GetFieldDefs()->GetItem(0)->GetName(), QStringLiteral("NOTE"));
    // The delta looks backwards: it holds the size from before the edit, 20, and not the new 99.
    EXPECT_EQ(orders->GetFieldDefs()->GetItem(0)->GetSize(), 20);
    EXPECT_EQ(orders->GetIndexDefs()->Count(), 0);
    EXPECT_EQ(orders->GetTriggers()->Count(), 0);

    std::unique_ptr<TDatabaseSchema> old(history.GetVersionSchema(delta));
    EXPECT_EQ(old->FindTable(QStringLiteral("AAA")), nullptr);
    EXPECT_EQ(old->FindTable(QStringLiteral("MEMOS")), nullptr);
    ASSERT_NE(old->FindTable(QStringLiteral("NOTES")), nullptr);
    // With AAA removed, the table moves from index 3 back to 2 and agrees with its recorded
    // OldIndex.
    EXPECT_EQ(old->FindTable(QStringLiteral("NOTES"))->Index(), 2);
    EXPECT_EQ(old->SaveToString(), before);
}

// The flag decides which checkpoint is rebuilt. While none carries it, the result is an empty
// schema that still has the GUID of the schema passed in.
TEST(VersionHistory, LastUpdateSchemaIsTheNewestFlaggedCheckpoint)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TSchemaVersionHistory history;
    {
        std::unique_ptr<TDatabaseSchema> none(history.GetLastUpdateSchema(&schema));
        EXPECT_TRUE(none->IsEmpty());
        EXPECT_EQ(none->GetSchemaGUID(), schema.GetSchemaGUID());
    }
    history.AddVersion(&schema);
    Edit(schema, [&] { Field(schema, "ORDERS", "NOTE")->SetSize(50); });
    history.AddVersion(&schema);
    {
        // Two checkpoints now exist, but neither is flagged, so the answer is the same as for an
        // empty history.
        std::unique_ptr<TDatabaseSchema> none(history.GetLastUpdateSchema(&schema));
        EXPECT_TRUE(none->IsEmpty());
        EXPECT_EQ(none->GetSchemaGUID(), schema.GetSchemaGUID());
    }
    // The flag is set on the checkpoint after it was added, while it is still the full copy. The
    // schema has not changed since, so its bytes below are those of the flagged state.
    history.GetLatestVersion()->SetUpdateAdded(true);
    const QByteArray flagged = schema.SaveToString();
    Edit(schema, [&] { delete Table(schema, "NOTES"); });
    history.AddVersion(&schema);
    Edit(schema, [&] { AddTable(schema, QStringLiteral("LATER"), {QStringLiteral("ID")}); });
    history.AddVersion(&schema);
    // The flag travels with the checkpoint when it becomes a delta.
    EXPECT_TRUE(history.GetVersion(2)->GetUpdateAdded());
    EXPECT_FALSE(history.GetVersion(0)->GetUpdateAdded());
    // The flagged checkpoint is now at index 2, so the rebuild has to go back over two later
    // edits: LATER disappears and NOTES returns.
    std::unique_ptr<TDatabaseSchema> last(history.GetLastUpdateSchema(&schema));
    EXPECT_EQ(last->SaveToString(), flagged);
}

TEST(VersionHistory, NewCheckpointTakesTheFirstFreeName)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TSchemaVersionHistory history;
    history.AddVersion(&schema);
    // AddVersion adds a checkpoint even though the schema is unchanged. This one would be ver2;
    // renaming it leaves a gap between ver1 and ver3, which the next checkpoint fills. A name made
    // from the number of checkpoints would clash with ver3.
    history.AddVersion(&schema)->SetName(QStringLiteral("ver3"));
    history.AddVersion(&schema);
    ASSERT_EQ(history.GetVersionCount(), 3);
    EXPECT_EQ(history.GetVersion(0)->GetName(), QStringLiteral("ver2"));
    EXPECT_EQ(history.GetVersion(1)->GetName(), QStringLiteral("ver3"));
    EXPECT_EQ(history.GetVersion(2)->GetName(), QStringLiteral("ver1"));
}

// GetVersion throws for an index out of range, while GetLatestVersion answers an empty history
// with a null pointer that callers must check.
TEST(VersionHistory, IndexesOutsideTheHistoryAreErrors)
{
    TDatabaseSchema schema;
    TSchemaVersionHistory history;
    EXPECT_THROW(history.GetVersion(0), EListError);
    EXPECT_EQ(history.GetLatestVersion(), nullptr);
    history.AddVersion(&schema);
    EXPECT_THROW(history.GetVersion(1), EListError);
    EXPECT_THROW(history.GetVersion(-1), EListError);
    // A checkpoint that belongs to no history has no position in it and reports -1 instead of
    // throwing.
    TDBSchemaVersion loose;
    EXPECT_EQ(loose.GetVersionIndex(), -1);
}

// A rebuild goes back from the newest state until it reaches the requested checkpoint. One that is
// not in the history is never reached, so the result is the state after the last delta, the
// oldest.
TEST(VersionHistory, VersionSchemaOfAnUnknownCheckpointIsTheOldestState)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TSchemaVersionHistory history;
    history.AddVersion(&schema);
    const QByteArray oldest = schema.SaveToString();
    Edit(schema, [&] { delete Table(schema, "NOTES"); });
    history.AddVersion(&schema);
    TDBSchemaVersion stranger;
    EXPECT_EQ(VersionBytes(history, &stranger), oldest);
    // Without a checkpoint nothing is built.
    std::unique_ptr<TDatabaseSchema> empty(history.GetVersionSchema(nullptr));
    // Even for a null checkpoint the caller receives a schema object to own, just one with nothing
    // in it.
    EXPECT_TRUE(empty->IsEmpty());
}

TEST(VersionHistory, VersionSchemaKeepsTheTargetsUpdatesScriptsAndSettings)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    schema.SetDescription(QStringLiteral("first"));
    TSchemaVersionHistory history;
    history.AddVersion(&schema);
    TDatabaseSchema target;
    target.SetTargetDB(QStringLiteral("Firebird"));
    target.GetUpdates()->Add()->SetName(QStringLiteral("U"));
    target.GetScripts()->Add()->SetName(QStringLiteral("S"));
    // A table the checkpoint does not know, to show that the target's objects are replaced and not
    // merged.
    target.GetTableDefs()->Add()->SetName(QStringLiteral("GONE"));
    // With a target given, the result is that same object and no new schema. Here it lives on the
    // stack, so the returned pointer must not be freed.
    EXPECT_EQ(history.GetVersionSchema(history.GetVersion(0), &target), &target);
    EXPECT_EQ(target.GetTargetDB(), QStringLiteral("Firebird"));
    EXPECT_EQ(target.GetUpdates()->Count(), 1);
    EXPECT_EQ(target.GetScripts()->Count(), 1);
    EXPECT_EQ(target.FindTable(QStringLiteral("GONE")), nullptr);
    EXPECT_EQ(target.GetTableDefs()->Count(), schema.GetTableDefs()->Count());
    EXPECT_EQ(target.GetDescription(), QStringLiteral("first"));
    EXPECT_EQ(target.GetSchemaGUID(), schema.GetSchemaGUID());
}

// An entry with ItemID 0 cannot be matched to an object and is passed over, even with a name and
// an old index. An entry with an ID unknown to the schema is added as a restored object.
TEST(VersionHistory, DeltaItemWithoutItemIDIsSkipped)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    const int tables = schema.GetTableDefs()->Count();
    TDBSchemaVersion delta;
    delta.SetSchemaGUID(schema.GetSchemaGUID());
    TTableDefinition *anonymous = delta.GetTableDefs()->Add();
    anonymous->SetName(QStringLiteral("ANONYMOUS"));
    anonymous->SetOldIndex(0);
    TTableDefinition *restored = delta.GetTableDefs()->Add();
    restored->SetItemID(500);
    restored->SetName(QStringLiteral("RESTORED"));
    delta.ApplyTo(&schema);
    // The second pass finds table 500 already present and matches it by ID, so the number of
    // tables grows by one and not by two.
    delta.ApplyTo(&schema);
    EXPECT_EQ(schema.GetTableDefs()->Count(), tables + 1);
    EXPECT_EQ(schema.FindTable(QStringLiteral("ANONYMOUS")), nullptr);
    ASSERT_NE(schema.FindTable(QStringLiteral("RESTORED")), nullptr);
    EXPECT_EQ(schema.FindTable(QStringLiteral("RESTORED"))->GetItemID(), 500);
    // Applying the delta must not give the nameless-by-ID entry a number of its own, or a later
    // pass would no longer skip it.
    EXPECT_EQ(anonymous->RawItemID(), 0);
}

// A negative ItemID alone removes the object with the matching positive ID. If the same delta also
// holds an old state under that positive ID, the old state wins.
TEST(VersionHistory, ApplyVersionDeltaRemovesMarkedObjectsUnlessAnOldStateIsKept)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TDBSchemaVersion delta;
    delta.SetSchemaGUID(schema.GetSchemaGUID());
    const int sequenceID = schema.GetSequences()->GetItem(0)->GetItemID();
    const int domainID = schema.GetDomains()->GetItem(0)->GetItemID();
    TSequence *gone = delta.GetSequences()->Add();
    gone->SetItemID(-sequenceID);
    TDomain *marker = delta.GetDomains()->Add();
    marker->SetItemID(-domainID);
    // The same domain now appears twice, first as a marker and then with its old state. Treating
    // the marker on its own would lose the domain.
    TDomain *kept = delta.GetDomains()->Add();
    kept->SetItemID(domainID);
    kept->SetName(QStringLiteral("DOLD"));
    kept->SetDataType(ftBCD);
    // ApplyVersionDelta handles one pair of collections per call, so sequences and domains are
    // applied separately.
    ApplyVersionDelta(delta.GetSequences(), schema.GetSequences());
    ApplyVersionDelta(delta.GetDomains(), schema.GetDomains());
    EXPECT_EQ(schema.GetSequences()->Count(), 0);
    ASSERT_EQ(schema.GetDomains()->Count(), 1);
    EXPECT_EQ(schema.GetDomains()->GetItem(0)->GetName(), QStringLiteral("DOLD"));
    EXPECT_EQ(schema.GetDomains()->GetItem(0)->GetDataType(), ftBCD);
}

// The delta holds no objects, so the target's sequence must survive while version, description and
// date are taken over.
TEST(VersionHistory, ApplyToTakesVersionDescriptionAndDate)
{
    TDBSchemaVersion delta;
    delta.SetSchemaVersion(MakeVersion(2, 5));
    delta.SetDescription(QStringLiteral("release"));
    delta.SetDate(EncodeDate(2024, 3, 1));
    TDBSchemaVersion target;
    target.GetSequences()->Add()->SetName(QStringLiteral("S"));
    delta.ApplyTo(&target);
    EXPECT_EQ(target.SchemaVersion(), MakeVersion(2, 5));
    EXPECT_EQ(target.GetDescription(), QStringLiteral("release"));
    EXPECT_EQ(target.GetDate(), EncodeDate(2024, 3, 1));
    EXPECT_EQ(target.GetSequences()->Count(), 1);
    // Any update block opened while applying must be closed again, or the target would stay in its
    // updating state.
    EXPECT_FALSE(target.IsUpdating());
}

TEST(VersionHistory, FindDeltaItemByIDLooksAtSources)
{
    TDatabaseSchema source, dest;
    BuildShop(source);
    // Assign carries the ItemIDs over, so the two schemas match object for object and the
    // description changed next yields a single difference.
    dest.Assign(&source);
    Table(dest, "NOTES")->SetDescription(QStringLiteral("changed"));
    QList<TCompareItem *> nodes;
    source.Compare(&dest, nodes);
    ASSERT_EQ(nodes.size(), 1);
    // The result is a position in the list, so 0 is a hit. ORDERS is unchanged, has no node and
    // gives -1.
    EXPECT_EQ(FindDeltaItemByID(nodes, Table(source, "NOTES")->GetItemID()), 0);
    EXPECT_EQ(FindDeltaItemByID(nodes, Table(source, "ORDERS")->GetItemID()), -1);
    // The comparison nodes belong to the caller and have to be freed here.
    qDeleteAll(nodes);
}

// Target database, schema name and custom properties are set on the schema but are missing after
// streaming, while the checkpoint's own version, date and flag come through.
TEST(VersionHistory, CheckpointStreamLeavesSchemaSettingsOutAndKeepsItsOwn)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    schema.SetTargetDB(QStringLiteral("SQLite"));
    schema.SetSchemaName(QStringLiteral("Shop"));
    schema.GetCustomProps()->Add(QStringLiteral("Table.Owner=String"));
    schema.GetUpdates()->Add()->SetVersion(MakeVersion(3, 7));
    TSchemaVersionHistory history;
    TDBSchemaVersion *version = history.AddVersion(&schema);
    version->SetUpdateAdded(true);
    version->SetDate(EncodeDate(2023, 12, 31));
    TSchemaVersionHistory copy;
    // A history that has not been read from a stream reports format version 1; reading replaces
    // this with the version found in the stream.
    EXPECT_EQ(copy.HistoryVersionRead(), 1);
    StreamHistory(history, copy);
    EXPECT_EQ(copy.HistoryVersionRead(), TSchemaVersionHistory::CurrentHistoryVersion);
    TDBSchemaVersion *read = copy.GetLatestVersion();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), QStringLiteral("ver1"));
    EXPECT_EQ(read->Owner(), &copy);
    EXPECT_TRUE(read->GetTargetDB().isEmpty());
    // The name Shop is not carried over, so the checkpoint read back shows the default name.
    EXPECT_EQ(read->GetSchemaName(), QStringLiteral("Database"));
    EXPECT_EQ(read->GetCustomProps()->Count(), 0);
    EXPECT_EQ(read->SchemaVersion(), MakeVersion(3, 7));
    EXPECT_EQ(read->GetMajorVersion(), 3);
    EXPECT_EQ(read->GetMinorVersion(), 7);
    EXPECT_EQ(read->GetDate(), EncodeDate(2023, 12, 31));
    EXPECT_TRUE(read->GetUpdateAdded());
    EXPECT_EQ(read->GetSchemaGUID(), schema.GetSchemaGUID());
    EXPECT_EQ(read->GetTableDefs()->Count(), schema.GetTableDefs()->Count());
    // The newest checkpoint gets its relation ends once it is loaded.
    EXPECT_EQ(Table(*read, "ORDERS")->GetRelations()->Count(), 1);
    // Loading must have ended by the time the read returns, so that the checkpoint behaves as a
    // normal object afterwards.
    EXPECT_FALSE(read->IsLoading());
}

TEST(VersionHistory, CheckpointKeepsItsVersionAndDoesNotCheckNames)
{
    TDBSchemaVersion version;
    version.SetSchemaVersion(MakeVersion(1, 1));
    version.GetUpdates()->Add()->SetVersion(MakeVersion(4, 0));
    // A checkpoint answers with the version stored in it and does not follow its updates list, so
    // the 4.0 update has no effect.
    EXPECT_EQ(version.SchemaVersion(), MakeVersion(1, 1));
    TTableDefinition *table = version.GetTableDefs()->Add();
    table->SetName(QStringLiteral("T"));
    // Deltas need equal names: when a table is dropped and a new one takes its name, the old state
    // and the marker both carry it. Markers may also have no name at all, so an empty one is
    // accepted too.
    version.GetTableDefs()->Add()->SetName(QStringLiteral("T"));
    EXPECT_NO_THROW(table->SetName(QString()));
    EXPECT_TRUE(version.IsVersionCheckpoint());
}

TEST(VersionHistory, AssigningACheckpointTakesOnlyItsObjectsAndDescription)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    schema.SetDescription(QStringLiteral("checkpointed"));
    // CreateSnapshot makes a checkpoint outside any history, so the caller owns it and frees it.
    std::unique_ptr<TDBSchemaVersion> version(TDBSchemaVersion::CreateSnapshot(&schema));
    TDatabaseSchema target;
    target.SetSchemaGUID(schema.GetSchemaGUID());
    target.SetTargetDB(QStringLiteral("Firebird"));
    target.GetUpdates()->Add()->SetName(QStringLiteral("U"));
    target.GetScripts()->Add()->SetName(QStringLiteral("S"));
    // Plain Assign follows the same rule as a rebuild into a given target: objects and description
    // are replaced, while target database, updates and scripts stay.
    target.Assign(version.get());
    EXPECT_EQ(target.GetTargetDB(), QStringLiteral("Firebird"));
    EXPECT_EQ(target.GetUpdates()->Count(), 1);
    EXPECT_EQ(target.GetScripts()->Count(), 1);
    EXPECT_EQ(target.GetDescription(), QStringLiteral("checkpointed"));
    EXPECT_EQ(target.GetTableDefs()->Count(), schema.GetTableDefs()->Count());
    // The copied tables keep their ItemIDs. With fresh numbers, deltas could no longer find them.
    EXPECT_EQ(Table(target, "ORDERS")->GetItemID(), Table(schema, "ORDERS")->GetItemID());
    EXPECT_EQ(Table(target, "ORDERS")->GetRelations()->Count(), 1);
}
