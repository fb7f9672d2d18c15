// The SQL preview page: the statements it writes for a table, exactly, and
// a user's way through its commands: each kind shown from the table tab,
// hand edits kept per kind until the engine changes, the table's own
// script switch left as it was.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/connections/databasesform.h"
#include "app/pages/pagemessages.h"
#include "app/pages/previewsql.h"
#include "app/pages/previewstatements.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "tools/console/sqlconsole.h"
#include "ui/controls/linkbutton.h"
#include "ui/controls/tabcontrol.h"
#include "ui/editors/editoractions.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Orders(ID key, Amount, Note with a default); ID and Amount required.
TTableDefinition *AddOrders(TDatabaseSchema &Schema)
{
    TTableDefinition *table =
        AddTable(Schema, QStringLiteral("Orders"), {QStringLiteral("ID"), QStringLiteral("Amount")},
                 QStringLiteral("ID"));
    // Required fields are marked "-- Not Null" in the INSERT text, which is how the tests see this
    // setting.
    Field(Schema, QStringLiteral("Orders"), QStringLiteral("ID"))->SetRequired(true);
    Field(Schema, QStringLiteral("Orders"), QStringLiteral("Amount"))->SetRequired(true);
    // The default is SQL text with its own quotes, so the INSERT shows it unchanged as "--
    // 'none'". Note stays optional and gets no "Not Null" mark.
    AddField(table, QStringLiteral("Note"), ftString, 40)
        ->SetDefaultExpression(QStringLiteral("'none'"));
    return table;
}

// Checks the statement texts alone, without a window or page. The engine profiles are loaded once
// for the suite, while each test starts with an empty schema of its own.
class TPreviewStatements : public ::testing::Test
{
protected:
    // Text() dereferences the profile it finds, so the profiles have to be there before the first
    // test runs.
    static void SetUpTestSuite() { LoadEngineProfiles(&Owner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&Owner); }

    // Uses the SQLite profile throughout, so the expected texts can be written out in full. Names
    // are quoted unless a test passes false.
    QString Text(TTableDefinition *Table, TPreviewKind Kind, bool Quote = true) const
    {
        return PreviewSQL(*FindEngineProfile(QStringLiteral("SQLite")), Table, Kind, Quote);
    }

    // Static because the suite's set-up and tear-down are static and have to load and free with
    // the same owner; inline lets it be defined inside the class.
    static inline TComponent Owner{nullptr};
    // GoogleTest makes a new fixture object for each test, so tables of one test never turn up in
    // the next.
    TDatabaseSchema FSchema;
};

TEST_F(TPreviewStatements, WritesTheStatementsOfAKeyedTable)
{
    TTableDefinition *orders = AddOrders(FSchema);
    // In the field list the comma stands before the "-- Not Null" mark, as anything after the
    // dashes is comment and a comma there would be lost. INSERT quotes its parameters, :"ID",
    // where UPDATE and DELETE write :ID.
    EXPECT_EQ(
        Text(orders, pkInsert).toStdString(),
        "INSERT INTO \"Orders\"\r\n(\r\n  \"ID\",  -- Not Null\r\n  \"Amount\",  -- Not "
        "Null\r\n  \"Note\"\r\n)\r\nVALUES \r\n(\r\n :\"ID\",\r\n :\"Amount\",\r\n :\"Note\"  "
        "-- 'none'\r\n)\r\n");
    // The key field is left out of SET and appears only in WHERE, so the statement finds its row
    // by ID and changes the other two fields. No line break follows the last condition.
    EXPECT_EQ(Text(orders, pkUpdate).toStdString(),
              "UPDATE \"Orders\" SET\r\n  \"Amount\" = :Amount,\r\n  \"Note\" = :Note\r\nWHERE "
              "\r\n  \"ID\" = :ID");
    EXPECT_EQ(Text(orders, pkDelete).toStdString(),
              "DELETE FROM \"Orders\"\r\nWHERE\r\n  \"ID\" = :ID");
    // SELECT makes no difference between key and other fields: all three are listed in table
    // order, and the text ends with a line break.
    EXPECT_EQ(Text(orders, pkSelect).toStdString(),
              "SELECT\r\n  \"ID\",\r\n  \"Amount\",\r\n  \"Note\"\r\nFROM\r\n  \"Orders\"\r\n");
}

TEST_F(TPreviewStatements, JoinsTheConditionsOfACompoundKey)
{
    TTableDefinition *lines =
        AddTable(FSchema, QStringLiteral("Lines"),
                 {QStringLiteral("OrderID"), QStringLiteral("LineNo"), QStringLiteral("Qty")});
    // The table was made without a key; this primary index supplies it. Its fields come as one
    // string with a semicolon between them, and each one becomes a condition.
    AddIndex(lines, QStringLiteral("PK_Lines"), QStringLiteral("OrderID;LineNo"),
             TIndexOptions(ixPrimary));
    // Both key fields leave the SET list, so only Qty remains. Each condition but the last ends in
    // " and".
    EXPECT_EQ(Text(lines, pkUpdate).toStdString(),
              "UPDATE \"Lines\" SET\r\n  \"Qty\" = :Qty\r\nWHERE \r\n  \"OrderID\" = :OrderID "
              "and\r\n  \"LineNo\" = :LineNo");
    EXPECT_EQ(Text(lines, pkDelete).toStdString(),
              "DELETE FROM \"Lines\"\r\nWHERE\r\n  \"OrderID\" = :OrderID and\r\n  \"LineNo\" = "
              ":LineNo");
}

TEST_F(TPreviewStatements, ATableWithoutKeyHasNoConditions)
{
    TTableDefinition *log = AddTable(FSchema, QStringLiteral("Log"), {QStringLiteral("Entry")});
    // With no key field to hold back, Entry goes into SET, and the text ends after the list with a
    // line break and no WHERE.
    EXPECT_EQ(Text(log, pkUpdate).toStdString(), "UPDATE \"Log\" SET\r\n  \"Entry\" = :Entry\r\n");
    EXPECT_EQ(Text(log, pkDelete).toStdString(), "DELETE FROM \"Log\"\r\n");
    // Without quoting a plain name stands as it is.
    EXPECT_EQ(Text(log, pkSelect, false).toStdString(), "SELECT\r\n  Entry\r\nFROM\r\n  Log\r\n");
}

TEST_F(TPreviewStatements, NamesThatAreNoIdentifiersGiveParametersThatAre)
{
    // The first and second names come down to the same parameter name, the third starts with a
    // digit and the fourth has letters outside ASCII. The first is also the key, so it lands in
    // WHERE.
    TTableDefinition *odd = AddTable(FSchema, QStringLiteral("Odd"),
                                     {QStringLiteral("it\"s o'k"), QStringLiteral("it_s_o_k"),
                                      QStringLiteral("1st"), QStringLiteral("Größe")},
                                     QStringLiteral("it\"s o'k"));
    // Each character that is not an ASCII letter, digit or underscore turns into "_": it"s o'k
    // gives it_s_o_k, and Größe gives Gr__e. A leading digit gets a P in front. The second
    // it_s_o_k becomes it_s_o_k_2, numbered in field order although WHERE comes last in the text.
    // The quoted column names keep their spelling, with an inner quote doubled.
    EXPECT_EQ(Text(odd, pkUpdate).toStdString(),
              "UPDATE \"Odd\" SET\r\n  \"it_s_o_k\" = :it_s_o_k_2,\r\n  \"1st\" = :P1st,\r\n  "
              "\"Größe\" = :Gr__e\r\nWHERE \r\n  \"it\"\"s o'k\" = :it_s_o_k");
    // Only the key is named here, and it keeps the same parameter name as in the UPDATE.
    EXPECT_EQ(Text(odd, pkDelete).toStdString(),
              "DELETE FROM \"Odd\"\r\nWHERE\r\n  \"it\"\"s o'k\" = :it_s_o_k");
}

TEST_F(TPreviewStatements, ATableWithoutFieldsHasNoLists)
{
    TTableDefinition *empty = AddTable(FSchema, QStringLiteral("Empty"));
    // Both bracketed lists are dropped as a whole, brackets included, while the VALUES line stays.
    EXPECT_EQ(Text(empty, pkInsert).toStdString(), "INSERT INTO \"Empty\"\r\nVALUES \r\n");
    EXPECT_EQ(Text(empty, pkUpdate).toStdString(), "UPDATE \"Empty\" SET\r\n");
}

TEST_F(TPreviewStatements, TheScriptsOfATableLeftOutOfScriptsAreShownAndItStaysLeftOut)
{
    TTableDefinition *orders = AddOrders(FSchema);
    orders->SetProduceSQL(false);
    const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    // Made while the table is left out of scripts. The preview has to write the script all the
    // same and leave the switch off, which the next two checks look at.
    const QString create = Text(orders, pkCreate);
    EXPECT_TRUE(create.contains(QLatin1String("CREATE TABLE \"Orders\""))) << create.toStdString();
    EXPECT_FALSE(orders->GetProduceSQL());
    // Turned on only to get the expected text straight from the engine profile. It has to equal
    // the script made while the switch was off.
    orders->SetProduceSQL(true);
    EXPECT_EQ(create, profile->GetCreateObjectSQL(orders, true));
    EXPECT_EQ(Text(orders, pkDrop), profile->GetDropObjectSQL(orders, true));
}

// Runs the page in the real main window. Expected texts come from PreviewSQL or the engine
// profile, so these tests are about which text the page shows and when, not about its wording.
class TPreviewPage : public TPagesFixture
{
protected:
    // Looked up at each call and not kept, so a test that changes tabs does not hold on to an
    // earlier page.
    TfrmPreviewSQL *Preview() const { return Page<TfrmPreviewSQL>(); }
    // Opens the table's preview tab as the user clicks it.
    void OpenPreview(TTableDefinition *Table)
    {
        FModule->EditObject(Table, true);
        Idle();
        TDovTabControl *tabs = Host()->TableTabs();
        // The tab is found through the object it stands for, here the table's aggregate links, so
        // the helper does not depend on the number or order of the tabs.
        tabs->SetTabIndex(tabs->IndexOfTabObject(Table->GetAggregateLinks()));
        Idle();
    }
    // The editor's text with the line breaks the generator writes.
    QString Shown() const
    {
        // QPlainTextEdit hands back "\n" for a line break, so a text made with "\r\n" would not
        // compare equal without this.
        return Preview()->Editor()->toPlainText().replace(QLatin1Char('\n'),
                                                          QStringLiteral("\r\n"));
    }
    void Click(int Kind)
    {
        // The link's name comes from the action's: the first three letters give way to "lb", so
        // actX leads to lbX.
        auto *link = Preview()->findChild<TDovLinkButton *>(
            QStringLiteral("lb") + Preview()->KindAction(Kind)->objectName().mid(3));
        // ASSERT leaves only this helper; the calling test goes on with the failure noted.
        ASSERT_TRUE(link);
        link->Click();
    }
};

TEST_F(TPreviewPage, ShowsEachKindAndKeepsHandEditsUntilTheEngineChanges)
{
    TTableDefinition *orders = AddOrders(*Schema());
    // The table starts out left out of scripts, so the page has to show its create script in spite
    // of the switch.
    orders->SetProduceSQL(false);
    OpenPreview(orders);
    ASSERT_TRUE(Preview());
    EXPECT_EQ(Preview()->windowTitle(), QStringLiteral("Table: Orders - Preview SQL"));
    const TEngineProfilePtr sqlite = FindEngineProfile(QStringLiteral("SQLite"));
    EXPECT_EQ(Preview()->TargetList()->currentText(), sqlite->GetDisplayName());
    EXPECT_EQ(Preview()->CurrentKind(), pkCreate);
    // The switch is on just while the expected script is taken from the profile, then off again,
    // as the rest of the test expects it.
    orders->SetProduceSQL(true);
    const QString create = sqlite->GetCreateObjectSQL(orders, true);
    orders->SetProduceSQL(false);
    // Trimmed on both sides, so blank space at the ends does not count; everything between has to
    // match.
    EXPECT_EQ(Shown().trimmed(), create.trimmed());
    EXPECT_FALSE(orders->GetProduceSQL());

    Click(pkInsert);
    EXPECT_TRUE(Preview()->KindAction(pkInsert)->isChecked());
    EXPECT_EQ(Shown(), PreviewSQL(*sqlite, orders, pkInsert, true));
    QTest::keyClicks(Preview()->Editor(), QStringLiteral("-- mine"));
    // The whole text is kept after typing, so the test need not know where in it the words landed.
    const QString edited = Preview()->Editor()->toPlainText();
    // Another kind has to show its own generated text, untouched by the edit. Going back to INSERT
    // then has to bring the edited text and not a new one.
    Click(pkSelect);
    EXPECT_EQ(Shown(), PreviewSQL(*sqlite, orders, pkSelect, true));
    Click(pkInsert);
    EXPECT_EQ(Preview()->Editor()->toPlainText(), edited);
    Keep(FWindow.get(), QStringLiteral("previewsql.png"));

    // Another engine makes every text again.
    const TEngineProfilePtr postgres = FindEngineProfile(QStringLiteral("PostgreSQL"));
    // The list holds display names, so the engine is chosen by that and not by the name its
    // profile was looked up with.
    Preview()->TargetList()->setCurrentText(postgres->GetDisplayName());
    EXPECT_EQ(Preview()->CurrentKind(), pkInsert);
    // The kind stays INSERT, but the text equals the generated one again, so "-- mine" is gone.
    EXPECT_EQ(Shown(), PreviewSQL(*postgres, orders, pkInsert, true));
    // Nothing of it reaches the schema.
    EXPECT_FALSE(Preview()->GetModified());
    EXPECT_FALSE(orders->GetProduceSQL());
}

} // namespace

namespace {

TEST_F(TPreviewPage, ComingBackFromTheFieldsTabShowsTheNewField)
{
    TTableDefinition *orders = AddOrders(*Schema());
    OpenPreview(orders);
    ASSERT_TRUE(Preview());
    TDovTabControl *tabs = Host()->TableTabs();
    tabs->SetTabIndex(tabs->IndexOfTabObject(orders->GetFieldDefs()));
    Idle();
    // Added straight to the table while the preview is off screen, so the page can learn of it
    // only when it is shown again.
    AddField(orders, QStringLiteral("Shipped"), ftDate);
    tabs->SetTabIndex(tabs->IndexOfTabObject(orders->GetAggregateLinks()));
    Idle();
    // Asserted a second time because the page was left in between, and what Preview() gave before
    // says nothing about now.
    ASSERT_TRUE(Preview());
    EXPECT_TRUE(Preview()->Editor()->toPlainText().contains(QLatin1String("Shipped")));
}

} // namespace

namespace {

TEST_F(TPreviewPage, OpenConsoleSendsTheTextToTheChosenConnectionsConsole)
{
    TTableDefinition *orders = AddOrders(*Schema());
    OpenPreview(orders);
    ASSERT_TRUE(Preview());
    QToolButton *button = Host()->CommandButton(SActionOpenConsole);
    Host()->UpdateActions();
    ASSERT_TRUE(Host()->IsButtonShown(button));
    // Without a connection the user is told to pick one.
    QString report;
    // Takes the message and closes the box; without it the trigger below would wait for an answer.
    AnswerModal([&report](QWidget *Modal) {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            report = box->text();
            box->accept();
        }
    });
    // No connection id has been given to the action yet, so it reports instead of opening a
    // console.
    Preview()->OpenConsoleAction()->trigger();
    EXPECT_EQ(report, QStringLiteral("Please select a valid Database Connection"));

    auto entry = std::make_unique<TDovDatabaseDescription>(false);
    entry->DatabaseName = QStringLiteral("Shop");
    entry->AdapterName = QStringLiteral("BDE\\ODBC");
    entry->TargetDB = QStringLiteral("SQLite");
    // Read before the entry is moved into the list, as the unique_ptr is empty afterwards. From
    // then on the test uses the pointer that Add returns.
    const int id = entry->GetID();
    TDovDatabaseDescription *shop = DatabaseDescriptions().Add(std::move(entry));
    // Chooses the kind whose text is easy to tell: the console's text has to start with SELECT
    // further down.
    Click(pkSelect);
    // The host's drop-down hands the chosen connection's id to the action.
    Preview()->OpenConsoleAction()->setData(id);
    Preview()->OpenConsoleAction()->trigger();
    // Asks for the console of the same connection. That it already holds the preview's text shows
    // it is the one the action filled.
    TfrmSQLConsole *console = FWindow->Connections()->OpenConsole(shop);
    ASSERT_TRUE(console);
    EXPECT_EQ(console->Editor()->toPlainText(), Preview()->Editor()->toPlainText());
    EXPECT_TRUE(console->Editor()->toPlainText().startsWith(QLatin1String("SELECT")));
    // The console is closed before its connection is removed. The list of connections is reached
    // through a global function and not the fixture, so "Shop" is taken out again for the tests
    // that follow.
    console->close();
    DatabaseDescriptions().Delete(DatabaseDescriptions().IndexOf(shop));
}

} // namespace
