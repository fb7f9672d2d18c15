/*
 * Exercises the comparison of two database schemas on small schemas built in memory. Most tests
 * build a shop schema, copy it, change one side and hold the lines of the resulting difference
 * tree against an expected list. Whether the copy shares the source's SchemaGUID decides how a
 * renamed object is matched: with a shared GUID it still pairs with its original, otherwise it
 * shows as one object dropped and another created. The later tests work on single nodes: the
 * action they call for, swapping, sorting and reading properties. Nodes point at the schemas' own
 * objects, so the schemas are declared first and outlive the comparison.
 */
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/shopschema.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A copy of the schema: assigned (with the same SchemaGUID) or read from its
// stream under a new SchemaGUID.
void CopySchema(TDatabaseSchema &Source, TDatabaseSchema &Copy, bool SameGUID)
{
    if (SameGUID) {
        Copy.Assign(&Source);
        return;
    }
    // Loading comes first, so that the new GUID is the one the copy ends up with and not one taken
    // from the stream.
    Copy.LoadFromString(Source.SaveToString());
    Copy.ResetSchemaGUID();
}

// Every node of the tree below Root, depth first.
void Flatten(const TCompareItem *Root, QList<const TCompareItem *> &Nodes)
{
    // A node without children has no list at all, so Items() is tested before it is dereferenced.
    // Root itself is not appended.
    if (Root->Items())
        for (const TCompareItem *node : *Root->Items()) {
            // Appending before the recursion puts a parent ahead of its parts. The pointers are
            // borrowed from the tree and are good only while its root lives.
            Nodes.append(node);
            Flatten(node, Nodes);
        }
}

} // namespace

TEST(SchemaCompare, ACopyOfTheSchemaGivesNoDifference)
{
    // Both kinds of copy must compare as equal: one pairs objects under a shared GUID, the other
    // has to manage without it.
    for (const bool sameGUID : {true, false}) {
        TDatabaseSchema source, copy;
        BuildShop(source);
        CopySchema(source, copy, sameGUID);
        const TCompareSchema root(&source, &copy);
        // No difference means a null list, not an empty one; callers of Items() depend on telling
        // this apart. If the check fails, the tree is printed to show which nodes appeared.
        EXPECT_EQ(root.Items(), nullptr) << CompareTreeLines(root).join(u'\n').toStdString();
        EXPECT_TRUE(root.Equal());
        EXPECT_EQ(root.GetSourceSchema(), &source);
        EXPECT_EQ(root.GetDestSchema(), &copy);
    }
}

TEST(SchemaCompare, EachChangeGivesExactlyItsNodes)
{
    // One change with the tree it must give. An expected line reads "Kind source>dest", with "-"
    // or nothing standing for the side that lacks the object, and is indented by two spaces per
    // level. A trailing " =" marks a pair that is equal in itself and is listed only because one
    // of its parts differs.
    struct TCase
    {
        const char *Name;
        std::function<void(TDatabaseSchema &)> Change;
        QStringList SameGUID;
        QStringList OtherGUID; // empty: as for the same GUID
    };
    // The rename cases are the ones that fill OtherGUID. Renaming NOTES to MEMOS gives the single
    // line "Table NOTES>MEMOS" under a shared GUID, but six lines otherwise: the old table with
    // its two fields on the source side, then the new table with the same two on the other.
    const QList<TCase> cases = {
        {"field property",
         [](TDatabaseSchema &S) {
             Table(S, "ORDERS")->GetFieldDefs()->Find(QStringLiteral("NOTE"))->SetSize(40);
         },
         {"Table ORDERS>ORDERS =", "  Field NOTE>NOTE"},
         {}},
        {"added index",
         [](TDatabaseSchema &S) {
             // A new index brings its index field along as a node of its own, one level deeper.
             AddIndex(Table(S, "ORDERS"), QStringLiteral("IX_NOTE"), QStringLiteral("NOTE"));
         },
         {"Table ORDERS>ORDERS =", "  Index ->IX_NOTE", "    IndexField ->NOTE"},
         {}},
        {"dropped relationship",
         [](TDatabaseSchema &S) {
             // Deleting the relationship also takes away its two ends, so three places report it:
             // the Reference below the master table CUSTOMERS, the ForeignKey below the detail
             // table ORDERS, and the Relationship itself at the top level.
             delete S.GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"));
         },
         {"Table CUSTOMERS>CUSTOMERS =", "  Reference ORDERS>-", "Table ORDERS>ORDERS =",
          "  ForeignKey CUSTOMERS>-", "Relationship FK_ORDERS_CUSTOMERS>-"},
         {}},
        {"renamed table",
         [](TDatabaseSchema &S) { Table(S, "NOTES")->SetName(QStringLiteral("MEMOS")); },
         {"Table NOTES>MEMOS"},
         {"Table NOTES>-", "  Field ID>-", "  Field TEXT>-", "Table ->MEMOS", "  Field ->ID",
          "  Field ->TEXT"}},
        {"renamed indexed field",
         [](TDatabaseSchema &S) {
             // ID is also the field of the primary key. Under a shared GUID the rename is one
             // Field node and the index stays out of the tree; under another GUID the index field
             // too is listed as ID removed and ORDER_ID added, below a primary key that is itself
             // equal.
             Table(S, "ORDERS")
                 ->GetFieldDefs()
                 ->Find(QStringLiteral("ID"))
                 ->SetName(QStringLiteral("ORDER_ID"));
         },
         {"Table ORDERS>ORDERS =", "  Field ID>ORDER_ID"},
         {"Table ORDERS>ORDERS =", "  Field ID>-", "  Field ->ORDER_ID",
          "  PrimaryKey PK_ORDERS>PK_ORDERS =", "    IndexField ID>-",
          "    IndexField ->ORDER_ID"}},
    };
    for (const TCase &c : cases) {
        for (const bool sameGUID : {true, false}) {
            // Fresh schemas for each pass, since the change alters dest and must not carry over
            // into the next case.
            TDatabaseSchema source, dest;
            BuildShop(source);
            CopySchema(source, dest, sameGUID);
            // The change follows the copy, so it is the one thing that sets the two sides apart.
            c.Change(dest);
            const TCompareSchema root(&source, &dest);
            // For "added index" OtherGUID is empty, so both passes expect the same three lines;
            // for "renamed table" the second pass expects the six of OtherGUID.
            const QStringList expected =
                sameGUID || c.OtherGUID.isEmpty() ? c.SameGUID : c.OtherGUID;
            EXPECT_EQ(CompareTreeLines(root), expected)
                << c.Name << (sameGUID ? " (same GUID)" : " (other GUID)");
            EXPECT_FALSE(root.Equal());
        }
    }
}

TEST(SchemaCompare, PartsOfATableCompareByTheirOwnRules)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TDatabaseSchema &)> Change;
        QStringList Expected;
    };
    // Read these by where the difference lands: on the table's own node, on a part below a table
    // marked " =", or on a top-level object. An empty list means that the change must not count as
    // a difference.
    const QList<TCase> cases = {
        {"index options",
         [](TDatabaseSchema &S) {
             // Item 0 of the ORDERS indexes is its primary key. The option belongs to the index
             // itself, so the PrimaryKey line has no " =" and no index field below it.
             Table(S, "ORDERS")->GetIndexDefs()->GetItem(0)->SetDescending(true);
         },
         {"Table ORDERS>ORDERS =", "  PrimaryKey PK_ORDERS>PK_ORDERS"}},
        {"index field flag",
         [](TDatabaseSchema &S) {
             // The same setter one level down: now the index is equal in itself and carries " =",
             // and its field ID is the node that differs.
             Table(S, "ORDERS")
                 ->GetIndexDefs()
                 ->GetItem(0)
                 ->GetIndexFields()
                 ->GetItem(0)
                 ->SetDescending(true);
         },
         {"Table ORDERS>ORDERS =", "  PrimaryKey PK_ORDERS>PK_ORDERS =", "    IndexField ID>ID"}},
        {"check constraint",
         [](TDatabaseSchema &S) {
             Table(S, "ORDERS")->GetConstraints()->GetItem(0)->SetCheck(QStringLiteral("ID > 1"));
         },
         {"Table ORDERS>ORDERS =", "  Constraint CHK_ID>CHK_ID"}},
        {"trigger",
         [](TDatabaseSchema &S) {
             Table(S, "ORDERS")->GetTriggers()->GetItem(0)->SetTriggerType(ttAfter);
         },
         {"Table ORDERS>ORDERS =", "  Trigger TRG_ORDERS>TRG_ORDERS"}},
        {"view definition",
         [](TDatabaseSchema &S) {
             // Views are looked up with the same helper as tables, but their node is of kind View.
             Table(S, "V_ORDERS")->GetDefinition()->Add(QStringLiteral("WHERE ID > 0"));
         },
         {"View V_ORDERS>V_ORDERS"}},
        {"enumeration items",
         [](TDatabaseSchema &S) {
             S.GetEnumerations()->GetItem(0)->GetItems()->Add(QStringLiteral("Closed"));
         },
         {"Enumeration STATUS>STATUS"}},
        {"procedure kind",
         [](TDatabaseSchema &S) { S.GetStoredProcs()->GetItem(0)->SetIsFunction(true); },
         {"StoredProc SP_TOTAL>SP_TOTAL"}},
        {"relationship action",
         [](TDatabaseSchema &S) { S.GetRelationships()->GetItem(0)->SetDeleteAction(raCascade); },
         {"Table CUSTOMERS>CUSTOMERS =", "  Reference ORDERS>ORDERS",
          "Table ORDERS>ORDERS =", "  ForeignKey CUSTOMERS>CUSTOMERS",
          "Relationship FK_ORDERS_CUSTOMERS>FK_ORDERS_CUSTOMERS"}},
        {"letter case of a value",
         [](TDatabaseSchema &S) { Table(S, "NOTES")->SetDescription(QStringLiteral("memo")); },
         {"Table NOTES>NOTES"}},
        {"custom property",
         [](TDatabaseSchema &S) {
             // Set by name through SetPropValue, and it must still count as a difference of the
             // domain.
             S.GetDomains()->GetItem(0)->SetPropValue(QStringLiteral("Check"),
                                                      QStringLiteral("VALUE > 0"));
         },
         {"Domain DMONEY>DMONEY"}},
        // A domain's NOT NULL turned off is none, as a catalog reads it.
        {"domain not null off",
         [](TDatabaseSchema &S) {
             S.GetDomains()->GetItem(0)->SetPropValue(QStringLiteral("Required"),
                                                      QStringLiteral("False"));
         },
         {}},
        {"domain not null on",
         [](TDatabaseSchema &S) {
             // The counterpart of the case before: True has to be reported, so Required as a whole
             // must not be skipped for domains.
             S.GetDomains()->GetItem(0)->SetPropValue(QStringLiteral("Required"),
                                                      QStringLiteral("True"));
         },
         {"Domain DMONEY>DMONEY"}},
        {"domain not null off and a check",
         [](TDatabaseSchema &S) {
             // Required set to False is ignored, but it must not hide the Check set beside it: the
             // domain still differs.
             TDomain *domain = S.GetDomains()->GetItem(0);
             domain->SetPropValue(QStringLiteral("Required"), QStringLiteral("False"));
             domain->SetPropValue(QStringLiteral("Check"), QStringLiteral("VALUE > 0"));
         },
         {"Domain DMONEY>DMONEY"}},
        {"position only", [](TDatabaseSchema &S) { Table(S, "NOTES")->SetItemIndex(1); }, {}},
    };
    for (const TCase &c : cases) {
        TDatabaseSchema source, dest;
        BuildShop(source);
        // A shared GUID is enough here, as none of these cases renames an object.
        CopySchema(source, dest, true);
        c.Change(dest);
        const TCompareSchema root(&source, &dest);
        EXPECT_EQ(CompareTreeLines(root), c.Expected) << c.Name;
    }
}

TEST(SchemaCompare, AnObjectOnOneSideOnlyIsListedWithItsParts)
{
    TDatabaseSchema source, dest;
    BuildShop(source);
    CopySchema(source, dest, true);
    // The last argument names the primary key field, which is why ITEMS is expected with PK_ITEMS
    // and its index field besides the field ID.
    AddTable(dest, QStringLiteral("ITEMS"), {QStringLiteral("ID")}, QStringLiteral("ID"));
    // Removed from the source, not from dest, so the sequence too appears as one to create:
    // "Sequence ->GEN_ID".
    delete source.GetSequences()->GetItem(0);
    const TCompareSchema root(&source, &dest);
    EXPECT_EQ(CompareTreeLines(root),
              QStringList({"Sequence ->GEN_ID", "Table ->ITEMS", "  Field ->ID",
                           "  PrimaryKey ->PK_ITEMS", "    IndexField ->ID"}));
    // The parts of a created object hang below its node.
    const TCompareItem *table = root.Items()->at(1);
    EXPECT_EQ(table->Parent(), &root);
    EXPECT_EQ(table->Items()->at(0)->Parent(), table);
    EXPECT_EQ(table->Items()->at(0)->Source(), nullptr);
}

// An object only one side holds, which the other side could not read, is
// not compared; the parts of objects both hold compare as ever, whatever
// their names.
TEST(SchemaCompare, AnObjectTheOtherSideCouldNotReadIsNotCompared)
{
    // Each side holds one table the other has listed as not read: P2020 in the source, P2021 in
    // dest. ITEMS is new without being listed, so it must still be reported.
    TDatabaseSchema source, dest;
    BuildShop(source);
    CopySchema(source, dest, false);
    AddTable(source, QStringLiteral("P2020"), {QStringLiteral("ID")});
    AddTable(dest, QStringLiteral("P2021"), {QStringLiteral("ID")});
    AddTable(dest, QStringLiteral("ITEMS"), {QStringLiteral("ID")});
    Table(dest, "ORDERS")->GetFieldDefs()->Find(QStringLiteral("NOTE"))->SetSize(99);
    // Written in lower case on purpose: the name has to match table P2020 regardless of case.
    dest.AddObjectNotRead(QStringLiteral("p2020"));
    source.AddObjectNotRead(QStringLiteral("P2021"));
    // Also the name of a field in ORDERS. Both sides hold that table, so its changed NOTE field
    // must still appear in the tree.
    source.AddObjectNotRead(QStringLiteral("NOTE"));
    const TCompareSchema root(&source, &dest);
    EXPECT_EQ(CompareTreeLines(root), QStringList({"Table ORDERS>ORDERS =", "  Field NOTE>NOTE",
                                                   "Table ->ITEMS", "  Field ->ID"}));
    // Objects left out are not dropped silently but reported here, from both sides and in their
    // own spelling: "P2020", though it was listed as "p2020".
    EXPECT_EQ(root.NotCompared(), QStringList({"P2020", "P2021"}));
}

// A schema read from a database gives back neither the names of a
// relationship's ends nor whether its master owns the details: against it,
// those the designer gave are no difference and the ends match by their
// relationship; between two of the designer's schemas they still differ.
TEST(SchemaCompare, WhatNoEngineKeepsIsNoDifferenceAgainstADatabase)
{
    TDatabaseSchema designed, database;
    BuildShop(designed);
    // Copied under another GUID before the relation names and the ownership are set, so that the
    // designed side alone has them.
    CopySchema(designed, database, false);
    TRelationship *relationship = designed.GetRelationships()->GetItem(0);
    relationship->SetDetailRelationName(QStringLiteral("ForeignKey"));
    relationship->SetMasterRelationName(QStringLiteral("Placed"));
    relationship->SetMasterOwnsDetails(true);
    // This flag alone makes the difference between the two comparisons below; the contents of both
    // schemas stay the same.
    database.SetFromDatabase(true);
    const TCompareSchema againstDatabase(&database, &designed);
    EXPECT_EQ(CompareTreeLines(againstDatabase), QStringList());
    database.SetFromDatabase(false);
    const TCompareSchema againstSchema(&database, &designed);
    // Looks for the relationship's own line and leaves open what else the tree lists, for instance
    // the two ends whose names were changed.
    EXPECT_TRUE(
        CompareTreeLines(againstSchema)
            .contains(QStringLiteral("Relationship FK_ORDERS_CUSTOMERS>FK_ORDERS_CUSTOMERS")))
        << CompareTreeLines(againstSchema).join(u'|').toStdString();
    // A cleared schema is none read from a database.
    database.SetFromDatabase(true);
    database.Clear();
    EXPECT_FALSE(database.GetFromDatabase());
}

TEST(SchemaCompare, OnlyADestinationSchemaListsEveryObjectAsNew)
{
    TDatabaseSchema dest;
    BuildShop(dest);
    // A null source stands for having nothing to compare with, so each object of dest becomes a
    // node without a source.
    const TCompareSchema root(nullptr, &dest);
    QList<const TCompareItem *> nodes;
    Flatten(&root, nodes);
    // 4 tables, relationship, domain, enumeration, sequence, procedure,
    // module, custom object, and the tables' parts.
    EXPECT_EQ(root.ItemCount(), 11);
    EXPECT_GT(nodes.size(), 11);
    for (const TCompareItem *node : nodes) {
        EXPECT_EQ(node->Source(), nullptr);
        EXPECT_NE(node->Dest(), nullptr);
        EXPECT_FALSE(node->Equal());
    }
    EXPECT_EQ(root.GetSourceSchema(), nullptr);
    EXPECT_EQ(root.GetDestSchema(), &dest);
}

TEST(SchemaCompare, ObjectsOfDifferentKindsNeverMatch)
{
    TDatabaseSchema source, dest;
    AddTable(source, QStringLiteral("T"), {QStringLiteral("ID")});
    // Add(true) makes a view in the same collection that holds tables. Although both are named T,
    // they give one node to drop and one to create instead of a pair.
    dest.GetTableDefs()->Add(true)->SetName(QStringLiteral("T"));
    const TCompareSchema root(&source, &dest);
    EXPECT_EQ(CompareTreeLines(root), QStringList({"Table T>-", "  Field ID>-", "View ->T"}));
}

TEST(SchemaCompare, FilterLeavesPairsOutAndIsRemovedAfterwards)
{
    TDatabaseSchema source, dest;
    BuildShop(source);
    CopySchema(source, dest, true);
    // Two changes, one to a table itself and one to a field in another table, so that the filter
    // can be seen to remove the first and leave the second.
    Table(dest, "NOTES")->SetDescription(QStringLiteral("changed"));
    Table(dest, "ORDERS")->GetFieldDefs()->Find(QStringLiteral("NOTE"))->SetSize(99);
    QList<QString> seen;
    // Returning true keeps the pair. Either side may be null for an object that only one schema
    // holds, so the name is taken from the side that is there; two nulls would break it.
    const TCompareFilter skipNotes = [&](TSchemaCollectionItem *Source,
                                         TSchemaCollectionItem *Dest) {
        seen.append(SchemaObjectName(Source) + u'>' + SchemaObjectName(Dest));
        return (Source ? Source : Dest)->GetName() != QLatin1String("NOTES");
    };
    // The options value is merely handed through and read back further down.
    const TCompareSchema root(&source, skipNotes, 0x0102, &dest);
    EXPECT_EQ(CompareTreeLines(root), QStringList({"Table ORDERS>ORDERS =", "  Field NOTE>NOTE"}));
    // The filter is asked about pairs at both levels: the table NOTES and the field NOTE inside
    // ORDERS.
    EXPECT_TRUE(seen.contains(QStringLiteral("NOTES>NOTES")));
    EXPECT_TRUE(seen.contains(QStringLiteral("NOTE>NOTE")));
    // The settings belong to that comparison: a second one of the same
    // schemas sees neither.
    const TCompareSchema other(&source, &dest);
    // Without the filter, NOTES is back beside ORDERS, which makes two top-level nodes.
    EXPECT_EQ(other.ItemCount(), 2);
    EXPECT_EQ(root.Options(), 0x0102);
    EXPECT_EQ(other.Options(), 0);
    // Must answer true without running skipNotes, which cannot take two nulls. So once the
    // comparison is built, its filter no longer applies, with or without a node at hand.
    EXPECT_TRUE(CompareFilterAccepts(root.Items()->first(), nullptr, nullptr));
    EXPECT_TRUE(CompareFilterAccepts(nullptr, nullptr, nullptr));
}

TEST(SchemaCompare, OnlyTheRootOfASchemaComparisonIsASchemaNode)
{
    TDatabaseSchema dest;
    BuildShop(dest);
    const TCompareSchema root(nullptr, &dest);
    EXPECT_TRUE(IsSchemaNode(&root));
    ASSERT_GT(root.ItemCount(), 0);
    EXPECT_FALSE(IsSchemaNode(root.Items()->first()));
    // An item compared on its own, outside a schema comparison, has no schema node above it, yet
    // it must not be taken for a root itself.
    const TCompareSchemaItem item(nullptr, Table(dest, "NOTES"));
    EXPECT_FALSE(IsSchemaNode(&item));
    EXPECT_FALSE(IsSchemaNode(nullptr));
}

TEST(SchemaCompare, CompareActionFollowsWhatEachSideProduces)
{
    TDatabaseSchema source, dest;
    BuildShop(source);
    CopySchema(source, dest, true);
    // The same table object serves three nodes in turn. Its flags are changed between them and put
    // back where the next check needs it.
    TTableDefinition *notes = Table(dest, "NOTES");
    TCompareSchemaItem created(nullptr, notes);
    EXPECT_EQ(GetCompareAction(&created), caCreate);
    EXPECT_EQ(created.GetItem(), notes);
    EXPECT_EQ(created.GetSource(), nullptr);
    EXPECT_EQ(created.GetDest(), notes);
    // An external table on the dest side, with no source, leaves nothing to create.
    notes->SetExternal(true);
    TCompareSchemaItem external(nullptr, notes);
    EXPECT_EQ(GetCompareAction(&external), caNone);
    notes->SetExternal(false);
    notes->SetProduceSQL(false);
    // A table that is to produce no SQL counts as absent from its side. With the source still
    // producing it, the pair asks for a drop, though both objects exist.
    TCompareSchemaItem dropped(Table(source, "NOTES"), notes);
    EXPECT_EQ(GetCompareAction(&dropped), caDrop);

    TRelationship *before = source.GetRelationships()->GetItem(0);
    TRelationship *after = dest.GetRelationships()->GetItem(0);
    // CUSTOMERS is the master of the relationship. Being external on both sides does not stop the
    // relationship from being altered; what counts is the detail table, tested next.
    for (TDatabaseSchema *schema : {&source, &dest})
        Table(*schema, "CUSTOMERS")->SetExternal(true);
    TCompareSchemaItem masterExternal(before, after);
    EXPECT_EQ(GetCompareAction(&masterExternal), caAlter);
    // The relation as seen from ORDERS, one of its ends, must give the same action as the
    // relationship itself.
    TCompareSchemaItem end(Table(source, "ORDERS")->GetRelations()->GetItem(0),
                           Table(dest, "ORDERS")->GetRelations()->GetItem(0));
    EXPECT_EQ(GetCompareAction(&end), caAlter);
    // With the detail table external in dest alone, that side no longer produces the relationship,
    // so the source's is dropped.
    Table(dest, "ORDERS")->SetExternal(true);
    TCompareSchemaItem detailExternal(before, after);
    EXPECT_EQ(GetCompareAction(&detailExternal), caDrop);
    Table(source, "ORDERS")->SetExternal(true);
    // The node from before is asked again and answers differently: the action is worked out from
    // the current flags at each call, not kept from construction.
    EXPECT_EQ(GetCompareAction(&detailExternal), caNone);
}

TEST(SchemaCompare, NodesSwapAndSortByPosition)
{
    TDatabaseSchema source, dest;
    BuildShop(source);
    CopySchema(source, dest, true);
    delete Table(dest, "NOTES");
    // Holds the source side alone, with the fields ID and TEXT as its two parts.
    TCompareSchemaItem node(Table(source, "NOTES"), nullptr);
    ASSERT_EQ(node.ItemCount(), 2);
    // Swapping works in place and reaches down to the parts, as the checks on item 0 show.
    node.Swap();
    EXPECT_EQ(node.Source(), nullptr);
    EXPECT_EQ(node.Items()->at(0)->Source(), nullptr);
    EXPECT_NE(node.Items()->at(0)->Dest(), nullptr);
    // Finds the object on whichever side has one; after the swap that is the dest side.
    EXPECT_EQ(node.GetObject(), Table(source, "NOTES"));

    // After the swap both nodes have only a dest object, so the sort must take the position from
    // there. ID stands before TEXT: -1 one way, 1 the other, 0 against itself.
    const TCompareItem *id = node.Items()->at(0);
    const TCompareItem *text = node.Items()->at(1);
    EXPECT_EQ(CompareItemsByIndex(id, text), -1);
    EXPECT_EQ(CompareItemsByIndex(text, id), 1);
    EXPECT_EQ(CompareItemsByIndex(id, id), 0);
}

TEST(SchemaCompare, APropertyFoundBeforeReadsAsByName)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TTableDefinition *orders = Table(schema, "ORDERS");
    TFieldDefinition *note = orders->GetFieldDefs()->Find(QStringLiteral("NOTE"));
    note->SetPropValue(QStringLiteral("Scale"), QStringLiteral("2"));
    // Guards for the GetItem(0) calls below; an ASSERT ends the test here instead of reading from
    // an empty list.
    ASSERT_GT(orders->GetIndexDefs()->Count(), 0);
    ASSERT_GT(orders->GetRelations()->Count(), 0);
    TSchemaCollectionItem *items[] = {note, orders->GetIndexDefs()->GetItem(0),
                                      orders->GetRelations()->GetItem(0), orders};
    // Published, pseudo, custom and unknown names, in other cases too.
    const char *names[] = {
        "Name",  "name",     "DataType", "Required",         "prevfieldname", "indexpropstr",
        "Scale", "FullName", "ItemID",   "RelationshipName", "DeleteAction",  "NoSuchProperty"};
    for (TSchemaCollectionItem *item : items) {
        // An item paired with itself is enough, since only the reading of its properties is under
        // test.
        TCompareSchemaItem node(item, item);
        for (const char *name : names) {
            const QString prop = QString::fromLatin1(name);
            // Null for a name that is no published property. The overloads taking info must cope
            // with that and give the same text as a lookup by name alone.
            const TPropInfo *info = GetPropInfo(item, prop);
            const QString byName = item->GetPropValue(prop);
            EXPECT_EQ(item->GetPropValue(prop, info), byName)
                << qPrintable(item->GetName()) << name;
            EXPECT_EQ(node.GetPropValue(item, prop, info), byName)
                << qPrintable(item->GetName()) << name;
            EXPECT_EQ(node.GetPropValue(item, prop), byName) << qPrintable(item->GetName()) << name;
            // The static form needs just the property info, the other looks it up from the item;
            // both must agree, for unknown names too.
            EXPECT_EQ(TCompareItem::GetPropDefault(info), node.GetPropDefault(item, prop))
                << qPrintable(item->GetName()) << name;
            // A value given as the item holds it is the property's text, or
            // else the value in Props.
            if (item->PropValueAsStored(prop, info) &&
                !(info && info->Kind == TTypeKind::tkClass)) {
                // Tests the promise behind PropValueAsStored: when it answers true, a caller may
                // skip GetPropValue and read the text directly. Properties of class type are left
                // out of that promise.
                EXPECT_EQ(info ? GetPropText(item, *info) : item->PropsValue(prop), byName)
                    << qPrintable(item->GetName()) << name;
            }
        }
    }
    // Scale is held in Props, not published, so it is found even with null info.
    EXPECT_EQ(note->GetPropValue(QStringLiteral("Scale"), nullptr), QStringLiteral("2"));
    EXPECT_EQ(TCompareItem::GetPropDefault(nullptr), QString());
}

TEST(SchemaCompare, TheValuesThatClassesWorkOutAreNotAsStored)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TTableDefinition *orders = Table(schema, "ORDERS");
    TFieldDefinition *note = orders->GetFieldDefs()->Find(QStringLiteral("NOTE"));
    ASSERT_GT(orders->GetIndexDefs()->Count(), 0);
    ASSERT_GT(orders->GetRelations()->Count(), 0);
    TSchemaCollectionItem *index = orders->GetIndexDefs()->GetItem(0);
    TSchemaCollectionItem *relation = orders->GetRelations()->GetItem(0);
    // A newly added domain with nothing set, as the answer must depend on the class and the name,
    // not on a value being present.
    auto *domain = static_cast<TDomain *>(schema.GetDomains()->Add());
    // False marks a name whose value the class may compute, so reading the stored value directly
    // could give another text. The answer differs by class: Name is as stored for a field or a
    // table, but not for a relation. Several names are in other letter case, which must not turn a
    // false into a true.
    const struct
    {
        TSchemaCollectionItem *Item;
        const char *Name;
        bool AsStored;
    } cases[] = {
        {note, "Name", true},           {note, "Collation", true},
        {note, "PREVFIELDNAME", false}, {note, "scale", false},
        {note, "FullName", false},      {note, "ItemID", false},
        {domain, "Scale", false},       {domain, "Check", true},
        {index, "indexpropstr", false}, {index, "KeyFields", false},
        {index, "Unique", true},        {orders, "fullname", false},
        {orders, "Name", true},         {relation, "Name", false},
        {relation, "OnDelete", false},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        EXPECT_EQ(c.Item->PropValueAsStored(name, GetPropInfo(c.Item, name)), c.AsStored)
            << qPrintable(c.Item->GetName()) << c.Name;
    }
}

TEST(SchemaCompare, PropertyTextsAndDefaults)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TFieldDefinition *note = Table(schema, "ORDERS")->GetFieldDefs()->Find(QStringLiteral("NOTE"));
    note->SetPropValue(QStringLiteral("Scale"), QStringLiteral("2"));
    // The schema is compared with itself merely to have a root node whose property reading can be
    // tested through the base type.
    TCompareSchema root(&schema, &schema);
    TCompareItem &base = root;
    EXPECT_EQ(base.GetPropValue(&schema, QStringLiteral("SchemaName")), QStringLiteral("Database"));
    EXPECT_EQ(base.GetPropValue(&schema, QStringLiteral("NoSuchProperty")), QString());
    // An enumerated value reads as its identifier, not as a number.
    EXPECT_EQ(base.GetPropValue(note, QStringLiteral("DataType")), QStringLiteral("ftString"));
    // Scale was set above, yet the root node finds published properties only and gives an empty
    // text. The schema item node below also looks into the custom ones and gives "2".
    EXPECT_EQ(base.GetPropValue(note, QStringLiteral("Scale")), QString());
    TCompareSchemaItem item(note, note);
    EXPECT_TRUE(item.Equal());
    EXPECT_EQ(item.GetPropValue(note, QStringLiteral("Scale")), QStringLiteral("2"));

    struct TDefault
    {
        const char *Prop;
        const char *Text;
    };
    // Defaults are given per property, not per type: ProduceSQL starts as True while Required
    // starts as False, and Size is empty where Precision is "0". An unknown name gives an empty
    // text and no error.
    for (const TDefault &d :
         {TDefault{"DataType", "ftUnknown"}, TDefault{"Precision", "0"},
          TDefault{"Required", "False"}, TDefault{"ProduceSQL", "True"}, TDefault{"Size", ""},
          TDefault{"Attributes", ""}, TDefault{"Domain", ""}, TDefault{"NoSuchProperty", ""}})
        EXPECT_EQ(item.GetPropDefault(note, QString::fromLatin1(d.Prop)),
                  QString::fromLatin1(d.Text))
            << d.Prop;
}

TEST(SchemaCompare, ItemPropsCompareStoredPropertiesOnly)
{
    TDatabaseSchema source, dest;
    BuildShop(source);
    CopySchema(source, dest, true);
    TFieldDefinition *a = Table(source, "ORDERS")->GetFieldDefs()->Find(QStringLiteral("NOTE"));
    TFieldDefinition *b = Table(dest, "ORDERS")->GetFieldDefs()->Find(QStringLiteral("NOTE"));
    EXPECT_TRUE(CompareItemProps(a, b));
    // A missing item never equals an existing one, whichever side it is on.
    EXPECT_FALSE(CompareItemProps(a, nullptr));
    EXPECT_FALSE(CompareItemProps(nullptr, b));
    // Moving the field is no difference, as position is not among the compared properties; the
    // display width set next is.
    b->SetItemIndex(1);
    EXPECT_TRUE(CompareItemProps(a, b));
    b->SetDisplayWidth(12);
    EXPECT_FALSE(CompareItemProps(a, b));
}

TEST(SchemaCompare, SchemaCompareAppendsToAGivenList)
{
    TDatabaseSchema source, dest;
    BuildShop(source);
    // With another GUID the pair NOTES>NOTES has to be found by name.
    CopySchema(source, dest, false);
    Table(dest, "NOTES")->SetDescription(QStringLiteral("changed"));
    QList<TCompareItem *> nodes;
    // The nodes go into the caller's list without a root to own them, so the caller must delete
    // them.
    source.Compare(&dest, nodes);
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes.at(0)->Source(), Table(source, "NOTES"));
    EXPECT_EQ(nodes.at(0)->Dest(), Table(dest, "NOTES"));
    qDeleteAll(nodes);
    // qDeleteAll frees the nodes but leaves the pointers in the list. Without this the second call
    // would append behind one dangling pointer and give 12 entries.
    nodes.clear();
    // A null destination lists everything the source holds, with the same 11 top-level objects as
    // when only a destination is given.
    source.Compare(nullptr, nodes);
    EXPECT_EQ(nodes.size(), 11);
    qDeleteAll(nodes);
}
