// The syntax editor in a real widget: installation in place of a text box,
// the gutter, smart tabs, the line list and the accessors.
#include "tests/support/testpaths.h"
#include "tools/sqleditor/editorgutter.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/sqlhighlighter.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include "tests/support/schemabuilder.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// Puts the syntax editor into real forms, presses keys in it and reads the result back from its
// text and widgets. InstallSyntaxEditor is tested as the way in: it swaps an existing text box for
// an editor and picks the highlighter by kind. The gutter, tab, backspace and accessor tests
// construct an editor directly and change its behaviour with ApplySettings. No state is shared, as
// each test builds its own widgets.
TEST(SyntaxEditorTest, InstallingReplacesTheTextBoxInItsPlace)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QLabel(QStringLiteral("SQL:"), &form));
    QPlainTextEdit *memo = new QPlainTextEdit(&form);
    memo->setObjectName(QStringLiteral("edtSQL"));
    memo->setPlainText(QStringLiteral("SELECT 1"));
    memo->setReadOnly(true);
    layout->addWidget(memo);
    form.show();
    memo->setFocus();
    // A QPointer becomes null when its object is deleted, which shows that the old box is gone.
    // The variable memo cannot show it, since the call makes it point to the new editor.
    QPointer<QPlainTextEdit> old = memo;
    TSyntaxEditorEnvironment environment;
    // In order: smart tabs off, a font of 14 points, line numbers on.
    environment.Settings = {false, 14, true};
    TSyntaxEditor *editor = InstallSyntaxEditor(&form, memo, 1, true, environment);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(memo, editor);
    // Index 1 is the old place after the label; an editor merely appended to the form would not be
    // in the layout there.
    EXPECT_EQ(layout->indexOf(editor), 1);
    EXPECT_EQ(editor->objectName(), QStringLiteral("edtSQL"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("SELECT 1"));
    EXPECT_TRUE(editor->isReadOnly());
    // Asks the form which child holds its focus, which does not require the window to be the
    // active one.
    EXPECT_EQ(form.focusWidget(), editor);
    EXPECT_EQ(editor->font().pointSize(), 14);
    EXPECT_TRUE(editor->font().fixedPitch());
    EXPECT_FALSE(editor->Settings().SmartTabs);
    EXPECT_NE(editor->Completion(), nullptr);
    // Only SQL editors complete.
    QPlainTextEdit *pascal = new QPlainTextEdit(&form);
    EXPECT_EQ(InstallSyntaxEditor(&form, pascal, 0, true, environment)->Completion(), nullptr);
}

TEST(SyntaxEditorTest, TheGutterShowsLineNumbersOrANarrowMargin)
{
    TSyntaxEditor editor;
    editor.setPlainText(QStringLiteral("a\nb\nc"));
    editor.ApplySettings({true, 11, false});
    // Without line numbers the width is fixed at 16, whatever the number of lines.
    EXPECT_EQ(editor.GutterWidth(), 16);
    editor.ApplySettings({true, 11, true});
    const int twoDigits = editor.GutterWidth();
    // 1200 line breaks make 1201 lines, so the highest number has four digits. The width has to
    // follow the text without another ApplySettings.
    editor.setPlainText(QString(1200, QLatin1Char('\n')));
    // Four digits take more room than one.
    EXPECT_GT(editor.GutterWidth(), twoDigits);
    editor.resize(300, 200);
    editor.show();
    // The gutter fills the margin exactly, and the text area starts where it ends.
    EXPECT_EQ(editor.Gutter()->width(), editor.GutterWidth());
    EXPECT_EQ(editor.viewport()->x(), editor.GutterWidth());
}

TEST(SyntaxEditorTest, SmartTabsGoUnderTheNextWordOfTheLineAbove)
{
    // In the first case ID starts at column 7, so Tab inserts seven blanks. In the second the
    // caret is at column 4 after FROM, and three blanks reach the same column.
    struct Case
    {
        QString Above;
        QString Typed;
        QString Expected;
    };
    const Case cases[] = {
        {QStringLiteral("SELECT ID,"), QString(), QStringLiteral("       ")},
        {QStringLiteral("SELECT ID,   NAME"), QStringLiteral("FROM"), QStringLiteral("FROM   ")},
        // No word further right above: a tab.
        {QStringLiteral("AB"), QStringLiteral("ABCD"), QStringLiteral("ABCD\t")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Above.toStdString());
        TSyntaxEditor editor;
        // The line break adds an empty last line, where the typing and the Tab take place with
        // Above directly over it.
        editor.setPlainText(c.Above + QLatin1Char('\n'));
        editor.moveCursor(QTextCursor::End);
        QTest::keyClicks(&editor, c.Typed);
        QTest::keyClick(&editor, Qt::Key_Tab);
        EXPECT_EQ(editor.document()->lastBlock().text(), c.Expected);
    }
}

TEST(SyntaxEditorTest, SmartBackspaceGoesBackToTheIndentAbove)
{
    TSyntaxEditor editor;
    // The indents are 0, 2 and 4, with four blanks on the last line. The line directly above has
    // the same indent of 4, so the first Backspace goes on up to the smaller 2 and the second to
    // 0.
    editor.setPlainText(QStringLiteral("BEGIN\n  IF X THEN\n    Y;\n    "));
    editor.moveCursor(QTextCursor::End);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.document()->lastBlock().text(), QStringLiteral("  "));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.document()->lastBlock().text(), QString());
    // Switched off: one character.
    editor.ApplySettings({false, 11, false});
    editor.insertPlainText(QStringLiteral("    "));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.document()->lastBlock().text(), QStringLiteral("   "));
}

TEST(SyntaxEditorTest, TheAccessorsReadAndChangeTheEditor)
{
    TSyntaxEditor editor;
    editor.setPlainText(QStringLiteral("SELECT KUNDE_Ä1 FROM T"));
    // Column and line count from 1. KUNDE_Ä1 starts at column 8, so column 10 is inside it; the
    // word includes the underscore, the umlaut and the digit.
    SetEditorCaretXY(&editor, QPoint(10, 1));
    QPoint caret;
    GetEditorCaretXY(&editor, caret);
    EXPECT_EQ(caret, QPoint(10, 1));
    QString word;
    GetEditorWordAtCaret(&editor, word);
    EXPECT_EQ(word, QStringLiteral("KUNDE_Ä1"));
    // Cleared so that the later check proves that edits through the line list mark the text as
    // modified.
    SetEditorModified(&editor, false);
    TStrings *lines = GetEditorLines(&editor);
    // Repeated calls return the same list. It is a view of the editor's text: what is added,
    // inserted or deleted in it shows up in the editor at once.
    EXPECT_EQ(lines, GetEditorLines(&editor));
    lines->Add(QStringLiteral("WHERE 1 = 1"));
    lines->Insert(0, QStringLiteral("-- top"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("-- top\nSELECT KUNDE_Ä1 FROM T\nWHERE 1 = 1"));
    EXPECT_TRUE(GetEditorModified(&editor));
    // List indexes count from 0, so this removes the WHERE line, the third after the insertion at
    // the top.
    lines->Delete(2);
    lines->Put(0, QStringLiteral("-- first"));
    EXPECT_EQ(lines->Count(), 2);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("-- first\nSELECT KUNDE_Ä1 FROM T"));
    lines->Clear();
    // An empty document still has one text block, yet the list has to report no lines.
    EXPECT_EQ(lines->Count(), 0);
}
TEST(SyntaxEditorTest, EachKindGetsItsHighlighterAndOnlySQLEditorsTheirWords)
{
    QWidget form;
    TSyntaxEditorEnvironment environment;
    QPlainTextEdit *memos[4];
    for (QPlainTextEdit *&memo : memos)
        memo = new QPlainTextEdit(&form);
    TSyntaxEditor *pascal = InstallSyntaxEditor(&form, memos[0], skPascal, true, environment);
    // With false the editor gets word lists of its own instead of the shared ones, as the two
    // checks on the highlighter show.
    TSyntaxEditor *own = InstallSyntaxEditor(&form, memos[1], skSQL, false, environment);
    TSyntaxEditor *html = InstallSyntaxEditor(&form, memos[2], skHTML, true, environment);
    // 7 stands for no known kind: the editor is still installed, but without a highlighter.
    TSyntaxEditor *plain = InstallSyntaxEditor(&form, memos[3], 7, true, environment);
    EXPECT_NE(pascal->Highlighter(), nullptr);
    EXPECT_NE(html->Highlighter(), nullptr);
    EXPECT_EQ(plain->Highlighter(), nullptr);
    TSynHighlighterCustomSQL *sql = GetSQLHighlighter(own->Highlighter());
    ASSERT_NE(sql, nullptr);
    EXPECT_FALSE(sql->GetSharedKeywords());
    EXPECT_FALSE(sql->GetSharedIdentifiers());

    TDatabaseSchema schema;
    AddTable(schema, QStringLiteral("CUSTOMER"));
    AddSequence(schema, QStringLiteral("GEN_CUSTOMER"));
    TDBEngineProfile profile;
    profile.LoadFromFile((TestPaths::Dbdefs() + QStringLiteral("/firebird.dbp")));
    // The Pascal editor is left alone; the SQL editor's own lists take them.
    SetEditorSchemaNames(pascal, schema);
    SetEditorEngineProfile(pascal, profile);
    SetEditorSchemaNames(own, schema);
    SetEditorEngineProfile(own, profile);
    // Found in lower case although the table was added as CUSTOMER, so the lookup ignores case.
    EXPECT_EQ(sql->IdentKind(u"customer"), TSQLTokenKind::Identifier);
    EXPECT_EQ(sql->IdentKind(u"GEN_CUSTOMER"), TSQLTokenKind::Identifier);
    EXPECT_EQ(sql->IdentKind(u"BLOB"), TSQLTokenKind::DataType);
    // A separate highlighter does not know the sequence, so the names loaded above stayed in the
    // one editor's lists.
    TSynHighlighterCustomSQL shared;
    EXPECT_EQ(shared.IdentKind(u"GEN_CUSTOMER"), TSQLTokenKind::Unknown);
}
} // namespace
