// SQL macros as the program runs them: the program started with the shipped
// macro file beside it, an SQL script of a saved and reopened document
// written and applied on its page as a user does.
#include "apptest.h"
#include "tests/support/testpaths.h"

#include "app/document/document.h"
#include "app/pages/objecteditor.h"
#include "app/pages/scriptprops.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstart.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/sqlscript.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Starts the whole program against a test profile and drives its SQL script page with mouse and
// keyboard. Each test gets its own program, since FProgram is a member of the fixture; the engine
// profiles are loaded once for the suite and shared. Text goes in through TypeLines, ClickApply
// commits it, and the result is read back both from the page and from the schema model. The second
// test skips the page and expands the macros of a script put straight into the model.
class TSqlMacros : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    // The window has to be exposed before the tests send it mouse clicks. The start page is closed
    // so that the page a test opens is not competing with it.
    TSqlMacros()
    {
        Window()->resize(1000, 700);
        Window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window()));
        CloseStartPage(Module());
    }
    // Editors go first, while the window that holds them still exists, then the window, then the
    // lock on the document file. The body runs before FProgram is destroyed, so Module() and
    // Window() are still valid here.
    ~TSqlMacros() override
    {
        Module()->ObjectEditors()->CloseAll(false);
        Window()->close();
        Module()->UnlockFile();
    }

    TdmSchema *Module() const { return FProgram.Module(); }
    TfrmSchemaEditor *Window() const { return FProgram.Window(); }
    // Gives null both when the object editor has no page and when its page is another kind of
    // form, so a caller has to check the result before using it.
    TfrmScriptProps *ScriptPage() const
    {
        TDovEditor *editor = Window()->ObjectEditor()->GetPageEditor();
        return editor ? qobject_cast<TfrmScriptProps *>(editor->GetForm()) : nullptr;
    }
    // Types the lines over the definition of the open script page.
    static void TypeLines(QPlainTextEdit *Edit, const QStringList &Lines)
    {
        // The click gives the editor the focus as a user would, before the keys are sent.
        QTest::mouseClick(Edit->viewport(), Qt::LeftButton);
        // With everything selected, the first typed character replaces the old text. An empty
        // Lines would leave the old text in place, merely selected.
        QTest::keySequence(Edit, QKeySequence::SelectAll);
        // Return is pressed before every line but the first, so six lines give five line breaks
        // and no empty line at the end.
        for (qsizetype i = 0; i < Lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(Edit, Qt::Key_Return);
            QTest::keyClicks(Edit, Lines.at(i));
        }
    }
    // Clicks the Apply button of the object editor, once the program has
    // waited for input and its actions follow the page.
    void ClickApply() const
    {
        WaitForInput();
        // The button is looked up through its action, because a tool button shows an action
        // without being named after it. Hidden buttons of the same action are passed over.
        QAction *apply = Window()->ObjectEditor()->Action(QStringLiteral("actApply"));
        for (auto *button : Window()->ObjectEditor()->findChildren<QToolButton *>())
            if (button->defaultAction() == apply && button->isVisible()) {
                // A failed assertion leaves this helper but not the test that called it; the test
                // then fails on the text it compares next.
                ASSERT_TRUE(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        FAIL() << "no Apply button";
    }

    // Owns the profiles for the whole suite. It is static because SetUpTestSuite runs before any
    // fixture object exists.
    static inline TComponent ProfileOwner{nullptr};
    // Declared before FProgram, whose initializer reads FTest.Profile. Members are destroyed in
    // reverse order, so the profile also outlives the program that uses it.
    TTestProfile FTest;
    // Questions (whether to save the document when the test ends) are
    // answered No.
    TDovProgram FProgram{FTest.Profile.get(), TestPaths::Built("ProgramFolder"),
                         QStringList{QStringLiteral("DovOrvane")}, nullptr, [](TdmSchema *Module) {
                             Module->OnAsk = [](QMessageBox::Icon, const QString &,
                                                QMessageBox::StandardButtons) {
                                 return QMessageBox::No;
                             };
                         }};
};

} // namespace

TEST_F(TSqlMacros, TheShippedMacrosExpandInAReopenedDocumentAndItsOwnCodeIsRestricted)
{
    // Saving and opening the same file turns the new document into an opened one, which the
    // assertion on IsNewSchema confirms before the script is written.
    const QString file = FTest.Path(QStringLiteral("Macros.dsd"));
    Module()->SaveToFile(file, false);
    Window()->OpenFile(file);
    ASSERT_FALSE(Module()->IsNewSchema());

    ChooseMenuCommand(Window(), QStringLiteral("Schema"), QStringLiteral("New SQL Script"));
    TfrmScriptProps *page = ScriptPage();
    ASSERT_TRUE(page);
    TypeLines(page->Definition(),
              {"select * from t where code in (", "  -- $$INSERT_MACRO QuoteList('a,b')",
               "  -- $$INSERT_MACRO_END", "  -- $$INSERT_MACRO CreateStringList.Text",
               "  -- $$INSERT_MACRO_END", ")"});
    ClickApply();
    // Each result stands between its INSERT_MACRO line and its INSERT_MACRO_END, indented like
    // them by two spaces. QuoteList('a,b') splits at the comma and gives 'a', 'b'; the refused
    // call leaves its error text in the same place, and the lines around it stay as typed.
    const QString expected = "select * from t where code in (\n"
                             "  -- $$INSERT_MACRO QuoteList('a,b')\n"
                             "  'a', 'b'\n"
                             "  -- $$INSERT_MACRO_END\n"
                             "  -- $$INSERT_MACRO CreateStringList.Text\n"
                             "  Error: CreateStringList is not allowed in a script from another "
                             "user's document\n"
                             "  -- $$INSERT_MACRO_END\n"
                             ")";
    EXPECT_EQ(page->Definition()->toPlainText(), expected);
    // Exactly one script, so applying the page did not add a second one beside it.
    ASSERT_EQ(Module()->DatabaseSchema()->GetScripts()->Count(), 1);
    TSQLScript *script = Module()->DatabaseSchema()->GetScripts()->GetItem(0);
    // The model's text may hold CRLF line ends while the editor's plain text has LF, so they are
    // brought to LF before comparing.
    EXPECT_EQ(
        QString(script->GetDefinition()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        expected);
    KeepPicture(Window(), QStringLiteral("sqlmacros.png"));
}

TEST_F(TSqlMacros, TheDocumentsExpansionForCheckpointsAndUpdatesKeepsItsCodeRestricted)
{
    // What a checkpoint and Create / Update Database expand: every text of
    // the schema, through the program's macro host.
    TSQLScript *script = Module()->DatabaseSchema()->GetScripts()->Add();
    // Three macros with empty bodies: two calls that are refused and one that is allowed, so one
    // pass shows that a refusal does not stop the macros after it.
    script->SetDefinition(QStringLiteral("-- $$INSERT_MACRO writeln('x')\n"
                                         "-- $$INSERT_MACRO_END\n"
                                         "-- $$INSERT_MACRO ExpandFileName('.')\n"
                                         "-- $$INSERT_MACRO_END\n"
                                         "-- $$INSERT_MACRO QuoteList('a')\n"
                                         "-- $$INSERT_MACRO_END\n"));
    // The result is true although two of the three macros end in an error line: a refused call is
    // written into the text, not returned as a failure.
    EXPECT_TRUE(Module()->ExpandSchemaMacros());
    EXPECT_EQ(
        QString(script->GetDefinition()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        "-- $$INSERT_MACRO writeln('x')\n"
        "Error: writeln is not allowed in a script from another user's document\n"
        "-- $$INSERT_MACRO_END\n"
        "-- $$INSERT_MACRO ExpandFileName('.')\n"
        "Error: ExpandFileName is not allowed in a script from another user's document\n"
        "-- $$INSERT_MACRO_END\n"
        "-- $$INSERT_MACRO QuoteList('a')\n"
        "'a'\n"
        "-- $$INSERT_MACRO_END\n");
}
