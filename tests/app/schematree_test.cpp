/*
 * Fills a schema in code, shows it in the schema tree window and checks node captions, order,
 * focus and lazily made items. Changes reach the tree in two ways: a full RefreshSchemaTree, or a
 * notification from the module's editor lists, which the fixture passes on to the window. Tests
 * that change the schema directly must therefore refresh or notify before they look at the tree.
 * Display options are shared by the whole program, so the fixture sets them before it makes the
 * window and puts them back afterwards. Other tests go the opposite way, from drops, keys and the
 * delete command in the window to the schema.
 */
#include "modulefixture.h"

#include "app/common/categories.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/controls/combo.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/collectionview.h"

#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The tree window of a module whose notifications reach it as the main
// window routes them.
struct TSchemaTreeFixture : TModuleFixture
{
    std::unique_ptr<TfrmSchemaTreeView> Window;

    TSchemaTreeFixture()
    {
        // The options are set before the window is made, so each test starts from the same
        // grouping and order whatever ran before it.
        AppOptions()->FShowTablesByCategory = false;
        AppOptions()->FShowSeparateTriggers = false;
        AppOptions()->FShowAlphaSort = false;
        Window = std::make_unique<TfrmSchemaTreeView>();
        Module->ObjectEditors()->OnNotify = [this](QObject *Obj, TObjectNotifyKind Kind,
                                                   const QString &Prop) {
            return Window->SchemaTreeNotify(Obj, Kind, Prop);
        };
        // Objects and diagram pages report through separate editor lists; giving both the same
        // handler lets the tree follow either.
        Module->DocumentEditors()->OnNotify = Module->ObjectEditors()->OnNotify;
    }
    ~TSchemaTreeFixture() override
    {
        // The handlers hold a pointer to this fixture and use Window, which is destroyed right
        // after this body. They are cleared first so that a late notification from the module
        // cannot reach a window that is gone.
        Module->ObjectEditors()->OnNotify = nullptr;
        Module->DocumentEditors()->OnNotify = nullptr;
        // These are the two options that tests here switch on.
        AppOptions()->FShowTablesByCategory = false;
        AppOptions()->FShowAlphaSort = false;
    }

    TSchemaTree *Tree() const { return Window->Model(); }

    // Adds to the collection and tells the tree nothing, so a test has to refresh or notify
    // afterwards. Views live in the same collection as tables and differ by the flag.
    TTableDefinition *Table(const QString &Name, bool View = false)
    {
        TTableDefinition *table = Schema()->GetTableDefs()->Add();
        table->SetName(Name);
        table->SetIsView(View);
        return table;
    }

    // The captions of the children (a table's parts are made first).
    QStringList Captions(TSchemaTreeNode *Node) const
    {
        // Reading the captions makes the missing children as a side effect. A test that checks
        // that nothing has been made yet must look at ChildCount() before it calls this.
        Tree()->FetchParts(Node);
        QStringList captions;
        for (const auto &child : Node->Children)
            captions << child->Caption;
        return captions;
    }

    TSchemaTreeNode *At(TSchemaTreeNode *Node, int Row) const
    {
        // The parts are made first, since Child() on a node not yet filled would have nothing to
        // return.
        Tree()->FetchParts(Node);
        return Node->Child(Row);
    }

    // The child of the root with that caption (its items made first).
    TSchemaTreeNode *Group(const QString &Caption) const
    {
        // Returns null for a caption not found, which is how the tests see that a category node
        // has gone. Like Captions() it makes the items of the node it returns.
        for (const auto &child : Tree()->RootNode()->Children)
            if (child->Caption == Caption) {
                Tree()->FetchParts(child.get());
                return child.get();
            }
        return nullptr;
    }
};

} // namespace

TEST_F(TSchemaTreeFixture, TheTreeListsTheCollectionsInOrderWithTheSchemaInBold)
{
    Table(QStringLiteral("Orders"));
    Table(QStringLiteral("Customers"));
    Schema()->GetSequences()->Add()->SetName(QStringLiteral("Step"));
    // An empty name lets the module choose one; the page is then listed as "Diagram".
    Module->CreateDiagramPage(QString());
    Window->RefreshSchemaTree();

    TSchemaTreeNode *root = Tree()->RootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Caption, Schema()->GetSchemaName() + " (" + Schema()->GetTargetDB() + ")");
    // Each collection has its node even when it is empty; here enumerations, domains and scripts
    // hold nothing and are listed all the same.
    EXPECT_EQ(Captions(root), QStringList({"Diagrams", "Enumerations", "Domains", "Sequences",
                                           "Tables", "Custom objects", "Procedures", "Views",
                                           "Relationships", "SQL scripts"}));
    // Collection order, not sorted; a schema without views still shows "Views".
    EXPECT_EQ(Captions(Group("Tables")), QStringList({"Orders", "Customers"}));
    EXPECT_TRUE(Captions(Group("Views")).isEmpty());
    EXPECT_EQ(Captions(Group("Diagrams")), QStringList({"Diagram"}));
    // A table's five part nodes come in this fixed order. Other tests reach them by row: 0 for the
    // fields, 2 for the relations.
    EXPECT_EQ(Captions(Group("Tables")->Child(0)),
              QStringList({"Fields", "Indexes", "Relations", "Check constraints", "Triggers"}));
    EXPECT_EQ(Group("Sequences")->Child(0)->ImageIndex, 25);

    // Asks the model for the font role, as the view does when it paints, so the check covers what
    // the user gets to see.
    const auto bold = [this](const TSchemaTreeNode *Node) {
        return Tree()->data(Tree()->IndexOf(Node), Qt::FontRole).value<QFont>().bold();
    };
    EXPECT_TRUE(bold(root));
    EXPECT_FALSE(bold(Group("Tables")));
    EXPECT_TRUE(Window->TreeView()->isExpanded(Tree()->IndexOf(root)));
    // After a refresh the root is open and has the focus, so the collections are in view without a
    // click.
    EXPECT_EQ(Tree()->FocusedNode(), root);
}

// The items under the root's collections are made when the tree shows or
// finds them: expanding a node, finding an item or a part of it.
TEST_F(TSchemaTreeFixture, CollectionItemsAreMadeWhenFirstNeeded)
{
    Table(QStringLiteral("Orders"));
    TTableDefinition *customers = Table(QStringLiteral("Customers"));
    TFieldDefinition *name = customers->GetFieldDefs()->Add();
    name->SetName(QStringLiteral("Name"));
    // Gives the Relationships node one item, so that it can be expanded while Tables stays unmade.
    Module->AddRelationship(customers, Schema()->GetTableDefs()->GetItem(0), true, false);
    Window->RefreshSchemaTree();
    // Looks a node up without fetching its items. Group() would make them and so spoil the checks
    // for zero children below.
    const auto pending = [this](const QString &Caption) {
        for (const auto &child : Tree()->RootNode()->Children)
            if (child->Caption == Caption)
                return child.get();
        return static_cast<TSchemaTreeNode *>(nullptr);
    };
    TSchemaTreeNode *tables = pending(QStringLiteral("Tables"));
    TSchemaTreeNode *relationships = pending(QStringLiteral("Relationships"));
    EXPECT_EQ(tables->ChildCount(), 0);
    EXPECT_EQ(relationships->ChildCount(), 0);
    // Nodes with items show that they have some; empty ones do not.
    EXPECT_TRUE(Tree()->hasChildren(Tree()->IndexOf(tables)));
    EXPECT_FALSE(Tree()->hasChildren(Tree()->IndexOf(pending(QStringLiteral("Views")))));
    EXPECT_FALSE(Tree()->hasChildren(Tree()->IndexOf(pending(QStringLiteral("Domains")))));

    // Expanding shows the items.
    Window->TreeView()->expand(Tree()->IndexOf(relationships));
    EXPECT_EQ(Tree()->rowCount(Tree()->IndexOf(relationships)), 1);
    // Expanding one collection must not fill the others.
    EXPECT_EQ(tables->ChildCount(), 0);
    // Finding a field makes its table and the table's parts.
    TSchemaTreeNode *field = Tree()->FindNode(name);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Caption, "Name");
    EXPECT_EQ(Captions(tables), QStringList({"Orders", "Customers"}));
    // Two steps up from the field: its parent is the Fields node, and that one's parent is the
    // table. Customers was added second, hence child 1.
    EXPECT_EQ(field->Parent->Parent, tables->Child(1));
}

// A refresh of a collection whose node was never expanded leaves its items to
// be made when first needed, and those are then the collection's current ones.
TEST_F(TSchemaTreeFixture, ARefreshOfAnUnexpandedCollectionKeepsItsItemsUnmade)
{
    Table(QStringLiteral("Orders"));
    Schema()->GetSequences()->Add()->SetName(QStringLiteral("Counter"));
    Window->RefreshSchemaTree();
    // A lookup that does not fetch, so that looking at a node leaves it unmade.
    const auto node = [this](const QString &Caption) {
        for (const auto &child : Tree()->RootNode()->Children)
            if (child->Caption == Caption)
                return child.get();
        return static_cast<TSchemaTreeNode *>(nullptr);
    };
    // These are added after the refresh, so the tree learns of them from the notifications below
    // and not from its first build.
    Table(QStringLiteral("Customers"));
    Schema()->GetSequences()->Add()->SetName(QStringLiteral("Step"));
    // The casts give both collections one common pointer type, which the braced list of the loop
    // needs.
    for (TCollection *collection : {static_cast<TCollection *>(Schema()->GetTableDefs()),
                                    static_cast<TCollection *>(Schema()->GetSequences())})
        Module->ObjectEditors()->Notify(collection, nkRefresh, QString());
    TSchemaTreeNode *tables = node(QStringLiteral("Tables"));
    TSchemaTreeNode *sequences = node(QStringLiteral("Sequences"));
    // The refresh must not make the items. The nodes still report that they have some, so the view
    // can offer to expand them.
    EXPECT_EQ(tables->ChildCount(), 0);
    EXPECT_EQ(sequences->ChildCount(), 0);
    EXPECT_TRUE(Tree()->hasChildren(Tree()->IndexOf(tables)));
    EXPECT_TRUE(Tree()->hasChildren(Tree()->IndexOf(sequences)));
    EXPECT_FALSE(Tree()->hasChildren(Tree()->IndexOf(node(QStringLiteral("Views")))));

    Window->TreeView()->expand(Tree()->IndexOf(tables));
    Window->TreeView()->expand(Tree()->IndexOf(sequences));
    // Both the item from before the refresh and the later one appear, which shows that the list is
    // read when the node is expanded.
    EXPECT_EQ(Captions(tables), QStringList({"Orders", "Customers"}));
    EXPECT_EQ(Captions(sequences), QStringList({"Counter", "Step"}));
}

TEST_F(TSchemaTreeFixture, TablesAndViewsGetTheirOwnNodesAndViewsOnlyTheirEnginesParts)
{
    Table(QStringLiteral("Orders"));
    Table(QStringLiteral("Totals"), true);
    Window->RefreshSchemaTree();
    // The view is not listed among the tables although both come from one collection.
    EXPECT_EQ(Captions(Group("Tables")), QStringList({"Orders"}));
    ASSERT_EQ(Captions(Group("Views")), QStringList({"Totals"}));
    // SQLite allows no indexes, relations, checks or triggers on views.
    EXPECT_EQ(Captions(Group("Views")->Child(0)), QStringList({"Fields"}));
}

TEST_F(TSchemaTreeFixture, ByCategoryTablesMoveWithTheirCategoryAndEmptyCategoriesGo)
{
    // Set before the refresh, because the category nodes are built there.
    AppOptions()->FShowTablesByCategory = true;
    TTableDefinition *orders = Table(QStringLiteral("Orders"));
    orders->SetCategory(SCategoryDocuments);
    Table(QStringLiteral("Items"));
    Window->RefreshSchemaTree();
    ASSERT_NE(Group(SCategoryDocuments), nullptr);
    EXPECT_EQ(Captions(Group(SCategoryDocuments)), QStringList({"Orders"}));
    EXPECT_EQ(Captions(Group("Tables")), QStringList({"Items"}));

    orders->SetCategory(SCategoryJournals);
    // Changing the category does not move the node by itself; the notification has to name the
    // property "Category". Orders was the only table in Documents, so that node goes, and Journals
    // appears for it.
    Module->ObjectEditors()->Notify(orders, nkChanged, QStringLiteral("Category"));
    EXPECT_EQ(Group(SCategoryDocuments), nullptr);
    ASSERT_NE(Group(SCategoryJournals), nullptr);
    EXPECT_EQ(Captions(Group(SCategoryJournals)), QStringList({"Orders"}));
}

TEST_F(TSchemaTreeFixture, DropsStayInsideOneCollectionAndKind)
{
    // Grouping is switched on so that there are category nodes to drop on.
    AppOptions()->FShowTablesByCategory = true;
    TTableDefinition *orders = Table(QStringLiteral("Orders"));
    TTableDefinition *items = Table(QStringLiteral("Items"));
    TTableDefinition *customers = Table(QStringLiteral("Customers"));
    Table(QStringLiteral("Totals"), true);
    Schema()->GetSequences()->Add()->SetName(QStringLiteral("Counter"));
    Schema()->GetStoredProcs()->Add()->SetName(QStringLiteral("Work"));
    TTableDefinition *journal = Table(QStringLiteral("Journal"));
    // Gives the Journals category one table from the start, since a category without tables has no
    // node.
    journal->SetCategory(SCategoryJournals);
    Module->CreateDiagramPage(QString());
    Module->CreateDiagramPage(QString());
    Window->RefreshSchemaTree();
    // The parameter Group hides the method of the same name, hence the call through this.
    const auto node = [this](const QString &Group, int Row) {
        return this->Group(Group)->Child(Row);
    };
    TSchemaTreeNode *ordersNode = node("Tables", 0);
    struct TCase
    {
        TSchemaTreeNode *Source;
        TSchemaTreeNode *Target;
        bool Accepted;
    };
    const TCase cases[] = {
        {ordersNode, node("Tables", 2), true},                  // table on table
        {node("Views", 0), node("Tables", 1), false},           // view on table: other kind
        {ordersNode, node("Views", 0), false},                  // table on view
        {node("Sequences", 0), ordersNode, false},              // other collection
        {ordersNode, node("Procedures", 0), false},             // other collection
        {ordersNode, At(ordersNode, 0), false},                 // on a part collection
        {ordersNode, Group("Tables"), false},                   // on a collection node
        {ordersNode, Group(SCategoryJournals), true},           // on a category
        {node("Sequences", 0), Group(SCategoryJournals), true}, // top-level on a category
        {node("Diagrams", 0), node("Diagrams", 1), true},       // page on page
        {node("Diagrams", 0), ordersNode, false},               // page elsewhere
        {ordersNode, ordersNode, false},                        // on itself
    };
    // CanDrop answers without moving anything, so all cases can be tried on the same nodes before
    // the real drops below.
    for (const TCase &c : cases)
        EXPECT_EQ(Tree()->CanDrop(c.Source, c.Target), c.Accepted)
            << c.Source->Caption.toStdString() << " on " << c.Target->Caption.toStdString();

    // Orders dropped below Customers moves after it, in the tree and the schema.
    Tree()->DropNode(ordersNode, node("Tables", 2), false);
    // The last argument false means below the target. Orders goes from row 0 to the place after
    // Customers, and the other two move up by one.
    EXPECT_EQ(Captions(Group("Tables")), QStringList({"Items", "Customers", "Orders"}));
    // In the schema the order was Orders, Items, Customers, Totals, Journal. Taking Orders out and
    // putting it after Customers gives it index 2, with Items at 0 and Customers at 1.
    EXPECT_EQ(orders->Index(), 2);
    EXPECT_EQ(items->Index(), 0);
    EXPECT_EQ(customers->Index(), 1);
    EXPECT_TRUE(Module->Modified());
    // A table dropped on a category takes its name.
    Tree()->DropNode(node("Tables", 0), Group(SCategoryJournals), false);
    EXPECT_EQ(items->GetCategory(), SCategoryJournals);
    // The dropped table is listed after the one already in the category.
    EXPECT_EQ(Captions(Group(SCategoryJournals)), QStringList({"Journal", "Items"}));
    // The second page dropped above the first goes first in the diagram too.
    TDiagramPage *second = Module->Diagram()->Pages(1);
    // With true the page goes above its target. The page is remembered by pointer before the drop
    // because its index changes.
    Tree()->DropNode(node("Diagrams", 1), node("Diagrams", 0), true);
    EXPECT_EQ(Module->Diagram()->Pages(0), second);
}

TEST_F(TSchemaTreeFixture, AddingRenamingAndDeletingUpdateTheTree)
{
    // The tree starts from an empty schema and is not refreshed again, so each node checked below
    // comes from a notification.
    Window->RefreshSchemaTree();
    TTableDefinition *table = Schema()->GetTableDefs()->Add();
    Module->AddNewObject(table, false);
    ASSERT_EQ(Captions(Group("Tables")), QStringList({"Table1"}));
    // The new table has its five part nodes at once, without a refresh.
    EXPECT_EQ(Captions(Group("Tables")->Child(0)).size(), 5);

    TFieldDefinition *field = table->GetFieldDefs()->Add();
    Module->AddNewObject(field, false);
    EXPECT_EQ(Captions(At(Group("Tables")->Child(0), 0)), QStringList({"Field1"}));

    table->SetName(QStringLiteral("Orders"));
    Module->ObjectEditors()->Notify(table, nkChanged, QStringLiteral("Name"));
    EXPECT_EQ(Captions(Group("Tables")), QStringList({"Orders"}));
    // Other properties leave the tree alone.
    table->SetName(QStringLiteral("Ignored"));
    // The name has been changed as well, but the notification speaks of the description. The tree
    // must go by the property it is told of and keep the old caption.
    EXPECT_TRUE(Module->ObjectEditors()->Notify(table, nkChanged, QStringLiteral("Description")));
    EXPECT_EQ(Captions(Group("Tables")), QStringList({"Orders"}));
    // The name goes back to what the tree shows, so that both agree for the rest of the test.
    table->SetName(QStringLiteral("Orders"));

    TDiagramPage *page = Module->CreateDiagramPage(QStringLiteral("Overview"));
    EXPECT_EQ(Captions(Group("Diagrams")), QStringList({"Overview"}));

    // The deletions below ask for confirmation, and this is the answer they get. The field goes
    // before its table, since the table's deletion would take the field with it.
    Answer = QMessageBox::Ok;
    EXPECT_TRUE(Module->DeleteObject(field, true, true, true, true));
    EXPECT_TRUE(Captions(At(Group("Tables")->Child(0), 0)).isEmpty());
    EXPECT_TRUE(Module->DeleteObject(table, true, true, true, true));
    EXPECT_TRUE(Captions(Group("Tables")).isEmpty());
    EXPECT_TRUE(Module->DeleteObject(page, true, true, true, true));
    EXPECT_TRUE(Captions(Group("Diagrams")).isEmpty());
}

// Routines of one name (overloads) show their parameter lists, so that each
// entry tells which one it is; a routine whose name no other shares shows its
// name alone, and a rename that ends the sharing shows the other's name alone
// again.
TEST_F(TSchemaTreeFixture, OverloadedRoutinesShowTheirParameterLists)
{
    const auto routine = [this](const QString &Name, const QString &Parameters) {
        TStoredProcDefinition *added = Schema()->GetStoredProcs()->Add();
        added->SetIsFunction(true);
        // The parameters are given nowhere but in this text, so the list in a caption has to be
        // read from the definition.
        added->GetDefinition()->SetText(QStringLiteral("CREATE FUNCTION %1(%2) RETURNS integer "
                                                       "LANGUAGE sql AS $$ SELECT 1 $$")
                                            .arg(Name, Parameters));
        added->SetName(Name);
        return added;
    };
    routine(QStringLiteral("scaled"), QStringLiteral("x integer"));
    TStoredProcDefinition *text = routine(QStringLiteral("scaled"), QStringLiteral("x text"));
    routine(QStringLiteral("single"), QStringLiteral("x integer"));
    Window->RefreshSchemaTree();
    EXPECT_EQ(Captions(Group("Procedures")),
              QStringList({"scaled(x integer)", "scaled(x text)", "single"}));

    text->SetName(QStringLiteral("repeated"));
    // The notification names the renamed routine alone, yet the caption of the other one has to
    // change too, from scaled(x integer) to scaled.
    Module->ObjectEditors()->Notify(text, nkChanged, QStringLiteral("Name"));
    EXPECT_EQ(Captions(Group("Procedures")), QStringList({"scaled", "repeated", "single"}));

    // A rename that starts the sharing shows both lists again.
    text->SetName(QStringLiteral("scaled"));
    Module->ObjectEditors()->Notify(text, nkChanged, QStringLiteral("Name"));
    // The order stays that of the collection through both renames; only the captions change.
    EXPECT_EQ(Captions(Group("Procedures")),
              QStringList({"scaled(x integer)", "scaled(x text)", "single"}));
}

// Deleting one of two overloads from the tree (Ctrl+Del, then OK) shows the
// one left by its name alone at once, in the tree as in its editors.
TEST_F(TSchemaTreeFixture, DeletingAnOverloadShowsTheOtherByItsNameAlone)
{
    for (const char *parameters : {"x integer", "x text"}) {
        TStoredProcDefinition *added = Schema()->GetStoredProcs()->Add();
        added->SetIsFunction(true);
        added->GetDefinition()->SetText(
            QStringLiteral("CREATE FUNCTION scaled(%1) RETURNS integer LANGUAGE sql AS $$ "
                           "SELECT 1 $$")
                .arg(parameters));
        added->SetName(QStringLiteral("scaled"));
    }
    Window->RefreshSchemaTree();
    // The key press below goes through focus and shortcuts, so the window has to be shown and
    // active first. Otherwise the press might not reach the delete command.
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QTreeView *view = Window->TreeView();
    view->setFocus();
    // Row 1 is the overload with the text parameter; the one left is the integer one.
    view->setCurrentIndex(Tree()->IndexOf(Group("Procedures")->Child(1)));
    Answer = QMessageBox::Ok;
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_EQ(Schema()->GetStoredProcs()->Count(), 1);
    // No refresh comes in between: the deletion itself has to shorten the caption of the remaining
    // routine.
    EXPECT_EQ(Captions(Group("Procedures")), QStringList({"scaled"}));
}

TEST_F(TSchemaTreeFixture, DeletingATableTakesItsRelationshipsOutOfTheTree)
{
    TTableDefinition *customers = Table(QStringLiteral("Customers"));
    TTableDefinition *orders = Table(QStringLiteral("Orders"));
    Module->AddRelationship(customers, orders, true, false);
    Window->RefreshSchemaTree();
    ASSERT_EQ(Captions(Group("Relationships")).size(), 1);
    // Child 1 is Orders and its part 2 the relations, so the relationship shows at this table as
    // well as in the collection of relationships.
    ASSERT_EQ(Captions(At(Group("Tables")->Child(1), 2)).size(), 1);
    Answer = QMessageBox::Ok;
    EXPECT_TRUE(Module->DeleteObject(customers, true, true, true, true));
    EXPECT_TRUE(Captions(Group("Relationships")).isEmpty());
    // The other table's relation end is gone with the relationship.
    EXPECT_EQ(Captions(Group("Tables")), QStringList({"Orders"}));
    // Orders has moved up to row 0 now that Customers is gone. The table stays; the relation that
    // tied it to the deleted one does not.
    EXPECT_TRUE(Captions(At(Group("Tables")->Child(0), 2)).isEmpty());
}

TEST_F(TSchemaTreeFixture, RenamingWithAutoSortReordersTheProceduresInTheSchema)
{
    // With sorting on, a rename can change an object's place, and the test follows that into the
    // schema.
    AppOptions()->FShowAlphaSort = true;
    TStoredProcDefinitions *procs = Schema()->GetStoredProcs();
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        procs->Add()->SetName(QString::fromLatin1(name));
    Window->RefreshSchemaTree();
    auto *alpha = static_cast<TStoredProcDefinition *>(procs->Items(0));
    alpha->SetName(QStringLiteral("Zeta"));
    Module->ObjectEditors()->Notify(alpha, nkChanged, QStringLiteral("Name"));
    EXPECT_EQ(Captions(Group("Procedures")), QStringList({"Beta", "Gamma", "Zeta"}));
    // Sorting moves the object in its collection and not just in the tree: Alpha at index 0
    // becomes Zeta at index 2 behind Beta and Gamma. That changes the document, so it counts as
    // modified.
    EXPECT_EQ(alpha->Index(), 2);
    EXPECT_TRUE(Module->Modified());
}

TEST_F(TSchemaTreeFixture, TheFindBoxListsNamesAndTablePartsWithTheirTable)
{
    TTableDefinition *orders = Table(QStringLiteral("Orders"));
    orders->GetFieldDefs()->Add()->SetName(QStringLiteral("OrderID"));
    orders->GetFieldDefs()->Add()->SetName(QStringLiteral("Amount"));
    Table(QStringLiteral("Idle"));
    Window->RefreshSchemaTree();
    TDovCombo *find = Window->FindBox();
    find->setFocus();
    // The matches drop down as the user types, each with its object's image.
    QTest::keyClicks(find, QStringLiteral("id"));
    ASSERT_TRUE(find->GetDroppedDown());
    EXPECT_TRUE(find->List()->isVisible());
    // The match ignores case and may lie anywhere in the name: "id" begins Idle and ends OrderID.
    // Orders and Amount do not contain it. A table part is listed with its table behind it.
    EXPECT_EQ(find->GetItems(), QStringList({"Idle", "OrderID . Orders"}));
    EXPECT_EQ(find->GetImages(), Module->SchemaIcons());
    find->List()->grab().save(QDir::temp().filePath(QStringLiteral("findbox_list.png")));
    // Typing on narrows the list, which stays open.
    QTest::keyClick(find, Qt::Key_L);
    // The text is now "idl", which OrderID does not contain. Backspace makes it "id" again and
    // brings the second match back.
    EXPECT_EQ(find->GetItems(), QStringList({"Idle"}));
    QTest::keyClick(find, Qt::Key_Backspace);
    EXPECT_EQ(find->GetItems().size(), 2);
    // Choosing a match with the keys focuses its node and the tree; the
    // typed text stays.
    QTest::keyClick(find, Qt::Key_Down);
    // Down moves from Idle to the second entry, so Return picks the field OrderID and not the
    // table.
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_FALSE(find->GetDroppedDown());
    EXPECT_EQ(find->text(), QStringLiteral("id"));
    EXPECT_EQ(Tree()->GetSelectedObject(), orders->GetFieldDefs()->Items(0));
    // The focus leaves the find box for the tree, so the keys that follow act on the node found.
    EXPECT_EQ(Window->focusWidget(), Window->findChild<QTreeView *>(QStringLiteral("tvSchema")));
}

TEST_F(TSchemaTreeFixture, TheAssistantShowsPartsAndForgetsADeletedObject)
{
    // Names are shown as typed, never as markup.
    TTableDefinition *orders = Table(QStringLiteral("A&B <b>x</b>"));
    orders->GetFieldDefs()->Add()->SetName(QStringLiteral("ID"));
    Window->RefreshSchemaTree();
    EXPECT_EQ(Window->AssistantCaption()->text(), SNoObjectSelected);
    // Plain text format makes the label show the characters of the name as they are; the tags in
    // it would otherwise be taken as formatting.
    EXPECT_EQ(Window->AssistantCaption()->textFormat(), Qt::PlainText);
    Module->ObjectEditors()->Notify(orders, nkAssist, QString());
    // The assistant starts with the fields of the object, so the caption says Field although the
    // object is a table. The single row is the field ID.
    EXPECT_EQ(Window->AssistantCaption()->text(), QStringLiteral("Field: A&B <b>x</b>"));
    EXPECT_EQ(Window->AssistantGrid()->GetRowCount(), 1);
    EXPECT_GT(Window->AssistantGrid()->GetColCount(), 0);
    // The assist notification also selects the object in the tree.
    EXPECT_EQ(Tree()->GetSelectedObject(), orders);
    EXPECT_EQ(Tree()->data(Tree()->IndexOf(Tree()->FocusedNode()), Qt::DisplayRole).toString(),
              QStringLiteral("A&B <b>x</b>"));
    // Kind 0 shows the table itself in place of its fields.
    Window->SetAssistantKind(0);
    EXPECT_EQ(Window->AssistantCaption()->text(), QStringLiteral("Table: A&B <b>x</b>"));
    Answer = QMessageBox::Ok;
    Module->DeleteObject(orders, true, true, true, true);
    // The assistant holds a pointer to the object, so it has to let go of it when the object is
    // deleted; the caption falls back to the text for no selection.
    EXPECT_EQ(Window->AssistantObject(), nullptr);
    EXPECT_EQ(Window->AssistantCaption()->text(), SNoObjectSelected);
}

TEST_F(TSchemaTreeFixture, ObjectKindChecksAreTriState)
{
    QTreeView view;
    // A second tree, apart from the one in the window, that lists kinds of objects with check
    // boxes. The view is declared first and so outlives the model that is given it.
    TSchemaTree kinds(&view);
    kinds.BuildObjectKindTree(true);
    TSchemaTreeNode *tables = kinds.InvisibleRoot()->Child(0);
    EXPECT_EQ(Captions(tables),
              QStringList({"Field", "Index", "Relation", "Constraint", "Trigger"}));
    EXPECT_EQ(Captions(kinds.InvisibleRoot()).mid(0, 6),
              QStringList({"Tables", "View", "Procedure", "Enumeration", "Domain", "Sequence"}));
    // Collects the images in a fixed order: the Tables node, its five parts, then the next five
    // kinds. In the list compared below, 5 is for tables, 8 to 17 for the parts and 21 to 25 for
    // View to Sequence.
    QList<int> images;
    for (const TSchemaTreeNode *node : {tables, tables->Child(0), tables->Child(1),
                                        tables->Child(2), tables->Child(3), tables->Child(4)})
        images.append(node->ImageIndex);
    for (int i = 1; i < 6; ++i)
        images.append(kinds.InvisibleRoot()->Child(i)->ImageIndex);
    EXPECT_EQ(images, QList<int>({5, 8, 11, 15, 30, 17, 21, 23, 4, 19, 25}));
    EXPECT_EQ(tables->CheckState, Qt::Checked);
    // One of five parts off and four on leaves the parent partially checked; the state is worked
    // out from the children.
    kinds.setData(kinds.IndexOf(tables->Child(1)), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(tables->CheckState, Qt::PartiallyChecked);
    // Setting the parent passes the state down to its children, so none stays on and the parent is
    // plainly unchecked, not partial.
    kinds.setData(kinds.IndexOf(tables), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(tables->Child(0)->CheckState, Qt::Unchecked);
    EXPECT_EQ(tables->CheckState, Qt::Unchecked);
}

TEST_F(TSchemaTreeFixture, DeleteAsksAndMovesTheFocusToTheNextNode)
{
    Table(QStringLiteral("Orders"));
    TTableDefinition *items = Table(QStringLiteral("Items"));
    Window->RefreshSchemaTree();
    // The delete command works on the focused node, so the focus is set first.
    Tree()->FocusNode(Group("Tables")->Child(0));
    Answer = QMessageBox::Ok;
    Window->actDelete->trigger();
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_EQ(Captions(Group("Tables")), QStringList({"Items"}));
    // The node after the deleted one takes the focus, so the user can go on from there.
    EXPECT_EQ(Tree()->GetSelectedObject(), items);

    // Without a focused node there is nothing to delete.
    Window->TreeView()->setCurrentIndex(QModelIndex());
    EXPECT_FALSE(Window->actDelete->isEnabled());
    // Triggering a disabled action does nothing in Qt, so no table is lost and the count stays at
    // the one left.
    Window->actDelete->trigger();
    EXPECT_EQ(Schema()->GetTableDefs()->Count(), 1);
}
