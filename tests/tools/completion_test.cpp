// Code completion in a real SQL editor over a schema and a real engine
// profile: the qualifier scan, the items with their icons, the delay after
// ".", and the quoted insertion.
#include "tests/support/testpaths.h"
#include "tools/sqleditor/editorinstall.h"

#include "tests/support/schemabuilder.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/imagelist.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Column is the number of characters left of the caret: "SELECT CUSTOMER." has 16, so 16 puts the
// caret right behind the dot. The qualifier runs back from there to a blank, comma or parenthesis
// and keeps its dot, its quotes and a leading schema name. At 17 in "SELECT CUSTOMER.ID" the
// character before the caret is the I, so there is none.
TEST(CompletionQualifierTest, TheQualifierEndsWithTheDotAtTheCaret)
{
    struct Case
    {
        QString Line;
        int Column;
        QString Expected;
    };
    const Case cases[] = {
        {QStringLiteral("SELECT CUSTOMER."), 16, QStringLiteral("CUSTOMER.")},
        {QStringLiteral("SELECT C.ID,CUSTOMER."), 21, QStringLiteral("CUSTOMER.")},
        {QStringLiteral("x=(SALES.\"Order\"."), 17, QStringLiteral("SALES.\"Order\".")},
        // A "." in the middle of a line, right before the caret.
        {QStringLiteral("SELECT CUSTOMER.ID"), 16, QStringLiteral("CUSTOMER.")},
        {QStringLiteral("SELECT CUSTOMER.ID"), 17, QString()},
        {QStringLiteral("SELECT"), 6, QString()},
        {QString(), 0, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompletionQualifier(c.Line, c.Column), c.Expected) << c.Line.toStdString();
}

// Gives each test a shown editor over a small schema, with the PostgreSQL profile and its own icon
// list, so that keys can be sent to it as a user would type them.
class CompletionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "Name" in mixed case is there for the test of quoted insertion.
        TTableDefinition *customer = AddTable(FSchema, QStringLiteral("CUSTOMER"),
                                              {QStringLiteral("ID"), QStringLiteral("Name")});
        AddField(customer, QStringLiteral("ORDER"));
        AddTable(FSchema, QStringLiteral("ORDERS"), {QStringLiteral("ID")});
        AddView(FSchema, QStringLiteral("BIG_CUSTOMERS"), QStringLiteral("SELECT 1"));
        AddProcedure(FSchema, QStringLiteral("ADD_ORDER"), QString());
        FProfile->LoadFromFile((TestPaths::Dbdefs() + QStringLiteral("/postgresql.dbp")));
        // Icons told apart by colour: 5 table, 8 field.
        for (int i = 0; i < 30; ++i) {
            QPixmap icon(16, 16);
            // Steps of 12 spread the 30 icons over the hues 0 to 348, within the 359 that fromHsv
            // accepts. The table icon gets hue 60 and the field icon 96.
            icon.fill(QColor::fromHsv(i * 12, 200, 220));
            FIcons.Add(icon);
        }
        TSyntaxEditorEnvironment environment;
        // Schema and profile are handed over as functions that read this fixture's members when
        // they are called.
        environment.Source = {[this] { return &FSchema; }, [this] { return FProfile; }, &FIcons};
        QPlainTextEdit *memo = new QPlainTextEdit(&FForm);
        FEditor = InstallSyntaxEditor(&FForm, memo, 1, true, environment);
        FForm.resize(600, 400);
        FEditor->resize(600, 400);
        FForm.show();
        FEditor->setFocus();
    }

    // Reads the completer's filtered model, so the result is what the popup offers after
    // narrowing, not the full list.
    QStringList ListItems() const
    {
        QStringList items;
        QAbstractItemModel *model = FEditor->Completion()->Completer()->completionModel();
        for (int i = 0; i < model->rowCount(); ++i)
            items << model->index(i, 0).data().toString();
        return items;
    }

    // Members are destroyed in reverse order, so FForm and its child widgets go before the icons,
    // profile and schema that the environment refers to.
    TDatabaseSchema FSchema;
    TEngineProfilePtr FProfile = std::make_shared<TDBEngineProfile>();
    TDovImageList FIcons{16, 16};
    QWidget FForm;
    TSyntaxEditor *FEditor = nullptr;
};

// The lower-case qualifier shows that the table is found without regard to case.
TEST_F(CompletionTest, TheItemsOfATableOrOfTheWholeSchema)
{
    TStringList items;
    GetCompletionItems(QStringLiteral("customer."), &FSchema, &items);
    EXPECT_EQ(items.ToStringList(), (QStringList{QStringLiteral("*"), QStringLiteral("ID"),
                                                 QStringLiteral("Name"), QStringLiteral("ORDER")}));
    // The "*" stands for no single field and has no icon, hence -1.
    EXPECT_EQ(CompletionImageIndex(items.Objects(0)), -1);
    EXPECT_EQ(CompletionImageIndex(items.Objects(1)), 8);
    items.Clear();
    GetCompletionItems(QString(), &FSchema, &items);
    // Without a qualifier the objects come by kind, tables, then the view, then the procedure, and
    // not by alphabet: ORDERS stands before BIG_CUSTOMERS.
    EXPECT_EQ(items.ToStringList(),
              (QStringList{QStringLiteral("CUSTOMER"), QStringLiteral("ORDERS"),
                           QStringLiteral("BIG_CUSTOMERS"), QStringLiteral("ADD_ORDER")}));
    EXPECT_EQ(CompletionImageIndex(items.Objects(0)), 5);
    EXPECT_EQ(CompletionImageIndex(items.Objects(2)), 21);
    EXPECT_EQ(CompletionImageIndex(items.Objects(3)), 23);
    // A qualifier that names no table: an empty list.
    items.Clear();
    GetCompletionItems(QStringLiteral("NOSUCH."), &FSchema, &items);
    EXPECT_EQ(items.Count(), 0);
}

// Follows one completion from the typed dot to the inserted name, with the timer left to open the
// list.
TEST_F(CompletionTest, TypingATableAndADotOpensItsFieldsAfterTheDelay)
{
    QTest::keyClicks(FEditor, QStringLiteral("SELECT CUSTOMER."));
    QAbstractItemView *popup = FEditor->Completion()->Completer()->popup();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(FEditor->Completion()->Timer()->isActive());
    EXPECT_EQ(FEditor->Completion()->Timer()->interval(), 500);
    // Waiting runs the event loop, without which the timer could not fire. The limit of 2000 ms
    // leaves room beyond the 500 ms delay on a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000));
    EXPECT_EQ(ListItems(), (QStringList{QStringLiteral("*"), QStringLiteral("ID"),
                                        QStringLiteral("Name"), QStringLiteral("ORDER")}));
    // Row 1 is ID, the first row that has an icon; row 0 is the "*".
    EXPECT_FALSE(popup->model()->index(1, 0).data(Qt::DecorationRole).isNull());
    // A picture of the popup is saved only when this variable names a folder; the checks do not
    // depend on it.
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty())
        popup->grab().save(QDir(folder).filePath(QStringLiteral("completion.png")));
    // Typing narrows the list; Enter inserts the name in PostgreSQL's quotes.
    QTest::keyClicks(popup, QStringLiteral("na"));
    // Of "*", ID, Name and ORDER just Name begins with "na", whatever the case of the letters.
    EXPECT_EQ(FEditor->Completion()->Completer()->completionCount(), 1);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    // The typed "na" is replaced by the quoted name, not followed by it.
    EXPECT_EQ(FEditor->toPlainText(), QStringLiteral("SELECT CUSTOMER.\"Name\""));
}

TEST_F(CompletionTest, NamesGoInWithoutQuotesWhenTheSchemaSaysSo)
{
    FSchema.SetEncloseIdentifiersInQuotes(false);
    QTest::keyClicks(FEditor, QStringLiteral("SELECT CUSTOMER."));
    // Opens the list directly, so the test need not wait for the delay.
    FEditor->Completion()->Open();
    QAbstractItemView *popup = FEditor->Completion()->Completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    // "*" is inserted as it stands; an end-of-token character completes.
    QTest::keyClick(popup, Qt::Key_Space);
    // The space first completes the "*", the first entry, and is then typed itself, which leaves
    // the blank at the end.
    EXPECT_EQ(FEditor->toPlainText(), QStringLiteral("SELECT CUSTOMER.* "));
    QTest::keyClicks(FEditor, QStringLiteral("FROM CUSTOMER C WHERE X."));
    // "X" names no table and no alias: nothing to choose, and Tab is a tab.
    FEditor->Completion()->Open();
    EXPECT_FALSE(popup->isVisible());
    QTest::keyClick(FEditor, Qt::Key_Tab);
    EXPECT_EQ(FEditor->document()->lastBlock().text(),
              QStringLiteral("SELECT CUSTOMER.* FROM CUSTOMER C WHERE X.\t"));
}

// A "." typed in the middle of a line after a table offers its fields; a
// bare "." offers nothing.
TEST_F(CompletionTest, ADotInTheMiddleOfALineOffersTheFieldsOfTheTableBeforeIt)
{
    FEditor->setPlainText(QStringLiteral("SELECT CUSTOMERID FROM X"));
    // The caret position counts from 1 here: 16 stands behind the 15 characters of "SELECT
    // CUSTOMER", before "ID".
    SetEditorCaretXY(FEditor, QPoint(16, 1));
    QTest::keyClick(FEditor, Qt::Key_Period);
    FEditor->Completion()->Open();
    // The "ID" behind the caret does not narrow the list.
    EXPECT_EQ(ListItems(), (QStringList{QStringLiteral("*"), QStringLiteral("ID"),
                                        QStringLiteral("Name"), QStringLiteral("ORDER")}));
    // Enter without a choice takes the first entry, and the text behind the caret stays.
    QTest::keyClick(FEditor->Completion()->Completer()->popup(), Qt::Key_Return);
    EXPECT_EQ(FEditor->toPlainText(), QStringLiteral("SELECT CUSTOMER.*ID FROM X"));
    FEditor->setPlainText(QStringLiteral("SELECT * FROM "));
    // Setting the text puts the caret at its start, so it has to be moved before the dot is typed.
    FEditor->moveCursor(QTextCursor::End);
    QTest::keyClick(FEditor, Qt::Key_Period);
    FEditor->Completion()->Open();
    EXPECT_FALSE(FEditor->Completion()->Completer()->popup()->isVisible());
}
} // namespace
