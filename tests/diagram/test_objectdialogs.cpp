// The fields filter dialog and the text box editor form, through their widgets.
#include "testview.h"

#include "diagram/dialogs/addtodiagram.h"
#include "diagram/dialogs/fieldsfilter.h"
#include "diagram/dialogs/textboxeditor.h"
#include "diagram/document/editorwindow.h"
#include "diagram/document/undostack.h"
#include "diagram/shapes/textbox.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/schemabuilder.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

// A shape with the fields filter of a table view.
class TFilterShape : public TTestShape
{
    Q_OBJECT
    Q_PROPERTY(TViewFields ShowFields READ GetShowFields WRITE SetShowFields)
public:
    // Each value is a separate bit, so the four can be combined in one TViewFields.
    enum TViewField { vfPK = 1, vfFK = 2, vfNotNull = 4, vfIndex = 8 };
    Q_DECLARE_FLAGS(TViewFields, TViewField)
    Q_FLAG(TViewFields)
    using TTestShape::TTestShape;
    TViewFields GetShowFields() const { return ShowFields; }
    // Counts every call, even one that leaves the value as it was, so a test can tell how often
    // the dialog writes the filter. The dialog cannot know this class, which is declared only
    // here, so it has to reach the filter through the Qt property above.
    void SetShowFields(TViewFields Value)
    {
        ShowFields = Value;
        ++Sets;
    }
    TViewFields ShowFields;
    int Sets = 0;
};
// Makes | of two values give a TViewFields instead of an int, which the tests below use to build
// filters.
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterShape::TViewFields)

namespace {

// Saves a picture of the widget to the folder named by the environment variable and does nothing
// when that is not set. The image format follows from the extension of the name.
void Keep(QWidget *Widget, const QString &Name)
{
    const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
    if (!folder.isEmpty())
        Widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + Name);
}

TEST(FieldsFilter, ShowsTheFilterAndFollowsTheClicks)
{
    TFilterShape view;
    TdlgTableViewOption dialog(&view);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fields filter"));
    // An empty filter hides nothing, so it is shown as All with the four single boxes unchecked.
    EXPECT_TRUE(dialog.cbxAll->isChecked());
    EXPECT_FALSE(dialog.cbxPK->isChecked());
    QTest::mouseClick(dialog.cbxPK, Qt::LeftButton);
    EXPECT_TRUE(dialog.cbxPK->isChecked());
    EXPECT_FALSE(dialog.cbxAll->isChecked());
    QTest::mouseClick(dialog.cbxIndexed, Qt::LeftButton);
    Keep(&dialog, QStringLiteral("fieldsfilter.png"));
    dialog.SaveToView();
    EXPECT_EQ(view.ShowFields,
              TFilterShape::TViewFields(TFilterShape::vfPK | TFilterShape::vfIndex));
    // Indexed is still checked after this click, so All stays off. It comes back only when the
    // last single box is unchecked.
    QTest::mouseClick(dialog.cbxPK, Qt::LeftButton);
    EXPECT_FALSE(dialog.cbxAll->isChecked());
    QTest::mouseClick(dialog.cbxIndexed, Qt::LeftButton);
    EXPECT_TRUE(dialog.cbxAll->isChecked());
    // OK with none of the four checked gives an empty filter.
    dialog.SaveToView();
    EXPECT_EQ(view.ShowFields, TFilterShape::TViewFields());
}

TEST(FieldsFilter, AllUnchecksTheOthersAndStaysChecked)
{
    TFilterShape view;
    // Set directly and not through SetShowFields, so Sets is still 0 when the dialog opens.
    view.ShowFields = TFilterShape::vfFK | TFilterShape::vfNotNull;
    TdlgTableViewOption dialog(&view);
    dialog.show();
    EXPECT_FALSE(dialog.cbxAll->isChecked());
    EXPECT_TRUE(dialog.cbxFK->isChecked());
    EXPECT_TRUE(dialog.cbxNotNull->isChecked());
    QTest::mouseClick(dialog.cbxAll, Qt::LeftButton);
    EXPECT_TRUE(dialog.cbxAll->isChecked());
    EXPECT_FALSE(dialog.cbxFK->isChecked());
    EXPECT_FALSE(dialog.cbxNotNull->isChecked());
    // A second click on All must not turn it off, as that would leave no box checked.
    QTest::mouseClick(dialog.cbxAll, Qt::LeftButton);
    EXPECT_TRUE(dialog.cbxAll->isChecked());
    dialog.SaveToView();
    EXPECT_EQ(view.ShowFields, TFilterShape::TViewFields());
    // The clicks alone write nothing to the view; the one call comes from SaveToView.
    EXPECT_EQ(view.Sets, 1);
}

// Holds a page with one text box and an editor list that knows the text box form. The text has CR
// LF line ends, HTML-like tags and a placeholder, so the tests can see that the editor keeps all
// three.
class TextBoxEditorTest : public ::testing::Test
{
protected:
    TextBoxEditorTest() : FPage(FViewed.Diagram.AddPage(QStringLiteral("Notes")))
    {
        FBox = new TDiagramTextBox(&FViewed.Diagram);
        FBox->SetPage(FPage);
        FBox->SetText(QStringLiteral("first <b>line</b>\r\nsecond {%SchemaName%}"));
        // The form class has to be registered before OpenEditor can choose it for the box.
        FList.RegisterEditor(EditorFormClass<TfrmTextBoxProps>(), false);
    }
    // Looks the form up in the list on each call instead of keeping a pointer, since the list may
    // close it. The cast relies on the list returning a form of the class asked for.
    TfrmTextBoxProps *Form() const
    {
        return static_cast<TfrmTextBoxProps *>(FList.FindForm(EditorFormClass<TfrmTextBoxProps>()));
    }

    TViewedDiagram FViewed;
    TDiagramPage *FPage;
    TDiagramTextBox *FBox;
    // Declared last and so destroyed first: the editors go before the diagram whose text box they
    // show.
    TDovEditorList FList{false, true};
};

TEST_F(TextBoxEditorTest, EditsTheText)
{
    EXPECT_TRUE(TfrmTextBoxProps::CanEditClass(&TDiagramTextBox::staticMetaObject));
    // The base class is refused, so the form is not offered for other shapes of a diagram.
    EXPECT_FALSE(TfrmTextBoxProps::CanEditClass(&TDiagramObject::staticMetaObject));
    TDovEditor *editor = FList.OpenEditor(FBox, true);
    ASSERT_NE(editor, nullptr);
    TfrmTextBoxProps *form = Form();
    ASSERT_NE(form, nullptr);
    form->resize(320, 120);
    form->show();
    EXPECT_EQ(form->GetHelpContext(), 1031);
    EXPECT_EQ(form->GetImageIndex(), -1);
    // The memo uses a bare LF between lines, and the tags and the placeholder appear as plain
    // text, neither formatted nor replaced.
    EXPECT_EQ(form->Memo()->toPlainText(),
              QStringLiteral("first <b>line</b>\nsecond {%SchemaName%}"));
    // Filling the memo from the box does not count as an edit.
    EXPECT_FALSE(form->GetModified());
    form->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Memo(), QStringLiteral("!"));
    QTest::keyClick(form->Memo(), Qt::Key_Return);
    QTest::keyClicks(form->Memo(), QStringLiteral("third"));
    Keep(form, QStringLiteral("textboxeditor.png"));
    EXPECT_TRUE(form->GetModified());
    EXPECT_EQ(form->GetStatusText(), QStringLiteral("    3:   6"));
    EXPECT_TRUE(form->SaveToObject());
    EXPECT_FALSE(form->GetModified());
    // Saving turns the memo's LF back into CR LF, for the line typed here as well as the old one.
    EXPECT_EQ(FBox->GetText(),
              QStringLiteral("first <b>line</b>\r\nsecond {%SchemaName%}!\r\nthird"));
}

TEST_F(TextBoxEditorTest, SavingTheTextCanBeUndoneOnThePage)
{
    // Undo finds the box by its name, as the view names every shape it inserts.
    FBox->SetName(QStringLiteral("obj1"));
    ASSERT_NE(FList.OpenEditor(FBox, true), nullptr);
    Form()->Memo()->setPlainText(QStringLiteral("changed"));
    ASSERT_TRUE(Form()->SaveToObject());
    TUndoStack *undo = FPage->GetUndoStack();
    // One save makes exactly one step, however much of the text it changes.
    ASSERT_EQ(undo->GetUndoCount(), 1);
    EXPECT_EQ(undo->Strings(undo->GetCurrent()), QStringLiteral("Change Properties"));
    EXPECT_EQ(FBox->GetText(), QStringLiteral("changed"));
    undo->Undo();
    EXPECT_EQ(FPage->GetObjectCount(), 1);
    // The box is taken from the page again and not through FBox, so the check holds even if undo
    // puts a new object in its place.
    auto *box = qobject_cast<TDiagramTextBox *>(FPage->GetObject(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), QStringLiteral("first <b>line</b>\r\nsecond {%SchemaName%}"));
}

TEST_F(TextBoxEditorTest, DeletedBoxClosesTheEditorWithoutAsking)
{
    ASSERT_NE(FList.OpenEditor(FBox, true), nullptr);
    QTest::keyClicks(Form()->Memo(), QStringLiteral("unsaved"));
    // A mere change of the object is accepted and the form stays open.
    EXPECT_TRUE(Form()->ObjectChanged(FBox, nkChanged));
    // Only the notice of a deletion is sent and the box itself still exists, which is why its text
    // can be read below. The form is gone after this, so Form() must not be used again, and the
    // typed text is dropped without being saved.
    FList.BroadcastChange(FBox, nkDeleted);
    EXPECT_EQ(FList.GetCount(), 0);
    EXPECT_EQ(FBox->GetText(), QStringLiteral("first <b>line</b>\r\nsecond {%SchemaName%}"));
}

// A shape showing one schema table, filed in the page's name index under
// the table's name as a table view is; it counts how often it is asked
// whether it shows an item.
class TTableShape : public TTestShape
{
public:
    using TTestShape::TTestShape;
    // Counting happens in a const method, which is why Asked is mutable.
    bool RefersToItem(TPersistent *Item) const override
    {
        ++Asked;
        return Item == Table;
    }
    bool HasPageKey() const override { return true; }
    // Reads the name through Table without a check, so Table has to be set before the shape is put
    // on a page, as the code below does each time.
    QString GetPageKey() const override { return Table->GetName(); }
    TTableDefinition *Table = nullptr;
    mutable int Asked = 0;
};

// An editor window that records what the dialog places.
class TTestEditorWindow : public IDiagramEditorWindow
{
public:
    TTestEditorWindow(TViewedDiagram &Viewed, TDiagramPage *Page) : FViewed(Viewed), FPage(Page) {}
    TDiagramPage *GetPage() const override { return FPage; }
    // Records the call as text, such as "ORDERS at 19,19 with relations", and also puts a real
    // shape on the page. The dialog can then see that the table is there and drop it from its
    // list.
    TDiagramObject *AddTableView(TTableDefinition *Table, QPoint Point, bool WithRelations,
                                 bool Select, bool &Existed) override
    {
        Placed.append(QStringLiteral("%1 at %2,%3%4%5")
                          .arg(Table->GetName())
                          .arg(Point.x())
                          .arg(Point.y())
                          .arg(WithRelations ? QStringLiteral(" with relations") : QString(),
                               Select ? QStringLiteral(" selected") : QString()));
        Existed = false;
        auto *shape = new TTableShape(&FViewed.Diagram);
        shape->Table = Table;
        shape->SetPage(FPage);
        return shape;
    }
    // Runs the work at once and only notes what should follow it. Layouts therefore counts just
    // the calls that the dialog makes to AutoLayoutTables itself.
    void PlaceTables(const std::function<void()> &Work, TAfterPlacing After) override
    {
        Placings.append(After);
        Work();
    }
    void AutoLayoutTables() override { ++Layouts; }
    TViewedDiagram &FViewed;
    TDiagramPage *FPage;
    QStringList Placed;
    // What each placing was told follows it.
    QList<TAfterPlacing> Placings;
    int Layouts = 0;
};

// Offers four tables, an empty page and the recording window. FWindow is built from FViewed and
// FPage, so it has to stay declared after both.
class AddToDiagramTest : public ::testing::Test
{
protected:
    AddToDiagramTest()
        : FPage(FViewed.Diagram.AddPage(QStringLiteral("Main"))), FWindow(FViewed, FPage)
    {
        FViewed.View.SetPage(FPage);
        // The names are deliberately not in alphabetical order, so the expected lists also show
        // that the dialog sorts them.
        for (const char *name : {"ORDERS", "CUSTOMERS", "ORDER_LINES", "PRODUCTS"})
            AddKeyedTable(FSchema, QString::fromLatin1(name));
    }
    // Reads the names in the order shown, so a comparison checks the sorting as well as the choice
    // of tables.
    QStringList Listed(const TfrmAddToDiagram &Dialog) const
    {
        QStringList names;
        for (int i = 0; i < Dialog.lvTables->topLevelItemCount(); ++i)
            names.append(Dialog.lvTables->topLevelItem(i)->text(0));
        return names;
    }
    TViewedDiagram FViewed;
    TDatabaseSchema FSchema;
    TDiagramPage *FPage;
    TTestEditorWindow FWindow;
};

TEST_F(AddToDiagramTest, ListsTablesNotOnThePageFilteredWithoutCase)
{
    auto *shape = new TTableShape(&FViewed.Diagram);
    shape->Table = FSchema.GetTableDefs()->Find(QStringLiteral("PRODUCTS"));
    // The shape is on the page before the dialog is built, which is what keeps PRODUCTS out of the
    // list.
    shape->SetPage(FPage);
    TfrmAddToDiagram dialog(&FSchema, &FWindow);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add to diagram"));
    EXPECT_TRUE(dialog.cbAddRelations->isChecked());
    EXPECT_EQ(Listed(dialog), QStringList({QStringLiteral("CUSTOMERS"), QStringLiteral("ORDERS"),
                                           QStringLiteral("ORDER_LINES")}));
    Keep(&dialog, QStringLiteral("addtodiagram.png"));
    QTest::keyClicks(dialog.edtFilter, QStringLiteral("ord"));
    EXPECT_EQ(Listed(dialog),
              QStringList({QStringLiteral("ORDERS"), QStringLiteral("ORDER_LINES")}));
}

// Filling the list asks a shape of the page only about the table of its
// name, not about every table of the schema.
TEST_F(AddToDiagramTest, FillingTheListAsksEachShapeOnlyAboutItsOwnTable)
{
    QList<TTableShape *> shapes;
    for (const char *name : {"ORDERS", "PRODUCTS"}) {
        auto *shape = new TTableShape(&FViewed.Diagram);
        shape->Table = FSchema.GetTableDefs()->Find(QString::fromLatin1(name));
        shape->SetPage(FPage);
        shapes << shape;
    }
    TfrmAddToDiagram dialog(&FSchema, &FWindow);
    dialog.show();
    // One key means one change of the filter and so one refill. All four names contain an R, so
    // ORDERS and PRODUCTS are absent only because they are on the page. CUSTOMERS shows that the
    // text may match anywhere in a name.
    QTest::keyClicks(dialog.edtFilter, QStringLiteral("r"));
    EXPECT_EQ(Listed(dialog),
              QStringList({QStringLiteral("CUSTOMERS"), QStringLiteral("ORDER_LINES")}));
    // Opened and refilled once: asked once each time.
    for (const TTableShape *shape : std::as_const(shapes))
        EXPECT_EQ(shape->Asked, 2) << shape->Table->GetName().toStdString();
}

TEST_F(AddToDiagramTest, ThreeTablesOnAnEmptyPageAreLaidOut)
{
    TfrmAddToDiagram dialog(&FSchema, &FWindow);
    dialog.show();
    dialog.lvTables->selectAll();
    // The fourth entry in sorted order is PRODUCTS, which leaves three tables selected.
    dialog.lvTables->topLevelItem(3)->setSelected(false);
    dialog.accept();
    // The first table goes to -1,-1 and each next one 20 further right and down, so that they do
    // not lie exactly on top of each other before the layout.
    EXPECT_EQ(FWindow.Placed, QStringList({QStringLiteral("CUSTOMERS at -1,-1 with relations"),
                                           QStringLiteral("ORDERS at 19,19 with relations"),
                                           QStringLiteral("ORDER_LINES at 39,39 with relations")}));
    EXPECT_EQ(FWindow.Placings, QList{IDiagramEditorWindow::TAfterPlacing::AutoLayout});
    EXPECT_EQ(FWindow.Layouts, 1);
    EXPECT_TRUE(FViewed.View.Calls.contains(QStringLiteral("ClearSelection")));
}

TEST_F(AddToDiagramTest, TablesOnAPageWithShapesGoToFreePlaces)
{
    // Any shape will do here: it makes the page count as not empty, which changes both the
    // positions and what follows the placing.
    FViewed.AddShape(FPage, {10, 10, 100, 100});
    TfrmAddToDiagram dialog(&FSchema, &FWindow);
    dialog.show();
    dialog.cbAddRelations->setChecked(false);
    dialog.lvTables->topLevelItem(0)->setSelected(true);
    dialog.lvTables->topLevelItem(2)->setSelected(true);
    dialog.accept();
    // Here every table gets -1,-1 with no step of 20 between them, and the existing shapes are not
    // laid out again.
    EXPECT_EQ(FWindow.Placed, QStringList({QStringLiteral("CUSTOMERS at -1,-1"),
                                           QStringLiteral("ORDER_LINES at -1,-1")}));
    EXPECT_EQ(FWindow.Placings, QList{IDiagramEditorWindow::TAfterPlacing::LayOutLines});
    EXPECT_EQ(FWindow.Layouts, 0);
}

TEST_F(AddToDiagramTest, DoubleClickPlacesOneTableAndStaysOpen)
{
    TfrmAddToDiagram dialog(&FSchema, &FWindow);
    dialog.show();
    // The rectangle of an item and the mouse events depend on the window being shown and laid out,
    // so the test stops if it is not.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidgetItem *item = dialog.lvTables->topLevelItem(1);
    // The rectangle is in viewport coordinates, which is why the events go to the viewport. It is
    // kept as a value because the item leaves the list once its table is placed.
    const QRect r = dialog.lvTables->visualItemRect(item);
    // A double click: the first press and release, then the second press.
    QTest::mouseClick(dialog.lvTables->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mousePress(dialog.lvTables->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(dialog.lvTables->viewport(), Qt::LeftButton, {}, r.center());
    // The whole series of presses places the table once, not once for each click.
    EXPECT_EQ(FWindow.Placed, QStringList{QStringLiteral("ORDERS at -1,-1 with relations")});
    EXPECT_EQ(Listed(dialog),
              QStringList({QStringLiteral("CUSTOMERS"), QStringLiteral("ORDER_LINES"),
                           QStringLiteral("PRODUCTS")}));
    EXPECT_TRUE(dialog.isVisible());
    // A single table is followed by a layout too, since the page was empty before it.
    EXPECT_EQ(FWindow.Layouts, 1);
}

} // namespace

#include "test_objectdialogs.moc"
