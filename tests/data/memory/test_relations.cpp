/*
 * Tests how relations between in-memory tables keep parent and child rows consistent. Most tests
 * build one family of tables, change a parent or child row, and then compare column texts or a
 * full snapshot with the expected state. They cover the delete and update rules, the check that a
 * child's parent exists, rollback of single and nested transactions, and errors raised when the
 * container is activated. The last test runs a cascade through a table related to itself,
 * including cycles.
 */
#include "data/memory/datacontainer.h"
#include "data/memory/datarelation.h"
#include "data/memory/datarow.h"
#include "memorytestsupport.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

// A parent table P (ID key) and three child tables whose rows refer to it
// with a cascade, a nullify and an error rule on delete.
struct TFamily
{
    TDovDataContainer Container;
    TDovDataTable *Parent;
    TDovDataTable *Cascade;
    TDovDataTable *Nullify;
    TDovDataTable *Restrict;

    // The flag decides whether a row of R refers to parent 1. Without that row the error rule has
    // nothing to refuse, and parent 1 can be deleted or changed.
    TFamily(bool WithRestrictingChild)
    {
        Parent = AddTable(Container, "P", {{"ID", ddtInteger}, {"NAME", ddtString}});
        Parent->Columns()->Items(0)->SetPrimaryKey(true);
        Cascade = AddTable(Container, "C", {{"PID", ddtInteger}, {"V", ddtString}});
        Nullify = AddTable(Container, "N", {{"PID", ddtInteger}, {"V", ddtString}});
        Restrict = AddTable(Container, "R", {{"PID", ddtInteger}});
        Relate("PC", "C", draCascade);
        Relate("PN", "N", draNullify);
        Relate("PR", "R", draError);
        // Relations are defined before activation, which checks them. Rows follow, parents before
        // children, because a child whose key has no parent row is refused.
        Container.SetActive(true);
        AddValues(Parent, {1, "one"});
        AddValues(Parent, {2, "two"});
        AddValues(Cascade, {1, "c1"});
        AddValues(Cascade, {2, "c2"});
        AddValues(Cascade, {1, "c3"});
        AddValues(Nullify, {1, "n1"});
        AddValues(Nullify, {2, "n2"});
        if (WithRestrictingChild)
            AddValues(Restrict, {1});
    }

    void Relate(const QString &Name, const QString &Child, TDovDataRelationAction Action)
    {
        TDovDataRelation *relation = Container.Relations()->Add();
        relation->SetName(Name);
        relation->SetParentTableName("P");
        relation->SetChildTableName(Child);
        relation->SetParentColumnNames("ID");
        relation->SetChildColumnNames("PID");
        // One action serves both deletes and key changes, so the same family can test either.
        relation->SetDeleteAction(Action);
        relation->SetUpdateAction(Action);
    }

    // Every row of every table: values and states, in Rows order (deleted too).
    QStringList Snapshot() const
    {
        QStringList lines;
        for (TDovDataTable *table : {Parent, Cascade, Nullify, Restrict}) {
            for (TDovDataRow *row : table->Rows()) {
                QStringList values;
                for (int c = 0; c < table->Columns()->Count(); ++c) {
                    const TVariant value = row->GetValue(table->Columns()->Items(c));
                    // Null is written as "-" to keep it apart from an empty string.
                    values << (VarIsNull(value) ? "-" : VarToStr(value));
                }
                // The state is part of the line, so a rollback that brought back the values but
                // left a row marked as changed would not pass.
                lines << table->GetName() + ":" + values.join(",") + ":" +
                             QString::number(int(row->State()));
            }
            // Rows includes deleted rows while RowCount counts the live ones, so the count is
            // recorded separately.
            lines << table->GetName() + " live " + QString::number(table->RowCount());
        }
        return lines;
    }
};

} // namespace

TEST(Relations, CascadeAndNullifyOnDelete)
{
    TFamily family(false);
    family.Parent->Row(0)->Delete();
    // Parent 1 takes c1 and c3 with it. In N the row n1 stays but loses its key, hence "-" before
    // the 2 of n2.
    EXPECT_EQ(ColumnTexts(family.Cascade, 1), QStringList({"c2"}));
    EXPECT_EQ(ColumnTexts(family.Nullify, 0), QStringList({"-", "2"}));
    EXPECT_FALSE(family.Container.InTransaction());
}

TEST(Relations, ErrorRuleRefusesAndLeavesEveryRow)
{
    TFamily family(true);
    const QStringList before = family.Snapshot();
    EXPECT_EQ(RaisedMessage([&] { family.Parent->Row(0)->Delete(); }),
              "Unable to delete row. It has related rows in table \"R\" (relation \"PR\")");
    // The cascade and nullify relations also match parent 1, so nothing they may have done before
    // the refusal can remain.
    EXPECT_EQ(family.Snapshot(), before);
    // Changing the key from 1 to 7 would orphan the row in R, so the update rule refuses it too.
    EXPECT_EQ(RaisedMessage(
                  [&] { family.Parent->Row(0)->SetValue(family.Parent->Columns()->Items(0), 7); }),
              "Unable to update row. It has related rows in table \"R\" (relation \"PR\")");
}

TEST(Relations, RollbackRestoresEveryRowAndValue)
{
    TFamily family(false);
    const QStringList before = family.Snapshot();
    family.Container.StartTransaction();
    family.Parent->Row(0)->Delete();
    // Row counts live rows: with parent 1 deleted, Row(0) is now parent 2, which is also why the
    // child added next finds its parent.
    family.Parent->Row(0)->SetValue(family.Parent->Columns()->Items(1), "changed");
    AddValues(family.Cascade, {2, "new"});
    EXPECT_NE(family.Snapshot(), before);
    family.Container.Rollback();
    EXPECT_EQ(family.Snapshot(), before);
    EXPECT_FALSE(family.Container.InTransaction());
}

TEST(Relations, CascadeOfAKeyChange)
{
    TFamily family(false);
    // Parent 2 becomes 5: c2 follows to 5, while n2 has its key set to null.
    family.Parent->Row(1)->SetValue(family.Parent->Columns()->Items(0), 5);
    EXPECT_EQ(ColumnTexts(family.Cascade, 0), QStringList({"1", "5", "1"}));
    EXPECT_EQ(ColumnTexts(family.Nullify, 0), QStringList({"1", "-"}));
}

TEST(Relations, NestedTransactionsRollBackWhole)
{
    TFamily family(false);
    const QStringList before = family.Snapshot();
    family.Container.StartTransaction();
    family.Cascade->Row(0)->SetValue(family.Cascade->Columns()->Items(1), "x");
    family.Container.StartTransaction();
    family.Cascade->Row(1)->SetValue(family.Cascade->Columns()->Items(1), "y");
    // The inner rollback reaches past its own level: "x", set before the inner start, is gone as
    // well, and the outer Commit has nothing left to keep.
    family.Container.Rollback();
    family.Container.Commit();
    EXPECT_EQ(family.Snapshot(), before);
}

TEST(Relations, NewChildRowsNeedTheirParent)
{
    TFamily family(false);
    EXPECT_EQ(RaisedMessage([&] {
                  AddValues(family.Cascade, {9, "orphan"});
              }),
              "Related row not found in table \"P\" (relation: \"PC\")");
    // The refused row is not left in the table; the three original ones remain.
    EXPECT_EQ(family.Cascade->RowCount(), 3);
    // A null key refers to no parent and is accepted.
    AddValues(family.Cascade, {Null(), "no parent named"});
    EXPECT_EQ(RaisedMessage([&] {
                  family.Cascade->Row(0)->SetValue(family.Cascade->Columns()->Items(0), 8);
              }),
              "Related row not found in table \"P\" (relation: \"PC\")");
}

TEST(Relations, PreparationErrors)
{
    TDovDataContainer container;
    AddTable(container, "A", {{"X", ddtInteger}, {"Y", ddtInteger}});
    TDovDataRelation *relation = container.Relations()->Add();
    relation->SetName("R");
    relation->SetParentTableName("A");
    relation->SetChildTableName("A");
    relation->SetParentColumnNames("X;Y");
    relation->SetChildColumnNames("X");
    // Two parent columns cannot be paired with one child column, so activation fails and the
    // container stays inactive.
    EXPECT_EQ(RaisedMessage([&] { container.SetActive(true); }), "Invalid relation definition: R");
    EXPECT_FALSE(container.GetActive());
    relation->SetChildTableName("B");
    // The column lists still differ in length, but the missing table is the error reported.
    EXPECT_EQ(RaisedMessage([&] { container.SetActive(true); }), "Table not found: B");

    TDovDataRelation copy;
    copy.Assign(relation);
    EXPECT_EQ(copy.GetDeleteAction(), relation->GetDeleteAction());
    // The two actions are set to different values, so a copy that mixed them up would show.
    relation->SetDeleteAction(draCascade);
    relation->SetUpdateAction(draNullify);
    TDovDataRelation *second = container.Relations()->Add();
    second->Assign(relation);
    // The name "R" is already taken in this collection, so the copy gets a number added.
    EXPECT_EQ(second->GetName(), "R1");
    EXPECT_EQ(second->GetDeleteAction(), draCascade);
    EXPECT_EQ(second->GetUpdateAction(), draNullify);
}

TEST(Container, FillWithoutAdapter)
{
    TDovDataContainer container;
    EXPECT_EQ(RaisedMessage([&] { container.Fill(); }),
              "Unable to preform this operation. Data adapter is not assigned");
}

// A cascading self-relation: a row that is its own parent, two rows that are
// each other's parent and a long line of descendants are each deleted once.
TEST(Relations, CascadesThroughCyclesEnd)
{
    TDovDataContainer container;
    TDovDataTable *table = AddTable(container, "T", {{"ID", ddtInteger}, {"PID", ddtInteger}});
    table->Columns()->Items(0)->SetPrimaryKey(true);
    TDovDataRelation *relation = container.Relations()->Add();
    relation->SetName("TT");
    relation->SetParentTableName("T");
    relation->SetChildTableName("T");
    relation->SetParentColumnNames("ID");
    relation->SetChildColumnNames("PID");
    relation->SetDeleteAction(draCascade);
    container.SetActive(true);
    TDovDataColumn *parent = table->Columns()->Items(1);
    // A row must exist before another can refer to it, itself included, so the row is added with a
    // null parent and linked afterwards. Rows 2 and 3 close their cycle the same way.
    AddValues(table, {1, Null()})->SetValue(parent, 1);
    TDovDataRow *second = AddValues(table, {2, Null()});
    AddValues(table, {3, 2});
    second->SetValue(parent, 3);
    constexpr int Line = 2000;
    AddValues(table, {100, Null()});
    // Rows 101 to 2100 each name the row before them as parent, which makes one chain 2000 levels
    // deep under row 100.
    for (int i = 1; i <= Line; ++i)
        AddValues(table, {100 + i, 100 + i - 1});
    AddValues(table, {50, Null()});

    table->Row(0)->Delete();
    // There were 3 + 1 + 2000 + 1 = 2005 rows; only row 1 goes, leaving 2004.
    EXPECT_EQ(table->RowCount(), Line + 4);
    table->Row(0)->Delete();
    // Deleting row 2 also took row 3. Row 50 was added last but is read first, ahead of 100, as in
    // key order.
    EXPECT_EQ(ColumnTexts(table, 0).first(), "50");
    EXPECT_EQ(table->RowCount(), Line + 2);
    // Row(1) is now row 100, and its whole line goes with it; the unrelated row 50 stays.
    table->Row(1)->Delete();
    EXPECT_EQ(ColumnTexts(table, 0), QStringList({"50"}));
    EXPECT_FALSE(container.InTransaction());
}
