// The query builder dialogs as a user drives them: on the reference schema a
// query of two joined tables, three columns, a filter with a parameter and a
// sort is built by clicks, and its SQL returns on SQLite the rows that the
// same hand-written SQL returns; query files give the same query back; the
// builder's tabs, columns and clearing.
#include "../dbdefs/enginereference.h"
#include "querypanel.h"
#include "tests/support/answermodal.h"
#include "tests/support/choosefile.h"
#include "tests/support/pgcluster.h"
#include "tests/support/printers.h"
#include "tests/support/testpaths.h"

#include "adapters/bde/odbcconnection.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "data/query/schemasqlbuilder.h"
#include "data/query/sqlliterals.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "tools/console/sqlconsole.h"
#include "tools/querybuilder/querydialogs.h"
#include "tools/querybuilder/querytool.h"
#include "tools/querybuilder/sqlbuilder.h"
#include "ui/grids/collectioneditor.h"
#include "ui/grids/gridhelpers.h"
#include "ui/html/inplaceeditor.h"
#include "ui/html/popupwindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

// Runs Act on the next modal window titled Title once it is up.
void WhenTitled(const QString &Title, std::function<void(QWidget *)> Act)
{
    // Title is captured by value because the predicate runs later, once this function has
    // returned. The visibility check holds Act back until the window is on screen, as the mouse
    // clicks in Act need widgets that are laid out. Arm it before the call that opens the dialog:
    // such a call returns only after the dialog has closed.
    AnswerModal(nullptr, std::move(Act), [Title](QWidget *Modal) {
        return Modal->windowTitle() == Title && Modal->isVisible();
    });
}

void ClickButton(QWidget *Dialog, QDialogButtonBox::StandardButton Which)
{
    // button() gives null for a standard button the box does not have, so Which must be one that
    // the dialog offers. The click may close the dialog, so callers make it their last step on
    // that dialog.
    QPushButton *button = Dialog->findChild<QDialogButtonBox *>()->button(Which);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the tool bar button of an action.
void ClickAction(QWidget *Window, const QString &Text)
{
    // Searches each tool bar of the window and takes the first visible action with exactly this
    // text. An action's text includes its mnemonic mark and dots, so callers pass "Add
    // &Expression..." in full.
    for (QToolBar *bar : Window->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (action->text() == Text && action->isVisible()) {
                // A mouse click on the action's own button goes through the widget as a user's
                // click does, where calling trigger() would bypass the tool bar.
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
                // Leaves at once, because the click may have run a whole nested dialog or closed
                // Window, and the lists being walked may be out of date.
                return;
            }
    // Not a fatal failure: the caller goes on, so a handler can still reach the click that closes
    // its dialog.
    ADD_FAILURE() << "no button " << Text.toStdString();
}

// "Select Table": clicks the table's line, then OK.
std::function<void(QWidget *)> PickTable(const QString &Name)
{
    // Returns the handler for WhenTitled instead of acting now. Name is copied into it because the
    // handler runs when the dialog comes up, after the argument may be gone.
    return [Name](QWidget *Dialog) {
        auto *tree = Dialog->findChild<QTreeWidget *>();
        // Without the recursive flag the search covers top level items only, so tables are
        // expected as top level lines of the tree.
        const QList<QTreeWidgetItem *> found = tree->findItems(Name, Qt::MatchExactly);
        // A failed ASSERT here returns from this handler, not from the test. Requiring exactly one
        // match also keeps found[0] in range.
        ASSERT_EQ(found.size(), 1) << Name.toStdString();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(found[0]).center());
        ClickButton(Dialog, QDialogButtonBox::Ok);
    };
}

// "Select Columns": clicks the check boxes of the columns, then OK.
std::function<void(QWidget *)> PickColumns(const QStringList &Names)
{
    return [Names](QWidget *Dialog) {
        auto *list = Dialog->findChild<QListWidget *>();
        for (const QString &name : Names) {
            const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            // The check box sits at the left end of the row, so the click goes half a row height
            // in from the left edge. A row 20 pixels high that starts at x = 0 is clicked at x =
            // 10; the middle of the row would hit the text instead.
            const QRect rect = list->visualItemRect(found[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(rect.left() + rect.height() / 2, rect.center().y()));
            // The click toggles the box, so a column that was already checked would be unchecked
            // by it. This check catches that case.
            EXPECT_EQ(found[0]->checkState(), Qt::Checked) << name.toStdString();
        }
        ClickButton(Dialog, QDialogButtonBox::Ok);
    };
}

// Identifiers quoted: PostgreSQL keeps the reference schema's names in capitals.
const char *const Rows[] = {
    R"(INSERT INTO "CUSTOMERS" ("ID", "CODE", "NAME", "CITY") VALUES (1, 'C1', 'Anna', 'Oslo'),
       (2, 'C2', 'Bert', NULL), (3, 'C3', 'Cleo', 'Rome'))",
    R"(INSERT INTO "ORDERS" ("ID", "CUSTOMER_ID", "PRODUCT_ID", "ORDER_DATE", "QTY", "NOTE")
       VALUES (1, 1, 1, '2024-01-31', 3, 'rush'), (2, 1, 2, '2024-02-01', 1, NULL),
       (3, 3, 2, NULL, 7, 'gift'), (4, 3, 1, '2024-03-01', 2, NULL),
       (5, 1, 3, '2024-03-02', 9, NULL))"};

// Base of the fixtures here: a query bound to the reference schema of one engine, with a temporary
// directory for its files. The dialogs edit a copy of Query, which tests reach through
// MainStatement or CurrentStatement, and Query itself changes when the dialog is accepted.
class QueryBuilderDialog : public testing::Test
{
protected:
    // Runs once per suite before the first fixture is constructed, which is what lets the
    // constructor look up a profile by name. The derived fixtures inherit it for their own suites.
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }

    // The reference schema of the engine, with quoted names.
    explicit QueryBuilderDialog(const char *Engine = "SQLite")
    {
        // The lookup can give null. ASSERT macros cannot be used in a constructor, so tests check
        // Profile themselves before they rely on it.
        Profile = FindEngineProfile(QString::fromLatin1(Engine));
        if (Profile)
            BuildEngineReferenceSchema(Schema, *Profile);
        // Query gets plain pointers to the schema and the profile, which the fixture must keep
        // alive for as long as Query is used.
        CreateQueryBuilder(&Query, &Schema, Profile.get());
    }

    // The list of descriptions is global, so an entry left in it would still be there for the next
    // test. A console that a test creates as a local is already gone by now, so it does not
    // outlive its entry.
    ~QueryBuilderDialog() override { DatabaseDescriptions().Clear(); }

    // The SQL with the parameters' values, as literals, in place of their references.
    QString RunnableSQL()
    {
        // A reference such as {MIN_QTY} with the value 2 becomes the literal 2, so that the text
        // can be run directly without binding anything.
        return PutParameterValues(Query.StatementSQL(), Query.GetParameters());
    }

    // The connection entry of a new SQLite file that Fill writes.
    TDovDatabaseDescription *LiteDatabase(const std::function<void(TODBCConnection &)> &Fill)
    {
        // Fixed name: TheConsolesBuilderOffersTheTablesOfItsDatabase deletes the file by this same
        // name.
        const QString file = Files.filePath(QStringLiteral("console.db"));
        {
            // The inner scope ends this connection before the entry is made, so the console works
            // on the finished file through a connection of its own.
            TODBCConnection db;
            db.Open(QStringLiteral("DRIVER=SQLite3;Database=%1").arg(file), omCreate);
            Fill(db);
        }
        DatabaseDescriptions().Clear();
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
        // The list owns the entry. The returned pointer holds until the list is cleared, at the
        // latest in the fixture's destructor.
        TDovDatabaseDescription *entry =
            DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        entry->DatabaseName = QStringLiteral("Lite");
        entry->TargetDB = QStringLiteral("SQLite");
        // Unlike the connection above, which creates the file, this one carries NoCreat=1: if the
        // file is missing, opening fails instead of making a new empty database.
        entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1").arg(file);
        return entry;
    }
    // The reference schema's tables with their rows.
    void FillReferenceTables(TODBCConnection &Db)
    {
        // Dereferences Profile, so the engine's profile must have been found. The header goes in
        // front of the statements that create the tables, in one script.
        Db.ExecuteScript(Profile->GetScriptHeader() + QStringLiteral("\r\n") +
                         Profile->GetCreateSchemaSQL(&Schema));
        // CUSTOMERS comes before ORDERS in Rows, so the customers that the orders name exist by
        // the time the orders are inserted.
        for (const char *sql : Rows)
            Db.Execute(QString::fromUtf8(sql));
    }

    // ORDERS as O with its column ID, in Statement.
    static void SelectOrderIds(TDovQueryStatement *Statement)
    {
        // The alias O is fixed because the filters that tests add refer to it, as in [O.QTY]. With
        // ID as the single column, a result line is just the order's number, such as 6.
        TDovFromTable *orders = Statement->GetFromTables()->Add();
        orders->SetTableName(QStringLiteral("ORDERS"));
        orders->SetTableAlias(QStringLiteral("O"));
        TDovQueryColumn *id = Statement->GetColumns()->Add();
        id->SetTableAlias(QStringLiteral("O"));
        id->SetExpression(QStringLiteral("ID"));
    }
    // A Where filter of Statement: Condition between the edit texts Field and Value.
    static void AddWhere(TDovQueryStatement *Statement, const QString &Condition,
                         const QString &Field, const QString &Value)
    {
        // Condition must be one with two operands, such as eq or gte, since operands 0 and 1 are
        // filled below. The edit text decides what an operand is: [O.QTY] is a column, {MIN_QTY} a
        // parameter and plain text a value.
        TDovFilterExpression *filter = Statement->GetWhereFilters()->Add();
        filter->SetCondition(Condition);
        filter->GetOperands()->GetItem(0)->SetEditText(Field);
        filter->GetOperands()->GetItem(1)->SetEditText(Value);
    }

    // The order of these members matters. They are destroyed from last to first, so Query goes
    // before the Schema and the Profile it points to.
    TEngineProfilePtr Profile;
    TDatabaseSchema Schema;
    TDovQuery Query;
    // Removes itself and its contents at the end of the test, so file names need to be unique only
    // within one test.
    QTemporaryDir Files;
};

} // namespace

// The same on SQLite and on a PostgreSQL server of the test's own.
class QueryBuilderOnEngine : public QueryBuilderDialog,
                             public testing::WithParamInterface<const char *>
{
protected:
    // The test parameter is the name of the engine profile, so one string selects both the
    // schema's dialect and the kind of database.
    QueryBuilderOnEngine() : QueryBuilderDialog(GetParam()) {}
    static bool IsPostgreSQL() { return QString::fromLatin1(GetParam()) == "PostgreSQL"; }
    // A new database of the engine.
    void OpenDatabase(TODBCConnection &Db)
    {
        if (IsPostgreSQL()) {
            QString error;
            // A failure here leaves only OpenDatabase, with Db not opened. Callers therefore test
            // HasFatalFailure() before they use the connection.
            ASSERT_TRUE(Server.Start(&error)) << error.toStdString();
            Server.CreateDatabase(QStringLiteral("query"));
            Db.Open(Server.ConnectionString(QStringLiteral("query")));
        } else {
            Db.Open(QStringLiteral("DRIVER=SQLite3;Database=%1")
                        .arg(Files.filePath(QStringLiteral("query.db"))),
                    omCreate);
        }
    }
    // Present in the SQLite runs too, but started only by OpenDatabase on PostgreSQL. A test's
    // local connection ends before the fixture does, so it is gone before the server object is
    // destroyed.
    TPostgresCluster Server;
};

// Each TEST_P of this fixture runs once per name, with a new query and a new database each time.
INSTANTIATE_TEST_SUITE_P(Engines, QueryBuilderOnEngine, testing::Values("SQLite", "PostgreSQL"));

// The clicks run inside the modal loop of ShowQueryBuilder, in the handler armed first. Every
// further dialog is armed from within that handler, just before the click that opens it. After OK
// the built SQL is compared with hand-written SQL on a real database, then the query goes through
// a file.
TEST_P(QueryBuilderOnEngine, AJoinedQueryBuiltByClicksReturnsTheRowsOfTheSameHandWrittenSQL)
{
    ASSERT_TRUE(Profile);
    // An ASSERT that fails inside the handler ends the handler but not the test. This flag is set
    // on the handler's last step, so the test can tell a full run from one cut short.
    bool built = false;
    // Capturing by reference is sound because the handler runs during ShowQueryBuilder below,
    // while these locals still exist.
    WhenTitled(QStringLiteral("Query Builder"), [&](QWidget *Window) {
        // The cast rests on the title alone, as WhenTitled hands over a plain QWidget.
        auto *dialog = static_cast<TfrmSQLBuilder *>(Window);
        TDovCustomExprPanel *panel = dialog->ExprPanel();
        TDovQueryStatement *statement = dialog->MainStatement();

        // ORDERS with two of its columns.
        WhenTitled(QStringLiteral("Select Table"), PickTable(QStringLiteral("ORDERS")));
        // Both answers are armed before the one click below, which opens the two dialogs in turn.
        // The titles tell which handler belongs to which dialog.
        WhenTitled(QStringLiteral("Select Columns"),
                   PickColumns({QStringLiteral("ORDER_DATE"), QStringLiteral("QTY")}));
        // A link is named by its command and the id of the object it acts on, so the statement's
        // id says which statement gets the table.
        ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("addtable"), statement->ObjectId())));
        ASSERT_EQ(statement->GetFromTables()->Count(), 1);
        TDovFromTable *orders = statement->GetFromTables()->GetItem(0);

        // CUSTOMERS through the relationship, with its NAME.
        ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("addrelation"), orders->ObjectId())));
        WhenTitled(QStringLiteral("Select Columns"), PickColumns({QStringLiteral("NAME")}));
        // The item's caption starts with the table's alias. It is read from the query, so the test
        // does not depend on how the builder names aliases.
        ASSERT_TRUE(ClickMenuItem(panel->ValueMenu(), orders->GetTableAlias() +
                                                          QStringLiteral(": ORDERS to CUSTOMERS")));
        ASSERT_EQ(orders->GetJoins()->Count(), 1);
        // Two columns from ORDERS and one from CUSTOMERS. The second column dialog adds to the
        // list and does not replace it.
        EXPECT_EQ(statement->GetColumns()->Count(), 3);

        // A filter: QTY >= a new parameter.
        TDovRootFilterExpressions *where = statement->GetWhereFilters();
        ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("addcond"), where->ObjectId())));
        ASSERT_EQ(where->Count(), 1);
        TDovFilterExpression *filter = where->GetItem(0);
        ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("condition"), filter->ObjectId())));
        ASSERT_TRUE(
            ClickMenuItem(panel->ConditionMenu(), QStringLiteral("greater then or equals")));
        // The menu shows words, while the filter stores the short key that the other tests set
        // directly through AddWhere.
        EXPECT_EQ(filter->GetCondition(), QStringLiteral("gte"));
        TDovQueryOperand *field = filter->GetOperands()->GetItem(0);
        ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("@EditText"), field->ObjectId())));
        // The panel moves this one editor from operand to operand, so the pointer stays good for
        // the second operand below.
        TDovInplaceExprEditor *editor = panel->Editor();
        ASSERT_TRUE(editor->IsDroppedDown());
        ASSERT_TRUE(ClickLink(editor->Popup(), Href(QStringLiteral("table"), orders->ObjectId())));
        ASSERT_TRUE(ClickMenuItem(panel->ValueMenu(), QStringLiteral("QTY")));
        EXPECT_EQ(editor->text(), "[" + orders->GetTableAlias() + ".QTY]");
        TDovQueryOperand *bound = filter->GetOperands()->GetItem(1);
        // Following another operand's link ends the edit of the first. The checks after it show
        // both halves: the editor now belongs to bound, and the column reference typed for field
        // has been written to field.
        ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("@EditText"), bound->ObjectId())));
        EXPECT_TRUE(panel->Editor()->isVisible());
        EXPECT_EQ(panel->LinkObject(), bound);
        EXPECT_EQ(field->EditText(), "[" + orders->GetTableAlias() + ".QTY]");
        ASSERT_TRUE(editor->IsDroppedDown());
        WhenTitled(QStringLiteral("New parameter"), [](QWidget *Box) {
            static_cast<QInputDialog *>(Box)->setTextValue(QStringLiteral("MIN_QTY"));
            static_cast<QInputDialog *>(Box)->accept();
        });
        // The link opens the name dialog and returns after it is closed, so the operand can be
        // checked on the very next line.
        ASSERT_TRUE(ClickLink(editor->Popup(), QStringLiteral("newparam:0")));
        EXPECT_EQ(bound->EditText(), QStringLiteral("{MIN_QTY}"));

        // The parameter's value on the "Parameters" page.
        dialog->Pages()->setCurrentIndex(1);
        // This panel works on the parameters of the dialog's copy of the query. The fixture's own
        // Query does not have MIN_QTY until OK, so the search below goes through the panel's
        // source.
        TDovCustomExprPanel *parameters = dialog->ParametersPanel();
        parameters->RefreshHtml();
        ASSERT_TRUE(parameters->HtmlText()->GetHtml().contains(QStringLiteral("MIN_QTY")));
        TDovQueryOperand *minimum = nullptr;
        for (int i = 0; i < parameters->GetExprSource()->GetParameters()->Count(); ++i)
            if (parameters->GetExprSource()->GetParameters()->GetItem(i)->GetName() ==
                QStringLiteral("MIN_QTY"))
                minimum = parameters->GetExprSource()->GetParameters()->GetItem(i);
        ASSERT_TRUE(minimum);
        // Nothing in this test sets a type: the parameter is an integer after being created for a
        // comparison with QTY.
        EXPECT_EQ(minimum->GetValueType(), vtInteger);
        ASSERT_TRUE(ClickLink(parameters, Href(QStringLiteral("@EditText"), minimum->ObjectId())));
        QTest::keyClicks(parameters->Editor(), QStringLiteral("2"));
        // Escape is sent only while the popup is down, so that it closes the popup and Return then
        // goes to the editor and ends the edit. Sent to an editor without a popup, it would act on
        // the edit itself.
        if (parameters->Editor()->IsDroppedDown())
            QTest::keyClick(parameters->Editor(), Qt::Key_Escape);
        QTest::keyClick(parameters->Editor(), Qt::Key_Return);
        EXPECT_EQ(minimum->GetValue(), QStringLiteral("2"));

        // Sorted by QTY, largest first.
        TDovQueryColumns *columns = statement->GetColumns();
        TDovQueryColumn *quantity =
            columns->FindColumn(orders->GetTableAlias(), QStringLiteral("QTY"));
        ASSERT_TRUE(quantity);
        // A negative index means that the column does not sort. The link does not let the user
        // name a column, so it is clicked until QTY has its turn.
        while (quantity->GetOrderByIndex() < 0)
            ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("addorderby"), columns->ObjectId())));
        // Takes out the other columns that the loop above may have added on its way. If ORDER_DATE
        // was added before QTY, for instance, it would otherwise be the first sort key and the
        // rows would come in date order.
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->GetItem(i) != quantity && columns->GetItem(i)->GetOrderByIndex() >= 0) {
                ASSERT_TRUE(ClickLink(
                    panel, Href(QStringLiteral("orderby"), columns->GetItem(i)->ObjectId())));
                ASSERT_TRUE(ClickMenuItem(panel->ValueMenu(),
                                          QStringLiteral("Remove column from order by")));
            }
        ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("descending"), quantity->ObjectId())));
        ASSERT_TRUE(ClickMenuItem(panel->ValueMenu(), QStringLiteral("Descending (Z->A)")));
        // Set before the OK click, since that click closes the dialog and ends the modal loop.
        built = true;
        ClickAction(dialog, QStringLiteral("OK"));
    });
    // Blocks until the handler above has clicked OK. A true result means that the dialog was
    // accepted and Query holds what was built.
    ASSERT_TRUE(ShowQueryBuilder(&Query, nullptr));
    ASSERT_TRUE(built);

    TODBCConnection db;
    OpenDatabase(db);
    // OpenDatabase may have failed with an ASSERT of its own, which does not stop this test by
    // itself.
    if (HasFatalFailure())
        return;
    try {
        db.ExecuteScript(Profile->GetScriptHeader() + QStringLiteral("\r\n") +
                         Profile->GetCreateSchemaSQL(&Schema));
        for (const char *sql : Rows)
            db.Execute(QString::fromUtf8(sql));
    } catch (const Exception &e) {
        FAIL() << e.Message().toStdString();
    }
    // Taken after the dialog has closed, from the fixture's Query, with MIN_QTY replaced by the 2
    // typed above.
    const QString sql = RunnableSQL();
    // Of the five orders, number 2 has QTY 1 and drops out. The rest come as 9, 7, 3, 2: orders 5,
    // 3, 1 and 4, for Anna, Cleo, Anna and Cleo. No two quantities are equal, so the order is
    // fully determined and the lists can be compared line by line.
    const QStringList expected = RowLines(
        db.Query(QStringLiteral(
                     R"(SELECT O."ORDER_DATE", O."QTY", C."NAME" FROM "ORDERS" O JOIN "CUSTOMERS" C
                        ON O."CUSTOMER_ID" = C."ID" WHERE O."QTY" >= 2 ORDER BY O."QTY" DESC)"))
            .Rows);
    // Without this count, two empty results would compare as equal and prove nothing.
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(RowLines(db.Query(sql).Rows), expected) << sql.toStdString();

    // Saved to a query file and loaded back, the same query.
    const QString fileName = Files.filePath(QStringLiteral("orders.dvq"));
    Query.SaveToFile(fileName);
    TDovQuery loaded;
    // A new query knows no schema until it is bound to one. It gets the same schema and profile,
    // so any difference in the SQL must come from the file.
    CreateQueryBuilder(&loaded, &Schema, Profile.get());
    // Loads and accepts within one showing of the dialog, since the loaded query reaches the
    // variable loaded only through OK.
    WhenTitled(QStringLiteral("Query Builder"), [&](QWidget *Window) {
        WhenTitled(QStringLiteral("Open Query"), [&](QWidget *Box) {
            auto *files = static_cast<QFileDialog *>(Box);
            ChooseFile(files, fileName);
        });
        ClickAction(Window, QStringLiteral("Load..."));
        ClickAction(Window, QStringLiteral("OK"));
    });
    ASSERT_TRUE(ShowQueryBuilder(&loaded, nullptr));
    // Comparing the text covers tables, join, filter, parameter reference and sort at once.
    EXPECT_EQ(loaded.StatementSQL(), Query.StatementSQL());
    EXPECT_EQ(RowLines(db.Query(sql).Rows), expected);
}

// A filter value ending in a backslash finds its row and runs nothing else,
// also on a PostgreSQL connection that reads a backslash in '...' as an
// escape (standard_conforming_strings off).
TEST_P(QueryBuilderOnEngine, AFilterValueWithABackslashFindsItsRowUnderEverySetting)
{
    ASSERT_TRUE(Profile);
    TODBCConnection db;
    OpenDatabase(db);
    if (HasFatalFailure())
        return;
    FillReferenceTables(db);
    // In this raw string the note is x followed by one backslash. It is inserted before the loop
    // changes any setting, while PostgreSQL still reads the backslash as an ordinary character by
    // default.
    db.Execute(QStringLiteral(R"(INSERT INTO "ORDERS" ("ID", "CUSTOMER_ID", "PRODUCT_ID", "QTY",
        "NOTE") VALUES (6, 1, 1, 1, 'x\'))"));
    SelectOrderIds(Query.GetStatement());
    // Two characters, x and a backslash, the same value as the inserted note.
    AddWhere(Query.GetStatement(), QStringLiteral("eq"), QStringLiteral("[O.NOTE]"),
             QStringLiteral("x\\"));
    // Built once, before the settings change, so one and the same text has to work under all of
    // them.
    const QString sql = RunnableSQL();
    // The empty string means that the setting is left alone. SQLite gets just that round;
    // PostgreSQL gets three: its default, off and on.
    QStringList settings{QString()};
    if (IsPostgreSQL())
        settings << QStringLiteral("off") << QStringLiteral("on");
    for (const QString &setting : settings) {
        if (!setting.isEmpty())
            db.Execute(QStringLiteral("SET standard_conforming_strings = ") + setting);
        // Caught inside the loop, so an error under one setting is reported with its name and the
        // other settings still run. With the setting off, a plain 'x\' would not end at its last
        // quote, as \' stands for a quote there, and the statement would fail.
        try {
            EXPECT_EQ(RowLines(db.Query(sql).Rows), QStringList{QStringLiteral("6")})
                << sql.toStdString();
        } catch (const Exception &e) {
            ADD_FAILURE() << setting.toStdString() << ": " << e.Message().toStdString() << "\n"
                          << sql.toStdString();
        }
    }
}

// The SQL console runs the query it got from the query builder with the
// values of the query's parameters, as literals, in their braces.
TEST_F(QueryBuilderDialog, TheConsoleRunsABuiltQueryWithItsParameterValuesAsLiterals)
{
    ASSERT_TRUE(Profile);
    TDovDatabaseDescription *entry =
        LiteDatabase([this](TODBCConnection &Db) { FillReferenceTables(Db); });
    {
        TfrmSQLConsole console(entry);
        QAction *open = AddQueryBuilderToConsole(&console);
        WhenTitled(QStringLiteral("Query Builder"), [](QWidget *Window) {
            auto *dialog = static_cast<TfrmSQLBuilder *>(Window);
            TDovQueryStatement *statement = dialog->MainStatement();
            // Fills the dialog's statement through the model, since clicking is covered by another
            // test. What matters here is what OK hands to the console.
            SelectOrderIds(statement);
            AddWhere(statement, QStringLiteral("gte"), QStringLiteral("[O.QTY]"),
                     QStringLiteral("{MIN_QTY}"));
            AddWhere(statement, QStringLiteral("eq"), QStringLiteral("[O.NOTE]"),
                     QStringLiteral("{NOTE}"));
            ClickAction(dialog, QStringLiteral("OK"));
        });
        // Returns after the builder has closed, so the editor already has the new text on the next
        // line.
        open->trigger();
        const QString text = console.Editor()->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("{MIN_QTY}"))) << text.toStdString();
        // The tool attached to this console holds the query that was built. The fixture's Query
        // takes no part in this test.
        auto *tool = console.findChild<TDovQueryTool *>();
        ASSERT_TRUE(tool);
        TDovQueryParameters *parameters = tool->Query()->GetParameters();
        // No parameter was added by hand: both come from the references in braces in the two
        // filters.
        ASSERT_EQ(parameters->Count(), 2);
        const auto run = [&](const char *Note) {
            // Sets both values on each run, so that a run does not depend on the one before. The
            // query text is left alone; only the parameters change.
            parameters->FindOperand(QStringLiteral("MIN_QTY"))->SetEditText(QStringLiteral("2"));
            parameters->FindOperand(QStringLiteral("NOTE"))->SetEditText(QString::fromUtf8(Note));
            console.ExecuteCommand();
            QStringList ids;
            // No model means no result, and the list stays empty. Otherwise the first column holds
            // the ids, because SelectOrderIds selects nothing else.
            if (QAbstractItemModel *model = console.ResultView()->model())
                for (int row = 0; row < model->rowCount(); ++row)
                    ids << model->index(row, 0).data().toString();
            return ids;
        };
        // Order 1 has the note rush and QTY 3, so it passes both filters.
        EXPECT_EQ(run("rush"), QStringList{QStringLiteral("1")})
            << console.LogView()->toPlainText().toStdString();
        // A quote in a value stays inside its literal: no row has that note.
        EXPECT_EQ(run("rush' or 'a'='a"), QStringList())
            << console.LogView()->toPlainText().toStdString();
        // The text in the editor keeps its braces.
        EXPECT_EQ(console.Editor()->toPlainText(), text);
    }
}

TEST_F(QueryBuilderDialog, UnionTabsAreAddedByTheLastTabAndDeletedFromTheirMenu)
{
    // Shown without a modal loop, so the test can drive it directly and needs no handler.
    TfrmSQLBuilder dialog(&Query, nullptr);
    dialog.show();
    QTabBar *tabs = dialog.Tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Main query"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("<click to add union query>"));
    // The last tab works as a button: clicking it inserts the new query before it. The count goes
    // from 2 to 3, the new query takes index 1 and the add tab moves to index 2.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Union query"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("<click to add union query>"));
    ASSERT_EQ(dialog.MainStatement()->GetUnions()->Count(), 1);
    // The current statement follows the tab, and the new tab is already current without another
    // click.
    EXPECT_EQ(dialog.CurrentStatement(),
              dialog.MainStatement()->GetUnions()->GetItem(0)->GetUnionStatement());
    EXPECT_TRUE(dialog.ExprPanel()->HtmlText()->GetHtml().contains(QStringLiteral("<b>Union <a")));
    // Acts on the current tab, which is the union just added, and afterwards the main query is
    // current again.
    dialog.DeleteUnion();
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(dialog.CurrentStatement(), dialog.MainStatement());
    // Cancel leaves the query as it was.
    dialog.reject();
    EXPECT_EQ(Query.GetStatement()->GetUnions()->Count(), 0);
}

TEST_F(QueryBuilderDialog, ASubQueryIsEditedSmallerWithoutLoadingAndOnlyOnOK)
{
    TDovFromTable *table = Query.GetStatement()->GetFromTables()->Add();
    table->SetIsSubSelect(true);
    TDovQueryStatement *subSelect = table->GetSubSelect();
    // Never shown; it only supplies the size that the smaller dialog is measured against. A null
    // statement means the whole query, while the second dialog is given the subquery's statement
    // to edit.
    const TfrmSQLBuilder whole(&Query, nullptr);
    TfrmSQLBuilder dialog(&Query, subSelect);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Subquery Builder"));
    // Multiplying before dividing keeps the integer arithmetic right: a width of 1000 gives 900,
    // whereas 90 / 100 on its own would be 0.
    EXPECT_EQ(dialog.width(), whole.width() * 90 / 100);
    EXPECT_EQ(dialog.height(), whole.height() * 90 / 100);
    EXPECT_FALSE(dialog.LoadAction()->isVisible());
    dialog.MainStatement()->GetFromTables()->Add()->SetTableName(QStringLiteral("PRODUCTS"));
    // Still empty, because the table went into the dialog's copy. Only accept() below carries it
    // over into the subquery.
    EXPECT_EQ(subSelect->GetFromTables()->Count(), 0);
    dialog.accept();
    ASSERT_EQ(subSelect->GetFromTables()->Count(), 1);
    EXPECT_EQ(subSelect->GetFromTables()->GetItem(0)->GetTableName(), QStringLiteral("PRODUCTS"));
}

TEST_F(QueryBuilderDialog, OKDropsTheHavingFiltersOfAQueryNoLongerGrouped)
{
    Query.GetStatement()->SetQueryType(qtGrouped);
    // The filter is put into the query before the dialog is created, because the dialog takes its
    // copy on construction.
    Query.GetStatement()->GetHavingFilters()->Add()->SetCondition(QStringLiteral("isnull"));
    TfrmSQLBuilder dialog(&Query, nullptr);
    // Only the type is changed, and nobody touches the filters, so their removal must come from
    // accepting the dialog.
    dialog.MainStatement()->SetQueryType(qtAllRecords);
    dialog.accept();
    EXPECT_EQ(Query.GetStatement()->GetQueryType(), qtAllRecords);
    EXPECT_EQ(Query.GetStatement()->GetHavingFilters()->Count(), 0);
}

TEST_F(QueryBuilderDialog, ClearAsksAndEmptiesTheStatementAndTheParameters)
{
    Query.GetStatement()->GetFromTables()->Add()->SetTableName(QStringLiteral("ORDERS"));
    Query.GetParameters()->Add()->SetName(QStringLiteral("P"));
    TfrmSQLBuilder dialog(&Query, nullptr);
    QString asked;
    WhenTitled(QStringLiteral("Confirmation"), [&](QWidget *Box) {
        asked = static_cast<QMessageBox *>(Box)->text();
        QTest::mouseClick(static_cast<QMessageBox *>(Box)->button(QMessageBox::No), Qt::LeftButton);
    });
    dialog.ClearQuery();
    EXPECT_EQ(asked, QStringLiteral("Delete all query statements ?"));
    // After No the statement still has its table, so the question is asked before anything is
    // deleted.
    EXPECT_EQ(dialog.MainStatement()->GetFromTables()->Count(), 1);
    // A handler answers one box, so the second call to ClearQuery needs its own.
    WhenTitled(QStringLiteral("Confirmation"), [](QWidget *Box) {
        QTest::mouseClick(static_cast<QMessageBox *>(Box)->button(QMessageBox::Yes),
                          Qt::LeftButton);
    });
    dialog.ClearQuery();
    EXPECT_EQ(dialog.MainStatement()->GetFromTables()->Count(), 0);
    dialog.accept();
    // The fixture's query is checked after accept(), since clearing, like any other edit, first
    // empties only the dialog's copy.
    EXPECT_EQ(Query.GetStatement()->GetFromTables()->Count(), 0);
    EXPECT_EQ(Query.GetParameters()->Count(), 0);
}

// "any" of the following, chosen in the panel, stays through Save, Clear and
// Load: the loaded query still returns the rows of either value.
TEST_F(QueryBuilderDialog, AnyOfTheFollowingStaysThroughSaveClearAndLoad)
{
    TDovQueryStatement *statement = Query.GetStatement();
    TDovFromTable *orders = statement->GetFromTables()->Add();
    orders->SetTableName(QStringLiteral("ORDERS"));
    orders->SetTableAlias(QStringLiteral("O"));
    TDovQueryColumn *id = statement->GetColumns()->Add();
    id->SetTableAlias(QStringLiteral("O"));
    id->SetExpression(QStringLiteral("ID"));
    id->SetColumnAlias(QStringLiteral("ID"));
    // One filter per note on the same column. Joined by "all" they would find nothing, since a
    // note cannot equal both values, so the row count at the end tells the two operators apart.
    for (const char *note : {"rush", "gift"}) {
        TDovFilterExpression *filter = statement->GetWhereFilters()->Add();
        filter->SetCondition(QStringLiteral("eq"));
        filter->GetOperands()->GetItem(0)->SetEditText(QStringLiteral("[O.NOTE]"));
        filter->GetOperands()->GetItem(1)->SetEditText(QString::fromLatin1(note));
    }
    const QString fileName = Files.filePath(QStringLiteral("notes.dvq"));
    QString shown;
    WhenTitled(QStringLiteral("Query Builder"), [&](QWidget *Window) {
        auto *dialog = static_cast<TfrmSQLBuilder *>(Window);
        TDovCustomExprPanel *panel = dialog->ExprPanel();
        // The operator belongs to the group of filters, not to a single filter, so the link
        // carries the id of the filter list.
        ASSERT_TRUE(ClickLink(panel, Href(QStringLiteral("GroupOperator"),
                                          dialog->MainStatement()->GetWhereFilters()->ObjectId())));
        ASSERT_TRUE(ClickMenuItem(panel->ValueMenu(), QStringLiteral("any")));
        WhenTitled(QStringLiteral("Save Query"),
                   [&](QWidget *Box) { ChooseFile(static_cast<QFileDialog *>(Box), fileName); });
        // Saves what the dialog holds at this moment, including "any", although OK has not been
        // clicked yet.
        ClickAction(dialog, QStringLiteral("Save..."));
        WhenTitled(QStringLiteral("Confirmation"), [](QWidget *Box) {
            QTest::mouseClick(static_cast<QMessageBox *>(Box)->button(QMessageBox::Yes),
                              Qt::LeftButton);
        });
        ClickAction(dialog, QStringLiteral("Clear..."));
        // Shows that clearing worked, so that the filters seen later can only have come from the
        // file.
        EXPECT_EQ(dialog->MainStatement()->GetWhereFilters()->Count(), 0);
        WhenTitled(QStringLiteral("Open Query"),
                   [&](QWidget *Box) { ChooseFile(static_cast<QFileDialog *>(Box), fileName); });
        ClickAction(dialog, QStringLiteral("Load..."));
        panel->RefreshHtml();
        // Copied out here because the panel goes away with the dialog, while the text is checked
        // after ShowQueryBuilder has returned.
        shown = panel->HtmlText()->GetHtml();
        ClickAction(dialog, QStringLiteral("OK"));
    });
    ASSERT_TRUE(ShowQueryBuilder(&Query, nullptr));
    EXPECT_TRUE(shown.contains(QStringLiteral("<u>any</u>"))) << shown.toStdString();
    EXPECT_EQ(Query.GetStatement()->GetWhereFilters()->GetGroupOperator(), goOR);

    TODBCConnection db;
    db.Open(QStringLiteral("DRIVER=SQLite3;Database=%1")
                .arg(Files.filePath(QStringLiteral("notes.db"))),
            omCreate);
    FillReferenceTables(db);
    // Order 1 has the note rush and order 3 has gift, so two rows are expected.
    EXPECT_EQ(db.Query(RunnableSQL()).Rows.size(), 2) << RunnableSQL().toStdString();
}

TEST_F(QueryBuilderDialog, SelectColumnsKeepsCheckedColumnsAndHidesUncheckedOnes)
{
    TDovFromTable *orders = Query.GetStatement()->GetFromTables()->Add();
    orders->SetTableName(QStringLiteral("ORDERS"));
    TDovQueryColumns *columns = Query.GetStatement()->GetColumns();
    TDovQueryColumn *quantity = columns->Add();
    // Read after the table name has been set, and used for the column too, so the dialog can match
    // the column to its table whatever the alias is.
    quantity->SetTableAlias(orders->GetTableAlias());
    quantity->SetExpression(QStringLiteral("QTY"));
    quantity->SetColumnAlias(QStringLiteral("QTY"));
    // Accepts the dialog as it opens, to show that an existing column comes up checked and is
    // neither lost nor added twice.
    WhenTitled(QStringLiteral("Select Columns"),
               [](QWidget *Dialog) { ClickButton(Dialog, QDialogButtonBox::Ok); });
    ASSERT_TRUE(SelectQueryColumns(&Query, Query.GetStatement(), QString()));
    ASSERT_EQ(columns->Count(), 1);
    EXPECT_TRUE(quantity->GetVisible());
    // Clicking its check box again hides it.
    WhenTitled(QStringLiteral("Select Columns"), [](QWidget *Dialog) {
        auto *list = Dialog->findChild<QListWidget *>();
        // value(0) gives null for an empty list, so a missing line is reported by the ASSERT below
        // instead of reading past the end.
        QListWidgetItem *item = list->findItems(QStringLiteral("QTY"), Qt::MatchExactly).value(0);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->checkState(), Qt::Checked);
        const QRect rect = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() + rect.height() / 2, rect.center().y()));
        ClickButton(Dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(SelectQueryColumns(&Query, Query.GetStatement(), QString()));
    // The unchecked column stays in the list and is only hidden, so the pointer quantity is still
    // good for the next check.
    ASSERT_EQ(columns->Count(), 1);
    EXPECT_FALSE(quantity->GetVisible());
}

TEST_F(QueryBuilderDialog, AParameterNameOfBlanksIsRefused)
{
    TDovQueryOperand *parameter = Query.GetParameters()->Add();
    parameter->SetName(QStringLiteral("OLD"));
    QString refused;
    // The dialog and the box that refuses the name have the same title. The inner handler is
    // therefore armed only here, before the OK click that brings the box up, and it tells the box
    // from the dialog by its type.
    WhenTitled(QStringLiteral("Edit Parameter"), [&](QWidget *Dialog) {
        auto *name = Dialog->findChild<QLineEdit *>(QStringLiteral("edtName"));
        name->setText(QStringLiteral("   "));
        WhenTitled(QStringLiteral("Edit Parameter"), [&](QWidget *Box) {
            if (auto *message = qobject_cast<QMessageBox *>(Box)) {
                refused = message->text();
                // The box goes first: as long as it is modal, the dialog behind it takes no
                // clicks. The handler then corrects the name and clicks the dialog's OK a second
                // time.
                message->accept();
            }
            name->setText(QStringLiteral("NEW"));
            auto *type = Dialog->findChild<QComboBox *>(QStringLiteral("cbValueType"));
            // The value type serves directly as the index, so the entries of the combo box must be
            // in the order of the type's values. The check of vtDate at the end depends on this.
            type->setCurrentIndex(vtDate);
            ClickButton(Dialog, QDialogButtonBox::Ok);
        });
        ClickButton(Dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(EditQueryParameter(parameter));
    EXPECT_EQ(refused, QStringLiteral("Name cannot be empty"));
    EXPECT_EQ(parameter->GetName(), QStringLiteral("NEW"));
    EXPECT_EQ(parameter->GetValueType(), vtDate);
}

TEST_F(QueryBuilderDialog, TheConsoleWritesTheBuiltQueryIntoItsEditorAndAsksBeforeOverwriting)
{
    ASSERT_TRUE(Profile);
    TfrmSQLConsole console(LiteDatabase([this](TODBCConnection &Db) { FillReferenceTables(Db); }));
    QAction *open = AddQueryBuilderToConsole(&console);
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
    // The action goes to the front of the console's tool bar, before those already there.
    EXPECT_EQ(console.findChild<QToolBar *>()->actions().value(0), open);
    // Only arms the handler; the builder opens when the caller triggers the action. Name is
    // captured by value, since addTable has returned by then.
    const auto addTable = [](const QString &Name) {
        WhenTitled(QStringLiteral("Query Builder"), [Name](QWidget *Window) {
            auto *dialog = static_cast<TfrmSQLBuilder *>(Window);
            TDovFromTable *table = dialog->MainStatement()->GetFromTables()->Add();
            table->SetTableName(Name);
            ClickAction(dialog, QStringLiteral("OK"));
        });
    };
    addTable(QStringLiteral("ORDERS"));
    open->trigger();
    const QString first = console.Editor()->toPlainText();
    EXPECT_TRUE(first.contains(QStringLiteral("\"ORDERS\""))) << first.toStdString();
    // The text written by the builder does not count as a change by the user, so opening the
    // builder again would have nothing to ask about.
    EXPECT_FALSE(console.Editor()->document()->isModified());

    // A changed text is kept when the user says No; the query is the one built before.
    console.Editor()->setPlainText(QStringLiteral("select 1"));
    // Sets the flag that typing would set, since the text was put in by the program.
    console.Editor()->document()->setModified(true);
    addTable(QStringLiteral("CUSTOMERS"));
    QString asked;
    // Two answers are now waiting, the builder's from addTable and this one. Their titles keep
    // them apart, and the question comes after the builder's OK.
    WhenTitled(QStringLiteral("Confirmation"), [&](QWidget *Box) {
        asked = static_cast<QMessageBox *>(Box)->text();
        QTest::mouseClick(static_cast<QMessageBox *>(Box)->button(QMessageBox::No), Qt::LeftButton);
    });
    open->trigger();
    EXPECT_EQ(asked, QStringLiteral("SQL text has been changed. Override it ?"));
    EXPECT_EQ(console.Editor()->toPlainText(), QStringLiteral("select 1"));
    // Blanks only are replaced without a question.
    console.Editor()->setPlainText(QStringLiteral("   "));
    console.Editor()->document()->setModified(true);
    WhenTitled(QStringLiteral("Query Builder"),
               [](QWidget *Window) { ClickAction(Window, QStringLiteral("OK")); });
    open->trigger();
    // The builder was opened this time without adding anything. Both tables appear because the
    // query kept CUSTOMERS even though its text had been refused with No.
    EXPECT_TRUE(console.Editor()->toPlainText().contains(QStringLiteral("\"CUSTOMERS\"")));
    EXPECT_TRUE(console.Editor()->toPlainText().contains(QStringLiteral("\"ORDERS\"")));
}

// The console's builder offers the tables of the console's database as its
// catalog reads them; a database that cannot be read is reported.
TEST_F(QueryBuilderDialog, TheConsolesBuilderOffersTheTablesOfItsDatabase)
{
    TDovDatabaseDescription *entry = LiteDatabase([](TODBCConnection &Db) {
        Db.Execute(QStringLiteral("CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
        Db.Execute(QStringLiteral("CREATE TABLE MOVES (ID INTEGER PRIMARY KEY, QTY INTEGER)"));
    });
    TfrmSQLConsole console(entry);
    AddQueryBuilderToConsole(&console);
    console.resize(600, 400);
    console.show();
    // The console must really be on screen, as its builder is opened here by a mouse click on the
    // tool bar and not by triggering the action.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
    // The tables "add table" offers in the builder opened from the console.
    const auto offered = [&console] {
        QStringList names;
        WhenTitled(QStringLiteral("Query Builder"), [&names](QWidget *Window) {
            auto *dialog = static_cast<TfrmSQLBuilder *>(Window);
            WhenTitled(QStringLiteral("Select Table"), [&names](QWidget *Tables) {
                auto *tree = Tables->findChild<QTreeWidget *>();
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    names << tree->topLevelItem(i)->text(0);
                ClickButton(Tables, QDialogButtonBox::Cancel);
            });
            // EXPECT rather than ASSERT, so that Close is clicked even when the link is missing. A
            // handler that returned early would leave the builder open and the test waiting in its
            // modal loop.
            EXPECT_TRUE(ClickLink(dialog->ExprPanel(), Href(QStringLiteral("addtable"),
                                                            dialog->MainStatement()->ObjectId())));
            ClickAction(dialog, QStringLiteral("Close"));
        });
        // Comes back after both dialogs have closed, so names is complete when it is returned.
        ClickAction(&console, QStringLiteral("Open Query Builder"));
        return names;
    };
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("ITEMS"), QStringLiteral("MOVES")}));
    // A view made in the console is offered the next time.
    console.SetCommandLines(QStringLiteral("CREATE VIEW BIG_MOVES AS SELECT ID, QTY FROM MOVES"));
    console.ExecuteCommand();
    // The view was made last and yet stands first: the names come in alphabetical order, not in
    // order of creation.
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("BIG_MOVES"), QStringLiteral("ITEMS"),
                                      QStringLiteral("MOVES")}))
        << console.LogView()->toPlainText().toStdString();

    // The file gone, the command tells why and the console stays.
    entry->SetConnected(false);
    // With NoCreat=1 in the entry's connection string, the next attempt to connect finds no file
    // and has to fail, instead of starting an empty database in its place.
    QFile::remove(Files.filePath(QStringLiteral("console.db")));
    QString told;
    // The message box carries the console's own title, so that title is what to wait for. Return
    // presses the box's default button.
    WhenTitled(console.windowTitle(), [&](QWidget *Box) {
        told = static_cast<QMessageBox *>(Box)->text();
        QTest::keyClick(Box, Qt::Key_Return);
    });
    ClickAction(&console, QStringLiteral("Open Query Builder"));
    EXPECT_TRUE(told.contains(QStringLiteral("console.db"))) << told.toStdString();
}

namespace {

// The query builder over ORDERS with the columns QTY and NOTE, shown and
// active, its result columns grid at hand.
class QueryBuilderColumns : public QueryBuilderDialog
{
protected:
    // Fills Query first and opens the dialog last, because the dialog copies the query when it is
    // created.
    void Open(TDovQueryType Type)
    {
        TDovQueryStatement *statement = Query.GetStatement();
        statement->SetQueryType(Type);
        TDovFromTable *orders = statement->GetFromTables()->Add();
        orders->SetTableName(QStringLiteral("ORDERS"));
        orders->SetTableAlias(QStringLiteral("O"));
        for (const char *name : {"QTY", "NOTE"}) {
            TDovQueryColumn *column = statement->GetColumns()->Add();
            column->SetTableAlias(QStringLiteral("O"));
            column->SetExpression(QString::fromLatin1(name));
            column->SetColumnAlias(QString::fromLatin1(name));
        }
        // QTY sorts, so that the panel shows its name.
        statement->GetColumns()->AddOrderByColumn();
        ShowDialog();
    }
    void ShowDialog()
    {
        // Replaces any earlier dialog. A test that changes Query after Open must call this again
        // to see the change, as an open dialog keeps its own copy.
        Dialog = std::make_unique<TfrmSQLBuilder>(&Query, nullptr);
        Dialog->show();
        // FocusedLine relies on the application's focus widget, which exists only while one of its
        // windows is active.
        QApplication::setActiveWindow(Dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
        // Reached only if the window became active. Otherwise the ASSERT leaves this method alone
        // and Grid is not set.
        Grid = Dialog->Columns();
    }
    TDovQueryColumn *Column(int Index) const
    {
        // Reads the dialog's copy, so tests see an edit before OK. The index counts from 0, while
        // ClickCell counts item rows from 1.
        return Dialog->CurrentStatement()->GetColumns()->GetItem(Index);
    }
    // The centre of a cell of an item row (1 is the first column).
    QPoint Cell(int Col, int Row) const
    {
        // Row 1 is model row 0, hence the subtraction. Columns are not shifted: 0 is the check
        // box, 1 the alias, 2 the expression and 3 the aggregate.
        return Grid->visualRect(Grid->model()->index(Row - 1, Col)).center();
    }
    // Clicks a cell; the editor it opens, if any, has the focus then.
    void ClickCell(int Col, int Row)
    {
        // Also the way to finish an edit: clicking another cell leaves the current one, and its
        // text is then written to the column.
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Cell(Col, Row));
    }
    static QLineEdit *FocusedLine()
    {
        // A pick list has the focus on its combo box, so the line edit inside it is returned. The
        // result is null when no cell editor has the focus, so callers check it before typing.
        QWidget *focus = QApplication::focusWidget();
        if (auto *combo = qobject_cast<QComboBox *>(focus))
            return combo->lineEdit();
        return qobject_cast<QLineEdit *>(focus);
    }
    bool PanelShows(const QString &Text) const
    {
        return Dialog->ExprPanel()->HtmlText()->GetHtml().contains(Text);
    }
    // The SQL of the query the dialog edits.
    QString EditedSQL() const
    {
        // Taken from the panel's source, not from the fixture's Query, which still has the old SQL
        // until the dialog is accepted.
        return Dialog->ExprPanel()->GetExprSource()->GetQuery()->StatementSQL();
    }

    // Belongs to the derived class, so it is destroyed before Query, which the dialog points to.
    std::unique_ptr<TfrmSQLBuilder> Dialog;
    // Owned by the dialog. It is not valid between Dialog.reset() and the next ShowDialog().
    TDovCollectionEditor *Grid = nullptr;
};

} // namespace

TEST_F(QueryBuilderColumns, TheGridShowsTheStatementsColumnsAndAggregatesOnlyWhenGrouped)
{
    Open(qtGrouped);
    ASSERT_TRUE(Grid);
    QStringList captions;
    for (int i = 0; i < Grid->model()->columnCount(); ++i)
        captions << Grid->model()->headerData(i, Qt::Horizontal).toString();
    // The first caption is a single blank, for the column of check boxes that has no name.
    EXPECT_EQ(captions, (QStringList{" ", "Result column", "Expression", "Aggregate"}));
    EXPECT_EQ(Grid->model()->rowCount(), 2);
    EXPECT_EQ(Grid->model()->index(0, 1).data().toString(), QStringLiteral("QTY"));
    EXPECT_EQ(Grid->model()->index(1, 2).data().toString(), QStringLiteral("O.NOTE"));
    EXPECT_FALSE(Grid->isColumnHidden(3));
    QStringList values;
    // Asks the grid's handler directly for the values it would offer. The empty entry comes first
    // and stands for no aggregate; the stepping test depends on this order.
    Grid->OnGetPickList(Grid, Grid->Columns()->GetColumn(3), values);
    EXPECT_EQ(values, (QStringList{"", "SUM", "AVG", "COUNT", "MAX", "MIN"}));
    EXPECT_TRUE(Dialog->grab().save(Files.filePath(QStringLiteral("grouped.png"))));
    // Closed before the query type is changed, so that the new dialog is built from the changed
    // query.
    Dialog.reset();

    Query.GetStatement()->SetQueryType(qtAllRecords);
    ShowDialog();
    // The column still exists in the model and keeps index 3; it is only hidden.
    EXPECT_TRUE(Grid->isColumnHidden(3));
}

TEST_F(QueryBuilderColumns, AClickOrSpaceTogglesVisibleAndATypedAliasIsWrittenOnLeavingTheCell)
{
    Open(qtAllRecords);
    // A click in the box of the second row, then space on the same cell.
    const QRect second = Grid->visualRect(Grid->model()->index(1, 0));
    // Aims 8 pixels below the top of the cell, where the box is drawn, and not at the cell's
    // centre, which Cell would give.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {},
                      QPoint(second.center().x(), second.top() + 8));
    EXPECT_FALSE(Column(1)->GetVisible());
    // The other row must not change with it.
    EXPECT_TRUE(Column(0)->GetVisible());
    QTest::keyClick(Grid, Qt::Key_Space);
    EXPECT_TRUE(Column(1)->GetVisible());
    QTest::keyClick(Grid, Qt::Key_Space);
    EXPECT_FALSE(Column(1)->GetVisible());

    ClickCell(1, 1);
    QLineEdit *alias = FocusedLine();
    ASSERT_TRUE(alias);
    // Selects the whole alias, so that the typed text replaces QTY and is not added to it.
    QTest::keyClick(alias, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(alias, QStringLiteral("AMOUNT"));
    // While the editor is open the column keeps its old alias. The click on another row below
    // writes the new one.
    EXPECT_EQ(Column(0)->GetColumnAlias(), QStringLiteral("QTY"));
    ClickCell(1, 2);
    EXPECT_EQ(Column(0)->GetColumnAlias(), QStringLiteral("AMOUNT"));
    // The expression panel follows each change.
    EXPECT_TRUE(PanelShows(QStringLiteral("AMOUNT")));
    Dialog->accept();
    EXPECT_EQ(Query.GetStatement()->GetColumns()->GetItem(0)->GetColumnAlias(),
              QStringLiteral("AMOUNT"));
    EXPECT_FALSE(Query.GetStatement()->GetColumns()->GetItem(1)->GetVisible());
}

TEST_F(QueryBuilderColumns, AnAggregateIsPickedByItsFirstLettersAndSteppedByDoubleClicks)
{
    Open(qtGrouped);
    ClickCell(3, 1);
    QLineEdit *aggregate = FocusedLine();
    ASSERT_TRUE(aggregate);
    // Keys go where the focus is, the pick list's combo box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("co"));
    // The two typed letters are completed to COUNT, and the added part, UNT, stays selected, so
    // the next key replaces it instead of landing behind it.
    EXPECT_EQ(aggregate->text(), QStringLiteral("COUNT"));
    EXPECT_EQ(aggregate->selectedText(), QStringLiteral("UNT"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Column(0)->GetAggregateFunction(), QStringLiteral("COUNT"));
    EXPECT_TRUE(EditedSQL().contains(QStringLiteral("COUNT("))) << EditedSQL().toStdString();

    // COUNT, then MAX, MIN, none and round to SUM.
    ClickCell(3, 2);
    // Going to the other row and back opens a fresh editor on COUNT, since Return ended the
    // previous edit.
    ClickCell(3, 1);
    aggregate = FocusedLine();
    ASSERT_TRUE(aggregate);
    QStringList stepped;
    // The list is empty, SUM, AVG, COUNT, MAX, MIN. From COUNT at index 3 the four double clicks
    // go to 4, 5, round to 0 and on to 1, which is MAX, MIN, empty and SUM.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseDClick(aggregate, Qt::LeftButton);
        stepped << aggregate->text();
    }
    EXPECT_EQ(stepped, (QStringList{"MAX", "MIN", "", "SUM"}));
    ClickCell(1, 2);
    EXPECT_EQ(Column(0)->GetAggregateFunction(), QStringLiteral("SUM"));
    // Nothing found: what was typed stays.
    ClickCell(3, 2);
    aggregate = FocusedLine();
    ASSERT_TRUE(aggregate);
    // No entry begins with x, so nothing is completed and the text stays as typed.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(aggregate->text(), QStringLiteral("x"));
}

// An aggregate chosen in the dropped list, with the mouse or with Alt+Down
// and Enter, is the column's once the cell is left; the list opens on the
// value the cell shows.
TEST_F(QueryBuilderColumns, AnAggregatePickedFromTheDroppedListIsKept)
{
    Open(qtGrouped);
    // Opens the pick list of a row by keyboard. Clicking the cell first also ends an edit in
    // another cell. The combo box may be null, so callers check it.
    const auto dropped = [this](int Row) {
        ClickCell(3, Row);
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        // The lambda returns a value, so the fatal ASSERT, which returns nothing, cannot be used
        // here.
        EXPECT_TRUE(combo);
        if (combo)
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        return combo;
    };
    // The keyboard: down from SUM to AVG, then Enter.
    QComboBox *combo = dropped(1);
    ASSERT_TRUE(combo);
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // The column has no aggregate yet, so the list starts on its empty first entry. The first Down
    // reaches SUM, the second AVG.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("AVG"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), QStringLiteral("AVG"));
    ClickCell(1, 2);
    EXPECT_EQ(Column(0)->GetAggregateFunction(), QStringLiteral("AVG"));
    EXPECT_TRUE(EditedSQL().contains(QStringLiteral("AVG("))) << EditedSQL().toStdString();

    // The mouse: MAX clicked in the list of the second row.
    combo = dropped(2);
    ASSERT_TRUE(combo);
    list = combo->view();
    // The row comes from the text, so the click still finds MAX if entries are added or moved.
    const QModelIndex max = list->model()->index(combo->findText(QStringLiteral("MAX")), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(max).center());
    ClickCell(1, 1);
    EXPECT_EQ(Column(1)->GetAggregateFunction(), QStringLiteral("MAX"));
    EXPECT_TRUE(EditedSQL().contains(QStringLiteral("MAX("))) << EditedSQL().toStdString();

    // Dropped again, the list stands on what the cell shows.
    combo = dropped(2);
    ASSERT_TRUE(combo);
    // Checked before any key is sent, so the position comes from the cell's value and not from
    // moving through the list.
    EXPECT_EQ(combo->view()->currentIndex().data().toString(), QStringLiteral("MAX"));
    QTest::keyClick(combo->view(), Qt::Key_Escape);
}

// Delete, Backspace over the whole text, or the list's empty entry take the
// aggregate away; no control character reaches the column.
TEST_F(QueryBuilderColumns, AnAggregateIsClearedByDeleteBackspaceOrTheEmptyEntry)
{
    Open(qtGrouped);
    Column(0)->SetAggregateFunction(QStringLiteral("SUM"));
    // The second row is the control: after each way of clearing the first row, COUNT must still be
    // in the SQL.
    Column(1)->SetAggregateFunction(QStringLiteral("COUNT"));
    // The aggregates were set behind the dialog's back, so the panel is told to rebuild from them.
    Dialog->ExprPanel()->RefreshHtml();
    const struct
    {
        const char *Name;
        std::function<void(QComboBox *)> Clear;
    } ways[] = {
        {"Delete", [](QComboBox *Combo) { QTest::keyClick(Combo, Qt::Key_Delete); }},
        {"Backspace",
         [](QComboBox *Combo) {
             QTest::keyClick(Combo, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(Combo, Qt::Key_Backspace);
         }},
        {"empty entry",
         [](QComboBox *Combo) {
             // Makes sure that the entry clicked below, at row 0, really is the empty one.
             EXPECT_EQ(Combo->itemText(0), QString());
             QTest::keyClick(Combo, Qt::Key_Down, Qt::AltModifier);
             QAbstractItemView *list = Combo->view();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualRect(list->model()->index(0, 0)).center());
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Name);
        // The previous round left the aggregate empty. Without setting SUM again, the later rounds
        // would pass without clearing anything.
        Column(0)->SetAggregateFunction(QStringLiteral("SUM"));
        Dialog->ExprPanel()->RefreshHtml();
        ClickCell(3, 1);
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        ASSERT_TRUE(combo);
        way.Clear(combo);
        EXPECT_EQ(combo->currentText(), QString());
        // Leaving the cell writes the empty text to the column; up to here only the editor was
        // checked.
        ClickCell(1, 2);
        EXPECT_EQ(Column(0)->GetAggregateFunction(), QString());
        // 0x7f is the ASCII delete character, which must not end up as text in the aggregate.
        EXPECT_FALSE(EditedSQL().contains(QChar(0x7f)));
        EXPECT_FALSE(EditedSQL().contains(QStringLiteral("SUM("))) << EditedSQL().toStdString();
        EXPECT_TRUE(EditedSQL().contains(QStringLiteral("COUNT("))) << EditedSQL().toStdString();
    }
}

// Escape after Backspace takes the edit back: the cell shows COUNT again and
// the query keeps it, on leaving the cell and through a file.
TEST_F(QueryBuilderColumns, EscapeAfterBackspaceKeepsTheAggregateTheCellShows)
{
    Open(qtGrouped);
    Column(1)->SetAggregateFunction(QStringLiteral("COUNT"));
    Dialog->ExprPanel()->RefreshHtml();
    ClickCell(3, 2);
    auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_TRUE(combo);
    QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->currentText(), QString());
    // Sent to whatever has the focus now, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Reads the grid's model with indexes from 0: the second row and the aggregate column.
    EXPECT_EQ(Grid->model()->index(1, 3).data().toString(), QStringLiteral("COUNT"));
    // Leaving the cell is the step at which a leftover empty text would be written, so the column
    // is checked again after it.
    ClickCell(1, 1);
    EXPECT_EQ(Column(1)->GetAggregateFunction(), QStringLiteral("COUNT"));
    EXPECT_TRUE(EditedSQL().contains(QStringLiteral("COUNT("))) << EditedSQL().toStdString();
}

// "Clear..." leaves an empty statement of all records: nothing grouped.
TEST_F(QueryBuilderColumns, ClearTakesAGroupedQueryBackToAllRecords)
{
    Open(qtGrouped);
    EXPECT_FALSE(Grid->isColumnHidden(3));
    WhenTitled(QStringLiteral("Confirmation"), [](QWidget *Box) {
        QTest::mouseClick(static_cast<QMessageBox *>(Box)->button(QMessageBox::Yes),
                          Qt::LeftButton);
    });
    ClickAction(Dialog.get(), QStringLiteral("Clear..."));
    EXPECT_EQ(Dialog->MainStatement()->GetQueryType(), qtAllRecords);
    EXPECT_TRUE(Grid->isColumnHidden(3));
    EXPECT_FALSE(PanelShows(QStringLiteral("grouped records")));
    Dialog->accept();
    // The type is checked in the fixture's query as well, so the reset also survives OK.
    EXPECT_EQ(Query.GetStatement()->GetQueryType(), qtAllRecords);
}

TEST_F(QueryBuilderColumns, ColumnsAreAddedEditedAndDeletedFromTheToolBarAndTheKeyboard)
{
    Open(qtAllRecords);
    // The program's text dialog (the grids' dialog for long texts) answers.
    QStringList asked;
    QString answer = QStringLiteral("O.QTY * 2");
    // The text dialog is a global hook. The guard puts the old one back even when an ASSERT leaves
    // the test early, which matters because the replacement refers to local variables of this
    // test.
    const TCellDialogProc saved = CellDialogProc;
    const auto restore = qScopeGuard([saved] { CellDialogProc = saved; });
    // Records the caption and the text the dialog was opened with, then replaces the text.
    // Returning true stands for OK.
    CellDialogProc = [&](QString &Text, const QString &Caption) {
        asked << Caption + u':' + Text;
        Text = answer;
        return true;
    };
    ClickAction(Dialog.get(), QStringLiteral("Add &Expression..."));
    // Makes the dialog the active window again, as the focus checks that follow need it.
    QApplication::setActiveWindow(Dialog.get());
    ASSERT_EQ(Grid->model()->rowCount(), 3);
    EXPECT_EQ(Grid->model()->index(2, 1).data().toString(), Column(2)->GetColumnAlias());
    EXPECT_EQ(Column(2)->GetExpression(), QStringLiteral("O.QTY * 2"));

    // The expression in the text dialog, opened by a double click in its cell.
    ClickCell(2, 3);
    QLineEdit *expression = FocusedLine();
    ASSERT_TRUE(expression);
    // The cell's own editor does not accept typing, so a long expression changes only through the
    // text dialog.
    EXPECT_TRUE(expression->isReadOnly());
    answer = QStringLiteral("O.QTY * 3");
    QTest::mouseDClick(expression, Qt::LeftButton);
    QApplication::setActiveWindow(Dialog.get());
    // The first call had no text to start from, so nothing follows its colon. The second was given
    // the column's current expression, not the new answer.
    EXPECT_EQ(asked, (QStringList{"Add Expression:", "Expression:O.QTY * 2"}));
    EXPECT_EQ(Column(2)->GetExpression(), QStringLiteral("O.QTY * 3"));
    EXPECT_EQ(Grid->model()->index(2, 2).data().toString(), QStringLiteral("O.QTY * 3"));

    // Ctrl+Delete in the alias editor deletes the current column.
    ClickCell(1, 1);
    // Remembered before the deletion: NOTE must then move from index 1 to 0, which shows that QTY
    // was the column removed.
    TDovQueryColumn *note = Column(1);
    ASSERT_TRUE(FocusedLine());
    QTest::keyClick(FocusedLine(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(Dialog->CurrentStatement()->GetColumns()->Count(), 2);
    EXPECT_EQ(Column(0), note);
    EXPECT_EQ(Grid->model()->rowCount(), 2);
    // The closing quote is part of the search on purpose. The added column O.QTY * 3 still
    // contains QTY, but without a quote after it, so only the deleted column's quoted name would
    // match.
    EXPECT_FALSE(EditedSQL().contains(QStringLiteral("QTY\"")));
}
