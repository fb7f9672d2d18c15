// What a user types into a page is kept whatever they do next: a cell of a
// property list left open when they switch to another table part, another
// object, save the document or close the editor; text in any letters comes
// back from the file. A page closes with the object it edits, and an undo in
// the diagram leaves the open pages and the boxes agreeing with the schema.
#include "pagesfixture.h"
#include "tests/support/choosefile.h"
#include "tests/support/schemabuilder.h"

#include "app/pages/objects/viewprops.h"
#include "app/pages/tables/tableprops.h"

#include "diagram/dialogs/textboxeditor.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/enumeration.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/sqlscript.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/triggerdefinition.h"
#include "ui/controls/action.h"
#include "ui/controls/tabcontrol.h"
#include "ui/grids/collectionview.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Sends mouse and key events to the editor window, then reads the schema objects directly, so a
// value counts as kept only when the object behind the page holds it. The helpers build a small
// schema, open a page through FModule->EditObject and type without confirming the entry. A test
// then leaves the page, cancels, undoes or deletes, lets Idle() settle the window where needed,
// and compares page, object, diagram or reopened file. Questions raised on the way are answered
// through Answer or AnswerModal, which have to be set before the step that raises them.
class TEditKeeping : public TPagesFixture
{
protected:
    // Clicks a tab of the host's table part strip.
    void ClickTab(int Index)
    {
        TDovTabControl *tabs = Host()->TableTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(Index).center());
        Idle();
    }
    // Types into a property's value cell without leaving it.
    static void TypeIntoProperty(TDovObjectView *View, const QString &Name, const QString &Value)
    {
        // On a missing row ASSERT_GE leaves only this helper. The calling test runs on with
        // nothing typed, so its later value check can fail as well; the message here names the
        // real cause.
        const int row = ShownRow(View, Name);
        ASSERT_GE(row, 0) << Name.toStdString() << " is not shown";
        // The row may lie below the visible part of a long property list, where a click would miss
        // it, so it is scrolled into view first. Column 1 holds the values.
        View->ScrollToCell(1, row);
        ClickCell(View, 1, row);
        // The keys go to whatever the click gave the focus to, which is expected to be the cell's
        // in-place editor.
        QWidget *editor = QApplication::focusWidget();
        // End followed by Shift+Home selects the old text, so the first letter typed replaces it:
        // "abc" becomes "7", not "abc7". No Enter or Tab follows, which leaves the value pending
        // in the cell when the helper returns.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(editor, Value);
    }
    // Types any letters, one key press each, as an input method sends them.
    static void TypeLetters(QWidget *Widget, const QString &Text)
    {
        // QTest::keyClicks derives a key code from each character, which works for Latin letters
        // only. Here the key stays unknown and the letter travels as the event's text. One event
        // is sent per QChar, so a character outside the basic plane would arrive as two halves.
        for (const QChar letter : Text)
            QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
    }
    // A table of one field, opened on its fields page.
    TTableDefinition *TableWithField(const QString &Name = QStringLiteral("T1"))
    {
        TTableDefinition *table = AddTable(*Schema(), Name, {QStringLiteral("ID")});
        // Passing the field collection, not the table, is what selects the fields page. The field
        // ID is item 0 of that collection, the item the tests read back.
        FModule->EditObject(table->GetFieldDefs(), true);
        Idle();
        return table;
    }
    // A view V1 of a table T2, opened on its page.
    TTableDefinition *OpenedView()
    {
        // T2 comes first because the view's statement selects from it; a test also opens it as the
        // other object to switch to.
        AddTable(*Schema(), QStringLiteral("T2"), {QStringLiteral("ID")});
        TTableDefinition *view = AddView(*Schema(), QStringLiteral("V1"),
                                         QStringLiteral("CREATE VIEW V1 AS SELECT ID FROM T2"));
        FModule->EditObject(view, true);
        Idle();
        return view;
    }
};

// Each way of leaving a field's properties with a value still typed in its
// cell keeps the value.
TEST_F(TEditKeeping, AFieldPropertyLeftTypedSurvivesEveryWayOfLeavingThePage)
{
    // The ways run one after another in the same window, so each starts from what the one before
    // left behind. Tab 2 in the first way is a part other than the fields page, which is tab 1.
    const struct
    {
        const char *Way;
        std::function<void()> Leave;
    } ways[] = {
        {"a click on another tab", [this] { ClickTab(2); }},
        {"saving the document",
         [this] { FModule->SaveToFile(FTest.Path(QStringLiteral("keep.dsd")), false); }},
        {"opening the schema's properties",
         [this] {
             FModule->EditObject(Schema(), true);
             Idle();
         }},
        {"closing the editor with Ctrl+W and Yes",
         [this] {
             // The answer is prepared before the key press, because a modal box holds up the call
             // that opens it until somebody answers. The cast passes over a modal window that is
             // no message box.
             AnswerModal([](QWidget *Modal) {
                 if (auto *box = qobject_cast<QMessageBox *>(Modal))
                     box->button(QMessageBox::Yes)->click();
             });
             // The shortcut is sent to the cell editor that still has the focus, so the closing
             // starts with the cell open.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
             Idle();
         }},
    };
    int n = 0;
    for (const auto &way : ways) {
        // The number serves as both value and table name: the first way types 1 into a field of
        // T1, the fourth types 4 into one of T4. A value kept in an earlier round can't make a
        // later one pass.
        const QString value = QString::number(++n);
        TTableDefinition *table = TableWithField(QStringLiteral("T%1").arg(n));
        auto *page = Page<TfrmFieldProps>();
        ASSERT_NE(page, nullptr) << way.Way;
        TypeIntoProperty(page->ObjectView(), QStringLiteral("DefaultExpression"), value);
        way.Leave();
        EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->GetDefaultExpression(), value) << way.Way;
    }
}

TEST_F(TEditKeeping, ViewPropertyLeftOpenSurvivesOpeningAnother)
{
    TTableDefinition *view = OpenedView();
    auto *page = Page<TfrmViewProps>();
    ASSERT_NE(page, nullptr);
    TypeIntoProperty(page->ObjectView(), QStringLiteral("Description"), QStringLiteral("kept"));
    // Nothing has confirmed the cell, so opening T2 is the only step that can carry the text over
    // to the view.
    FModule->EditObject(Schema()->FindTable(QStringLiteral("T2")), true);
    Idle();
    EXPECT_EQ(view->GetDescription(), QStringLiteral("kept"));
}

TEST_F(TEditKeeping, AFieldNameTypedInAnyLettersIsKeptWhenAnotherObjectOpensAndInItsFile)
{
    TTableDefinition *table = TableWithField();
    auto *page = Page<TfrmFieldProps>();
    ASSERT_NE(page, nullptr);
    TDovCollectionView *grid = page->Grid();
    ClickCell(grid, 0, 0);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    TypeLetters(editor, QStringLiteral("Имя_поля_日本"));
    FModule->EditObject(Schema(), true);
    Idle();
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->GetName(), QStringLiteral("Имя_поля_日本"));
    // The name comes back from the saved file as typed.
    const QString file = FTest.Path(QStringLiteral("letters.dbs"));
    FModule->SaveToFile(file, false);
    // The pages are closed before another schema is loaded. From here on the old table pointer is
    // not used; the field is looked up by its names in the schema just read.
    Pages()->CloseAll(false);
    FModule->OpenSchema(file);
    Idle();
    EXPECT_NE(Field(*Schema(), QStringLiteral("T1"), QStringLiteral("Имя_поля_日本")), nullptr);
}

TEST_F(TEditKeeping, ALongNonLatinViewTextPastedIsKeptThroughSaveAndReopen)
{
    TTableDefinition *view = OpenedView();
    auto *page = Page<TfrmViewProps>();
    ASSERT_NE(page, nullptr);
    QString text = QStringLiteral("CREATE VIEW V1 AS SELECT ID FROM T2\n");
    // The loop makes a little over 100,000 characters from Cyrillic, Chinese and accented Latin
    // letters. The number in each line makes the lines differ, so a lost, repeated or swapped line
    // breaks the comparison.
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("-- Комментарий 注释 %1 \u00e9\u00df\n").arg(i);
    // The last line carries no line break on purpose: the checks trim the definition but not this
    // text, so a break at its end would make them unequal.
    text += QStringLiteral("WHERE ID > 0");
    QApplication::clipboard()->setText(text);
    QPlainTextEdit *editor = page->Editor();
    editor->setFocus();
    QTest::keySequence(editor, QKeySequence::SelectAll);
    QTest::keySequence(editor, QKeySequence::Paste);
    const QString file = FTest.Path(QStringLiteral("long.dbs"));
    // There is no Apply after the paste, so saving itself has to take the text from the page.
    FModule->SaveToFile(file, false);
    // Carriage returns are removed because the text was built with bare line feeds, and the
    // comparison is about content, not the style of line ends.
    EXPECT_EQ(view->GetDefinition()->Text().remove(QLatin1Char('\r')).trimmed(), text);
    Pages()->CloseAll(false);
    FModule->OpenSchema(file);
    Idle();
    TTableDefinition *reopened = Schema()->GetTableDefs()->Find(QStringLiteral("V1"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetDefinition()->Text().remove(QLatin1Char('\r')).trimmed(), text);
}

TEST_F(TEditKeeping, UndoInTheDiagramShowsOnTheOpenTextBoxPage)
{
    TDiagramControl *view = FDiagram->DiagramControl();
    auto *box = new TDiagramTextBox(FModule->Diagram());
    view->InsertObject(box, {100, 100}, false);
    const QString before = box->GetText();
    FModule->EditObject(box, true);
    Idle();
    auto *page = Page<TfrmTextBoxProps>();
    ASSERT_NE(page, nullptr);
    QPlainTextEdit *memo = page->Memo();
    memo->setFocus();
    QTest::keySequence(memo, QKeySequence::SelectAll);
    QTest::keyClicks(memo, QStringLiteral("First"));
    // Apply puts the text into the box now, which gives the undo below an applied change to take
    // back.
    Host()->Apply();
    EXPECT_EQ(box->GetText(), QStringLiteral("First"));
    // Ctrl+Z is meant for the diagram. In the memo it would reach the text editor's own undo,
    // which knows only the typing.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(box->GetText(), before);
    EXPECT_EQ(memo->toPlainText(), before);
    // Text typed and not applied is kept through an undo: the undo takes it
    // back, and a redo brings it again.
    memo->setFocus();
    QTest::keySequence(memo, QKeySequence::SelectAll);
    QTest::keyClicks(memo, QStringLiteral("Second"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    Idle();
    // This checks only that page and box agree after the undo; the redo below shows that the text
    // which was never applied was not lost.
    EXPECT_EQ(memo->toPlainText(), box->GetText());
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(box->GetText(), QStringLiteral("Second"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Second"));
}

TEST_F(TEditKeeping, DeletingTheDiagramPageClosesTheOpenTextBoxPage)
{
    TDiagramControl *view = FDiagram->DiagramControl();
    auto *box = new TDiagramTextBox(FModule->Diagram());
    view->InsertObject(box, {100, 100}, false);
    FModule->EditObject(box, true);
    Idle();
    auto *page = Page<TfrmTextBoxProps>();
    ASSERT_NE(page, nullptr);
    page->Memo()->setFocus();
    QTest::keyClicks(page->Memo(), QStringLiteral("lost with its page"));
    // Set before the command runs, since the question comes up while trigger() is still working.
    Answer = QMessageBox::Ok;
    FDiagram->Action(QStringLiteral("actDeletePage"))->trigger();
    Idle();
    EXPECT_EQ(PageEditor(), nullptr);
    EXPECT_EQ(Pages()->GetCount(), 0);
}

TEST_F(TEditKeeping, AViewTextOpenedFromAFileIsKeptWhenAnotherObjectOpens)
{
    TTableDefinition *other = AddTable(*Schema(), QStringLiteral("T2"), {QStringLiteral("ID")});
    TTableDefinition *view = AddView(*Schema(), QStringLiteral("V1"),
                                     QStringLiteral("CREATE VIEW V1 AS SELECT ID FROM T2"));
    const QString file = FTest.Path(QStringLiteral("v1.sql"));
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The column alias makes the file's text differ from the statement the view was made with, so
    // the checks can't pass on the old text.
    text.write("CREATE VIEW V1 AS SELECT ID AS KEPT FROM T2\n");
    text.close();
    FModule->EditObject(view, true);
    Idle();
    ASSERT_NE(Page<TfrmViewProps>(), nullptr);
    Host()->SetPageEditor(PageEditor());
    QToolButton *open = Host()->CommandButton(QStringLiteral("open"));
    ASSERT_TRUE(Host()->IsButtonShown(open));
    // The dialog's handler is in place before the click that opens it. A failed ASSERT_TRUE inside
    // leaves only the lambda, not the test.
    AnswerModal([file](QWidget *Modal) {
        auto *dialog = qobject_cast<QFileDialog *>(Modal);
        ASSERT_TRUE(dialog);
        ChooseFile(dialog, file);
    });
    QTest::mouseClick(open, Qt::LeftButton);
    Idle();
    // Checking the editor first separates the two steps: a failure here means the file was not
    // loaded, one further down means the loaded text was lost on leaving.
    EXPECT_EQ(Page<TfrmViewProps>()->Editor()->toPlainText().trimmed(),
              QStringLiteral("CREATE VIEW V1 AS SELECT ID AS KEPT FROM T2"));
    FModule->EditObject(other, true);
    Idle();
    EXPECT_EQ(view->GetDefinition()->Text().trimmed(),
              QStringLiteral("CREATE VIEW V1 AS SELECT ID AS KEPT FROM T2"));
}

// Whichever part of a table its editor shows, deleting the table closes the
// editor and its tabs.
TEST_F(TEditKeeping, DeletingTheEditedTableClosesEachOfItsParts)
{
    Answer = QMessageBox::Ok;
    // Each round makes its own table, T0 to T6, because the deletion takes the previous one away.
    for (int tab = 0; tab < 7; ++tab) {
        TTableDefinition *table = TableWithField(QStringLiteral("T%1").arg(tab));
        ClickTab(tab);
        // The page has to be open at this point, or finding no page after the deletion would prove
        // nothing.
        ASSERT_NE(PageEditor(), nullptr) << tab;
        ASSERT_EQ(Host()->GetCurrentTable(), table) << tab;
        // The caption is read while the strip still shows the table, for use in the messages after
        // it is gone.
        const QString part = Host()->TableTabs()->GetTabCaption(tab);
        FModule->DeleteObject(table, true, true, true, true);
        Idle();
        EXPECT_EQ(PageEditor(), nullptr) << part.toStdString();
        EXPECT_EQ(Host()->GetCurrentTable(), nullptr) << part.toStdString();
        EXPECT_FALSE(Host()->TableTabs()->isVisible()) << part.toStdString();
    }
}

// Deleting the object a page edits, or the table of a trigger being edited,
// closes the page, whatever kind of object it shows.
TEST_F(TEditKeeping, DeletingTheEditedObjectClosesItsPage)
{
    TTableDefinition *orders = AddTable(*Schema(), QStringLiteral("ORDERS"),
                                        {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")},
                                        QStringLiteral("ID"));
    AddTable(*Schema(), QStringLiteral("CUSTOMERS"), {QStringLiteral("CUSTOMER_ID")},
             QStringLiteral("CUSTOMER_ID"));
    // An object of a kind that needs no more than its name.
    const auto named = [](auto *Collection, const char *Name) {
        TSchemaCollectionItem *item = Collection->Add();
        item->SetName(QString::fromLatin1(Name));
        return std::pair<QObject *, QObject *>(item, item);
    };
    // Make returns the object to open and the object to delete. They are the same except for the
    // trigger, where the table is deleted while the trigger's page is open. Each object is made in
    // its own round, not in advance.
    const struct
    {
        const char *Kind;
        std::function<std::pair<QObject *, QObject *>()> Make;
    } cases[] = {
        {"view",
         [this] {
             QObject *view = AddView(*Schema(), QStringLiteral("V1"),
                                     QStringLiteral("CREATE VIEW V1 AS SELECT ID FROM ORDERS"));
             return std::pair(view, view);
         }},
        {"procedure",
         [this] {
             QObject *proc = AddProcedure(
                 *Schema(), QStringLiteral("P1"),
                 QStringLiteral("CREATE PROCEDURE P1 AS BEGIN SELECT 1; END"));
             return std::pair(proc, proc);
         }},
        {"enumeration",
         [this, named] { return named(Schema()->GetEnumerations(), "E1"); }},
        {"custom object",
         [this, named] { return named(Schema()->GetCustomObjects(), "C1"); }},
        {"script",
         [this, named] { return named(Schema()->GetScripts(), "S1"); }},
        {"relationship",
         [this] {
             TRelationship *rel =
                 AddForeignKey(*Schema(), QStringLiteral("FK1"), QStringLiteral("ORDERS"),
                               QStringLiteral("CUSTOMERS"), QStringLiteral("CUSTOMER_ID"));
             return std::pair<QObject *, QObject *>(rel, rel);
         }},
        {"trigger's table",
         [this] {
             TTableDefinition *table =
                 AddTable(*Schema(), QStringLiteral("LOG"), {QStringLiteral("ID")});
             QObject *trigger = AddTrigger(table, QStringLiteral("TR1"), QString());
             return std::pair<QObject *, QObject *>(trigger, table);
         }},
    };
    Answer = QMessageBox::Ok;
    for (const auto &c : cases) {
        const auto [edited, deleted] = c.Make();
        FModule->EditObject(edited, true);
        Idle();
        ASSERT_NE(PageEditor(), nullptr) << c.Kind;
        FModule->DeleteObject(deleted, true, true, true, true);
        Idle();
        EXPECT_EQ(PageEditor(), nullptr) << c.Kind;
        EXPECT_EQ(Pages()->GetCount(), 0) << c.Kind;
    }
    // The view and the relationship both referred to ORDERS, and deleting them must leave the
    // table itself in place, as the same object.
    EXPECT_EQ(Schema()->GetTableDefs()->Find(QStringLiteral("ORDERS")), orders);
}

TEST_F(TEditKeeping, UndoAfterATableIsDroppedFromTheDiagramBringsBackNoBoxWithoutTable)
{
    TTableDefinition *table = TableWithField();
    bool existed = false;
    TDiagramObject *box = FDiagram->AddTableView(table, QPoint(40, 40), false, false, existed);
    ASSERT_NE(box, nullptr);
    TDovTabControl *tabs = FWindow->EditorTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(0).center());
    Idle();
    TDiagramControl *view = FDiagram->DiagramControl();
    view->SelectObject(box, false);
    view->setFocus();
    // Refreshes the commands after the selection, so that the check of actDrop sees the state that
    // belongs to the selected box.
    FDiagram->UpdateActions();
    ASSERT_TRUE(FDiagram->Action(QStringLiteral("actDrop"))->isEnabled());
    Answer = QMessageBox::Ok;
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(Schema()->GetTableDefs()->Find(QStringLiteral("T1")), nullptr);
    EXPECT_EQ(PageEditor(), nullptr);
    // Undo, redo and undo again, with the whole page examined after each step. Shapes that are no
    // table box are passed over, and a missing box is accepted; only a box whose table is null
    // fails.
    for (const auto key : {Qt::Key_Z, Qt::Key_Y, Qt::Key_Z}) {
        QTest::keyClick(view, key, Qt::ControlModifier);
        Idle();
        TDiagramPage *page = FDiagram->GetPage();
        for (int i = 0; i < page->GetObjectCount(); ++i) {
            auto *shown = qobject_cast<TDiagramTableView *>(page->GetObject(i));
            EXPECT_TRUE(!shown || shown->GetTable()) << i;
        }
    }
}

// Cancel with Alt+Backspace drops a value still typed in a cell: neither the
// object nor the page keeps it.
TEST_F(TEditKeeping, CancelDropsAValueStillTypedInACell)
{
    TTableDefinition *table = TableWithField();
    ClickTab(0);
    auto *general = Page<TfrmTableProps>();
    ASSERT_NE(general, nullptr);
    TypeIntoProperty(general->ObjectView(), QStringLiteral("TypePrefix"), QStringLiteral("X"));
    Answer = QMessageBox::Yes;
    // Brings the commands up to date with the typed text; a Cancel action still disabled would not
    // react to its key.
    Host()->UpdateActions();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace, Qt::AltModifier);
    Idle();
    // Comparing with a list of one entry also shows that the question came up exactly once.
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Cancel editing ?")});
    EXPECT_EQ(table->GetTypePrefix(), QString());
    EXPECT_FALSE(PageEditor()->GetModified());

    ClickTab(1);
    auto *fields = Page<TfrmFieldProps>();
    ASSERT_NE(fields, nullptr);
    TypeIntoProperty(fields->ObjectView(), QStringLiteral("DefaultExpression"),
                     QStringLiteral("7"));
    Host()->UpdateActions();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace, Qt::AltModifier);
    Idle();
    EXPECT_FALSE(PageEditor()->GetModified());
    // Switching tabs is a way of leaving that keeps a pending value, so reading the field after it
    // shows that the 7 is really gone and not just waiting to be written.
    ClickTab(2);
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->GetDefaultExpression(), QString());
}

// A table box moved, its table renamed on its page, then the move undone in
// the diagram: the box goes back and still shows the table by its new name.
TEST_F(TEditKeeping, UndoingAMoveAfterARenameKeepsTheBoxOfTheRenamedTable)
{
    TTableDefinition *table = TableWithField();
    bool existed = false;
    auto *box = qobject_cast<TDiagramTableView *>(
        FDiagram->AddTableView(table, QPoint(40, 40), false, false, existed));
    ASSERT_NE(box, nullptr);
    TDovTabControl *tabs = FWindow->EditorTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(0).center());
    Idle();
    TDiagramControl *view = FDiagram->DiagramControl();
    QWidget *viewport = view->viewport();
    const TRect bounds = box->GetBoundsRect();
    // Takes hold of the box at the middle of its width, 10 below its top edge, converted from
    // diagram to viewport coordinates for the mouse events.
    const QPoint from =
        view->ConvertPoint({(bounds.Left + bounds.Right) / 2, bounds.Top + 10}, false);
    // The drag goes in four moves of 20 across and 10 down, ending at 80 and 40 from the start,
    // where the button is released.
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, from + QPoint(20 * step, 10 * step));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(80, 40));
    Idle();
    // Makes sure the drag had an effect. If the box had stayed at 40, the check after the undo
    // would pass without anything being undone.
    ASSERT_NE(box->GetLeft(), 40);

    FModule->EditObject(table->GetFieldDefs(), true);
    Idle();
    auto *fields = Page<TfrmFieldProps>();
    ASSERT_NE(fields, nullptr);
    fields->NameEdit()->setFocus();
    fields->NameEdit()->selectAll();
    QTest::keyClicks(fields->NameEdit(), QStringLiteral("ORDERS"));
    Host()->Apply();
    ASSERT_EQ(table->GetName(), QStringLiteral("ORDERS"));
    ASSERT_EQ(box->GetTableName(), QStringLiteral("ORDERS"));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    Idle();
    TDiagramPage *page = FDiagram->GetPage();
    // The box is searched for again because an undo may put a new object in place of the old one;
    // the earlier pointer is not read after it. Only one table was placed, so the last match is
    // the one wanted.
    TDiagramTableView *shown = nullptr;
    for (int i = 0; i < page->GetObjectCount(); ++i)
        if (auto *candidate = qobject_cast<TDiagramTableView *>(page->GetObject(i)))
            shown = candidate;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetLeft(), 40);
    EXPECT_EQ(shown->GetTable(), table);
    EXPECT_EQ(shown->GetTableName(), QStringLiteral("ORDERS"));
}

} // namespace
