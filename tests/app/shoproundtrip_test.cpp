// The shop designed in the real main window as a user designs it (New
// Table and the table's pages, relationships with a relation name typed,
// the target engine switched from PostgreSQL on with Yes to the type
// question, quoting off on Firebird), made on a live database by the
// program's Create/Update Database and compared with it in the compare
// window: no row and an empty update script, after the create and again
// after an update run on the same open connection, every row kept and no
// trigger fired by the rows a rebuild copies.
#include "shopcompare.h"

#include "../tools/enginedatabases.h"

#include "app/document/schemaactions.h"
#include "app/pages/objects/schemaprops.h"
#include "app/pages/tables/triggerprops.h"
#include "app/pages/tables/triggers.h"
#include "rtl/data/dataset.h"
#include "schema/engine/engineprofile.h"
#include "schema/versions/versionhistory.h"
#include "tools/versions/checkpointdialog.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace {

class TShopRoundTrip : public TShopCompare, public testing::WithParamInterface<const char *>
{
protected:
    QString Engine() const { return QString::fromUtf8(GetParam()); }
    // Schema Properties > Enclose In Quotes switched off by a click on its
    // row and Space.
    void QuotingOff()
    {
        TfrmSchemaProps *page = SchemaPage();
        ASSERT_NE(page, nullptr);
        TDovObjectView *view = page->SchemaView();
        const QString quotes = QStringLiteral("EncloseInQuotes");
        const int row = ShownRow(view, quotes);
        ASSERT_GE(row, 0);
        view->ScrollToCell(1, row);
        ClickCell(view, 1, row);
        QTest::keyClick(view, Qt::Key_Space);
        ASSERT_EQ(view->GetValue(quotes), QStringLiteral("False"));
        Apply();
        ASSERT_FALSE(Schema()->GetEncloseIdentifiersInQuotes());
    }
    // A count of rows the connection reads.
    static int Count(TDovDatabaseDescription *Database, const QString &Table)
    {
        std::unique_ptr<TDataSet> result;
        Database->ExecuteSQL(QStringLiteral("SELECT count(*) FROM ") + Table, &result);
        EXPECT_TRUE(result);
        if (!result)
            return -1;
        if (!result->GetActive())
            result->Open();
        return result->Fields(0)->AsInteger();
    }
    // A trigger from the table's Triggers tab, its statement typed.
    void AddTriggerOn(TTableDefinition *Table, const QString &Statement)
    {
        ASSERT_TRUE(RunOnTablePage<TfrmTriggers>(Table, 5, "actNewTrigger"));
        auto *page = Page<TfrmTriggerProps>();
        ASSERT_NE(page, nullptr);
        QPlainTextEdit *editor = page->DefinitionEditor();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, Statement);
        Apply();
    }
    // The fields page of a table, opened from its object.
    void EditFields(TTableDefinition *Table)
    {
        QApplication::setActiveWindow(FWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
        FModule->EditObject(Table->GetFieldDefs(), true);
        ASSERT_NE(Fields(), nullptr);
        // A click into the page's grid, as the user starts there.
        ClickCell(Grid(), Column("Name"), 0);
        QTest::qWait(QApplication::doubleClickInterval());
    }
    static inline const TCells Integer{{"SqlFieldType", QStringLiteral("INTEGER")}};
    static TCells Varchar(int Size)
    {
        return {{"SqlFieldType", QStringLiteral("VARCHAR")}, {"Size", QString::number(Size)}};
    }
    int FieldRow(TTableDefinition *Table, const QString &Name)
    {
        return Table->GetFieldDefs()->Find(Name)->Index();
    }
};

} // namespace

TEST_P(TShopRoundTrip, TheShopComparesEmptyWithItsDatabaseAfterCreateAndUpdate)
{
    const bool sqlite = Engine() == QStringLiteral("SQLite");
    TEngineDatabases databases(Engine());
    // Designed for PostgreSQL: the objects take that engine's defaults.
    ASSERT_NO_FATAL_FAILURE(SwitchTarget(QStringLiteral("PostgreSQL")));
    TTableDefinition *customers =
        MakeTable(QStringLiteral("customers"), {{QStringLiteral("id"), Integer},
                                                {QStringLiteral("name"), Varchar(100)},
                                                {QStringLiteral("email"), Varchar(60)}});
    ASSERT_NE(customers, nullptr);
    TTableDefinition *products =
        MakeTable(QStringLiteral("products"), {{QStringLiteral("id"), Integer},
                                               {QStringLiteral("title"), Varchar(50)},
                                               {QStringLiteral("price"), Integer}});
    ASSERT_NE(products, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddCheckOn(products, QStringLiteral("price >= 0")));
    TTableDefinition *orders =
        MakeTable(QStringLiteral("orders"), {{QStringLiteral("id"), Integer},
                                             {QStringLiteral("customer_id"), Integer},
                                             {QStringLiteral("product_id"), Integer},
                                             {QStringLiteral("qty"), Integer}});
    ASSERT_NE(orders, nullptr);
    ASSERT_NO_FATAL_FAILURE(Relate(orders, QStringLiteral("customers"),
                                   QStringLiteral("customer_id"), QStringLiteral("ForeignKey")));
    ASSERT_NO_FATAL_FAILURE(Relate(orders, QStringLiteral("products"), QStringLiteral("product_id"),
                                   QStringLiteral("ForeignKey2")));
    if (Engine() != QStringLiteral("PostgreSQL")) {
        ASSERT_NO_FATAL_FAILURE(SwitchTarget(QStringLiteral("SQLite")));
    }
    if (sqlite) {
        // Every customer added is written down by a trigger.
        TTableDefinition *audit =
            MakeTable(QStringLiteral("audit"),
                      {{QStringLiteral("id"), Integer}, {QStringLiteral("note"), Varchar(100)}});
        ASSERT_NE(audit, nullptr);
        ASSERT_NO_FATAL_FAILURE(AddTriggerOn(
            customers, QStringLiteral("CREATE TRIGGER customers_added AFTER INSERT ON customers "
                                      "BEGIN INSERT INTO audit (note) VALUES (new.name); END")));
    }
    if (Engine() == QStringLiteral("Firebird")) {
        ASSERT_NO_FATAL_FAILURE(SwitchTarget(QStringLiteral("Firebird")));
        ASSERT_NO_FATAL_FAILURE(QuotingOff());
    }

    TDovDatabaseDescription *shop = databases.Make(QStringLiteral("shop"));
    const QString created = UpdateDatabase(QStringLiteral("shop"));
    EXPECT_TRUE(created.contains(QStringLiteral("0 errors"))) << created.toStdString();
    QString script;
    EXPECT_EQ(
        CompareWithDatabase(QStringLiteral("shop"), script, QStringLiteral("roundtrip-") + Engine())
            .join(QLatin1Char('\n')),
        QString());
    EXPECT_EQ(script, QString());

    // Rows in every table, through the program's own open connection.
    for (const char *statement :
         {"INSERT INTO customers (id, name, email) VALUES (1, 'Ann', 'ann@example.org')",
          "INSERT INTO customers (id, name, email) VALUES (2, 'Bob', 'bob@example.org')",
          "INSERT INTO products (id, title, price) VALUES (1, 'Tea', 3)",
          "INSERT INTO orders (id, customer_id, product_id, qty) VALUES (1, 1, 1, 2)",
          "INSERT INTO orders (id, customer_id, product_id, qty) VALUES (2, 2, 1, 5)"})
        shop->ExecuteSQL(QString::fromUtf8(statement));
    if (sqlite) {
        EXPECT_EQ(Count(shop, QStringLiteral("audit")), 2);
    }

    // The changes: a column with a default and a wider name, an index, a
    // check dropped and a new table with a foreign key.
    ASSERT_NO_FATAL_FAILURE(EditFields(customers));
    NewField(QStringLiteral("status"), Varchar(10));
    TypeProperty(Fields()->ObjectView(), QStringLiteral("DefaultExpression"),
                 QStringLiteral("'new'"));
    TypeCell(Grid(), Column("Size"), FieldRow(customers, QStringLiteral("name")),
             QStringLiteral("150"));
    Apply();
    ASSERT_NO_FATAL_FAILURE(AddIndexOn(orders, QStringLiteral("qty")));
    auto *checks = TablePage<TfrmCheckProps>(products, 3);
    ASSERT_NE(checks, nullptr);
    ClickCell(checks->Grid(), 0, 0);
    // The page enables its commands while the event loop waits.
    QEventLoop wait;
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
    Asked.clear();
    checks->Action(QStringLiteral("actDeleteCheck"))->trigger();
    EXPECT_EQ(Asked, QStringList{SDeleteSelectedCheck});
    EXPECT_EQ(checks->Grid()->GetRowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(Apply());
    ASSERT_EQ(products->GetConstraints()->Count(), 0);
    TTableDefinition *reviews =
        MakeTable(QStringLiteral("reviews"), {{QStringLiteral("id"), Integer},
                                              {QStringLiteral("product_id"), Integer},
                                              {QStringLiteral("body"), Varchar(200)}});
    ASSERT_NE(reviews, nullptr);
    ASSERT_NO_FATAL_FAILURE(Relate(reviews, QStringLiteral("products"),
                                   QStringLiteral("product_id"), QStringLiteral("ForeignKey3")));

    const QString updated = UpdateDatabase(QStringLiteral("shop"));
    EXPECT_TRUE(updated.contains(QStringLiteral("0 errors"))) << updated.toStdString();
    EXPECT_EQ(
        CompareWithDatabase(QStringLiteral("shop"), script, QStringLiteral("roundtrip-") + Engine())
            .join(QLatin1Char('\n')),
        QString());
    EXPECT_EQ(script, QString());
    EXPECT_EQ(Count(shop, QStringLiteral("customers")), 2);
    EXPECT_EQ(Count(shop, QStringLiteral("products")), 1);
    EXPECT_EQ(Count(shop, QStringLiteral("orders")), 2);
    if (sqlite) {
        EXPECT_EQ(Count(shop, QStringLiteral("audit")), 2);
    }
    Keep(FWindow.get(), QStringLiteral("roundtrip-%1.png").arg(Engine()));
}

INSTANTIATE_TEST_SUITE_P(Engines, TShopRoundTrip,
                         testing::Values("PostgreSQL", "SQLite", "Firebird"),
                         [](const testing::TestParamInfo<const char *> &Info) {
                             return std::string(Info.param);
                         });
