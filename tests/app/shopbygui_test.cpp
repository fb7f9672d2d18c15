// The shop schema made as a user makes it, with the menus, the pages and
// their grids in the real main window, and its create script run on the
// engines.
#include "shopgui.h"

TEST_F(TShopByGui, TheShopSchemaIsMadeWithTheMenusAndPagesAndRunsOnTheEngines)
{
    // Two tables, each from Schema > New Table, named and given their fields
    // on the fields page, the first field keyed.
    TTableDefinition *customer = MakeTable(
        QStringLiteral("customer"),
        {{QStringLiteral("id"), {{"SqlFieldType", QStringLiteral("INTEGER")}}},
         {QStringLiteral("name"),
          {{"SqlFieldType", QStringLiteral("VARCHAR")}, {"Size", QStringLiteral("60")}}}});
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
    ASSERT_NO_FATAL_FAILURE(
        Relate(orders, QStringLiteral("customer"), QStringLiteral("customer_id")));
    ASSERT_EQ(Schema()->GetRelationships()->Count(), 1);
    TRelationship *rel = Schema()->GetRelationships()->GetItem(0);
    EXPECT_EQ(rel->GetMasterTableName(), QStringLiteral("customer"));
    EXPECT_EQ(rel->GetDetailKeyFields(), QStringLiteral("customer_id"));

    // An index on the key of the customer, from the Indices tab's dialog.
    ASSERT_NO_FATAL_FAILURE(AddIndexOn(orders, QStringLiteral("customer_id")));
    ASSERT_EQ(orders->GetIndexDefs()->Count(), 2);

    // A check constraint from the Constraints tab.
    ASSERT_NO_FATAL_FAILURE(AddCheckOn(orders, QStringLiteral("\"total\" >= 0")));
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
