// The comparison result as the compare window shows it: pruning with the
// property rows, the cell texts with the long-value rule, the rows expanded
// and collapsed, and which checkpoints a version's changes compare.
#include "tools/compare/comparerows.h"
#include "tools/versions/checkpoints.h"

#include "diagram/document/diagram.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

namespace {

// Each row test builds two schemas with a few known differences, wraps them in a comparison tree,
// prunes the equal nodes and hands the root to the row list, whose rows are numbered from 1 and
// point back into that tree. Pruning has to come before Reset, and the locals are declared
// schemas, tree, rows, so that destruction in reverse order leaves no row outliving its node. The
// last test needs no tree: it asks which stored checkpoint stands for a given version. Exact is
// the strict text rule, under which case counts.
const TTextEquals Exact = [](const QString &A, const QString &B) { return A == B; };

TEST(CompareCells, LongValuesAreShownByDoubleClick)
{
    const QString thirtyTwo(32, QLatin1Char('v'));
    TItemPropInfo shown(QStringLiteral("Description"), thirtyTwo);
    EXPECT_FALSE(shown.IsLong);
    EXPECT_EQ(CompareCellText(&shown), QStringLiteral("Description: ") + thirtyTwo);
    // One character over the limit: 32 are still shown, 33 are not.
    TItemPropInfo long33(QStringLiteral("Description"), thirtyTwo + "w");
    EXPECT_TRUE(long33.IsLong);
    EXPECT_EQ(CompareCellText(&long33), QStringLiteral("Description: <double click to view>"));
    // Only four characters, so it is the line break and not the length that hides this value.
    TItemPropInfo lines(QStringLiteral("Definition"), QStringLiteral("a\r\nb"));
    EXPECT_EQ(CompareCellText(&lines), QStringLiteral("Definition: <double click to view>"));
    EXPECT_EQ(CompareCellText(nullptr), QString());
    EXPECT_EQ(CompareRowColor(caCreate), QColor(240, 249, 240));
    EXPECT_EQ(CompareRowColor(caAlter), QColor(254, 254, 241));
    EXPECT_EQ(CompareRowColor(caDrop), QColor(249, 240, 240));
    // A row without an action of its own shares the colour of an altered one.
    EXPECT_EQ(CompareRowColor(caNone), QColor(254, 254, 241));
}

TEST(CompareRowsTest, PrunedTreeShowsPropertiesFirstAndExpandsAndCollapses)
{
    TDatabaseSchema source;
    TDatabaseSchema dest;
    // Both sides start equal. Afterwards only dest changes: a description and a wider field on t,
    // and the new table fresh. The table same stays equal and must be pruned, which leaves two
    // rows.
    for (TDatabaseSchema *schema : {&source, &dest}) {
        TTableDefinition *t = AddKeyedTable(*schema, QStringLiteral("t"));
        AddField(t, QStringLiteral("name"), ftString, 20);
        AddKeyedTable(*schema, QStringLiteral("same"));
    }
    Table(dest, QStringLiteral("t"))->SetDescription(QStringLiteral("Customers"));
    Field(dest, QStringLiteral("t"), QStringLiteral("name"))->SetSize(40);
    AddKeyedTable(dest, QStringLiteral("fresh"));
    TCompareSchema root(&source, &dest);
    PruneCompareNode(&root, Exact);
    TCompareRows rows;
    // No row count can be -1, so a 2 here proves that Reset called the callback.
    int shownRows = -1;
    rows.OnRowCountChanged = [&shownRows](int Count) { shownRows = Count; };
    rows.Reset(&root);
    ASSERT_EQ(rows.RowCount(), 2);
    EXPECT_EQ(shownRows, 2);
    QStringList texts;
    for (int r = 1; r <= rows.RowCount(); ++r)
        texts << CompareCellText(rows.Entry(r).Node->GetObject());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Table: t"), QStringLiteral("Table: fresh")}));
    const TCompareRow &table = rows.Entry(1);
    EXPECT_TRUE(table.HasChildren);
    // Opens one level: the description and the changed field go in below row 1, so 2 rows become 4
    // and fresh moves from row 2 to row 4.
    rows.ExpandRow(1, TCompareRows::emExpand, false);
    ASSERT_EQ(rows.RowCount(), 4);
    EXPECT_EQ(CompareCellText(rows.Entry(2).Node->Dest()),
              QStringLiteral("Description: Customers"));
    EXPECT_EQ(rows.Entry(2).ParentRow, 1);
    EXPECT_EQ(rows.Entry(3).Level, 2);
    // A parent of 0 marks a top-level row, since real rows start at 1.
    EXPECT_EQ(rows.Entry(4).ParentRow, 0);
    rows.FullExpand();
    EXPECT_GT(rows.RowCount(), 4);
    EXPECT_EQ(shownRows, rows.RowCount());
    rows.FullCollapse();
    EXPECT_EQ(rows.RowCount(), 2);
    rows.ExpandRow(1, TCompareRows::emToggle, false);
    EXPECT_EQ(rows.RowCount(), 4);
    // The higher row goes first. Removing row 2 first would move fresh up to row 3, and the second
    // call would then take it instead of the field.
    rows.RemoveRow(3);
    rows.RemoveRow(2);
    EXPECT_EQ(rows.RowCount(), 2);
    EXPECT_FALSE(rows.Entry(1).HasChildren);
    EXPECT_EQ(rows.Entry(2).ParentRow, 0);
}

TEST(CompareRowsTest, IgnoringCaseDropsAnObjectThatDiffersOnlyInCase)
{
    TDatabaseSchema source;
    TDatabaseSchema dest;
    AddKeyedTable(source, QStringLiteral("t"))->SetDescription(QStringLiteral("Orders"));
    AddKeyedTable(dest, QStringLiteral("t"))->SetDescription(QStringLiteral("ORDERS"));
    TCompareSchema exact(&source, &dest);
    PruneCompareNode(&exact, Exact);
    EXPECT_EQ(exact.ItemCount(), 1);
    // Pruning takes nodes out of the tree, so the second rule needs a tree of its own, built from
    // the same schemas. The description was the only difference, so once it counts as equal the
    // whole table goes.
    TCompareSchema ignoring(&source, &dest);
    PruneCompareNode(&ignoring, [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) == 0;
    });
    EXPECT_EQ(ignoring.ItemCount(), 0);
}

// A custom property named as the list of custom properties is one value
// like the others: compared, never read as the list again.
TEST(CompareRowsTest, ACustomPropertyNamedPropsIsOneValue)
{
    TDatabaseSchema source;
    TDatabaseSchema dest;
    AddKeyedTable(source, QStringLiteral("t"))
        ->GetProps()
        ->SetValue(QStringLiteral("Props"), QStringLiteral("x"));
    AddKeyedTable(dest, QStringLiteral("t"))
        ->GetProps()
        ->SetValue(QStringLiteral("Props"), QStringLiteral("y"));
    TCompareSchema differing(&source, &dest);
    PruneCompareNode(&differing, Exact);
    EXPECT_EQ(differing.ItemCount(), 1);
    Table(dest, QStringLiteral("t"))
        ->GetProps()
        ->SetValue(QStringLiteral("Props"), QStringLiteral("x"));
    // The first tree was pruned against the old value, so the changed schema needs a new one.
    TCompareSchema alike(&source, &dest);
    PruneCompareNode(&alike, Exact);
    EXPECT_EQ(alike.ItemCount(), 0);
}

// Firebird reads a character set or collation that means none (NONE, the
// database's default set, a set's default collation) as none: against an
// empty value it is no difference, as to an update; another set still is.
TEST(CompareRowsTest, FirebirdCharacterSetsThatMeanNoneAreNoDifference)
{
    LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
    const TEngineProfilePtr firebird = GetEngineProfile(QStringLiteral("Firebird"));
    TDatabaseSchema source;
    TDatabaseSchema dest;
    for (TDatabaseSchema *schema : {&source, &dest}) {
        TTableDefinition *t = AddKeyedTable(*schema, QStringLiteral("t"));
        for (const char *name : {"a", "b", "c", "d", "e"})
            AddField(t, QString::fromUtf8(name), ftString, 10);
    }
    // Writes to dest only, so a field keeps an empty value in source unless it is set there
    // separately, as d is.
    const auto set = [&dest](const char *Name, const char *Prop, const char *Value) {
        Field(dest, QStringLiteral("t"), QString::fromUtf8(Name))
            ->SetPropValue(QString::fromUtf8(Prop), QString::fromUtf8(Value));
    };
    set("a", "CharacterSet", "NONE");
    set("b", "CharacterSet", "utf8");
    set("c", "Collation", "UTF8");
    // Field d has the same set on both sides, which leaves only the collation named like its set
    // as a possible difference.
    Field(source, QStringLiteral("t"), QStringLiteral("d"))
        ->SetPropValue(QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));
    set("d", "CharacterSet", "WIN1252");
    set("d", "Collation", "WIN1252");
    set("e", "CharacterSet", "WIN1252");

    TCompareSchema root(&source, &dest);
    PruneCompareNode(&root, Exact, firebird.get());
    TCompareRows rows;
    rows.Reset(&root);
    rows.FullExpand();
    QStringList shown;
    for (int r = 1; r <= rows.RowCount(); ++r)
        shown << CompareCellText(rows.Entry(r).Node->Source()) + " | " +
                     CompareCellText(rows.Entry(r).Node->Dest());
    // Of the five fields only e survives. Its Props value shows the marker, so that text is longer
    // than 32 characters or has a line break.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Table: t | Table: t"),
                                  QStringLiteral("Field: e | Field: e"),
                                  QStringLiteral("CharacterSet:  | CharacterSet: WIN1252"),
                                  QStringLiteral("Props:  | Props: <double click to view>")}));
}

TEST(CompareVersionWithPrevious, ComparesTheNewestCheckpointNotAboveTheVersion)
{
    TDatabaseSchema schema;
    TDiagram diagram;
    diagram.SetDocument(&schema);
    // Each round adds a table before its checkpoint, so that no two checkpoints hold the same
    // schema.
    for (int minor = 0; minor < 3; ++minor) {
        AddKeyedTable(schema, QStringLiteral("t%1").arg(minor));
        AddCheckpoint(&diagram, MakeVersion(1, minor), 46000, QString(), QString());
    }
    TSchemaVersionHistory *history = GetVersionHistory(&diagram);
    // Newest first: 1.02 (index 0), 1.01, 1.00.
    EXPECT_EQ(FindVersionComparison(history, MakeVersion(1, 2)), 0);
    EXPECT_EQ(FindVersionComparison(history, MakeVersion(1, 1)), 1);
    // The oldest checkpoint has nothing before it to compare with, hence -1.
    EXPECT_EQ(FindVersionComparison(history, MakeVersion(1, 0)), -1);
    // 1.05 was never stored; the newest checkpoint not above it is 1.02, at index 0.
    EXPECT_EQ(FindVersionComparison(history, MakeVersion(1, 5)), 0);
    EXPECT_EQ(FindVersionComparison(history, MakeVersion(0, 5)), -1);
    // Deleting a version also takes it out of the history and the rest move up, so index 0 is
    // first 1.02 and then 1.01. Only 1.00 remains, without a predecessor.
    delete history->GetVersion(0);
    delete history->GetVersion(0);
    EXPECT_EQ(FindVersionComparison(history, MakeVersion(1, 2)), -1);
    // The schema is a local of this test, so it is detached before the diagram is destroyed.
    diagram.SetDocument(nullptr);
}

} // namespace
