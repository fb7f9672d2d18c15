// The standard edit and file actions in the real main window: the enabling
// table for each kind of focused control, the edit box's undo, plain text
// pasted onto a diagram, the Edit menu and the file actions.
#include "apptest.h"
#include "tests/support/answermodal.h"
#include "tests/support/choosefile.h"
#include "tests/support/pgcluster.h"
#include "tests/support/testpaths.h"

#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/fileactions.h"
#include "app/document/textboxtext.h"
#include "app/options/options.h"
#include "app/shell/mainwindow.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/engine/engineprofileregistry.h"
#include "tools/sqleditor/searchreplace.h"
#include "tools/sqleditor/syntaxeditor.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// Fixture with two top-level windows: the main window, whose diagram form View() reaches, and the
// plain widget FControls with an edit box, combo box, text editor and tree. The tests move the
// focus between them, and the one action list of the module has to follow it.
class EditActionsTest : public ::testing::Test
{
public:
    // The engine profiles are loaded once for the whole suite and hang on the static ProfileOwner,
    // so the same owner must be passed when they are freed.
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    EditActionsTest()
    {
        FWindow = std::make_unique<TfrmSchemaEditor>(FModule.get(),
                                                     QStringList{QStringLiteral("DovOrvane")});
        // Questions that reach OnAsk get No at once, so no test has to click an answer for them,
        // not even when the destructor closes the window.
        FModule->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        FWindow->resize(1000, 700);
        FWindow->show();
        // A constructor cannot use the ASSERT macros, because they return a value expression; a
        // failed wait is reported and construction goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
        // The cast leaves FForm null if no such form is found, and View() uses the pointer without
        // a check.
        FForm = qobject_cast<TfrmDiagram *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmDiagram>()));
        auto *layout = new QVBoxLayout(&FControls);
        for (QWidget *control : std::initializer_list<QWidget *>{FEdit, FCombo, FEditor, FTree})
            layout->addWidget(control);
        FCombo->addItems({QStringLiteral("one"), QStringLiteral("two")});
        FControls.show();
        // The search settings are shared by the whole process. Text left by an earlier test would
        // turn Find Next on here.
        SynSearchReplace().SearchText.clear();
    }
    ~EditActionsTest() override { FWindow->close(); }

    TEditActionList *Actions() const { return FModule->EditActions(); }
    TDiagramControl *View() const { return FForm->DiagramControl(); }

    // Gives Control the focus in its active window.
    static void Focus(QWidget *Control)
    {
        // setFocus() in an inactive window only notes the wish for later, so the window must be
        // activated first for focusWidget() to report the control. A failed ASSERT leaves just
        // this helper; the calling test carries on.
        QApplication::setActiveWindow(Control->window());
        Control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), Control);
    }

    // The enabled states of the ten edit actions as "1" and "0".
    QString EnabledStates() const
    {
        // The states are refreshed before they are read, so callers need no update of their own.
        // Digit i belongs to the action at index i of the list: "0010000000" means that only the
        // third, Paste, is enabled.
        Actions()->UpdateActions();
        QString states;
        for (int i = 0; i < 10; ++i)
            states += Actions()->Actions().at(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }

    static inline TComponent ProfileOwner{nullptr};
    TTestProfile FTest;
    // Members are destroyed in reverse order, so the declaration order matters: the controls go
    // first, then the window, then the module it was built on, and the profile last.
    std::unique_ptr<TdmSchema> FModule = std::make_unique<TdmSchema>(FTest.Profile.get());
    std::unique_ptr<TfrmSchemaEditor> FWindow;
    TfrmDiagram *FForm = nullptr;
    // Must stand before the four controls, whose initializers take it as parent. It also owns
    // them, which is why they are plain pointers that the fixture never deletes.
    QWidget FControls;
    QLineEdit *FEdit = new QLineEdit(&FControls);
    QComboBox *FCombo = new QComboBox(&FControls);
    TSyntaxEditor *FEditor = new TSyntaxEditor(&FControls);
    QTreeWidget *FTree = new QTreeWidget(&FControls);
};

// Runs through a table of controls and contents. All rows use the same widgets, so the loop resets
// the clipboard, the edit box, the editor and the search text before each row is prepared.
TEST_F(EditActionsTest, EachKindOfControlEnablesTheActionsItAllows)
{
    struct Case
    {
        const char *Name;
        // Brings a control into the wanted state and returns it; the loop then gives it the focus.
        std::function<QWidget *(EditActionsTest &)> Prepare;
        // Cut, Copy, Paste, Select All, Undo, Redo, Delete, Find, Find Next, Replace.
        const char *Expected;
    };
    const Case cases[] = {
        {"empty edit box", [](EditActionsTest &T) { return T.FEdit; }, "0010000000"},
        {"edit box with a typed, selected text",
         [](EditActionsTest &T) {
             // Typed rather than set with setText(), which would wipe the undo history of the edit
             // box and with it the 1 for Undo, the fifth digit.
             QTest::keyClicks(T.FEdit, QStringLiteral("abc"));
             T.FEdit->selectAll();
             return T.FEdit;
         },
         "1111101000"},
        {"combo box", [](EditActionsTest &T) { return T.FCombo; }, "0000000000"},
        {"empty text editor", [](EditActionsTest &T) { return T.FEditor; }, "0011000101"},
        {"text editor with a selection after a search",
         [](EditActionsTest &T) {
             QTest::keyClicks(T.FEditor, QStringLiteral("SELECT 1"));
             T.FEditor->selectAll();
             // A remembered search text is what switches on Find Next, the ninth digit. The empty
             // editor has Find and Replace enabled without it.
             SynSearchReplace().SearchText = QStringLiteral("1");
             return T.FEditor;
         },
         "1111101111"},
        {"text editor after an undo",
         [](EditActionsTest &T) {
             QTest::keyClicks(T.FEditor, QStringLiteral("x"));
             // Takes back the only typed step, so Undo becomes 0 and Redo 1: "0011010101".
             T.FEditor->undo();
             return T.FEditor;
         },
         "0011010101"},
        {"empty diagram", [](EditActionsTest &T) { return T.View(); }, "0010000000"},
        {"diagram with a new, selected text box",
         [](EditActionsTest &T) {
             // This row must come after "empty diagram", since the loop does not clear the diagram
             // and the box stays on the page.
             T.View()->InsertObject(new TDiagramTextBox(T.View()->GetDiagram()), {50, 50}, true);
             return T.View();
         },
         "1111101000"},
        {"tree", [](EditActionsTest &T) { return T.FTree; }, "0000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The rows that expect a 1 for Paste need something to paste.
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        FEdit->clear();
        FEditor->clear();
        // Undo or redo steps left by the previous row would show up in the fifth and sixth digits
        // of the next one.
        FEditor->document()->clearUndoRedoStacks();
        SynSearchReplace().SearchText.clear();
        QWidget *control = c.Prepare(*this);
        Focus(control);
        EXPECT_EQ(EnabledStates(), QString::fromLatin1(c.Expected));
    }
    // An explicit target wins over the focus.
    Actions()->actEditFind->SetTargetControl(FEditor);
    // The tree row above expects every action off, so an enabled Find can only come from the
    // target control.
    Focus(FTree);
    Actions()->UpdateActions();
    EXPECT_TRUE(Actions()->actEditFind->isEnabled());
    // Deleting the target must reset the action's pointer to null instead of leaving it dangling.
    // FEditor is cleared too, and the deleted editor has already left its parent, so it is not
    // freed twice.
    delete FEditor;
    FEditor = nullptr;
    EXPECT_EQ(Actions()->actEditFind->GetTargetControl(), nullptr);
}

TEST_F(EditActionsTest, UndoInAnEditBoxUndoesAndRedoDoesNothing)
{
    Focus(FEdit);
    QTest::keyClicks(FEdit, QStringLiteral("abc"));
    Actions()->UpdateActions();
    EXPECT_FALSE(Actions()->actEditRedo->isEnabled());
    EXPECT_EQ(Actions()->actEditUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(Actions()->actEditRedo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // One undo removes the whole typed run "abc", not just the last letter.
    Actions()->actEditUndo->trigger();
    EXPECT_EQ(FEdit->text(), QString());
    // The edit box itself could redo at this point, yet the text has to stay empty.
    Actions()->actEditRedo->trigger();
    EXPECT_EQ(FEdit->text(), QString());
}

TEST_F(EditActionsTest, PlainTextPastedOntoADiagramBecomesATextBoxAtTheMouse)
{
    ASSERT_NE(View()->GetPage(), nullptr);
    Focus(View());
    const QPoint client(220, 140);
    // The box is placed at the mouse, so the cursor has to be moved before the paste is triggered.
    QCursor::setPos(View()->viewport()->mapToGlobal(client));
    // An empty clipboard text must not create an empty box.
    QGuiApplication::clipboard()->setText(QString());
    Actions()->actEditPaste->trigger();
    EXPECT_EQ(View()->GetPage()->GetObjectCount(), 0);

    QGuiApplication::clipboard()->setText(QStringLiteral("Orders\nby customer"));
    // The clipboard has changed since the last refresh, and triggering a disabled action does
    // nothing.
    Actions()->UpdateActions();
    ASSERT_TRUE(Actions()->actEditPaste->isEnabled());
    Actions()->actEditPaste->trigger();
    ASSERT_EQ(View()->GetPage()->GetObjectCount(), 1);
    auto *box = qobject_cast<TDiagramTextBox *>(View()->GetPage()->GetObject(0));
    ASSERT_NE(box, nullptr);
    // The single LF of the clipboard arrives in the box as CR LF.
    EXPECT_EQ(box->GetText(), QStringLiteral("Orders\r\nby customer"));
    // The box stores page coordinates while the mouse point is relative to the viewport, so the
    // point is converted before the comparison.
    const QPoint page = View()->ConvertPoint(client, true);
    EXPECT_EQ(QPoint(box->GetLeft(), box->GetTop()), page);
    // The pasted box is left selected, which gives the Copy below something to take.
    EXPECT_EQ(View()->GetSelectionCount(), 1);
    // Copied shapes paste as shapes.
    Actions()->actEditCopy->trigger();
    Actions()->actEditPaste->trigger();
    EXPECT_EQ(View()->GetPage()->GetObjectCount(), 2);
}

TEST_F(EditActionsTest, TheEditMenuHoldsTheActionsWithTheirHints)
{
    QMenu *edit = FWindow->menuBar()->findChild<QMenu *>(QStringLiteral("mnuEdit"));
    ASSERT_NE(edit, nullptr);
    QStringList captions;
    for (QAction *action : edit->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions.join(QLatin1Char(',')),
              QStringLiteral("Cut,Copy,Paste,Delete,-,Select All,Undo,Redo,-,Apply Edits,Cancel "
                             "Edit,Edit Previous object,Edit Next object,-,Find...,Find "
                             "Next,Replace,Quick Search"));
    EXPECT_EQ(Actions()->actEditCut->statusTip(), QStringLiteral("Cut"));
    EXPECT_EQ(Actions()->actEditCut->toolTip(),
              QStringLiteral("Cuts the selection and puts it on the Clipboard"));
    EXPECT_EQ(Actions()->actEditFind->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_EQ(Actions()->actEditFindNext->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Actions()->actEditReplace->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));

    // Find Next stays disabled until a search was made, then finds again.
    FEditor->setPlainText(QStringLiteral("a b a b"));
    Focus(FEditor);
    Actions()->UpdateActions();
    EXPECT_FALSE(Actions()->actEditFindNext->isEnabled());
    // trigger() does not return while the modal dialog is open, so the answer is queued beforehand
    // and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog)
            dialog->accept();
    });
    // Lets the search start from the word at the caret. setPlainText() leaves the caret at
    // position 0, hence "a".
    SynSearchReplace().FindTextAtCursor = true;
    Actions()->actEditFind->trigger();
    EXPECT_EQ(SynSearchReplace().SearchText, QStringLiteral("a"));
    // From the caret: the word at the caret itself.
    EXPECT_EQ(FEditor->textCursor().selectionStart(), 0);
    // The dialog took the focus away, and the enabling follows the focused control.
    Focus(FEditor);
    Actions()->UpdateActions();
    ASSERT_TRUE(Actions()->actEditFindNext->isEnabled());
    Actions()->actEditFindNext->trigger();
    // In "a b a b" the letter a stands at 0 and 4. The first search selected the one at 0, so the
    // next match starts at 4.
    EXPECT_EQ(FEditor->textCursor().selectionStart(), 4);
}

TEST_F(EditActionsTest, SavingAsksForTheFileOnceAndWritesTheChosenName)
{
    QTemporaryDir folder;
    TDovseFileAction *save = Actions()->ObjFileSave;
    FEditor->setPlainText(QStringLiteral("SELECT 1;\nSELECT 2;"));
    Focus(FEditor);
    Actions()->UpdateActions();
    ASSERT_TRUE(save->isEnabled());
    int dialogs = 0;
    // The owner of the action remembers the file; Ctrl asks again.
    bool ctrl = false;
    // Runs on every trigger and reads ctrl by reference, so changing the variable later switches
    // the action from reusing the last name to asking again.
    save->BeforeExecute = [&ctrl](TDovseFileAction *Sender) {
        Sender->Filter = SSQLFileFilter;
        Sender->UseLastFileName = !ctrl;
    };
    // Arms one answer for the next file dialog and must be called before the trigger that opens
    // it. Name is captured by value because the timer fires after this lambda has returned.
    const auto answerDialog = [&dialogs](const QString &Name) {
        QTimer::singleShot(0, [&dialogs, Name] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ++dialogs;
            ChooseFile(dialog, Name);
        });
    };
    // A name with an extension of its own is written as chosen.
    answerDialog(folder.filePath(QStringLiteral("x.txt")));
    save->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(save->FileName, folder.filePath(QStringLiteral("x.txt")));
    QFile file(folder.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // CRs are dropped so that this check concerns only the lines. The last line had no line break
    // in the editor but gets one in the file.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r')),
              QStringLiteral("SELECT 1;\nSELECT 2;\n"));
    file.close();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.sql"))));

    FEditor->appendPlainText(QStringLiteral("SELECT 3;"));
    Focus(FEditor);
    // No answer is armed here: the remembered name is used and the dialog count stays at 1.
    save->trigger();
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("SELECT 3;"));
    file.close();

    // A name without one gets the filter's extension, and the overwrite
    // question is about that file.
    ctrl = true;
    Focus(FEditor);
    {
        // Creates an empty y.sql to provoke the overwrite question. The inner block closes the
        // file before the action writes to it.
        QFile existing(folder.filePath(QStringLiteral("y.sql")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    QString question;
    // Has to be armed before the trigger, like the file dialog's answer, because both boxes open
    // within that one call.
    AnswerModal<QMessageBox>(FWindow.get(), [&question](QMessageBox *Box) {
        question = Box->text();
        QTest::mouseClick(Box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    answerDialog(folder.filePath(QStringLiteral("y")));
    save->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(question.contains(QStringLiteral("y.sql"))) << question.toStdString();
    EXPECT_EQ(save->FileName, folder.filePath(QStringLiteral("y.sql")));
    // The file was created empty, so a size above 0 shows that the confirmed save really wrote to
    // it.
    EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("y.sql"))).size(), 0);

    // An empty editor has nothing to save; opening loads the lines.
    FEditor->clear();
    Focus(FEditor);
    Actions()->UpdateActions();
    EXPECT_FALSE(save->isEnabled());
    answerDialog(folder.filePath(QStringLiteral("x.txt")));
    Actions()->ObjFileOpen->trigger();
    // The third line comes from the second save, which went to x.txt; the later one went to y.sql.
    // The line break at the end of the file does not appear as an extra empty line.
    EXPECT_EQ(FEditor->toPlainText(), QStringLiteral("SELECT 1;\nSELECT 2;\nSELECT 3;"));
    EXPECT_EQ(Actions()->ObjFileOpen->FileName, folder.filePath(QStringLiteral("x.txt")));
}

// A script saved from an editor ends its lines with LF alone: psql keeps no
// CR inside the body of a function that the script makes.
TEST_F(EditActionsTest, ASavedFunctionScriptRunsInPsqlWithoutCarriageReturns)
{
    Focus(FEditor);
    // Typed with real Return keys, so the line breaks are those the editor makes itself.
    for (const char *line : {"CREATE FUNCTION twice(x integer) RETURNS integer AS $$", "BEGIN",
                             "RETURN x * 2;", "END;", "$$ LANGUAGE plpgsql;"}) {
        QTest::keyClicks(FEditor, QString::fromLatin1(line));
        QTest::keyClick(FEditor, Qt::Key_Return);
    }
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("twice.sql"));
    TDovseFileAction *save = Actions()->ObjFileSave;
    // Makes the action ask for a name, which the timer below supplies.
    save->BeforeExecute = [](TDovseFileAction *Sender) { Sender->UseLastFileName = false; };
    QTimer::singleShot(0, [script] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            ChooseFile(dialog, script);
    });
    Actions()->UpdateActions();
    save->trigger();
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Checked together with the absence of CR, so that a file without any line breaks could not
    // pass.
    EXPECT_TRUE(saved.contains("BEGIN\n"));
    EXPECT_FALSE(saved.contains('\r'));

    TPostgresCluster server;
    QString problem;
    ASSERT_TRUE(server.Start(&problem)) << problem.toStdString();
    // Runs psql once against the test server and returns its trimmed output. -X skips the user's
    // startup file, -At prints bare values, and ON_ERROR_STOP gives a failing script a nonzero
    // exit code, which would otherwise stay 0.
    const auto psql = [&server](const QStringList &Arguments) {
        QProcess process;
        process.start(QStringLiteral("psql"),
                      QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"),
                                  QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                  QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("-p"), QString::number(server.Port()),
                                  QStringLiteral("-U"), QStringLiteral("postgres")} +
                          Arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    psql({QStringLiteral("-f"), script});
    // strpos() counts from 1 and returns 0 if nothing is found, so "0" means that the stored
    // function body holds no CR.
    EXPECT_EQ(
        psql({QStringLiteral("-c"), QStringLiteral("SELECT strpos(prosrc, chr(13)) FROM pg_proc "
                                                   "WHERE proname = 'twice'")}),
        QStringLiteral("0"));
    EXPECT_EQ(psql({QStringLiteral("-c"), QStringLiteral("SELECT twice(21)")}),
              QStringLiteral("42"));
}

TEST_F(EditActionsTest, ATextBoxIsEditedInASyntaxEditorWithTheHTMLHighlighter)
{
    auto *box = new TDiagramTextBox(View()->GetDiagram());
    box->SetText(QStringLiteral("<b>Orders</b>"));
    View()->InsertObject(box, {40, 40}, true);
    FModule->EditObject(box, true);
    auto *form = qobject_cast<TfrmTextBoxText *>(
        FModule->ObjectEditors()->FindForm(EditorFormClass<TfrmTextBoxText>()));
    ASSERT_NE(form, nullptr);
    auto *editor = qobject_cast<TSyntaxEditor *>(form->Memo());
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->Highlighter(), nullptr);
    // Read with the check before it: there is a highlighter, but it is not an SQL one.
    EXPECT_EQ(GetSQLHighlighter(editor->Highlighter()), nullptr);
    // The memo shows the markup as plain source, tags included.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("<b>Orders</b>"));
}
} // namespace

// Uses no fixture, since it has to create and destroy modules itself to see what passes between
// the search settings and the options.
TEST(TextSearchSettings, TheModuleTakesAndKeepsTheSearchHistoriesOfTheOptions)
{
    TTestProfile test;
    {
        // The inner block ends the module's life on purpose: the histories are expected in the
        // options once it has been destroyed.
        TdmSchema module(test.Profile.get(), test.Passwords());
        SynSearchReplace().FindHistory = QStringLiteral("CUSTOMER,ORDERS");
        SynSearchReplace().ReplaceHistory = QStringLiteral("CLIENT");
    }
    EXPECT_EQ(AppOptions()->FSearchHistory, QStringLiteral("CUSTOMER,ORDERS"));
    // Emptied so that the values found after the second module is built can only have come from
    // the options.
    SynSearchReplace().FindHistory.clear();
    SynSearchReplace().ReplaceHistory.clear();
    AppOptions()->FMessageTextNotFound = true;
    TdmSchema module(test.Profile.get(), test.Passwords());
    EXPECT_EQ(SynSearchReplace().FindHistory, QStringLiteral("CUSTOMER,ORDERS"));
    EXPECT_EQ(SynSearchReplace().ReplaceHistory, QStringLiteral("CLIENT"));
    // The options dialog's switches reach the search when applied.
    AppOptions()->FMessageTextNotFound = false;
    module.ApplySearchOptions(false);
    EXPECT_FALSE(SynSearchReplace().MessageTextNotFound);
    // Applying the switches must leave the histories alone.
    EXPECT_EQ(SynSearchReplace().FindHistory, QStringLiteral("CUSTOMER,ORDERS"));
    // Puts the switch back in the shared search settings, where later tests in the same process
    // would otherwise find it off.
    AppOptions()->FMessageTextNotFound = true;
    module.ApplySearchOptions(false);
}
