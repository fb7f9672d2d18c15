// The shop schema made as a user makes it, with the menus, the pages and
// their grids in the real main window, and its create script run on the
// engines.
#include "pagesfixture.h"

#include "../dbdefs/firebirdtool.h"
#include "tests/support/pgcluster.h"

#include "app/pages/objects/viewprops.h"
#include "app/pages/tables/checkprops.h"
#include "app/pages/tables/fieldprops.h"
#include "app/pages/tables/indexdialog.h"
#include "app/pages/tables/indexprops.h"
#include "app/pages/tables/relationprops.h"
#include "app/pages/tables/relations.h"
#include "app/pages/tables/tableprops.h"
#include "app/schematools/schematest.h"
#include "diagram/dialogs/relationfields.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "ui/controls/tabcontrol.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/valueeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

namespace {

class TShopByGui : public TPagesFixture
{
protected:
    // Clicks an item of a menu of the main window's menu bar.
    void MenuCommand(const QString &Menu, const QString &Item)
    {
        ChooseMenuCommand(FWindow.get(), Menu, Item);
        Idle();
    }
    // Clicks a page tab of the table's page.
    void ClickTableTab(int Index)
    {
        TDovTabControl *tabs = Host()->TableTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(Index).center());
        Idle();
    }
    // Types into the cell of a grid as the user does: a click, the text, Enter.
    static void TypeCell(TDovGridView *Grid, int Col, int Row, const QString &Text)
    {
        Grid->ScrollToCell(Col, Row);
        ClickCell(Grid, Col, Row);
        ASSERT_NE(qobject_cast<TDovValueEditor *>(QApplication::focusWidget()), nullptr)
            << Text.toStdString();
        ReplaceText(Text);
    }
    static int ColumnOf(TDovCollectionView *Grid, const QString &Name)
    {
        for (int c = 0; c < Grid->GetColCount(); ++c)
            if (Grid->Columns()->GetVisibleColumn(c)->Name() == Name)
                return c;
        return -1;
    }
    TfrmFieldProps *Fields() const { return Page<TfrmFieldProps>(); }
    TDovCollectionView *Grid() const { return Fields()->Grid(); }
    int Column(const char *Name) const { return ColumnOf(Grid(), QString::fromLatin1(Name)); }
    void TypeTableName(const QString &Name)
    {
        QLineEdit *edit = Fields()->NameEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keyClicks(edit, Name);
    }
    // A new field from the page's command, its name typed into its row and
    // its other cells typed as the user types them.
    void NewField(const QString &Name, const QList<std::pair<const char *, QString>> &Cells)
    {
        Fields()->Action(QStringLiteral("actNewField"))->trigger();
        QWidget *editor = QApplication::focusWidget();
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, Name);
        QTest::keyClick(editor, Qt::Key_Return);
        const int row = Grid()->GetRowCount() - 1;
        for (const auto &[column, value] : Cells)
            TypeCell(Grid(), Column(column), row, value);
    }
    void Apply()
    {
        Host()->UpdateActions();
        QAction *apply = Host()->Action(QStringLiteral("actApply"));
        ASSERT_TRUE(apply->isEnabled());
        apply->trigger();
    }
    // The create script for an engine, written as File > Save As does.
    QString CreateScript(const QString &Engine)
    {
        FModule->SetTargetDB(Engine);
        const QString file = FTest.Path(Engine + QStringLiteral(".sql"));
        FModule->SaveToFile(file, true);
        return file;
    }
    static QString Run(const QString &Program, const QStringList &Arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Program, Arguments);
        if (!process.waitForFinished(60000))
            return Program + QStringLiteral(" did not finish");
        const QString output = QString::fromUtf8(process.readAll());
        return process.exitCode() == 0 ? QString() : output;
    }
};

} // namespace

TEST_F(TShopByGui, TheShopSchemaIsMadeWithTheMenusAndPagesAndRunsOnTheEngines)
{
    // Two tables, each from Schema > New Table, named and given their fields
    // on the fields page, the first field keyed.
    MenuCommand(QStringLiteral("Schema"), QStringLiteral("New Table..."));
    ASSERT_NE(Fields(), nullptr);
    TypeTableName(QStringLiteral("customer"));
    NewField(QStringLiteral("id"), {{"SqlFieldType", QStringLiteral("INTEGER")}});
    NewField(QStringLiteral("name"),
             {{"SqlFieldType", QStringLiteral("VARCHAR")}, {"Size", QStringLiteral("60")}});
    ClickCell(Grid(), Column("Name"), 0);
    Fields()->Action(QStringLiteral("actPrimaryKey"))->trigger();
    Apply();
    TTableDefinition *customer = Schema()->FindTable(QStringLiteral("customer"));
    ASSERT_NE(customer, nullptr);

    MenuCommand(QStringLiteral("Schema"), QStringLiteral("New Table..."));
    TypeTableName(QStringLiteral("orders"));
    NewField(QStringLiteral("id"), {{"SqlFieldType", QStringLiteral("INTEGER")}});
    NewField(QStringLiteral("customer_id"), {{"SqlFieldType", QStringLiteral("INTEGER")}});
    NewField(QStringLiteral("total"), {{"SqlFieldType", QStringLiteral("NUMERIC")}});
    TypeProperty(Fields()->ObjectView(), QStringLiteral("Precision"), QStringLiteral("12"));
    TypeProperty(Fields()->ObjectView(), QStringLiteral("Scale"), QStringLiteral("2"));
    ClickCell(Grid(), Column("Name"), 0);
    Fields()->Action(QStringLiteral("actPrimaryKey"))->trigger();
    Apply();
    TTableDefinition *orders = Schema()->FindTable(QStringLiteral("orders"));
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->GetFieldDefs()->Count(), 3);

    // The relationship from the orders' Relations tab: the parent table
    // chosen by typing its name, the child key typed into the pairs.
    ClickTableTab(4);
    auto *relations = Page<TfrmRelations>();
    ASSERT_NE(relations, nullptr);
    relations->Action(QStringLiteral("actNewRelation"))->trigger();
    auto *relation = Page<TfrmRelationProps>();
    ASSERT_NE(relation, nullptr);
    QComboBox *parent = relation->ParentTableCombo();
    parent->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(parent, QStringLiteral("customer"));
    ASSERT_EQ(relation->MasterTable(), customer)
        << parent->currentText().toStdString() << " of " << parent->count();
    ASSERT_EQ(relation->Pairs()->Count(), 1);
    // Auto off, the pairs take the child key the user types.
    ASSERT_TRUE(relation->AutoBox()->isChecked());
    QTest::mouseClick(relation->AutoBox(), Qt::LeftButton);
    const int childKey = ColumnOf(relation->Grid(), QStringLiteral("ChildKeyField"));
    TypeCell(relation->Grid(), childKey, 0, QStringLiteral("customer_id"));
    Apply();
    ASSERT_EQ(Schema()->GetRelationships()->Count(), 1);
    TRelationship *rel = Schema()->GetRelationships()->GetItem(0);
    EXPECT_EQ(rel->GetMasterTableName(), QStringLiteral("customer"));
    EXPECT_EQ(rel->GetDetailKeyFields(), QStringLiteral("customer_id"));

    // An index on the key of the customer, from the Indices tab's dialog.
    FModule->EditObject(orders->GetFieldDefs(), true);
    ClickTableTab(2);
    auto *indexes = Page<TfrmIndicesProps>();
    ASSERT_NE(indexes, nullptr);
    AnswerModal([](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmIndex *>(Modal);
        ASSERT_NE(dialog, nullptr);
        // The window system makes a new dialog the active window; a click
        // into a window not yet active opens no cell editor.
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->AddField();
        TypeCell(dialog->Grid(), 0, 0, QStringLiteral("customer_id"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    indexes->Action(QStringLiteral("actAddIndex"))->trigger();
    // The window system gives the main window back its activation.
    QApplication::setActiveWindow(FWindow.get());
    Apply();
    ASSERT_EQ(orders->GetIndexDefs()->Count(), 2);

    // A check constraint from the Constraints tab.
    ClickTableTab(3);
    auto *checks = Page<TfrmCheckProps>();
    ASSERT_NE(checks, nullptr);
    checks->Action(QStringLiteral("actNewCheck"))->trigger();
    // The new row's name is being edited: Tab goes on to its check.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("\"total\" >= 0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Apply();
    ASSERT_EQ(orders->GetConstraints()->Count(), 1);

    // A view from Schema > New View, its statement typed into its page.
    MenuCommand(QStringLiteral("Schema"), QStringLiteral("New View..."));
    auto *view = Page<TfrmViewProps>();
    ASSERT_NE(view, nullptr);
    QPlainTextEdit *statement = view->Editor();
    QTest::mouseClick(statement->viewport(), Qt::LeftButton);
    QTest::keySequence(statement, QKeySequence::SelectAll);
    QTest::keyClicks(statement,
                     QStringLiteral("CREATE VIEW customer_totals AS SELECT c.\"id\", c.\"name\", "
                                    "SUM(o.\"total\") AS \"total\" FROM \"customer\" c "
                                    "JOIN \"orders\" o ON o.\"customer_id\" = c.\"id\" "
                                    "GROUP BY c.\"id\", c.\"name\""));
    Apply();
    EXPECT_NE(Schema()->FindTable(QStringLiteral("customer_totals")), nullptr);
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('|')).toStdString();

    // The schema test from the Tools menu finds nothing to report.
    MenuCommand(QStringLiteral("Tools"), QStringLiteral("actToolSchemaTest"));
    auto *test = qobject_cast<TfrmSchemaTest *>(
        FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmSchemaTest>()));
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->ErrorCount() + test->WarningCount() + test->HintCount(), 0);
    Idle();
    Keep(FWindow.get(), QStringLiteral("shop-by-gui.png"));

    // The create scripts run on the engines.
    const QString sqlite = CreateScript(QStringLiteral("SQLite"));
    QFile sqliteScript(sqlite);
    ASSERT_TRUE(sqliteScript.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sqliteScript.readAll().contains("\"name\" VARCHAR(60)"));
    EXPECT_EQ(Run(QStringLiteral("sqlite3"),
                  {QStringLiteral("-bail"), FTest.Path(QStringLiteral("shop.db")),
                   QStringLiteral(".read ") + sqlite}),
              QString());

    const QString firebird = CreateScript(QStringLiteral("Firebird"));
    const QString database = FTest.Path(QStringLiteral("shop.fdb"));
    QFile create(FTest.Path(QStringLiteral("create-fdb.sql")));
    ASSERT_TRUE(create.open(QIODevice::WriteOnly));
    create.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n").arg(database).toUtf8());
    create.close();
    ASSERT_EQ(Run(QStringLiteral("isql-fb"),
                  {QStringLiteral("-q"), QStringLiteral("-i"), create.fileName()}),
              QString());
    QFile firebirdScript(firebird);
    ASSERT_TRUE(firebirdScript.open(QIODevice::ReadOnly));
    const TFirebirdToolRun ran =
        RunFirebirdScript(database, QString::fromUtf8(firebirdScript.readAll()));
    EXPECT_EQ(ran.ExitCode, 0) << ran.Errors.toStdString() << ran.Output.toStdString();
    EXPECT_EQ(ran.Errors, QString());

    const QString postgres = CreateScript(QStringLiteral("PostgreSQL"));
    QFile postgresScript(postgres);
    ASSERT_TRUE(postgresScript.open(QIODevice::ReadOnly));
    EXPECT_TRUE(postgresScript.readAll().contains("\"total\" NUMERIC(12, 2)"));
    TPostgresCluster cluster;
    QString error;
    ASSERT_TRUE(cluster.Start(&error)) << error.toStdString();
    cluster.CreateDatabase(QStringLiteral("shop"));
    EXPECT_EQ(
        Run(QStringLiteral("psql"),
            {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
             QString::number(cluster.Port()), QStringLiteral("-U"), QStringLiteral("postgres"),
             QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-q"),
             QStringLiteral("-f"), postgres, QStringLiteral("shop")}),
        QString());
}
