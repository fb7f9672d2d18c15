// The shared text search on real editors: the dialogs and their histories,
// the option byte, the prompts, the not-found message and a long script.
#include "tests/support/answermodal.h"

#include <QMessageBox>

#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/findtextdialog.h"
#include "tools/sqleditor/searchreplace.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {
// Runs the text search against live editors and answers its modal dialogs from code. A test first
// queues an answer through AnswerDialog or AnswerModal and then calls Find or Replace, which opens
// the dialog; queued later, the answer would come too late. What the dialog returned is then read
// from FSearch's options and histories, and the hit from the editor's selection or text. FSearch
// carries its state from one call to the next, which FindNext depends on. The option tests bypass
// the dialogs and hand option bits straight to SearchReplace.
class SearchReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both switches are set here so that no test depends on their defaults; a test that needs
        // the other value changes it before its own call.
        FSearch.MessageTextNotFound = true;
        FSearch.FindTextAtCursor = false;
        FEditor.resize(600, 400);
        FEditor.show();
    }

    // The next "Find Text" or "Replace Text" dialog gets Text (and Replace)
    // and Prepare, then closes with Button.
    template <class T>
    void AnswerDialog(const QString &Text, std::function<void(T *)> Prepare,
                      std::function<QPushButton *(T *)> Button)
    {
        // Captured by value, because the answer runs after this function has returned and its
        // reference parameters are gone.
        AnswerModal<T>(&FAnswers, [Text, Prepare, Button](T *Dialog) {
            Dialog->SearchCombo()->setCurrentText(Text);
            // Runs after the search text is set, so Prepare has the last word. An empty
            // std::function is false here; calling it would throw.
            if (Prepare)
                Prepare(Dialog);
            // With the variable set, the filled dialog is saved as a picture named after its
            // window title, so a later dialog with the same title writes to the same file.
            const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
            if (!folder.isEmpty())
                Dialog->grab().save(QDir(folder).filePath(Dialog->windowTitle() + ".png"));
            // Has to stay the last step, since the click closes the dialog that the lines above
            // still use.
            Button(Dialog)->click();
        });
    }

    // Keeps the search text, options and histories between calls; FindNext takes nothing but the
    // editor and gets the rest from here.
    TSynSearchReplaceClass FSearch;
    TSyntaxEditor FEditor;
    // Handed to AnswerModal with every answer the fixture queues. As the last member it is
    // destroyed first, before the editor and the search.
    QObject FAnswers;
};

TEST(FindHistoryTest, TheTwentyFirstSearchTextDropsTheOldest)
{
    // The newest text goes to the front. After text1 to text21 the limit of twenty has pushed out
    // text1, which leaves text21 first and text2 last.
    QStringList history;
    for (int i = 1; i <= 21; ++i)
        TfrmFindText::AddToHistory(history, QStringLiteral("text%1").arg(i));
    // An assertion that ends the test, because first() and last() must not be called on an empty
    // list.
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), QStringLiteral("text21"));
    EXPECT_EQ(history.last(), QStringLiteral("text2"));
    // A text already there moves to the top and the list keeps its size.
    TfrmFindText::AddToHistory(history, QStringLiteral("text10"));
    EXPECT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), QStringLiteral("text10"));
    EXPECT_EQ(history.count(QStringLiteral("text10")), 1);
}

TEST_F(SearchReplaceTest, TheFindDialogKeepsTwentySearchTextsAsCommaText)
{
    FEditor.setPlainText(QStringLiteral("alpha beta gamma"));
    QStringList texts;
    for (int i = 1; i <= 20; ++i)
        texts << QStringLiteral("old %1").arg(i);
    // Builds "old 1","old 2" and so on with every entry in quotes, since the entries contain a
    // blank. The list is already full with twenty.
    FSearch.FindHistory =
        QStringLiteral("\"") + texts.join(QStringLiteral("\",\"")) + QStringLiteral("\"");
    AnswerDialog<TfrmFindText>(QStringLiteral("beta"), {},
                               [](TfrmFindText *D) { return D->OkButton(); });
    ASSERT_TRUE(FSearch.Find(&FEditor));
    EXPECT_EQ(FEditor.textCursor().selectedText(), QStringLiteral("beta"));
    // A word without blanks is written back without quotes, so the first six characters are beta,
    // the comma and the quote that opens "old 1".
    EXPECT_EQ(FSearch.FindHistory.left(6), QStringLiteral("beta,\""));
    // beta makes twenty-one entries, so old 20 at the end falls out and old 19 becomes the last.
    EXPECT_FALSE(FSearch.FindHistory.contains(QStringLiteral("old 20")));
    EXPECT_TRUE(FSearch.FindHistory.endsWith(QStringLiteral("\"old 19\"")));
}

TEST_F(SearchReplaceTest, ReplaceAllWithPromptSetsItsBitsAndAllAtTheFirstPromptAsksNoMore)
{
    FEditor.setPlainText(QStringLiteral("one x two x three x four x"));
    // Set beforehand so that the check of Options below also proves that choosing the entire scope
    // clears this bit.
    FSearch.Options = soFromCaret;
    AnswerDialog<TfrmReplaceText>(
        QStringLiteral("x"),
        [](TfrmReplaceText *D) {
            D->ReplaceCombo()->setCurrentText(QStringLiteral("y"));
            D->Prompt()->setChecked(true);
            D->EntireScope()->setChecked(true);
        },
        [](TfrmReplaceText *D) { return D->ReplaceAllButton(); });
    int prompts = 0;
    QString question;
    // The first prompt is answered with No, the second with All.
    std::function<void(QMessageBox *)> answer = [&](QMessageBox *Box) {
        question = Box->text();
        if (++prompts == 1) {
            // The next answer is queued before the click, because the click lets Replace run on to
            // its next prompt. The function queues itself again, which is why it is a named
            // std::function captured by reference.
            AnswerModal<QMessageBox>(&FAnswers, answer);
            Box->button(QMessageBox::No)->click();
        } else {
            EXPECT_EQ(Box->button(QMessageBox::YesToAll)->text(), QStringLiteral("&All"));
            Box->button(QMessageBox::YesToAll)->click();
        }
    };
    AnswerModal<QMessageBox>(&FAnswers, answer);
    ASSERT_TRUE(FSearch.Replace(&FEditor));
    EXPECT_EQ(FSearch.Options, soPrompt | soReplaceAll);
    // Of the four hits the first is skipped by No, the second is replaced by All and the last two
    // follow without a prompt. Hence two prompts and an x left after "one".
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(question, QStringLiteral("Replace this occurence of x?"));
    EXPECT_EQ(FEditor.toPlainText(), QStringLiteral("one x two y three y four y"));
    EXPECT_EQ(FSearch.GetReplaceText(), QStringLiteral("y"));
    EXPECT_EQ(FSearch.ReplaceHistory, QStringLiteral("y"));
    // The replacements are one step of undo.
    FEditor.undo();
    EXPECT_EQ(FEditor.toPlainText(), QStringLiteral("one x two x three x four x"));
}

TEST_F(SearchReplaceTest, ReplaceWithOkReplacesTheNextHitOnlyAndCancelStopsThePrompts)
{
    // setPlainText leaves the caret at position 0, so a search from the caret meets the first a at
    // once.
    FEditor.setPlainText(QStringLiteral("a-a-a"));
    AnswerDialog<TfrmReplaceText>(
        QStringLiteral("a"),
        [](TfrmReplaceText *D) { D->ReplaceCombo()->setCurrentText(QStringLiteral("b")); },
        [](TfrmReplaceText *D) { return D->OkButton(); });
    ASSERT_TRUE(FSearch.Replace(&FEditor));
    // The OK button gives soReplace where the Replace All button gives soReplaceAll. The scope was
    // not touched in the dialog, so the search starts from the caret.
    EXPECT_EQ(FSearch.Options, soFromCaret | soReplace);
    EXPECT_EQ(FEditor.toPlainText(), QStringLiteral("b-a-a"));

    AnswerDialog<TfrmReplaceText>(
        QStringLiteral("a"), [](TfrmReplaceText *D) { D->Prompt()->setChecked(true); },
        [](TfrmReplaceText *D) { return D->ReplaceAllButton(); });
    // Cancel comes at the first prompt, before any replacement, so the text must still be the
    // result of the first run.
    AnswerModal<QMessageBox>(&FAnswers,
                             [](QMessageBox *Box) { Box->button(QMessageBox::Cancel)->click(); });
    FSearch.Replace(&FEditor);
    EXPECT_EQ(FEditor.toPlainText(), QStringLiteral("b-a-a"));
}

TEST_F(SearchReplaceTest, ASearchTextNotFoundIsReportedWhenTheOptionsSaySo)
{
    FEditor.setPlainText(QStringLiteral("SELECT * FROM CUSTOMER"));
    QString message;
    // Queued ahead of the dialog's answer although the message opens after it: an answer waits for
    // its own type of dialog, not for its turn.
    AnswerModal<QMessageBox>(&FAnswers, [&message](QMessageBox *Box) {
        message = Box->text();
        Box->accept();
    });
    AnswerDialog<TfrmFindText>(QStringLiteral("ORDERS"), {},
                               [](TfrmFindText *D) { return D->OkButton(); });
    EXPECT_FALSE(FSearch.Find(&FEditor));
    EXPECT_EQ(message, QStringLiteral("Search string 'ORDERS' not found"));

    // Switched off: a silent false.
    FSearch.MessageTextNotFound = false;
    // FindNext repeats the search for ORDERS without a dialog. No answer is queued for a message
    // box here, so one that opened would have nobody to close it.
    EXPECT_FALSE(FSearch.FindNext(&FEditor));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SearchReplaceTest, FindStartsWithTheWordAtTheCaret)
{
    FSearch.FindTextAtCursor = true;
    FEditor.setPlainText(QStringLiteral("SELECT NAME FROM CUSTOMER WHERE NAME > ''"));
    QTextCursor caret = FEditor.textCursor();
    caret.setPosition(9); // inside the first NAME
    FEditor.setTextCursor(caret);
    QString offered;
    // Uses AnswerModal directly, because AnswerDialog would overwrite the combo box with its own
    // text before the offered word could be read.
    AnswerModal<TfrmFindText>(&FAnswers, [&offered](TfrmFindText *Dialog) {
        offered = Dialog->SearchCombo()->currentText();
        Dialog->OkButton()->click();
    });
    ASSERT_TRUE(FSearch.Find(&FEditor));
    // The first NAME spans 7 to 10 and starts before the caret at 9, so the search passes it by
    // and selects the one at 32.
    EXPECT_EQ(offered, QStringLiteral("NAME"));
    // From the caret: the second NAME.
    EXPECT_EQ(FEditor.textCursor().selectionStart(), 32);
}

TEST_F(SearchReplaceTest, FindNextAfterABackwardFindSearchesBackwardFromTheCaret)
{
    FEditor.setPlainText(QStringLiteral("ab ab ab ab"));
    // A backward search from the caret needs text before it; at position 0, where setPlainText
    // leaves the caret, there would be no hit.
    FEditor.moveCursor(QTextCursor::End);
    AnswerDialog<TfrmFindText>(
        QStringLiteral("ab"), [](TfrmFindText *D) { D->Backward()->setChecked(true); },
        [](TfrmFindText *D) { return D->OkButton(); });
    ASSERT_TRUE(FSearch.Find(&FEditor));
    EXPECT_EQ(FEditor.textCursor().selectionStart(), 9);
    // The hits start at 0, 3, 6 and 9. The next search has to go on from the start of the selected
    // hit, since from its end it would find the same one again. The direction comes from the
    // options kept by Find.
    ASSERT_TRUE(FSearch.FindNext(&FEditor));
    EXPECT_EQ(FEditor.textCursor().selectionStart(), 6);
    ASSERT_TRUE(FSearch.FindNext(&FEditor));
    EXPECT_EQ(FEditor.textCursor().selectionStart(), 3);
}

// Whole words, case and scope, each as the editor's search runs them.
TEST(SearchReplaceOptionsTest, TheOptionByteSelectsTheHits)
{
    // The words start at 0, 5 and 11. From the caret at 4, whole words rejects "names" and takes
    // "NAME"; adding case sensitivity rejects that too. Without soFromCaret the caret is ignored,
    // and a backward search begins at the end of the text.
    struct Case
    {
        int Options;
        int ExpectedStart; // -1: no hit
    };
    // "Name names NAME" with the caret after "Name".
    const Case cases[] = {
        {soFromCaret, 5},                 // "name" in "names"
        {soFromCaret | soWholeWords, 11}, // "NAME"
        {soFromCaret | soWholeWords | soCaseSensitive, -1},
        {soCaseSensitive, 5},           // entire scope: from the start
        {0, 0},                         // entire scope: "Name"
        {soFromCaret | soBackward, 0},  // backwards from the caret
        {soWholeWords | soBackward, 11} // entire scope backwards
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Options);
        TSyntaxEditor editor;
        editor.setPlainText(QStringLiteral("Name names NAME"));
        QTextCursor caret = editor.textCursor();
        // Position 4 is the end of "Name". The backward case expects 0, so a hit that ends exactly
        // at the caret counts as before it.
        caret.setPosition(4);
        editor.setTextCursor(caret);
        const int found = SearchReplace(&editor, QStringLiteral("name"), QString(),
                                        TSynSearchReplaceClass::ToSearchOptions(c.Options));
        // The return value is the number of hits, at most one here because no case sets
        // soReplaceAll. The empty replacement text plays no part for the same reason.
        EXPECT_EQ(found, c.ExpectedStart >= 0 ? 1 : 0);
        if (c.ExpectedStart >= 0) {
            EXPECT_EQ(editor.textCursor().selectionStart(), c.ExpectedStart);
        }
    }
}

// Replacing all hits at once keeps to the scope, the case and whole words.
TEST(SearchReplaceOptionsTest, ReplaceAllKeepsToTheOptions)
{
    // "ab" occurs at 0, 3, 6, 10, 12 and 15. Forward from the caret takes 12 and 15, backward
    // takes 10, 6, 3 and 0. Whole words leaves 0, 3 and 15; case sensitivity leaves out 3.
    struct Case
    {
        int Options;
        const char *Expected;
    };
    // "ab AB abc ab|ab ab" with the caret at the bar.
    const Case cases[] = {
        {soFromCaret | soReplaceAll, "ab AB abc abX X"},
        {soFromCaret | soBackward | soReplaceAll, "X X Xc Xab ab"},
        {soReplaceAll, "X X Xc XX X"},
        {soReplaceAll | soWholeWords, "X X abc abab X"},
        {soReplaceAll | soCaseSensitive | soBackward, "X AB Xc XX X"},
        {soFromCaret | soReplace, "ab AB abc abX ab"},
        {soFromCaret | soBackward | soReplace, "ab AB abc Xab ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Options);
        TSyntaxEditor editor;
        editor.setPlainText(QStringLiteral("ab AB abc abab ab"));
        QTextCursor caret = editor.textCursor();
        // The caret splits "abab" between two hits, so the one ending at 12 belongs to the
        // backward search and the one starting at 12 to the forward search.
        caret.setPosition(12);
        editor.setTextCursor(caret);
        SearchReplace(&editor, QStringLiteral("ab"), QStringLiteral("X"),
                      TSynSearchReplaceClass::ToSearchOptions(c.Options));
        EXPECT_EQ(editor.toPlainText(), QString::fromLatin1(c.Expected));
        // One undo has to bring back the original even after six replacements.
        editor.undo();
        EXPECT_EQ(editor.toPlainText(), QStringLiteral("ab AB abc abab ab"));
    }
}

TEST_F(SearchReplaceTest, ALongScriptIsTypedIntoSearchedAndReplaced)
{
    // Counted from 1, line n holds the number n - 1, because the loop starts at 0. QString::arg
    // fills both %1 markers with the same number.
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral("INSERT INTO CUSTOMER (ID, NAME) VALUES (%1, 'name %1');").arg(i);
    // An installed SQL editor, coloured as the user types.
    QWidget form;
    QPlainTextEdit *memo = new QPlainTextEdit(&form);
    TSyntaxEditor &editor = *InstallSyntaxEditor(&form, memo, skSQL, true, {});
    form.show();
    editor.setPlainText(lines.join(QLatin1Char('\n')));
    editor.setFocus();
    // Typed at line 1000.
    SetEditorCaretXY(&editor, QPoint(1, 1000));
    QTest::keyClicks(&editor, QStringLiteral("DELETE FROM CUSTOMER WHERE ID = 7;"));
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.document()->findBlockByNumber(999).text(),
              QStringLiteral("DELETE FROM CUSTOMER WHERE ID = 7;"));
    EXPECT_EQ(editor.blockCount(), 2001);

    // Found from the caret.
    SetEditorCaretXY(&editor, QPoint(1, 1500));
    AnswerDialog<TfrmFindText>(QStringLiteral("'name 1700'"), {},
                               [](TfrmFindText *D) { return D->OkButton(); });
    ASSERT_TRUE(FSearch.Find(&editor));
    QPoint caret;
    GetEditorCaretXY(&editor, caret);
    EXPECT_EQ(caret.y(), 1702);

    AnswerDialog<TfrmReplaceText>(
        QStringLiteral("CUSTOMER"),
        [](TfrmReplaceText *D) {
            D->ReplaceCombo()->setCurrentText(QStringLiteral("CLIENT"));
            D->EntireScope()->setChecked(true);
        },
        [](TfrmReplaceText *D) { return D->ReplaceAllButton(); });
    ASSERT_TRUE(FSearch.Replace(&editor));
    const QString text = editor.toPlainText();
    // 2000 INSERT lines plus the typed DELETE, which also names the table.
    EXPECT_EQ(text.count(QStringLiteral("CLIENT")), 2001);
    EXPECT_FALSE(text.contains(QStringLiteral("CUSTOMER")));
    editor.undo();
    EXPECT_EQ(editor.toPlainText().count(QStringLiteral("CUSTOMER")), 2001);
}
} // namespace
