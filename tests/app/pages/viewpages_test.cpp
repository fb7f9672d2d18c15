// The view and stored procedure pages: the head a built view statement
// keeps, the columns a query gives a view, and each page driven as a user
// drives it: opened from the tree, edited, applied, cancelled, refused.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/connections/databasesform.h"
#include "app/document/schemaactions.h"
#include "app/pages/objects/storedprocprops.h"
#include "app/pages/objects/viewbuilder.h"
#include "app/pages/objects/viewprops.h"
#include "app/pages/pagemessages.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"

#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "diagram/shapes/tableview.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/storedproc.h"
#include "tools/console/sqlconsole.h"
#include "tools/querybuilder/sqlbuilder.h"
#include "ui/controls/action.h"
#include "ui/grids/objectview.h"

#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

namespace {

// Checks first the two text functions that make up a view's statement, then the pages that show
// and apply such statements. The page tests add objects straight to the schema, open them from the
// tree, type into the editor or run a command, and compare the page with the schema object, the
// tree caption and the saved create script. Error boxes are caught by RunShowingErrors, which
// returns their text, while questions are answered with the fixture's Answer and recorded in
// Asked. Modal answers are armed before the command that needs them, and consoles are deleted
// before the database entries they refer to.
struct THeadCase
{
    const char *Definition;
    const char *Head;
};

TEST(ViewStatementHead, KeepsTheTextBeforeSelectUpperCasedOrStartsANewStatement)
{
    // Without a SELECT the result is a new head with the name passed in and an open parenthesis.
    // With one, the text before it comes back with its own name, so v_orders becomes V_ORDERS and
    // not V_Orders, and a definition that starts with SELECT gives an empty head. In the last row
    // the double quote inside the backticks is part of the name and opens no string.
    const THeadCase cases[] = {
        {"", "CREATE VIEW V_Orders AS (\n"},
        {"CREATE VIEW V_Orders AS", "CREATE VIEW V_Orders AS (\n"},
        {"create view v_orders as\nselect * from orders", "CREATE VIEW V_ORDERS AS\n"},
        {"Create View V AS (SeLeCt 1)", "CREATE VIEW V AS ("},
        {"SELECT 1", ""},
        // Quoted names and strings keep their letters.
        {"create view \"View1\" as select 1", "CREATE VIEW \"View1\" AS "},
        {"create view [v 1] /* 'x' */ as select", "CREATE VIEW [v 1] /* 'x' */ AS "},
        {"create view `a\"b` as select", "CREATE VIEW `a\"b` AS "},
    };
    for (const THeadCase &test : cases)
        EXPECT_EQ(
            ViewStatementHead(QString::fromLatin1(test.Definition), QStringLiteral("V_Orders")),
            QString::fromLatin1(test.Head))
            << test.Definition;
}

TEST(ViewStatementHead, ClosesOnlyTheParenthesisTheHeadOpens)
{
    // The head ends in an open parenthesis, so one is added after SELECT 1; the second head has
    // none, and an added one would leave the statement unbalanced.
    EXPECT_EQ(
        BuildViewStatement(QStringLiteral("CREATE VIEW V AS (\n"), QStringLiteral("SELECT 1")),
        QStringLiteral("CREATE VIEW V AS (\nSELECT 1)"));
    EXPECT_EQ(BuildViewStatement(QStringLiteral("CREATE VIEW V AS\n"), QStringLiteral("SELECT 1")),
              QStringLiteral("CREATE VIEW V AS\nSELECT 1"));
}

class TViewPages : public TPagesFixture
{
protected:
    // Tests assert on this pointer after opening a page, as it is null when there is no page of
    // that class.
    TfrmViewProps *ViewPage() const { return Page<TfrmViewProps>(); }
    TfrmStoredProcProps *ProcPage() const { return Page<TfrmStoredProcProps>(); }
    // Selects the object in the schema tree and opens its properties.
    void OpenFromTree(QObject *Object)
    {
        TfrmSchemaTreeView *tree = FWindow->SchemaTreeView();
        // The objects were added directly to the schema, so the tree is rebuilt before one of them
        // is looked up.
        tree->RefreshSchemaTree();
        // A failed assertion leaves this helper alone and not the test, which is why callers check
        // the page again afterwards.
        ASSERT_TRUE(tree->FocusObject(Object));
        tree->actProperties->trigger();
        Idle();
    }
    void TypeDefinition(QPlainTextEdit *Editor, const QString &Text)
    {
        Editor->setFocus();
        // With everything selected, the first key typed replaces the old statement. Real key
        // events also mark the page as modified.
        Editor->selectAll();
        QTest::keyClicks(Editor, Text);
    }
    QString CreateScript()
    {
        const QString file = FTest.Path(QStringLiteral("create.sql"));
        // Each call writes the same file anew, so the result reflects the schema at that moment.
        FModule->SaveToFile(file, true);
        QFile script(file);
        // ASSERT needs a function that returns void, so a failed open is recorded here and the
        // result is then empty.
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        // Carriage returns are taken out so that callers can search for statements with plain line
        // feeds.
        return QString::fromUtf8(script.readAll()).remove(QLatin1Char('\r'));
    }
    QString TreeCaption(QObject *Object) const
    {
        const TSchemaTreeNode *node = FWindow->SchemaTreeView()->Model()->FindNode(Object);
        // An object without a node gives an empty caption, which fails a comparison instead of
        // stopping the test run.
        return node ? node->Caption : QString();
    }
    // Applies through the host, answering the error box it may show.
    QString ApplyShowingErrors()
    {
        // Brings the host's actions up to date with the edit just made before Apply is run.
        Host()->UpdateActions();
        return RunShowingErrors(Host()->Action(QStringLiteral("actApply")));
    }
    // Runs a command as the user does; the text of the error box it shows.
    QString RunShowingErrors(QAction *Command)
    {
        QString shown;
        // Armed before the trigger, since a modal box holds up trigger() until it is closed. An
        // empty result means that no message box came.
        AnswerModal([&shown](QWidget *Modal) {
            if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
                shown = box->text();
                box->accept();
            }
        });
        Command->trigger();
        Idle();
        // No box came: the answer is not left waiting for a later one.
        qDeleteAll(FAnswers.children());
        return shown;
    }
};

} // namespace

TEST_F(TViewPages, AViewFromTheTreeIsEditedAppliedCancelledAndRefused)
{
    // The table is needed twice: the view selects from it, and the Ctrl+double-click further down
    // has to find an object of that name.
    AddTable(*Schema(), QStringLiteral("ORDERS"), {QStringLiteral("ID")}, QStringLiteral("ID"));
    TTableDefinition *view =
        AddView(*Schema(), QStringLiteral("V_ORDERS"),
                QStringLiteral("CREATE VIEW V_ORDERS AS SELECT ID FROM ORDERS"));
    FModule->AddToActiveDiagram(view);
    OpenFromTree(view);
    ASSERT_NE(ViewPage(), nullptr);
    EXPECT_EQ(ViewPage()->GetView(), view);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("View: V_ORDERS"));
    QPlainTextEdit *editor = ViewPage()->Editor();
    EXPECT_EQ(editor->toPlainText(),
              QStringLiteral("CREATE VIEW V_ORDERS AS SELECT ID FROM ORDERS"));
    // Views offer the diagram search, the console and the program's query
    // builder.
    Host()->SetPageEditor(PageEditor());
    EXPECT_TRUE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("finddiagram"))));
    EXPECT_TRUE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("openconsole"))));
    EXPECT_TRUE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("openbuilder"))));

    // A new statement renames the view once applied.
    TypeDefinition(editor, QStringLiteral("CREATE VIEW V_IDS AS SELECT ID FROM ORDERS"));
    // Typing changes the editor alone; the name follows when Apply parses the statement.
    EXPECT_EQ(view->GetName(), QStringLiteral("V_ORDERS"));
    EXPECT_TRUE(PageEditor()->GetModified());
    EXPECT_EQ(ApplyShowingErrors(), QString());
    EXPECT_EQ(view->GetName(), QStringLiteral("V_IDS"));
    EXPECT_FALSE(PageEditor()->GetModified());
    // The new name must also reach the caption, the tree and the saved script, which GetName alone
    // would not show.
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("View: V_IDS"));
    EXPECT_EQ(TreeCaption(view), QStringLiteral("V_IDS"));
    EXPECT_TRUE(
        CreateScript().contains(QStringLiteral("CREATE VIEW V_IDS AS SELECT ID FROM ORDERS")));
    Idle();
    Keep(FWindow.get(), QStringLiteral("viewprops.png"));

    // Ctrl+double-click on a name shows that object in the assistant.
    QTextCursor cursor = editor->document()->find(QStringLiteral("ORDERS"));
    ASSERT_FALSE(cursor.isNull());
    // Drops the selection and moves one letter in, so that the click lands inside the word and not
    // on its edge.
    cursor.setPosition(cursor.selectionStart() + 1);
    const QPoint word = editor->cursorRect(cursor).center();
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, word);
    Idle();
    EXPECT_EQ(FWindow->SchemaTreeView()->AssistantObject(),
              Table(*Schema(), QStringLiteral("ORDERS")));

    // Cancel takes the applied statement back into the editor.
    TypeDefinition(editor, QStringLiteral("CREATE VIEW V_OTHER AS SELECT 1"));
    Answer = QMessageBox::Yes;
    Host()->UpdateActions();
    Host()->Action(QStringLiteral("actCancel"))->trigger();
    EXPECT_EQ(Asked.constLast(), QStringLiteral("Cancel editing ?"));
    // Cancel returns to V_IDS, the statement applied last, and not to V_ORDERS, with which the
    // page was opened.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("CREATE VIEW V_IDS AS SELECT ID FROM ORDERS"));

    // A statement that does not parse is refused and changes nothing.
    TypeDefinition(editor, QStringLiteral("this is no view"));
    EXPECT_EQ(ApplyShowingErrors(), QStringLiteral("Error parsing object declaration"));
    EXPECT_EQ(view->GetName(), QStringLiteral("V_IDS"));
    EXPECT_EQ(view->GetDefinition()->Text().trimmed(),
              QStringLiteral("CREATE VIEW V_IDS AS SELECT ID FROM ORDERS"));
    // The refused text stays in the editor, still modified, so the user can correct it and apply
    // again.
    EXPECT_TRUE(PageEditor()->GetModified());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("this is no view"));
}

TEST_F(TViewPages, TheQueryBuilderWritesTheStatementAndTheColumns)
{
    TTableDefinition *orders = AddTable(*Schema(), QStringLiteral("ORDERS"));
    // The type, description and required flag set here are what the view's TOTAL column is
    // expected to take over below.
    TFieldDefinition *total = AddField(orders, QStringLiteral("TOTAL"), ftFloat);
    total->SetSQLFieldType(QStringLiteral("NUMERIC"));
    total->SetDescription(QStringLiteral("Order total"));
    total->SetRequired(true);
    TTableDefinition *view = AddView(*Schema(), QStringLiteral("V_TOTALS"),
                                     QStringLiteral("create view v_totals as select 1 as X"));
    // This old column shows that overwriting replaces the list: afterwards there are two columns,
    // and X is not among them.
    AddField(view, QStringLiteral("X"));
    // The builder dialog, as the user leaves it with OK.
    int shown = 0;
    // Takes the dialog's place, editing the query directly and returning true for OK. It runs
    // twice in this test, so it clears both lists first and does not add to what the query already
    // holds.
    Host()->QueryDialogs.ShowQueryBuilder = [&shown](TDovQuery *Query, TDovQueryStatement *) {
        ++shown;
        TDovQueryStatement *statement = Query->GetStatement();
        statement->GetColumns()->Clear();
        statement->GetFromTables()->Clear();
        TDovFromTable *from = statement->GetFromTables()->Add();
        from->SetTableName(QStringLiteral("ORDERS"));
        from->SetTableAlias(QStringLiteral("O"));
        const auto add = [statement](const char *Alias, const char *Expression, const char *As) {
            TDovQueryColumn *column = statement->GetColumns()->Add();
            column->SetTableAlias(QString::fromLatin1(Alias));
            column->SetExpression(QString::fromLatin1(Expression));
            column->SetColumnAlias(QString::fromLatin1(As));
        };
        // The alias O leads to ORDERS, where TOTAL has a type and a description to copy. The star
        // names no single column. Z belongs to no table of the statement, so NAME arrives without
        // a type.
        add("O", "TOTAL", "TOTAL");
        add("O", "*", "*");
        add("Z", "NAME", "NAME");
        return true;
    };
    OpenFromTree(view);
    ASSERT_NE(ViewPage(), nullptr);
    Host()->SetPageEditor(PageEditor());
    QToolButton *builder = Host()->CommandButton(QStringLiteral("openbuilder"));
    ASSERT_TRUE(Host()->IsButtonShown(builder));

    // An edited statement is only replaced when the user agrees.
    TypeDefinition(ViewPage()->Editor(), QStringLiteral("create view v_totals as select 2 as X"));
    Answer = QMessageBox::No;
    EXPECT_EQ(RunShowingErrors(builder->defaultAction()), QString());
    // The builder has already run when the question comes, so No throws away its result and keeps
    // the typed text.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Asked.constLast(), QStringLiteral("SQL text has been changed. Override it ?"));
    EXPECT_EQ(ViewPage()->Editor()->toPlainText(),
              QStringLiteral("create view v_totals as select 2 as X"));

    // Emptied so that the list compared below holds just the questions of the second run, in their
    // order.
    Asked.clear();
    Answer = QMessageBox::Yes;
    EXPECT_EQ(RunShowingErrors(builder->defaultAction()), QString());
    EXPECT_EQ(Asked, (QStringList{QStringLiteral("SQL text has been changed. Override it ?"),
                                  QStringLiteral("Overwrite view column definitions?")}));
    QString sql;
    // The expected SQL is made from the page's own query, which keeps this test independent of how
    // the builder lays out a statement.
    ViewPage()->Query()->GetStatementSQL(ViewPage()->Query()->GetStatement(), sql);
    // The head is the typed "create view v_totals as " in capitals. It opens no parenthesis, so
    // none is closed after the SQL.
    EXPECT_EQ(ViewPage()->Editor()->toPlainText(),
              QStringLiteral("CREATE VIEW V_TOTALS AS ") + sql.remove(QLatin1Char('\r')));
    EXPECT_TRUE(PageEditor()->Modified);
    // The columns: the star is left out, the unknown table's column has a name only.
    ASSERT_EQ(view->GetFieldDefs()->Count(), 2);
    const TFieldDefinition *column = view->GetFieldDefs()->GetItem(0);
    EXPECT_EQ(column->GetName(), QStringLiteral("TOTAL"));
    EXPECT_EQ(column->GetSQLFieldType(), QStringLiteral("NUMERIC"));
    EXPECT_EQ(column->GetDescription(), QStringLiteral("Order total"));
    EXPECT_TRUE(column->GetRequired());
    EXPECT_EQ(view->GetFieldDefs()->GetItem(1)->GetName(), QStringLiteral("NAME"));
    EXPECT_EQ(view->GetFieldDefs()->GetItem(1)->GetSQLFieldType(), QString());

    // Applied, the built statement is the view's.
    EXPECT_EQ(ApplyShowingErrors(), QString());
    // Line ends and outer blanks may differ between the stored text and the editor, so both are
    // evened out first.
    EXPECT_EQ(view->GetDefinition()->Text().remove(QLatin1Char('\r')).trimmed(),
              ViewPage()->Editor()->toPlainText().trimmed());
}

TEST_F(TViewPages, OpenConsoleSendsTheStatementToTheChosenConnection)
{
    TTableDefinition *view =
        AddView(*Schema(), QStringLiteral("V1"), QStringLiteral("CREATE VIEW V1 AS SELECT 1 AS A"));
    OpenFromTree(view);
    ASSERT_NE(ViewPage(), nullptr);
    QAction *console = ViewPage()->Action(QStringLiteral("actOpenConsole"));
    // No database entry has been added yet, so the command ends in this message.
    EXPECT_EQ(RunShowingErrors(console),
              QStringLiteral("Please select a valid Database Connection"));

    // The button itself uses the default connection (the first); the host's
    // drop-down names another.
    TDovDatabases &list = DatabaseDescriptions();
    QList<TDovDatabaseDescription *> entries;
    for (const char *name : {"Orders", "Archive"}) {
        auto entry = std::make_unique<TDovDatabaseDescription>(false);
        entry->DatabaseName = QString::fromLatin1(name);
        entry->GetID();
        // Add takes over the entry and hands back a plain pointer, which is kept for the lookups
        // and for the removal at the end.
        entries.append(list.Add(std::move(entry)));
    }
    // Finds a console by the entry it is connected to. Null means that none was opened for it,
    // which is how the test shows that a command left Archive alone.
    const auto consoleOf = [this](const TDovDatabaseDescription *Entry) -> TfrmSQLConsole * {
        for (TfrmSQLConsole *window : FWindow->Connections()->Consoles())
            if (window->Database() == Entry)
                return window;
        return nullptr;
    };
    EXPECT_EQ(RunShowingErrors(console), QString());
    ASSERT_NE(consoleOf(entries[0]), nullptr);
    EXPECT_EQ(consoleOf(entries[0])->Editor()->toPlainText(),
              QStringLiteral("CREATE VIEW V1 AS SELECT 1 AS A"));
    EXPECT_EQ(consoleOf(entries[1]), nullptr);

    // Put into the editor but not applied: the console must receive what the page shows and not
    // the statement stored in the view.
    ViewPage()->Editor()->setPlainText(QStringLiteral("SELECT 2"));
    Host()->SetPageEditor(PageEditor());
    QMenu *menu = Host()->ConnectionsMenu();
    // The menu is never popped up here, so the signal that lets the host fill it is sent by hand.
    emit menu->aboutToShow();
    QAction *archive = nullptr;
    for (QAction *item : menu->actions())
        if (item->text().contains(QStringLiteral("Archive")))
            archive = item;
    ASSERT_NE(archive, nullptr);
    archive->trigger();
    Idle();
    ASSERT_NE(consoleOf(entries[1]), nullptr);
    EXPECT_EQ(consoleOf(entries[1])->Editor()->toPlainText(), QStringLiteral("SELECT 2"));
    // Sending to Archive must leave the text in the Orders console as it was.
    EXPECT_EQ(consoleOf(entries[0])->Editor()->toPlainText(),
              QStringLiteral("CREATE VIEW V1 AS SELECT 1 AS A"));
    Keep(consoleOf(entries[1]), QStringLiteral("viewprops-console.png"));
    for (TDovDatabaseDescription *entry : entries) {
        // The console goes first, because it still refers to the entry that is deleted next.
        delete consoleOf(entry);
        list.Delete(list.IndexOf(entry));
    }
}

TEST_F(TViewPages, AQueryBuiltInTheConsoleIsSavedAsAViewWhosePageShowsIt)
{
    AddTable(*Schema(), QStringLiteral("ORDERS"), {QStringLiteral("ID"), QStringLiteral("QTY")},
             QStringLiteral("ID"));
    // The console's builder reads the tables of the console's database.
    DBAdapterMap()->SetText(QStringLiteral("BDE\\ODBC=%1").arg(TestPaths::Built("DovBDE")));
    // Clears the adapter map even when an assertion ends the test early.
    const auto unload = qScopeGuard([] { DBAdapterMap()->Clear(); });
    const QString file = FTest.Path(QStringLiteral("orders.db"));
    // An empty file is a valid empty SQLite database, ready for the CREATE TABLE below.
    QFile(file).open(QIODevice::WriteOnly);
    TDovDatabases &list = DatabaseDescriptions();
    auto made = std::make_unique<TDovDatabaseDescription>(false);
    made->DatabaseName = QStringLiteral("Orders");
    made->TargetDB = QStringLiteral("SQLite");
    made->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1").arg(file);
    made->GetID();
    TDovDatabaseDescription *entry = list.Add(std::move(made));
    // The table is made in the database as well as in the schema, as the builder reads it from
    // there and the view's field takes its type from there.
    entry->ExecuteSQL(QStringLiteral("CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, QTY INTEGER)"));
    TfrmSQLConsole *console = FWindow->Connections()->OpenConsole(entry);
    ASSERT_NE(console, nullptr);
    auto *bar = console->findChild<QToolBar *>();
    // Clicks the button that the tool bar made for the command, so the command is reached the way
    // a user reaches it.
    const auto click = [bar](QAction *Command) {
        ASSERT_NE(Command, nullptr);
        QTest::mouseClick(bar->widgetForAction(Command), Qt::LeftButton);
    };

    // The query of ORDERS' QTY, left with OK in the builder, fills the console's editor.
    AnswerModal([](QWidget *Modal) {
        auto *builder = qobject_cast<TfrmSQLBuilder *>(Modal);
        ASSERT_NE(builder, nullptr);
        TDovQueryStatement *statement = builder->MainStatement();
        TDovFromTable *from = statement->GetFromTables()->Add();
        from->SetTableName(QStringLiteral("ORDERS"));
        from->SetTableAlias(QStringLiteral("O"));
        TDovQueryColumn *column = statement->GetColumns()->Add();
        column->SetTableAlias(QStringLiteral("O"));
        column->SetExpression(QStringLiteral("QTY"));
        // The alias differs from the column's name, so the field made later shows both sources:
        // its name AMOUNT comes from here, its type from QTY.
        column->SetColumnAlias(QStringLiteral("AMOUNT"));
        // OK is looked up by its caption in all tool bars of the builder. Clicking it closes the
        // dialog and lets the blocked command go on.
        for (QToolBar *tools : builder->findChildren<QToolBar *>())
            for (QAction *command : tools->actions())
                if (command->text() == QStringLiteral("OK"))
                    QTest::mouseClick(tools->widgetForAction(command), Qt::LeftButton);
    });
    QAction *openBuilder = nullptr;
    for (QAction *command : bar->actions())
        if (command->text() == QStringLiteral("Open Query Builder"))
            openBuilder = command;
    click(openBuilder);
    Idle();
    // Kept because the new view's statement must later contain exactly this text.
    const QString sql = console->Editor()->toPlainText();
    EXPECT_TRUE(sql.contains(QStringLiteral("QTY"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("\"ORDERS\""))) << sql.toStdString();

    // "Save As View" makes a new view and opens its page on that query.
    const int tables = Schema()->GetTableDefs()->Count();
    click(console->Action(QStringLiteral("actSaveAsView")));
    Idle();
    ASSERT_EQ(Schema()->GetTableDefs()->Count(), tables + 1);
    TTableDefinition *view = Schema()->GetTableDefs()->GetItem(tables);
    EXPECT_TRUE(view->GetIsView());
    // Its fields are the query's columns, typed as the database's table has them.
    ASSERT_EQ(view->GetFieldDefs()->Count(), 1);
    EXPECT_EQ(view->GetFieldDefs()->GetItem(0)->GetName(), QStringLiteral("AMOUNT"));
    EXPECT_EQ(view->GetFieldDefs()->GetItem(0)->GetSQLFieldType().toUpper(),
              QStringLiteral("INTEGER"));
    ASSERT_NE(ViewPage(), nullptr);
    EXPECT_EQ(ViewPage()->GetView(), view);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("View: ") + view->GetName());
    // The expected text follows the schema's own quoting of names and takes over the console's
    // query unchanged, with no parentheses around it.
    const QString statement = QStringLiteral("CREATE VIEW ") +
                              Schema()->QuoteObjectName(view->GetName(), QString()) +
                              QStringLiteral("\nAS\n") + sql;
    EXPECT_EQ(ViewPage()->Editor()->toPlainText(), statement);
    EXPECT_EQ(TreeCaption(view), view->GetName());

    // Noted before Apply, which reads the name back from the statement and could rename the view
    // if the quoting did not survive parsing.
    const QString name = view->GetName();
    // Applied unchanged, the statement parses and stays the view's.
    EXPECT_EQ(ApplyShowingErrors(), QString());
    EXPECT_TRUE(view->GetIsView());
    EXPECT_EQ(view->GetName(), name);
    EXPECT_EQ(view->GetDefinition()->Text().remove(QLatin1Char('\r')).trimmed(), statement);
    EXPECT_TRUE(CreateScript().contains(statement));
    Keep(FWindow.get(), QStringLiteral("viewprops-saveasview.png"));
    // The console is deleted before its entry, and both are gone before the guard clears the
    // adapter map.
    delete console;
    list.Delete(list.IndexOf(entry));
}

// The page of one of two PostgreSQL routines of one name names it with its
// parameter list, as the tree does; given a name of its own on Apply, it and
// the other routine show their names alone.
TEST_F(TViewPages, AnOverloadedRoutineIsNamedWithItsParameters)
{
    // Set before the routines are added, because their declarations are in PostgreSQL's syntax.
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
    // A shared body leaves the parameter's type as the one difference between the two routines.
    const QString body = QStringLiteral(" RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$");
    TStoredProcDefinition *integer =
        AddProcedure(*Schema(), QStringLiteral("scaled"),
                     QStringLiteral("CREATE FUNCTION scaled(x integer)") + body);
    TStoredProcDefinition *text =
        AddProcedure(*Schema(), QStringLiteral("scaled"),
                     QStringLiteral("CREATE FUNCTION scaled(x text)") + body);
    OpenFromTree(text);
    ASSERT_NE(ProcPage(), nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Procedure: scaled(x text)"));
    EXPECT_EQ(TreeCaption(integer), QStringLiteral("scaled(x integer)"));
    EXPECT_EQ(TreeCaption(text), QStringLiteral("scaled(x text)"));

    TypeDefinition(ProcPage()->Editor(), QStringLiteral("CREATE FUNCTION repeated(x text)") + body);
    EXPECT_EQ(ApplyShowingErrors(), QString());
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Procedure: repeated"));
    EXPECT_EQ(TreeCaption(text), QStringLiteral("repeated"));
    // This routine was not edited itself; its caption changes because applying the other one ended
    // the clash of names.
    EXPECT_EQ(TreeCaption(integer), QStringLiteral("scaled"));
}

TEST_F(TViewPages, AProcedureFromTheTreeIsParsedOnApply)
{
    // The declarations in this test use Firebird's procedure syntax, so the target comes first.
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("Firebird")));
    TStoredProcDefinition *procedure =
        AddProcedure(*Schema(), QStringLiteral("P_ONE"),
                     QStringLiteral("CREATE PROCEDURE P_ONE AS BEGIN EXIT; END"));
    OpenFromTree(procedure);
    ASSERT_NE(ProcPage(), nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Procedure: P_ONE"));
    Host()->SetPageEditor(PageEditor());
    // Neither the diagram search nor the query builder.
    Host()->QueryDialogs.ShowQueryBuilder = [](TDovQuery *, TDovQueryStatement *) { return true; };
    Host()->SetPageEditor(nullptr);
    OpenFromTree(procedure);
    EXPECT_FALSE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("finddiagram"))));
    EXPECT_FALSE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("openbuilder"))));
    EXPECT_TRUE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("openconsole"))));

    TypeDefinition(ProcPage()->Editor(),
                   QStringLiteral("CREATE PROCEDURE P_TWO AS BEGIN EXIT; END"));
    EXPECT_EQ(ApplyShowingErrors(), QString());
    EXPECT_EQ(procedure->GetName(), QStringLiteral("P_TWO"));
    EXPECT_EQ(TreeCaption(procedure), QStringLiteral("P_TWO"));
    EXPECT_TRUE(CreateScript().contains(QStringLiteral("P_TWO")));

    TypeDefinition(ProcPage()->Editor(), QStringLiteral("nothing to parse"));
    EXPECT_EQ(ApplyShowingErrors(), QStringLiteral("Error parsing object declaration"));
    // The name from the last accepted statement stays when a later one is refused.
    EXPECT_EQ(procedure->GetName(), QStringLiteral("P_TWO"));
    Idle();
    Keep(FWindow.get(), QStringLiteral("storedprocprops.png"));
}

// On PostgreSQL a quoted name is another name in capitals: the built
// statement names the view as the schema has it, quoted only when the schema
// quotes its names.
TEST_F(TViewPages, TheQueryBuilderKeepsTheViewsNameAsTheSchemaHasIt)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
    AddTable(*Schema(), QStringLiteral("ORDERS"));
    Host()->QueryDialogs.ShowQueryBuilder = [](TDovQuery *Query, TDovQueryStatement *) {
        TDovQueryStatement *statement = Query->GetStatement();
        // Cleared first, so that ORDERS is the one table whatever the view's old statement brought
        // along.
        statement->GetFromTables()->Clear();
        statement->GetFromTables()->Add()->SetTableName(QStringLiteral("ORDERS"));
        return true;
    };
    struct TNameCase
    {
        const char *Name;
        const char *Definition;
        bool Quoted;
        const char *Head;
    };
    // View1 has a statement, so its head is kept as written, quotes included. View2 and View3 have
    // none and get a new head with an open parenthesis, quoted or plain as the schema's setting
    // says.
    const TNameCase cases[] = {
        {"View1", "CREATE VIEW \"View1\" AS\nSELECT 1", true, "CREATE VIEW \"View1\" AS\n"},
        {"View2", "", true, "CREATE VIEW \"View2\" AS (\n"},
        {"View3", "", false, "CREATE VIEW View3 AS (\n"},
    };
    for (const TNameCase &test : cases) {
        // The setting belongs to the schema that all three cases share, so each case sets it
        // before its view is added and built.
        Schema()->SetEncloseIdentifiersInQuotes(test.Quoted);
        TTableDefinition *view = AddView(*Schema(), QString::fromLatin1(test.Name),
                                         QString::fromLatin1(test.Definition));
        OpenFromTree(view);
        ASSERT_NE(ViewPage(), nullptr);
        Host()->SetPageEditor(PageEditor());
        QToolButton *builder = Host()->CommandButton(QStringLiteral("openbuilder"));
        EXPECT_EQ(RunShowingErrors(builder->defaultAction()), QString());
        const QString text = ViewPage()->Editor()->toPlainText();
        // Just the head is compared, since the SQL after it is the query's matter and not that of
        // the view's name.
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(test.Head))) << text.toStdString();
    }
}
