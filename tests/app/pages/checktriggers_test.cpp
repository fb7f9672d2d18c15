// The check constraint page, the trigger list and the trigger page: a user's
// way from a table's tabs to the create script, and the pages' rules: checks
// join the document at once, a trigger statement names its trigger, and a
// refused save leaves the trigger as it was.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/pages/tables/checkprops.h"
#include "app/pages/tables/triggerprops.h"
#include "app/pages/tables/triggers.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"

#include "schema/model/objects/relationship.h"
#include "schema/model/objects/triggerdefinition.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/controls/tabcontrol.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/nodecollection.h"

#include <QFile>
#include <QPlainTextEdit>

namespace {

// Gives the tests a table ORDERS with the fields ID and QTY, shown on the diagram, and helpers
// that work as a user would: opening a tab, filling a grid cell, typing a definition, pressing
// Apply or Cancel. Edits go to a page first and reach the table when the page is saved, so the
// tests compare the page, the table and the document's modified mark.
class TTablePartPages : public TPagesFixture
{
protected:
    TTablePartPages()
    {
        FTable = AddTable(*Schema(), QStringLiteral("ORDERS"),
                          {QStringLiteral("ID"), QStringLiteral("QTY")}, QStringLiteral("ID"));
        bool existed = false;
        FDiagram->AddTableView(FTable, QPoint(40, 40), false, false, existed);
    }
    void OpenTab(int Index)
    {
        // Opening the table's fields brings up the tabs of the table; the index then picks the
        // page. The tests use 3 for the check constraints and 5 for the triggers.
        FModule->EditObject(FTable->GetFieldDefs(), true);
        Host()->TableTabs()->SetTabIndex(Index);
    }
    // Saves the document, which clears its modified mark.
    void MarkSaved()
    {
        FModule->SaveToFile(FTest.Path(QStringLiteral("orders.dsd")), false);
        FModule->UnlockFile();
        EXPECT_FALSE(FModule->Modified());
    }
    void Apply()
    {
        // Brings the actions' enabled state up to date first, because triggering a disabled action
        // does nothing.
        Host()->UpdateActions();
        Host()->Action(QStringLiteral("actApply"))->trigger();
    }
    void Cancel()
    {
        Host()->UpdateActions();
        Host()->Action(QStringLiteral("actCancel"))->trigger();
    }
    QString SaveMessage()
    {
        try {
            // Saves the page directly and not through the Apply action, so a refusal arrives here
            // as an exception. Its text is returned; an empty string means that the save went
            // through.
            PageEditor()->Save();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    }
    void SetCell(TDovCollectionView *Grid, int Row, const QString &Column, const QString &Value)
    {
        // Looks the column up by name, so a test does not depend on the order of the visible
        // columns. A name that is not visible leaves the grid unchanged.
        for (int c = 0; c < Grid->GetColCount(); ++c)
            if (Grid->Columns()->GetVisibleColumn(c)->Name() == Column) {
                QString text = Value;
                Grid->SelectCell(c, Row, true, 0);
                Grid->SetCellText(c, Row, text);
            }
    }
    // Types the whole definition as the user does.
    void TypeDefinition(const QString &Text)
    {
        QPlainTextEdit *editor = Page<TfrmTriggerProps>()->DefinitionEditor();
        editor->setFocus();
        // The typed text replaces the selection, so nothing of the old definition remains.
        editor->selectAll();
        QTest::keyClicks(editor, Text);
    }
    QString CreateScript()
    {
        const QString file = FTest.Path(QStringLiteral("create.sql"));
        // The second argument chooses what is written: true gives the create script, while
        // MarkSaved passes false to save the document itself.
        FModule->SaveToFile(file, true);
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        // Carriage returns are dropped so that the comparison does not depend on the line ends.
        return QString::fromUtf8(script.readAll()).remove(QLatin1Char('\r'));
    }

    // The schema holds the table. A test that deletes it must not use this pointer afterwards.
    TTableDefinition *FTable;
};

} // namespace

TEST_F(TTablePartPages, ACheckIsAddedAppliedAndScriptedAndTheDocumentKnowsAtOnce)
{
    OpenTab(3);
    auto *checks = Page<TfrmCheckProps>();
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table: ORDERS - Check constraints"));
    // Clears the mark, so that Modified below can only come from adding and editing the check.
    MarkSaved();
    checks->Action(QStringLiteral("actNewCheck"))->trigger();
    ASSERT_EQ(checks->Grid()->GetRowCount(), 1);
    // The name is read from the page's buffer, because the table has no check yet. It must have
    // been filled in without the user typing one.
    const QString name = checks->Buffer()->GetItem(0)->GetNode().GetValue(QStringLiteral("Name"));
    EXPECT_FALSE(name.isEmpty());
    SetCell(checks->Grid(), 0, QStringLiteral("Check"), QStringLiteral("QTY > 0"));
    EXPECT_TRUE(FModule->Modified());
    // The document is marked already, but the check itself waits in the buffer until Apply.
    EXPECT_EQ(FTable->GetConstraints()->Count(), 0);

    // Two checks of one name are refused before anything is written.
    checks->Action(QStringLiteral("actNewCheck"))->trigger();
    // Row 0 is now the newer check, so giving it the first one's name makes the duplicate.
    // Deleting row 0 further down leaves the first check, with its name and QTY > 0, for Apply.
    SetCell(checks->Grid(), 0, QStringLiteral("Name"), name);
    EXPECT_EQ(SaveMessage(), QStringLiteral("Duplicate name for Constraint object: %1").arg(name));
    EXPECT_EQ(FTable->GetConstraints()->Count(), 0);
    checks->Grid()->SelectCell(0, 0, true, 0);
    checks->Action(QStringLiteral("actDeleteCheck"))->trigger();
    EXPECT_EQ(Asked.constLast(), SDeleteSelectedCheck);

    Apply();
    ASSERT_EQ(FTable->GetConstraints()->Count(), 1);
    EXPECT_EQ(FTable->GetConstraints()->GetItem(0)->GetName(), name);
    EXPECT_EQ(FTable->GetConstraints()->GetItem(0)->GetCheck(), QStringLiteral("QTY > 0"));
    // Refreshed by an explicit call, so the lookup does not depend on when the tree would next
    // update itself.
    FWindow->SchemaTreeView()->RefreshSchemaTree();
    EXPECT_NE(FWindow->SchemaTreeView()->Model()->FindNode(FTable->GetConstraints()->GetItem(0)),
              nullptr);
    EXPECT_TRUE(CreateScript().contains(QStringLiteral("CHECK (QTY > 0)")))
        << CreateScript().toStdString();
    Idle();
    Keep(FWindow.get(), QStringLiteral("check-page.png"));

    // A change that is cancelled still left the document marked.
    MarkSaved();
    // After the save the document is unmarked again. Cancel takes the text back to QTY > 0 but
    // does not take back the mark that the edit set.
    SetCell(checks->Grid(), 0, QStringLiteral("Check"), QStringLiteral("QTY > 1"));
    Cancel();
    EXPECT_EQ(FTable->GetConstraints()->GetItem(0)->GetCheck(), QStringLiteral("QTY > 0"));
    EXPECT_TRUE(FModule->Modified());
}

// A new check shows, before Apply, the ProduceSQL the check will have.
TEST_F(TTablePartPages, ANewCheckShowsTheProduceSQLItWillHave)
{
    OpenTab(3);
    auto *checks = Page<TfrmCheckProps>();
    ASSERT_NE(checks, nullptr);
    checks->Grid()->setFocus();
    // Ctrl+Insert in the grid is the keyboard way to a new check, so the grid needs the focus
    // first.
    QTest::keyClick(checks->Grid(), Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(checks->Grid()->GetRowCount(), 1);
    SetCell(checks->Grid(), 0, QStringLiteral("Check"), QStringLiteral("QTY > 0"));
    // Clicking the row makes the object view show that check. Here it is still the buffered one;
    // after Apply the click is repeated to compare the stored check.
    ClickCell(checks->Grid(), 0, 0);
    EXPECT_EQ(checks->ObjectView()->GetValue(QStringLiteral("ProduceSQL")), QStringLiteral("True"));
    Apply();
    ASSERT_EQ(FTable->GetConstraints()->Count(), 1);
    EXPECT_TRUE(FTable->GetConstraints()->GetItem(0)->GetProduceSQL());
    ClickCell(checks->Grid(), 0, 0);
    EXPECT_EQ(checks->ObjectView()->GetValue(QStringLiteral("ProduceSQL")), QStringLiteral("True"));
}

TEST_F(TTablePartPages, ATriggerStatementNamesItsTriggerAndARefusalChangesNothing)
{
    OpenTab(5);
    auto *list = Page<TfrmTriggers>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table: ORDERS - Triggers"));
    list->Action(QStringLiteral("actNewTrigger"))->trigger();
    auto *page = Page<TfrmTriggerProps>();
    ASSERT_NE(page, nullptr);
    // Unlike a new check, a new trigger joins the table at once, before Apply, and its own page
    // opens.
    ASSERT_EQ(FTable->GetTriggers()->Count(), 1);
    TTriggerDefinition *trigger = FTable->GetTriggers()->GetItem(0);
    EXPECT_EQ(Host()->GetCaption(),
              QStringLiteral("Trigger: ORDERS.%1").arg(trigger->GetDisplayName()));
    // The profile's triggers are whole statements: their parts are no rows.
    EXPECT_TRUE(page->ParsedDefinition());
    // The statement itself states the name, the kind and the events, so separate rows for them are
    // hidden. The description is not part of it and keeps its row.
    const TDovObjectView *view = page->ObjectView();
    for (const char *name : {"Name", "TriggerType", "TriggerActive", "OnInserted"})
        EXPECT_TRUE(view->IsHiddenProp(view->Props()->FindItem(QString::fromLatin1(name)))) << name;
    EXPECT_FALSE(view->IsHiddenProp(view->Props()->FindItem(QStringLiteral("Description"))));

    // A statement of another name renames the trigger; trailing blanks stay.
    const QString statement = QStringLiteral("CREATE TRIGGER TR_AUDIT AFTER INSERT ON ORDERS "
                                             "BEGIN SELECT 1; END;  ");
    TypeDefinition(statement);
    Apply();
    EXPECT_EQ(trigger->GetName(), QStringLiteral("TR_AUDIT"));
    // The text ends in two blanks, so this comparison also shows that saving does not trim or
    // reformat it.
    EXPECT_EQ(page->DefinitionEditor()->toPlainText(), statement);
    EXPECT_FALSE(PageEditor()->GetModified());
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Trigger: ORDERS.TR_AUDIT"));
    FWindow->SchemaTreeView()->RefreshSchemaTree();
    const TSchemaTreeNode *node = FWindow->SchemaTreeView()->Model()->FindNode(trigger);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Caption, QStringLiteral("TR_AUDIT"));
    EXPECT_TRUE(CreateScript().contains(QStringLiteral("CREATE TRIGGER TR_AUDIT")))
        << CreateScript().toStdString();
    Idle();
    Keep(FWindow.get(), QStringLiteral("trigger-page.png"));

    // A text that is no trigger is refused and the trigger stays as it was.
    const QString definition = trigger->GetDefinition();
    TypeDefinition(QStringLiteral("SELECT 1"));
    // The test asks only that there is a message, not what it says. What matters is below: the
    // name and the stored definition are unchanged.
    EXPECT_FALSE(SaveMessage().isEmpty());
    EXPECT_EQ(trigger->GetName(), QStringLiteral("TR_AUDIT"));
    EXPECT_EQ(trigger->GetDefinition(), definition);
    // The refused text stays in the editor as an unsaved change for the user to correct; Cancel
    // then brings the stored definition back.
    EXPECT_TRUE(PageEditor()->GetModified());
    Cancel();
    EXPECT_EQ(page->DefinitionEditor()->toPlainText(), definition);

    // The list shows it; deleting the table closes the trigger page unasked.
    FModule->EditObject(FTable->GetTriggers(), true);
    ASSERT_NE(Page<TfrmTriggers>(), nullptr);
    EXPECT_EQ(Page<TfrmTriggers>()->Grid()->GetRowCount(), 1);
    // The Type column shows the readable name of the kind.
    const QStringList typeNames = {QStringLiteral("Before"), QStringLiteral("After"),
                                   QStringLiteral("UponCommit"), QStringLiteral("ServerSide")};
    TDovCollectionView *listGrid = Page<TfrmTriggers>()->Grid();
    // Finds the column by its internal name TriggerType, since its caption is the shorter Type.
    for (int c = 0; c < listGrid->GetColCount(); ++c)
        if (listGrid->Columns()->GetVisibleColumn(c)->Name() == QLatin1String("TriggerType")) {
            QString shown;
            listGrid->GetCellText(c, 0, shown);
            // The trigger type's number is the index into typeNames, so that list must follow the
            // order of the enumeration.
            EXPECT_EQ(shown, typeNames.at(int(trigger->GetTriggerType())));
            EXPECT_EQ(listGrid->Columns()->GetVisibleColumn(c)->Caption(), QStringLiteral("Type"));
        }
    Keep(FWindow.get(), QStringLiteral("trigger-list.png"));
    Page<TfrmTriggers>()->Action(QStringLiteral("actEditTrigger"))->trigger();
    // Editing the same trigger again must return to the page that is already open and not create a
    // second one.
    ASSERT_EQ(Page<TfrmTriggerProps>(), page);
    // Leaves an unsaved change, so that closing the page would have something to ask about.
    TypeDefinition(QStringLiteral("changed"));
    const int asked = int(Asked.size());
    // The table takes its trigger with it, so the page has nothing left to edit. It must close,
    // and the count of questions must stay at the value taken just before.
    FModule->DeleteObject(FTable, false, true, true, true);
    EXPECT_EQ(Page<TfrmTriggerProps>(), nullptr);
    EXPECT_EQ(int(Asked.size()), asked);
}
