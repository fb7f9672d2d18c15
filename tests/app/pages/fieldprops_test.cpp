// The table and fields pages: a user's journey from a new document to the
// reopened file, and the pages' rules: validation before anything is
// written, the primary key toggle, Not Null, domains and the general page.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/pages/pagemessages.h"
#include "app/pages/tables/tableprops.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"

#include "diagram/document/diagram.h"
#include "diagram/shapes/tableview.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/checks/schemamessage.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "ui/controls/action.h"
#include "ui/controls/tabcontrol.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/grids/valueeditor.h"
#include "ui/props/nodecollection.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QWindow>

namespace {

class TFieldPages : public TPagesFixture
{
protected:
    TfrmFieldProps *Fields() const { return Page<TfrmFieldProps>(); }
    TDovCollectionView *Grid() const { return Fields()->Grid(); }
    int Column(const char *Name) const
    {
        for (int c = 0; c < Grid()->GetColCount(); ++c)
            if (Grid()->Columns()->GetVisibleColumn(c)->Name() == QString::fromLatin1(Name))
                return c;
        return -1;
    }
    // Sets a cell as the in-place editor does when the user leaves it.
    void SetCell(int Row, const char *ColumnName, const QString &Value)
    {
        QString text = Value;
        Grid()->SelectCell(Column(ColumnName), Row, true, 0);
        Grid()->SetCellText(Column(ColumnName), Row, text);
    }
    QString Cell(int Row, const char *ColumnName) const
    {
        QString text;
        Grid()->GetCellText(Column(ColumnName), Row, text);
        return text;
    }
    void TypeName(const QString &Name)
    {
        QLineEdit *edit = Fields()->NameEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, Name);
    }
    // A new field row with the name typed into its first cell.
    void NewField(const QString &Name)
    {
        Fields()->Action(QStringLiteral("actNewField"))->trigger();
        QWidget *editor = QApplication::focusWidget();
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, Name);
        Grid()->ApplyEdit();
    }
    // On PostgreSQL, a new table "orders" with the INTEGER field "code",
    // its name cell selected.
    TTableDefinition *NewIntegerField()
    {
        EXPECT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
        TTableDefinition *table = NewTable();
        TypeName(QStringLiteral("orders"));
        NewField(QStringLiteral("code"));
        ClickCell(Grid(), Column("SqlFieldType"), 0);
        ReplaceText(QStringLiteral("INTEGER"));
        ClickCell(Grid(), Column("Name"), 0);
        return table;
    }
    int PropRow(const QString &Name) const { return ShownRow(Fields()->ObjectView(), Name); }
    void SetProp(const QString &Name, const QString &Value)
    {
        TypeProperty(Fields()->ObjectView(), Name, Value);
    }
    // Clicks the check box of a True/False property.
    void TickProp(const QString &Name) { TickProperty(Fields()->ObjectView(), Name); }
    // Runs a command as the user does, with the actions updated as on idle.
    void Trigger(QAction *Action)
    {
        Host()->UpdateActions();
        ASSERT_TRUE(Action->isEnabled()) << Action->objectName().toStdString();
        Action->trigger();
    }
    // Clicks into the name cell of Row, which opens its editor, and types
    // Name there without leaving the cell.
    TDovValueEditor *EditName(int Row, const QString &Name)
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->GetCellRect(Column("Name"), Row, true).center());
        auto *editor = qobject_cast<TDovValueEditor *>(QApplication::focusWidget());
        if (editor) {
            QTest::keySequence(editor, QKeySequence::SelectAll);
            QTest::keyClicks(editor, Name);
        }
        return editor;
    }
    // A right click as the window system gives it, which also asks for the
    // context menu; answers the menu that pops up.
    QMenu *RightClick(QWidget *Widget, const QPoint &At)
    {
        QWindow *window = Widget->window()->windowHandle();
        QTest::mouseClick(window, Qt::RightButton, {},
                          window->mapFromGlobal(Widget->mapToGlobal(At)));
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    void ClickMenuItem(QMenu *Menu, const QString &Caption)
    {
        for (QAction *action : Menu->actions())
            if (action->text() == Caption)
                QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(action).center());
    }
    QString CreateScript()
    {
        const QString file = FTest.Path(QStringLiteral("create.sql"));
        FModule->SaveToFile(file, true);
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        return QString::fromUtf8(script.readAll());
    }
    static QByteArray Bytes(const QString &File)
    {
        QFile file(File);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

} // namespace

TEST_F(TFieldPages, AJourneyFromTheDiagramToTheReopenedFile)
{
    AddDomain(*Schema(), QStringLiteral("D_NAME"), ftString, 60)
        ->SetSQLFieldType(QStringLiteral("VARCHAR"));
    // A table drawn on the diagram opens its fields page.
    TDiagramControl *view = FDiagram->DiagramControl();
    QCursor::setPos(view->viewport()->mapToGlobal(QPoint(120, 100)));
    FDiagram->Action(QStringLiteral("actDiagramTableCreate"))->trigger();
    ASSERT_EQ(Schema()->GetTableDefs()->Count(), 1);
    TTableDefinition *table = Schema()->GetTableDefs()->GetItem(0);
    ASSERT_NE(Fields(), nullptr);
    EXPECT_EQ(Fields()->GetTable(), table);
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('|')).toStdString();

    // Renamed, with three fields: a key, one from a domain and a note.
    TypeName(QStringLiteral("ORDERS"));
    NewField(QStringLiteral("ID"));
    SetCell(0, "SqlFieldType", QStringLiteral("INTEGER"));
    NewField(QStringLiteral("CUSTOMER"));
    SetCell(1, "Domain", QStringLiteral("D_NAME"));
    EXPECT_EQ(Cell(1, "SqlFieldType"), QStringLiteral("VARCHAR"));
    EXPECT_EQ(Cell(1, "Size"), QStringLiteral("60"));
    NewField(QStringLiteral("NOTE"));
    SetCell(2, "SqlFieldType", QStringLiteral("TEXT"));
    EXPECT_EQ(table->GetFieldDefs()->Count(), 0);
    // The primary key applies the page first, then keys the current field.
    Grid()->SelectCell(0, 0, true, 0);
    Fields()->Action(QStringLiteral("actPrimaryKey"))->trigger();
    EXPECT_EQ(table->GetName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(table->GetPrimaryKeyFields(), QStringLiteral("ID"));
    EXPECT_EQ(Cell(0, "Required"), QStringLiteral("True"));
    Trigger(Host()->Action(QStringLiteral("actApply")));
    ASSERT_EQ(table->GetFieldDefs()->Count(), 3);
    const auto *id =
        static_cast<TFieldDefinition *>(table->GetFieldDefs()->Find(QStringLiteral("ID")));
    EXPECT_TRUE(id->GetRequired());
    EXPECT_EQ(table->GetFieldDefs()->GetItem(1)->GetDomain(), QStringLiteral("D_NAME"));
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table: ORDERS - Fields"));
    EXPECT_TRUE(FModule->Modified());

    // The tree, the box on the diagram and the create script follow.
    TSchemaTree *tree = FWindow->SchemaTreeView()->Model();
    const TSchemaTreeNode *node = tree->FindNode(table);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Caption, QStringLiteral("ORDERS"));
    EXPECT_EQ(node->ChildCount() > 0 ? tree->FindNode(id) != nullptr : true, true);
    TDiagramTableView *box = FindTableView(FDiagram->GetPage(), QStringLiteral("ORDERS"));
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->GetHeight(), TDiagramTableView::HeaderHeight + 3 * box->RowHeight());
    const QStringList script = CreateScript().remove(QLatin1Char('\r')).split(QLatin1Char('\n'));

    for (const char *line :
         {"CREATE TABLE \"ORDERS\" (", "  \"ID\" INTEGER NOT NULL,", "  \"CUSTOMER\" VARCHAR(60),",
          "  \"NOTE\" TEXT,", "  CONSTRAINT \"PK_ORDERS\" PRIMARY KEY (\"ID\")"})
        EXPECT_TRUE(script.contains(QString::fromLatin1(line))) << line;
    Idle();
    Keep(FWindow.get(), QStringLiteral("fieldprops-journey.png"));

    // Undo on the diagram takes the box back off the page; the table stays
    // in the schema and on its page.
    view->Undo();
    EXPECT_EQ(FindTableView(FDiagram->GetPage(), QStringLiteral("ORDERS")), nullptr);
    EXPECT_EQ(Schema()->FindTable(QStringLiteral("ORDERS")), table);
    EXPECT_EQ(Fields()->GetTable(), table);

    // Cancel drops what the page holds and keeps what was applied.
    TypeName(QStringLiteral("INVOICES"));
    Fields()->Action(QStringLiteral("actDelField"))->trigger();
    EXPECT_EQ(Asked.constLast(), QStringLiteral("Delete selected field?"));
    EXPECT_EQ(Grid()->GetRowCount(), 2);
    Trigger(Host()->Action(QStringLiteral("actCancel")));
    EXPECT_EQ(Asked.constLast(), QStringLiteral("Cancel editing ?"));
    EXPECT_EQ(Fields()->NameEdit()->text(), QStringLiteral("ORDERS"));
    EXPECT_EQ(Grid()->GetRowCount(), 3);
    EXPECT_EQ(table->GetName(), QStringLiteral("ORDERS"));

    // Saved, reopened and saved again: the same bytes.
    const QString first = FTest.Path(QStringLiteral("orders.dsd"));
    const QString second = FTest.Path(QStringLiteral("again.dsd"));
    FModule->SaveToFile(first, false);
    FModule->OpenSchema(first);
    FModule->SaveToFile(second, false);
    FModule->UnlockFile();
    EXPECT_EQ(Bytes(first), Bytes(second));
}

TEST_F(TFieldPages, NothingIsWrittenWhenACheckFails)
{
    TTableDefinition *table = NewTable();
    NewField(QStringLiteral("A"));
    Host()->Apply();
    TypeName(QStringLiteral("   "));
    const auto message = [this] {
        try {
            PageEditor()->Save();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(), QStringLiteral("Please enter a valid table name"));
    // A new name with a second field of the same name: the table keeps its
    // name and its one field.
    TypeName(QStringLiteral("ORDERS"));
    NewField(QStringLiteral("a"));
    EXPECT_EQ(message(), QStringLiteral("Duplicate name for Field object: a"));
    EXPECT_EQ(table->GetName(), QStringLiteral("Table1"));
    EXPECT_EQ(table->GetFieldDefs()->Count(), 1);
    EXPECT_TRUE(PageEditor()->GetModified());
    // The tab switch is refused and the page stays with its edits.
    Answer = QMessageBox::Ok;
    QString shown;
    AnswerModal([&shown](QWidget *Modal) {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            shown = box->text();
            box->accept();
        }
    });
    Host()->TableTabs()->SetTabIndex(0);
    EXPECT_EQ(shown, QStringLiteral("Duplicate name for Field object: a"));
    EXPECT_EQ(Host()->TableTabs()->GetTabIndex(), 1);
    EXPECT_NE(Fields(), nullptr);
    EXPECT_EQ(Fields()->NameEdit()->text(), QStringLiteral("ORDERS"));
}

TEST_F(TFieldPages, ThePrimaryKeyToggleMakesAndDropsTheKey)
{
    TTableDefinition *table = NewTable();
    NewField(QStringLiteral("ID"));
    NewField(QStringLiteral("CODE"));
    for (const int row : {0, 1}) {
        Grid()->SelectCell(0, row, true, 0);
        Fields()->Action(QStringLiteral("actPrimaryKey"))->trigger();
    }
    TIndexDefinition *primary = table->FindPrimaryIndex();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->GetName(), QStringLiteral("PK_Table1"));
    EXPECT_TRUE(primary->GetPrimaryKey());
    EXPECT_TRUE(primary->GetOptions().testFlag(ixUnique));
    EXPECT_EQ(primary->GetFields(), QStringLiteral("ID;CODE"));
    EXPECT_EQ(Cell(1, "Required"), QStringLiteral("True"));
    for (const int row : {0, 1}) {
        Grid()->SelectCell(0, row, true, 0);
        Fields()->Action(QStringLiteral("actPrimaryKey"))->trigger();
    }
    // The last field out of the key takes the index with it.
    EXPECT_EQ(table->FindPrimaryIndex(), nullptr);
    EXPECT_EQ(table->GetIndexDefs()->Count(), 0);
    // Not Null cycles between False and True.
    Fields()->Action(QStringLiteral("actNotNull"))->trigger();
    EXPECT_EQ(Cell(1, "Required"), QStringLiteral("False"));
    Fields()->Action(QStringLiteral("actNotNull"))->trigger();
    EXPECT_EQ(Cell(1, "Required"), QStringLiteral("True"));
}

// The page's menu pops up over a cell being edited and over a row marker.
TEST_F(TFieldPages, ThePopupMenuKeysFieldsFromAnEditedCellAndFromTheRowMarker)
{
    TTableDefinition *table = NewTable();
    NewField(QStringLiteral("ID"));
    NewField(QStringLiteral("CODE"));
    TDovValueEditor *editor = EditName(0, QStringLiteral("ID"));
    ASSERT_NE(editor, nullptr);
    QMenu *menu = RightClick(editor, editor->rect().center());
    ASSERT_EQ(menu, Fields()->PopupMenu());
    Keep(menu, QStringLiteral("fieldprops-popup-cell.png"));
    ClickMenuItem(menu, QStringLiteral("Primary Key"));
    EXPECT_EQ(table->GetPrimaryKeyFields(), QStringLiteral("ID"));

    const QRect cell = Grid()->GetCellRect(0, 1, true);
    menu = RightClick(Grid()->viewport(),
                      QPoint(cell.left() - Grid()->MarkerW() / 2, cell.center().y()));
    ASSERT_EQ(menu, Fields()->PopupMenu());
    Keep(menu, QStringLiteral("fieldprops-popup-marker.png"));
    ClickMenuItem(menu, QStringLiteral("Primary Key"));
    EXPECT_EQ(table->GetPrimaryKeyFields(), QStringLiteral("ID;CODE"));
    EXPECT_EQ(Grid()->CurRow(), 1);
}

// The page's keys work while a cell is edited, with the edit applied first;
// Ctrl+Shift+P keys the field and leaves the diagram's print preview alone.
TEST_F(TFieldPages, PageKeysWorkWhileACellIsEdited)
{
    struct TCase
    {
        QKeyCombination Key;
        std::function<bool(TTableDefinition *)> Done;
    };
    const TCase cases[] = {
        {Qt::CTRL | Qt::Key_Insert,
         [this](TTableDefinition *) {
             return Grid()->GetRowCount() == 2 && Cell(0, "Name") == QStringLiteral("KEY");
         }},
        {Qt::ALT | Qt::Key_Return,
         [](TTableDefinition *Table) {
             return Table->GetFieldDefs()->Count() == 1 &&
                    Table->GetFieldDefs()->Find(QStringLiteral("KEY")) != nullptr;
         }},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_P,
         [](TTableDefinition *Table) {
             return Table->GetPrimaryKeyFields() == QStringLiteral("KEY");
         }},
    };
    for (const TCase &c : cases) {
        TTableDefinition *table = NewTable();
        NewField(QStringLiteral("ID"));
        Host()->Apply();
        TDovValueEditor *editor = EditName(0, QStringLiteral("KEY"));
        ASSERT_NE(editor, nullptr);
        // The commands as idle time leaves them: the typed text is a change.
        Host()->UpdateActions();
        QTest::keyClick(editor, c.Key.key(), c.Key.keyboardModifiers());
        EXPECT_TRUE(c.Done(table)) << QKeySequence(c.Key).toString().toStdString();
        EXPECT_FALSE(FDiagram->Action(QStringLiteral("actPrintPreview"))->isChecked());
    }
    Keep(FWindow.get(), QStringLiteral("fieldprops-keys.png"));
}

// One key, one command: the File menu, which holds the diagram's print
// commands, leaves Ctrl+Shift+P to the fields page's Primary Key.
TEST_F(TFieldPages, TheFileMenuLeavesThePrimaryKeyItsKey)
{
    NewTable();
    const QKeySequence key = Fields()->Action(QStringLiteral("actPrimaryKey"))->shortcut();
    ASSERT_EQ(key, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    FWindow->BuildMenus();
    QStringList items, sharing;
    for (const QAction *item : FWindow->Menu(QStringLiteral("mnuFile"))->actions()) {
        items << item->objectName();
        if (item->shortcut() == key)
            sharing << item->objectName();
    }
    ASSERT_TRUE(items.contains(QStringLiteral("actPrint")));
    EXPECT_TRUE(sharing.isEmpty()) << sharing.join(QLatin1Char(' ')).toStdString();
}

TEST_F(TFieldPages, TheGeneralPageWritesThroughAndFilesAChangedCategory)
{
    TTableDefinition *table = NewTable();
    FModule->SaveToFile(FTest.Path(QStringLiteral("general.dsd")), false);
    FModule->UnlockFile();
    ASSERT_FALSE(FModule->Modified());
    // The tree shows the tables by category.
    FWindow->findChild<QAction *>(QStringLiteral("miViewByCategory"))->setChecked(true);
    FWindow->SchemaTreeView()->RefreshSchemaTree();
    FModule->EditObject(table, true);
    auto *page = Page<TfrmTableProps>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table: Table1"));
    TDovObjectView *props = page->ObjectView();
    const auto set = [props](const QString &Name, const QString &Value) {
        const int row = props->Props()->VisibleItems().indexOf(props->Props()->FindItem(Name));
        ASSERT_GE(row, 0) << Name.toStdString();
        QString text = Value;
        props->SetCellText(1, row, text);
    };
    set(QStringLiteral("TypePrefix"), QStringLiteral("T"));
    EXPECT_EQ(table->GetTypePrefix(), QStringLiteral("T"));
    EXPECT_TRUE(FModule->Modified());
    set(QStringLiteral("Category"), QStringLiteral("Sales"));
    EXPECT_EQ(table->GetCategory(), QStringLiteral("Sales"));
    Host()->Apply();
    EXPECT_FALSE(page->GetModified());
    // The tree files the table under its new category.
    const TSchemaTreeNode *node = FWindow->SchemaTreeView()->Model()->FindNode(table);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->Parent, nullptr);
    EXPECT_EQ(node->Parent->Caption, QStringLiteral("Sales"));
    FWindow->findChild<QAction *>(QStringLiteral("miViewByCategory"))->setChecked(false);
}

// A character set typed into a Firebird column's properties that is the
// database's default or NONE, and a collation that is its set's default,
// read as none, as the catalog and a script give them: the update from the
// column as it was is empty. Any other set or collation stays.
TEST_F(TFieldPages, AFirebirdCharacterSetOrCollationThatIsTheDefaultReadsAsNone)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("Firebird")));
    TTableDefinition *table = NewTable();
    NewField(QStringLiteral("NAME"));
    SetCell(0, "SqlFieldType", QStringLiteral("VARCHAR"));
    SetCell(0, "Size", QStringLiteral("20"));
    Host()->Apply();
    TDatabaseSchema before;
    before.Assign(Schema());
    const struct
    {
        const char *Property, *Typed, *CharacterSet, *Collation;
    } cases[] = {
        {"CharacterSet", "NONE", "", ""},        {"CharacterSet", "utf8", "", ""},
        {"Collation", "UTF8", "", ""},           {"CharacterSet", "WIN1252", "WIN1252", ""},
        {"Collation", "win1252", "WIN1252", ""}, {"Collation", "PXW_INTL", "WIN1252", "PXW_INTL"}};
    const auto field = [table] { return table->GetFieldDefs()->GetItem(0); };
    for (const auto &c : cases) {
        SetProp(QString::fromLatin1(c.Property), QString::fromLatin1(c.Typed));
        Host()->Apply();
        EXPECT_EQ(field()->PropsValue(QStringLiteral("CharacterSet")),
                  QLatin1String(c.CharacterSet))
            << c.Property << ' ' << c.Typed;
        EXPECT_EQ(field()->PropsValue(QStringLiteral("Collation")), QLatin1String(c.Collation))
            << c.Property << ' ' << c.Typed;
        if (!*c.CharacterSet) {
            EXPECT_EQ(FindEngineProfile(QStringLiteral("Firebird"))
                          ->GetUpdateSchemaSQL(&before, Schema()),
                      QString())
                << c.Property << ' ' << c.Typed;
        }
    }
}

TEST(TFieldPagesAlone, APageWithoutATableRaises)
{
    TfrmTableProps table;
    TfrmFieldProps fields;
    for (TDovEditorForm *page :
         {static_cast<TDovEditorForm *>(&table), static_cast<TDovEditorForm *>(&fields)}) {
        try {
            page->LoadFromObject();
            FAIL() << "no error";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Table does not exist in the schema"));
        }
    }
}

TEST_F(TFieldPages, TheFindCommandsShowTheObjectInTheTreeAndOnTheDiagram)
{
    TTableDefinition *table = NewTable();
    NewField(QStringLiteral("ID"));
    Host()->Apply();
    FModule->AddToActiveDiagram(table);
    FDiagram->DiagramControl()->ClearSelection();
    // The tree selects the field under the cursor of the page.
    Grid()->SelectCell(0, 0, true, 0);
    Trigger(Host()->Action(QStringLiteral("actFindInTreeView")));
    const TSchemaTreeNode *focused = FWindow->SchemaTreeView()->Model()->FocusedNode();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Object, table->GetFieldDefs()->GetItem(0));
    // The diagram selects the table's box.
    Trigger(Host()->Action(QStringLiteral("actFindOnDiagram")));
    TDiagramObject *selected = FDiagram->DiagramControl()->GetSingleSelection();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected, FindTableView(FDiagram->GetPage(), QStringLiteral("Table1")));
}

// A value the field's property definitions refuse, typed into the Size cell
// of the grid or into the property view beside it, is refused at once with a
// message, and the field keeps its value.
TEST_F(TFieldPages, AnInvalidValueTypedIsRefusedWithAMessage)
{
    TTableDefinition *table = NewTable();
    NewField(QStringLiteral("NAME"));
    SetCell(0, "SqlFieldType", QStringLiteral("VARCHAR"));
    SetCell(0, "Size", QStringLiteral("20"));
    Host()->Apply();
    auto *field = static_cast<TFieldDefinition *>(table->GetFieldDefs()->GetItem(0));
    ASSERT_EQ(field->GetSize(), 20);
    TDovObjectView *view = Fields()->ObjectView();
    struct TCase
    {
        bool Grid;
        const char *Typed;
        const char *Message;
    };
    const TCase cases[] = {{true, "-5", "\"-5\" is not a valid value for property Size"},
                           {true, "abc", "'abc' is not a valid integer value"},
                           {false, "-5", "\"-5\" is not a valid value for property DisplayWidth"}};
    for (const TCase &test : cases) {
        QApplication::setActiveWindow(FWindow.get());
        TDovGridView *grid = test.Grid ? static_cast<TDovGridView *>(Grid()) : view;
        const int row = test.Grid ? 0
                                  : view->Props()->VisibleItems().indexOf(
                                        view->Props()->FindItem(QStringLiteral("DisplayWidth")));
        const QRect cell = grid->GetCellRect(test.Grid ? Column("Size") : 1, row, true);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QWidget *editor = QApplication::focusWidget();
        ASSERT_EQ(editor, grid->Editor()) << test.Typed;
        const QString before = grid->Editor()->text();
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, QString::fromLatin1(test.Typed));
        QString shown;
        AnswerModal([&shown](QWidget *Modal) {
            if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
                shown = box->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(shown, QString::fromLatin1(test.Message));
        EXPECT_EQ(grid->Editor()->text(), before);
    }
    Host()->Apply();
    EXPECT_EQ(field->GetSize(), 20);
    EXPECT_EQ(field->GetDisplayWidth(), 0);
}

// A price as a user makes it: the type picked in the grid, the precision and
// the scale in the field's properties, which show the rows of that type only.
// Every engine writes the scale that was set, and the schema test finds
// nothing wrong with the type.
TEST_F(TFieldPages, APriceGetsThePrecisionAndScaleSetInItsProperties)
{
    TTableDefinition *table = NewTable();
    NewField(QStringLiteral("code"));
    ClickCell(Grid(), Column("SqlFieldType"), 0);
    ReplaceText(QStringLiteral("VARCHAR"));
    NewField(QStringLiteral("total"));
    ClickCell(Grid(), Column("SqlFieldType"), 1);
    ReplaceText(QStringLiteral("NUMERIC"));
    EXPECT_EQ(Cell(1, "SqlFieldType"), QStringLiteral("NUMERIC"));
    // The properties shown are those of the current row's type.
    for (const int row : {0, 1, 0, 1}) {
        ClickCell(Grid(), Column("Name"), row);
        EXPECT_EQ(PropRow(QStringLiteral("Enumeration")) >= 0, row == 0) << row;
        EXPECT_EQ(PropRow(QStringLiteral("Precision")) >= 0, row == 1) << row;
    }
    SetProp(QStringLiteral("Precision"), QStringLiteral("12"));
    SetProp(QStringLiteral("Scale"), QStringLiteral("2"));
    Idle();
    Keep(FWindow.get(), QStringLiteral("fieldprops-numeric.png"));
    Trigger(Host()->Action(QStringLiteral("actApply")));

    ASSERT_EQ(table->GetFieldDefs()->Count(), 2);
    TFieldDefinition *total = table->GetFieldDefs()->GetItem(1);
    EXPECT_EQ(total->GetSQLFieldType(), QStringLiteral("NUMERIC"));
    EXPECT_EQ(total->GetPrecision(), 12);
    EXPECT_EQ(total->GetPropValue(QStringLiteral("Scale")), QStringLiteral("2"));
    EXPECT_EQ(total->GetDisplayFieldTypeSize(), QStringLiteral("NUMERIC(12,2)"));
    EXPECT_EQ(Cell(1, "SqlFieldType"), QStringLiteral("NUMERIC"));
    // The page shows the applied field as it was set.
    EXPECT_EQ(Fields()->ObjectView()->GetValue(QStringLiteral("Scale")), QStringLiteral("2"));
    for (const auto &[engine, column] : {std::pair{"PostgreSQL", "\"total\" NUMERIC(12, 2)"},
                                         std::pair{"SQLite", "\"total\" NUMERIC(12,2)"},
                                         std::pair{"Firebird", "\"total\" NUMERIC(12,2)"}}) {
        const TEngineProfilePtr profile = FindEngineProfile(QString::fromLatin1(engine));
        ASSERT_TRUE(profile) << engine;
        EXPECT_TRUE(profile->GetCreateSchemaSQL(Schema()).contains(QString::fromLatin1(column)))
            << engine << ": " << profile->GetCreateSchemaSQL(Schema()).toStdString();
    }
    TDBSchemaTester tester;
    tester.TestSchema(Schema());
    for (int i = 0; i < tester.GetTestResults()->Count(); ++i)
        EXPECT_FALSE(
            tester.GetTestResults()->GetItem(i)->GetDisplayName().contains(QStringLiteral("total")))
            << tester.GetTestResults()->GetItem(i)->GetDisplayName().toStdString();
}

// A cell reached by the keyboard or a click is typed over; F2 edits at the
// caret.
TEST_F(TFieldPages, TypingReplacesTheTextOfACellReachedByTheKeyboard)
{
    NewTable();
    Fields()->Action(QStringLiteral("actNewField"))->trigger();
    const auto type = [](const QString &Text) {
        QTest::keyClicks(QApplication::focusWidget(), Text);
    };
    const auto key = [](Qt::Key Key) { QTest::keyClick(QApplication::focusWidget(), Key); };
    type(QStringLiteral("id"));
    key(Qt::Key_Right);
    EXPECT_EQ(Cell(0, "Name"), QStringLiteral("id"));
    type(QStringLiteral("VARCHAR"));
    for (int i = 0; i < 2; ++i)
        key(Qt::Key_Right);
    ASSERT_EQ(Grid()->CurCol(), Column("Size"));
    for (const char *text : {"5", "50"}) {
        type(QString::fromLatin1(text));
        key(Qt::Key_Return);
    }
    EXPECT_EQ(Cell(0, "Size"), QStringLiteral("50"));
    key(Qt::Key_F2);
    type(QStringLiteral("0"));
    key(Qt::Key_Return);
    EXPECT_EQ(Cell(0, "Size"), QStringLiteral("500"));
    // A click that selects the name cell leaves its text selected.
    ClickCell(Grid(), Column("Name"), 0);
    type(QStringLiteral("code"));
    key(Qt::Key_Return);
    EXPECT_EQ(Cell(0, "Name"), QStringLiteral("code"));
    EXPECT_EQ(Cell(0, "SqlFieldType"), QStringLiteral("VARCHAR"));
}

// A click into the empty grid of a new table makes the first field, whose
// proposed name is typed over.
TEST_F(TFieldPages, TypingReplacesTheNameOfARowAClickMakes)
{
    NewTable();
    ASSERT_EQ(Grid()->GetRowCount(), 0);
    ClickCell(Grid(), Column("Name"), 0);
    ASSERT_EQ(Grid()->GetRowCount(), 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("id"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Cell(0, "Name"), QStringLiteral("id"));
}

// An integer field made an identity column in the property panel, on
// PostgreSQL: its options show as soon as Identity is set, before Apply,
// and are written with it; a SERIAL column is an identity column by its
// type and takes no options, so the panel offers none for it.
TEST_F(TFieldPages, AnIdentityColumnIsMadeAndItsOptionsSetInThePanel)
{
    TTableDefinition *table = NewIntegerField();
    EXPECT_LT(PropRow(QStringLiteral("IdentityStart")), 0);
    TickProp(QStringLiteral("Identity"));
    ASSERT_GE(PropRow(QStringLiteral("IdentityStart")), 0);
    SetProp(QStringLiteral("IdentityStart"), QStringLiteral("10"));
    TickProp(QStringLiteral("IdentityCycle"));
    Idle();
    Keep(FWindow.get(), QStringLiteral("fieldprops-identity.png"));
    Trigger(Host()->Action(QStringLiteral("actApply")));
    TFieldDefinition *code = table->GetFieldDefs()->GetItem(0);
    EXPECT_TRUE(code->GetIdentity());
    EXPECT_EQ(code->PropsValue(QStringLiteral("IdentityStart")), QStringLiteral("10"));
    EXPECT_TRUE(CreateScript().contains(
        QStringLiteral("\"code\" INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 10 CYCLE)")))
        << CreateScript().toStdString();

    // Turned into a SERIAL, still pending, the options and Identity go.
    ClickCell(Grid(), Column("SqlFieldType"), 0);
    ReplaceText(QStringLiteral("SERIAL"));
    ClickCell(Grid(), Column("Name"), 0);
    EXPECT_LT(PropRow(QStringLiteral("Identity")), 0);
    EXPECT_LT(PropRow(QStringLiteral("IdentityStart")), 0);
    Trigger(Host()->Action(QStringLiteral("actApply")));
    ClickCell(Grid(), Column("Name"), 0);
    EXPECT_LT(PropRow(QStringLiteral("IdentityStart")), 0);
    EXPECT_TRUE(CreateScript().contains(QStringLiteral("\"code\" SERIAL,")) ||
                CreateScript().contains(QStringLiteral("\"code\" SERIAL\r")))
        << CreateScript().toStdString();
}

// "Cancel editing ?" answered Yes on a new table that was never applied,
// here because its name was refused, takes the table away again; on a
// table applied once it only takes back the edits.
TEST_F(TFieldPages, CancellingANewTableNeverAppliedRemovesIt)
{
    AddTable(*Schema(), QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")});
    NewTable();
    ASSERT_NE(Schema()->FindTable(QStringLiteral("Table1")), nullptr);
    TypeName(QStringLiteral("CUSTOMERS"));
    NewField(QStringLiteral("ID"));
    QString refusal;
    AnswerModal([&refusal](QWidget *Modal) {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            refusal = box->text();
            box->accept();
        }
    });
    Trigger(Host()->Action(QStringLiteral("actApply")));
    EXPECT_FALSE(refusal.isEmpty());
    Answer = QMessageBox::Yes;
    Trigger(Host()->Action(QStringLiteral("actCancel")));
    EXPECT_EQ(Asked.constLast(), QStringLiteral("Cancel editing ?\r\nTable \"Table1\" has never "
                                                "been applied and will be removed."));
    EXPECT_EQ(Schema()->FindTable(QStringLiteral("Table1")), nullptr);
    EXPECT_EQ(Schema()->GetTableDefs()->Count(), 1);
    EXPECT_EQ(Fields(), nullptr);
    // No empty "Object Properties" tab stays behind.
    EXPECT_FALSE(Host() && Host()->isVisible());
    for (int i = 0; i < FWindow->EditorTabs()->TabCount(); ++i)
        EXPECT_NE(FWindow->EditorTabs()->GetTabCaption(i), SObjectProperties);

    // The window is in front again once the message is gone.
    QApplication::setActiveWindow(FWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    TTableDefinition *table = NewTable();
    ASSERT_NE(Fields(), nullptr);
    NewField(QStringLiteral("ID"));
    Trigger(Host()->Action(QStringLiteral("actApply")));
    TypeName(QStringLiteral("ORDERS"));
    Trigger(Host()->Action(QStringLiteral("actCancel")));
    EXPECT_EQ(Asked.constLast(), SCancelEditing);
    ASSERT_EQ(Schema()->FindTable(QStringLiteral("Table1")), table);
    EXPECT_EQ(table->GetFieldDefs()->Count(), 1);
    EXPECT_EQ(Fields()->NameEdit()->text(), QStringLiteral("Table1"));
}

// An identity column whose type becomes one that cannot be an identity
// column loses Identity at once, with a message, and no script writes it.
TEST_F(TFieldPages, ATypeThatCannotBeAnIdentityClearsIt)
{
    TTableDefinition *table = NewIntegerField();
    TickProp(QStringLiteral("Identity"));
    ASSERT_EQ(Fields()->ObjectView()->GetValue(QStringLiteral("Identity")), QStringLiteral("True"));
    Asked.clear();
    ClickCell(Grid(), Column("SqlFieldType"), 0);
    ReplaceText(QStringLiteral("VARCHAR"));
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Field \"code\" of type VARCHAR cannot be an "
                                                "identity column: Identity is cleared.")});
    Trigger(Host()->Action(QStringLiteral("actApply")));
    EXPECT_FALSE(table->GetFieldDefs()->GetItem(0)->GetIdentity());
    EXPECT_FALSE(CreateScript().contains(QStringLiteral("IDENTITY")))
        << CreateScript().toStdString();
}

// An identity column the engine refuses is refused at Apply with a message
// and nothing is written: on PostgreSQL one whose type is a domain, on
// SQLite one in a primary key of several fields, whichever way the key
// grows.
TEST_F(TFieldPages, IdentityColumnsTheEngineRefusesAreRefused)
{
    const auto message = [this] {
        try {
            PageEditor()->Save();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    };
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
    AddDomain(*Schema(), QStringLiteral("d_code"), ftInteger)
        ->SetSQLFieldType(QStringLiteral("INTEGER"));
    TTableDefinition *table = NewTable();
    NewField(QStringLiteral("code"));
    ClickCell(Grid(), Column("Domain"), 0);
    ReplaceText(QStringLiteral("d_code"));
    ClickCell(Grid(), Column("Name"), 0);
    TickProp(QStringLiteral("Identity"));
    EXPECT_EQ(message(), QStringLiteral("Field \"code\" cannot be an identity column: PostgreSQL "
                                        "makes no identity column of a domain (d_code)."));
    EXPECT_EQ(table->GetFieldDefs()->Count(), 0);
    Pages()->CloseAll(false);

    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("SQLite")));
    table = AddTable(*Schema(), QStringLiteral("lines"),
                     {QStringLiteral("order_id"), QStringLiteral("line_no")},
                     QStringLiteral("order_id"));
    table->GetFieldDefs()->GetItem(1)->SetIsPrimaryKey(true);
    for (int i = 0; i < 2; ++i)
        table->GetFieldDefs()->GetItem(i)->SetSQLFieldType(QStringLiteral("INTEGER"));
    FModule->EditObject(table->GetFieldDefs(), true);
    ClickCell(Grid(), Column("Name"), 1);
    TickProp(QStringLiteral("Identity"));
    EXPECT_EQ(message(), QStringLiteral("Field \"line_no\" cannot be an identity column: SQLite 3 "
                                        "makes no identity column in a primary key of several "
                                        "fields."));
    EXPECT_FALSE(table->GetFieldDefs()->GetItem(1)->GetIdentity());
    Pages()->CloseAll(false);

    // A key of one identity field does not take a second field.
    TTableDefinition *notes =
        AddTable(*Schema(), QStringLiteral("notes"), {QStringLiteral("id"), QStringLiteral("kind")},
                 QStringLiteral("id"));
    notes->GetFieldDefs()->GetItem(0)->SetSQLFieldType(QStringLiteral("INTEGER"));
    notes->GetFieldDefs()->GetItem(0)->SetIdentity(true);
    FModule->EditObject(notes->GetFieldDefs(), true);
    ClickCell(Grid(), Column("Name"), 1);
    Answer = QMessageBox::Ok;
    QString shown;
    AnswerModal([&shown](QWidget *Modal) {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            shown = box->text();
            box->accept();
        }
    });
    Trigger(Fields()->Action(QStringLiteral("actPrimaryKey")));
    EXPECT_EQ(notes->FindPrimaryIndex()->GetIndexFields()->Count(), 1);
    EXPECT_EQ(shown, QStringLiteral("Field \"id\" cannot be an identity column: SQLite 3 makes "
                                    "no identity column in a primary key of several fields."));
}

// The Size cell takes what the type is sized by, as typed there on
// PostgreSQL: a number's precision and scale ("12,2"), also for an array
// of numbers, and an array's size, written before its brackets; the schema
// test accepts the arrays. A text that is no precision and scale is refused
// with a message, and the field keeps its size.
TEST_F(TFieldPages, TheSizeCellTakesPrecisionAndScaleAndTheSizeOfAnArray)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
    TTableDefinition *table = NewTable();
    TypeName(QStringLiteral("orders"));
    struct TCase
    {
        const char *Name;
        const char *Type;
        const char *Size;
        const char *Written;
    };
    const TCase cases[] = {{"total", "NUMERIC", "12,2", "\"total\" NUMERIC(12, 2)"},
                           {"tags", "VARCHAR[]", "40", "\"tags\" VARCHAR(40)[]"},
                           {"rates", "NUMERIC[]", "10, 3", "\"rates\" NUMERIC(10, 3)[]"},
                           {"whole", "DECIMAL", "8", "\"whole\" DECIMAL(8)"}};
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const TCase &test = cases[row];
        NewField(QString::fromLatin1(test.Name));
        ClickCell(Grid(), Column("SqlFieldType"), row);
        ReplaceText(QString::fromLatin1(test.Type));
        ClickCell(Grid(), Column("Size"), row);
        ReplaceText(QString::fromLatin1(test.Size));
        EXPECT_EQ(Cell(row, "Size"), QString::fromLatin1(test.Size).remove(u' ')) << test.Name;
    }
    ClickCell(Grid(), Column("Name"), 0);
    EXPECT_EQ(Fields()->ObjectView()->GetValue(QStringLiteral("Precision")), QStringLiteral("12"));
    EXPECT_EQ(Fields()->ObjectView()->GetValue(QStringLiteral("Scale")), QStringLiteral("2"));

    ClickCell(Grid(), Column("Size"), 0);
    QString shown;
    AnswerModal([&shown](QWidget *Modal) {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            shown = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    ReplaceText(QStringLiteral("12.x"));
    EXPECT_EQ(shown, QStringLiteral("\"12.x\" is not a size of type NUMERIC: type its precision "
                                    "and scale, as in 12,2."));
    QTest::keyClick(Grid()->Editor(), Qt::Key_Escape);
    EXPECT_EQ(Cell(0, "Size"), QStringLiteral("12,2"));

    Trigger(Host()->Action(QStringLiteral("actApply")));
    ASSERT_EQ(table->GetFieldDefs()->Count(), int(std::size(cases)));
    EXPECT_EQ(table->GetFieldDefs()->GetItem(0)->GetPrecision(), 12);
    EXPECT_EQ(table->GetFieldDefs()->GetItem(1)->GetSize(), 40);
    const QString script = CreateScript();
    for (const TCase &test : cases)
        EXPECT_TRUE(script.contains(QString::fromLatin1(test.Written))) << test.Written << "\n"
                                                                        << script.toStdString();
    TDBSchemaTester tester;
    tester.TestSchema(Schema());
    for (int i = 0; i < tester.GetTestResults()->Count(); ++i)
        for (const TCase &test : cases)
            EXPECT_FALSE(tester.GetTestResults()->GetItem(i)->GetDisplayName().contains(
                QString::fromLatin1(test.Name), Qt::CaseInsensitive))
                << tester.GetTestResults()->GetItem(i)->GetDisplayName().toStdString();
}
