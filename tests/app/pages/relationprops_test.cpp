// The relations list and the relationship page: a user's way from a table's
// relations to a foreign key in the create script and on the diagram, and
// the page's rules for cardinality, names, key pairs and swapping.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/common/fillers.h"
#include "app/pages/tables/relationprops.h"
#include "app/pages/tables/relations.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"

#include "diagram/dialogs/relationfields.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "schema/model/objects/relationship.h"
#include "ui/controls/tabcontrol.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/grids/valueeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Starts each test with two tables whose boxes are on the diagram but which have no relationship.
// The helpers fetch the open page anew on each call, so they follow it when it is closed or
// replaced.
class TRelationPages : public TPagesFixture
{
protected:
    // ORDERS has a field named like the primary key of CUSTOMERS. This lets the page propose
    // CUSTOMER_ID as the child key in the tests below.
    TRelationPages()
    {
        FCustomers = AddTable(*Schema(), QStringLiteral("CUSTOMERS"),
                              {QStringLiteral("CUSTOMER_ID"), QStringLiteral("NAME")},
                              QStringLiteral("CUSTOMER_ID"));
        FOrders =
            AddTable(*Schema(), QStringLiteral("ORDERS"),
                     {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")}, QStringLiteral("ID"));
        // AddTableView needs the variable for its answer; the tests do not read it.
        bool existed = false;
        FDiagram->AddTableView(FCustomers, QPoint(40, 40), false, false, existed);
        FDiagram->AddTableView(FOrders, QPoint(300, 40), false, false, existed);
    }
    // Gives null when no relationship page is open, which one test uses to see that the page has
    // closed.
    TfrmRelationProps *Relation() const { return Page<TfrmRelationProps>(); }
    void Apply()
    {
        // A disabled action ignores trigger, so the states are refreshed before Apply is pressed.
        Host()->UpdateActions();
        Host()->Action(QStringLiteral("actApply"))->trigger();
    }
    // Saves through the editor directly and turns the exception of a refused save into its text.
    // An empty result means that the save went through.
    QString SaveMessage()
    {
        try {
            PageEditor()->Save();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    }
    void ChooseParent(const QString &Name)
    {
        QComboBox *combo = Relation()->ParentTableCombo();
        combo->setCurrentIndex(combo->findText(Name));
        // setCurrentIndex does not emit activated, so the signal that a user's choice would send
        // is emitted here. For a name not in the list the index is -1.
        emit combo->activated(combo->currentIndex());
    }
    QString Row(const char *Name) const
    {
        return Relation()->ObjectView()->GetValue(QString::fromLatin1(Name));
    }
    bool RowEnabled(const char *Name) const
    {
        const TDovPropItem *row =
            Relation()->ObjectView()->Props()->FindItem(QString::fromLatin1(Name));
        // A row that does not exist counts as not enabled, so a false result alone does not prove
        // that the row is there.
        return row && !row->States().testFlag(csDisabled);
    }
    // The line of a relationship on the diagram page in view.
    TDiagramRelation *LineOf(TRelationship *Rel) const
    {
        // Only the page in view is searched; a relationship drawn on another page gives null.
        TDiagramPage *page = FDiagram->GetPage();
        for (int i = 0; i < page->GetObjectCount(); ++i)
            if (auto *line = qobject_cast<TDiagramRelation *>(page->GetObject(i));
                line && line->RefersToItem(Rel))
                return line;
        return nullptr;
    }
    QString CreateScript()
    {
        const QString file = FTest.Path(QStringLiteral("create.sql"));
        FModule->SaveToFile(file, true);
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        return QString::fromUtf8(script.readAll()).remove(QLatin1Char('\r'));
    }

    // Both tables belong to the schema. After a test deletes one, its pointer must not be used
    // again.
    TTableDefinition *FCustomers;
    TTableDefinition *FOrders;
};

} // namespace

TEST(TRelationCardinality, TheListEntryFollowsCardinalityAndOptionalFlag)
{
    // Entries 0 and 1 are one, 2 and 3 are many, each pair first required and then optional.
    // Logical has the single entry 4 for both flags.
    const struct
    {
        int Cardinality;
        bool Optional;
        int Index;
    } cases[] = {{dcOne, false, 0}, {dcOne, true, 1},     {dcMany, false, 2},
                 {dcMany, true, 3}, {dcLogical, true, 4}, {dcLogical, false, 4}};
    for (const auto &item : cases) {
        EXPECT_EQ(CardinalityIndex(item.Cardinality, item.Optional), item.Index);
        // Starts from a value that is none of the expected ones, so a cardinality left unwritten
        // shows up.
        int cardinality = -1;
        bool optional = false;
        CardinalityOfIndex(item.Index, cardinality, optional);
        EXPECT_EQ(cardinality, item.Cardinality);
        // The way back is not exact for logical: {dcLogical, false} becomes entry 4, and entry 4
        // gives optional as true.
        EXPECT_EQ(optional, item.Optional || item.Cardinality == dcLogical);
    }
    EXPECT_EQ(CardinalityItems.at(4), QStringLiteral("Logical * : *"));
}

TEST_F(TRelationPages, ANewRelationFromTheListBecomesAForeignKeyEverywhere)
{
    FModule->EditObject(FOrders->GetFieldDefs(), true);
    Host()->TableTabs()->SetTabIndex(4);
    auto *list = Page<TfrmRelations>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table: ORDERS - Relations"));
    EXPECT_EQ(list->Grid()->GetRowCount(), 0);

    // New Relation opens the relationship page with Auto on and no parent.
    list->Action(QStringLiteral("actNewRelation"))->trigger();
    ASSERT_NE(Relation(), nullptr);
    // The relationship object exists as soon as the page opens, before anything is applied, so the
    // checks below can watch it stay empty.
    TRelationship *rel = Relation()->GetRelationship();
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(Relation()->ChildTableEdit()->text(), QStringLiteral("ORDERS"));
    EXPECT_TRUE(Relation()->AutoBox()->isChecked());
    // With the name filled in, the parent table is the one thing left for the save to complain
    // about.
    Relation()->ChildNameEdit()->setText(QStringLiteral("CUSTOMER"));
    EXPECT_EQ(SaveMessage(), SSelectForeignTable);

    // A parent without a primary key leaves no pairs; one with a key brings
    // it into the pairs, and the name follows.
    AddTable(*Schema(), QStringLiteral("NOTES"), {QStringLiteral("TEXT")});
    // NOTES was added while the page was open, so the list is filled again to offer it.
    FillTableCombo(Relation()->ParentTableCombo(), Schema()->GetTableDefs(), nullptr);
    ChooseParent(QStringLiteral("NOTES"));
    EXPECT_EQ(Relation()->MasterTable(), Schema()->FindTable(QStringLiteral("NOTES")));
    EXPECT_EQ(Relation()->Pairs()->Count(), 0);
    ChooseParent(QStringLiteral("CUSTOMERS"));
    ASSERT_EQ(Relation()->Pairs()->Count(), 1);
    EXPECT_EQ(Relation()->Pairs()->GetItem(0)->GetParentKeyField(), QStringLiteral("CUSTOMER_ID"));
    // The child key is proposed because ORDERS has a field with the same name as the parent's key.
    EXPECT_EQ(Relation()->Pairs()->GetItem(0)->GetChildKeyField(), QStringLiteral("CUSTOMER_ID"));
    // The generated name is remembered here and must be the one stored after Apply.
    const QString name = Relation()->NameEdit()->text();
    EXPECT_FALSE(name.isEmpty());

    // A refused save writes nothing.
    Relation()->ChildNameEdit()->clear();
    EXPECT_EQ(SaveMessage(), SSpecifyRelationName);
    // Parent and key are complete on the page at this point. That both are still empty in the
    // relationship shows that the save checks first and writes afterwards.
    EXPECT_TRUE(rel->GetMasterTableName().isEmpty());
    EXPECT_TRUE(rel->GetDetailKeyFields().isEmpty());

    Relation()->ChildNameEdit()->setText(QStringLiteral("CUSTOMER"));
    Relation()->ParentNameEdit()->setText(QStringLiteral("ORDERS"));
    // Entry 2 must arrive as dcMany with a required parent, which the two checks after Apply
    // confirm.
    Relation()->CardinalityCombo()->setCurrentIndex(2);
    Apply();
    EXPECT_FALSE(PageEditor()->GetModified());
    EXPECT_EQ(rel->GetName(), name);
    EXPECT_EQ(rel->GetMasterTableName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(rel->GetDetailKeyFields(), QStringLiteral("CUSTOMER_ID"));
    EXPECT_EQ(rel->GetDetailCardinality(), dcMany);
    EXPECT_FALSE(rel->GetMasterRecordOptional());
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Relationship: %1").arg(name));

    // The tree, both relation lists, the diagram and the script show it.
    FWindow->SchemaTreeView()->RefreshSchemaTree();
    EXPECT_NE(FWindow->SchemaTreeView()->Model()->FindNode(rel), nullptr);
    // One relationship is listed at both tables, once from each end.
    EXPECT_EQ(FOrders->GetRelations()->Count(), 1);
    EXPECT_EQ(FCustomers->GetRelations()->Count(), 1);
    // The box of the child table marks the referencing field.
    TDiagramTableView *box = FindTableView(FDiagram->GetPage(), QStringLiteral("ORDERS"));
    ASSERT_NE(box, nullptr);
    // Field 1 of ORDERS is CUSTOMER_ID, as ID is field 0.
    EXPECT_TRUE(box->FieldFlags(1).testFlag(TDiagramTableView::vfFK));
    // Both boxes are on the page, so the new relationship is drawn between them.
    TDiagramRelation *line = LineOf(rel);
    ASSERT_NE(line, nullptr);
    // The line runs from the child's box to the parent's box.
    EXPECT_EQ(line->GetSrcTableView(), box);
    EXPECT_EQ(line->GetDestTableView(),
              FindTableView(FDiagram->GetPage(), QStringLiteral("CUSTOMERS")));
    const QString script = CreateScript();
    EXPECT_TRUE(script.contains(QStringLiteral("FOREIGN KEY (\"CUSTOMER_ID\")")))
        << script.toStdString();
    Idle();
    Keep(FWindow.get(), QStringLiteral("relationship-page.png"));

    // Cancel takes back a change of cardinality.
    Relation()->CardinalityCombo()->setCurrentIndex(TfrmRelationProps::LogicalIndex);
    Host()->UpdateActions();
    Host()->Action(QStringLiteral("actCancel"))->trigger();
    EXPECT_EQ(Relation()->CardinalityCombo()->currentIndex(), 2);
    EXPECT_EQ(rel->GetDetailCardinality(), dcMany);

    // The relations list shows the end and opens it again.
    FModule->EditObject(FOrders->GetRelations(), true);
    ASSERT_NE(Page<TfrmRelations>(), nullptr);
    EXPECT_EQ(Page<TfrmRelations>()->Grid()->GetRowCount(), 1);
    Keep(FWindow.get(), QStringLiteral("relations-list.png"));
    // The list has a single row, so the test selects none before editing.
    Page<TfrmRelations>()->Action(QStringLiteral("actEditRelation"))->trigger();
    ASSERT_NE(Relation(), nullptr);
    // The page opens on the same object, not on a second relationship.
    EXPECT_EQ(Relation()->GetRelationship(), rel);
}

TEST_F(TRelationPages, LogicalCardinalitySwappingAndAVanishingTable)
{
    // The relationship is made in the model, so the page opens on one that already exists, unlike
    // in the test before.
    TRelationship *rel =
        AddForeignKey(*Schema(), QStringLiteral("FK_ORDERS"), QStringLiteral("ORDERS"),
                      QStringLiteral("CUSTOMERS"), QStringLiteral("CUSTOMER_ID"));
    // A save is refused while this name is empty, so the Apply calls below need it.
    rel->SetDetailRelationName(QStringLiteral("CUSTOMER"));
    // The page is opened through the child's end of the relationship and must still find the whole
    // relationship.
    FModule->EditObject(rel->GetRelation(rsDetail), true);
    ASSERT_NE(Relation(), nullptr);
    EXPECT_EQ(Relation()->GetRelationship(), rel);
    // For an existing relationship with its own name Auto is off, whereas a new one starts with
    // Auto on.
    EXPECT_FALSE(Relation()->AutoBox()->isChecked());
    EXPECT_EQ(Relation()->ParentNameEdit()->text(), QStringLiteral("ORDERS"));

    // Logical: the two rows are off and False, and come back afterwards.
    const QString enforce = Row("EnforceForeignKey");
    Relation()->CardinalityCombo()->setCurrentIndex(TfrmRelationProps::LogicalIndex);
    EXPECT_EQ(Row("EnforceForeignKey"), QStringLiteral("False"));
    EXPECT_EQ(Row("MasterOwnsDetails"), QStringLiteral("False"));
    EXPECT_FALSE(RowEnabled("EnforceForeignKey"));
    Relation()->CardinalityCombo()->setCurrentIndex(0);
    EXPECT_EQ(Row("EnforceForeignKey"), enforce);
    EXPECT_TRUE(RowEnabled("EnforceForeignKey"));
    // Logical is chosen a second time, now to be applied: the relationship must become optional
    // and no longer enforce the key.
    Relation()->CardinalityCombo()->setCurrentIndex(TfrmRelationProps::LogicalIndex);
    Apply();
    EXPECT_EQ(rel->GetDetailCardinality(), dcLogical);
    EXPECT_TRUE(rel->GetMasterRecordOptional());
    EXPECT_FALSE(rel->GetEnforceForeignKey());

    // Swapping asks, and with Auto on names the relationship anew.
    Relation()->AutoBox()->setChecked(true);
    // Applied before the swap, so that the swap starts from a page without pending changes.
    Apply();
    // The reply has to be in place before the click, because the question comes up while the click
    // is handled.
    Answer = QMessageBox::Yes;
    QTest::mouseClick(Relation()->SwapButton(), Qt::LeftButton);
    EXPECT_EQ(Asked.constLast(), SSwapSidesQuestion);
    // The swap is in the relationship at once; no Apply follows it.
    EXPECT_EQ(rel->GetDetailTableName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(rel->GetMasterTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(rel->GetName(), FModule->MakeDefaultName(rel, false));
    // The check before this one would also pass if the default name happened to be the old one;
    // this rules that out.
    EXPECT_NE(rel->GetName(), QStringLiteral("FK_ORDERS"));
    EXPECT_EQ(Relation()->ChildTableEdit()->text(), QStringLiteral("CUSTOMERS"));

    // Deleting a table of the relationship closes the page without asking.
    Relation()->ChildNameEdit()->setText(QStringLiteral("changed"));
    const int asked = int(Asked.size());
    // After the swap ORDERS is the parent side. Neither FOrders nor rel may be used once this call
    // has run.
    FModule->DeleteObject(FOrders, false, true, true, true);
    EXPECT_EQ(Relation(), nullptr);
    // The count is unchanged, so the pending edit was dropped without a question.
    EXPECT_EQ(int(Asked.size()), asked);
}

TEST_F(TRelationPages, OneClickOnTheKeyCellAfterAutoIsUncheckedEditsIt)
{
    FModule->EditObject(FOrders->GetFieldDefs(), true);
    Host()->TableTabs()->SetTabIndex(4);
    Page<TfrmRelations>()->Action(QStringLiteral("actNewRelation"))->trigger();
    ASSERT_NE(Relation(), nullptr);
    QComboBox *parent = Relation()->ParentTableCombo();
    parent->setFocus(Qt::TabFocusReason);
    // Typing on a focused combo box picks the matching entry by keyboard, so here no signal is
    // emitted by hand.
    QTest::keyClicks(parent, QStringLiteral("CUSTOMERS"));
    ASSERT_EQ(Relation()->MasterTable(), FCustomers);
    ASSERT_EQ(Relation()->Pairs()->Count(), 1);
    QTest::mouseClick(Relation()->AutoBox(), Qt::LeftButton);
    ASSERT_FALSE(Relation()->AutoBox()->isChecked());
    TDovCollectionView *grid = Relation()->Grid();
    // A single click must be enough to open the editor, although the focus was on the Auto box
    // just before.
    ClickCell(grid, 0, 0);
    auto *editor = qobject_cast<TDovValueEditor *>(QApplication::focusWidget());
    // On failure the message names the class of the widget that has the focus instead.
    ASSERT_NE(editor, nullptr) << (QApplication::focusWidget()
                                       ? QApplication::focusWidget()->metaObject()->className()
                                       : "no focus");
    EXPECT_EQ(QPoint(grid->CurCol(), grid->CurRow()), QPoint(0, 0));
    // The click selected the cell with its text: typing replaces it.
    QTest::keyClicks(editor, QStringLiteral("ID"));
    // Return commits the cell; Apply then carries the pair into the relationship.
    QTest::keyClick(editor, Qt::Key_Return);
    Apply();
    EXPECT_EQ(Relation()->GetRelationship()->GetDetailKeyFields(), QStringLiteral("ID"));
}

// A parent table chosen and not yet applied that is deleted elsewhere leaves
// the list and the choice: the apply asks for a parent instead of writing
// the name of a table that is gone.
TEST_F(TRelationPages, AChosenParentDeletedElsewhereLeavesTheChoice)
{
    // NOTES has a primary key, so it is a complete choice as parent and only its deletion can make
    // the save fail.
    TTableDefinition *notes = AddTable(*Schema(), QStringLiteral("NOTES"),
                                       {QStringLiteral("NOTE_ID")}, QStringLiteral("NOTE_ID"));
    TRelationship *rel =
        AddForeignKey(*Schema(), QStringLiteral("FK_ORDERS"), QStringLiteral("ORDERS"),
                      QStringLiteral("CUSTOMERS"), QStringLiteral("CUSTOMER_ID"));
    rel->SetDetailRelationName(QStringLiteral("CUSTOMER"));
    FModule->EditObject(rel, true);
    ASSERT_NE(Relation(), nullptr);
    // Chosen on the page only; the relationship still refers to CUSTOMERS.
    ChooseParent(QStringLiteral("NOTES"));
    FModule->DeleteObject(notes, false, true, true, true);
    // Gives the page the chance to react to the deletion before it is looked at.
    Idle();
    // The page stays open because the deleted table is not part of the stored relationship. In the
    // swapping test the deleted table was, and the page closed.
    ASSERT_NE(Relation(), nullptr);
    QComboBox *combo = Relation()->ParentTableCombo();
    EXPECT_EQ(combo->findText(QStringLiteral("NOTES")), -1);
    // No other table moves up into the choice; the list is left with nothing selected.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(SaveMessage(), QStringLiteral("Please, select foreign table"));
    // The refused save leaves the stored parent as it was.
    EXPECT_EQ(rel->GetMasterTableName(), QStringLiteral("CUSTOMERS"));
}

// The parent list offers the schema's tables, no views; choosing a parent
// proposes as child key only a field the child table has that can refer to
// the parent, never the child's own primary key, whatever the parent chosen
// before proposed.
TEST_F(TRelationPages, TheParentIsATableAndTheChildKeyAFieldOfTheChild)
{
    AddView(*Schema(), QStringLiteral("V_CUSTOMERS"), QStringLiteral("SELECT * FROM CUSTOMERS"));
    // PRODUCT_ID has no counterpart in ORDERS, so nothing can be proposed for it.
    AddTable(*Schema(), QStringLiteral("PRODUCTS"), {QStringLiteral("PRODUCT_ID")},
             QStringLiteral("PRODUCT_ID"));
    // The key of CLIENTS has the same name as the primary key of ORDERS. A match by name alone
    // would propose ID, which must not happen.
    AddTable(*Schema(), QStringLiteral("CLIENTS"), {QStringLiteral("ID")}, QStringLiteral("ID"));
    FModule->EditObject(FOrders->GetFieldDefs(), true);
    Host()->TableTabs()->SetTabIndex(4);
    ASSERT_NE(Page<TfrmRelations>(), nullptr);
    Page<TfrmRelations>()->Action(QStringLiteral("actNewRelation"))->trigger();
    ASSERT_NE(Relation(), nullptr);
    QComboBox *parents = Relation()->ParentTableCombo();
    QStringList offered;
    for (int i = 0; i < parents->count(); ++i)
        offered << parents->itemText(i);
    // The tables come in the order they were added, the child table itself among them, and
    // V_CUSTOMERS is left out.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("CUSTOMERS"), QStringLiteral("ORDERS"),
                                    QStringLiteral("PRODUCTS"), QStringLiteral("CLIENTS")}));

    // Walks the list with the keyboard, so the parents on the way are chosen too: reaching CLIENTS
    // passes CUSTOMERS, ORDERS and PRODUCTS. The walk ends at the last entry if the name is not
    // found, which the MasterTable check then reports.
    const auto choose = [parents](const QString &Name) {
        parents->setFocus();
        QTest::keyClick(parents, Qt::Key_Home);
        while (parents->currentText() != Name && parents->currentIndex() + 1 < parents->count())
            QTest::keyClick(parents, Qt::Key_Down);
    };
    // PRODUCTS comes twice, after CUSTOMERS and after CLIENTS, to show that no child key is left
    // over from the parent chosen before.
    const struct
    {
        const char *Parent, *ParentKey, *ChildKey;
    } cases[] = {{"CUSTOMERS", "CUSTOMER_ID", "CUSTOMER_ID"},
                 {"PRODUCTS", "PRODUCT_ID", ""},
                 {"ORDERS", "ID", ""},
                 {"CLIENTS", "ID", ""},
                 {"PRODUCTS", "PRODUCT_ID", ""}};
    for (const auto &c : cases) {
        choose(QString::fromLatin1(c.Parent));
        ASSERT_EQ(Relation()->MasterTable(), Schema()->FindTable(QString::fromLatin1(c.Parent)));
        ASSERT_EQ(Relation()->Pairs()->Count(), 1) << c.Parent;
        EXPECT_EQ(Relation()->Pairs()->GetItem(0)->GetParentKeyField(), QLatin1String(c.ParentKey));
        // An empty child key still leaves the pair in place with its parent key, ready for the
        // user to fill in.
        EXPECT_EQ(Relation()->Pairs()->GetItem(0)->GetChildKeyField(), QLatin1String(c.ChildKey))
            << c.Parent;
    }
}
