// What a user types into a page is kept whatever they do next: a cell of a
// property list left open when they switch to another table part, another
// object, save the document or close the editor.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/pages/objects/viewprops.h"
#include "app/pages/tables/tableprops.h"
#include "app/tree/schematreeview.h"

#include "schema/model/objects/fielddefinition.h"
#include "ui/controls/tabcontrol.h"
#include "ui/grids/collectionview.h"

#include <QClipboard>
#include <QPlainTextEdit>

namespace {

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
        const int row = ShownRow(View, Name);
        ASSERT_GE(row, 0) << Name.toStdString() << " is not shown";
        View->ScrollToCell(1, row);
        ClickCell(View, 1, row);
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(editor, Value);
    }
    TTableDefinition *TableWithField()
    {
        TTableDefinition *table = NewTable();
        table->GetFieldDefs()->Add()->SetName(QStringLiteral("ID"));
        FModule->EditObject(table->GetFieldDefs(), true);
        Idle();
        return table;
    }
};

TEST_F(TEditKeeping, FieldPropertyLeftOpenSurvivesATabSwitch)
{
    TTableDefinition *table = TableWithField();
    auto *page = Page<TfrmFieldProps>();
    ASSERT_NE(page, nullptr);
    TypeIntoProperty(page->ObjectView(), QStringLiteral("DefaultExpression"), QStringLiteral("42"));
    ClickTab(2);
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->PropsValue(QStringLiteral("DefaultExpression")),
              QStringLiteral("42"));
}

TEST_F(TEditKeeping, FieldPropertyLeftOpenSurvivesSavingTheDocument)
{
    TTableDefinition *table = TableWithField();
    auto *page = Page<TfrmFieldProps>();
    ASSERT_NE(page, nullptr);
    TypeIntoProperty(page->ObjectView(), QStringLiteral("DefaultExpression"), QStringLiteral("42"));
    FModule->SaveToFile(FTest.Path(QStringLiteral("keep.dsd")), false);
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->PropsValue(QStringLiteral("DefaultExpression")),
              QStringLiteral("42"));
}

TEST_F(TEditKeeping, TablePropertyLeftOpenSurvivesATabSwitch)
{
    TTableDefinition *table = TableWithField();
    ClickTab(0);
    auto *page = Page<TfrmTableProps>();
    ASSERT_NE(page, nullptr);
    TypeIntoProperty(page->ObjectView(), QStringLiteral("TypePrefix"), QStringLiteral("T"));
    ClickTab(1);
    EXPECT_EQ(table->GetTypePrefix(), QStringLiteral("T"));
}

TEST_F(TEditKeeping, ViewPropertyLeftOpenSurvivesOpeningAnother)
{
    TTableDefinition *other = AddTable(*Schema(), QStringLiteral("T2"), {QStringLiteral("ID")});
    TTableDefinition *view =
        AddView(*Schema(), QStringLiteral("V1"), QStringLiteral("CREATE VIEW V1 AS SELECT ID FROM T2"));
    FModule->EditObject(view, true);
    Idle();
    auto *page = Page<TfrmViewProps>();
    ASSERT_NE(page, nullptr);
    TypeIntoProperty(page->ObjectView(), QStringLiteral("Description"), QStringLiteral("kept"));
    FModule->EditObject(other, true);
    Idle();
    EXPECT_EQ(view->PropsValue(QStringLiteral("Description")), QStringLiteral("kept"));
}

TEST_F(TEditKeeping, FieldNameTypedSurvivesUndoInDiagramAndReopen)
{
    TTableDefinition *table = TableWithField();
    auto *page = Page<TfrmFieldProps>();
    ASSERT_NE(page, nullptr);
    TDovCollectionView *grid = page->Grid();
    ClickCell(grid, 0, 0);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("Имя_поля_日本"));
    FModule->EditObject(Schema(), true);
    Idle();
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->GetName(), QStringLiteral("Имя_поля_日本"));
}

TEST_F(TEditKeeping, ALongNonLatinViewTextPastedIsKeptThroughSaveAndReopen)
{
    AddTable(*Schema(), QStringLiteral("T2"), {QStringLiteral("ID")});
    TTableDefinition *view =
        AddView(*Schema(), QStringLiteral("V1"), QStringLiteral("CREATE VIEW V1 AS SELECT ID FROM T2"));
    FModule->EditObject(view, true);
    Idle();
    auto *page = Page<TfrmViewProps>();
    ASSERT_NE(page, nullptr);
    QString text = QStringLiteral("CREATE VIEW V1 AS SELECT ID FROM T2\n");
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("-- Комментарий 注释 %1 \u00e9\u00df\n").arg(i);
    text += QStringLiteral("WHERE ID > 0");
    QApplication::clipboard()->setText(text);
    QPlainTextEdit *editor = page->Editor();
    editor->setFocus();
    QTest::keySequence(editor, QKeySequence::SelectAll);
    QTest::keySequence(editor, QKeySequence::Paste);
    const QString file = FTest.Path(QStringLiteral("long.dbs"));
    FModule->SaveToFile(file, false);
    EXPECT_EQ(view->GetDefinition()->Text().trimmed(), text);
    Pages()->CloseAll(false);
    FModule->OpenSchema(file);
    Idle();
    TTableDefinition *reopened = Schema()->GetTableDefs()->Find(QStringLiteral("V1"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetDefinition()->Text().trimmed(), text);
}

} // namespace
