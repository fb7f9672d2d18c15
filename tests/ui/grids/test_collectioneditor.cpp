// The collection editor grid over the fields of a table: buffered editing,
// reverse order, check-box columns, pick lists, widths and refused values.
#include "gridfixture.h"

#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/shopschema.h"
#include "ui/grids/collectioneditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

namespace {

// Drives a collection editor grid bound to the three fields of the ORDERS table and checks both
// what the grid shows and what reaches the field objects. SetUp adds the columns in the order the
// tests index them: 0 Name, 1 SQLFieldType, 2 Required, 3 Size. Row 0 holds the captions, so row n
// shows field n - 1 unless the order is reversed. Typed text waits in the grid's edit buffer until
// a move or Return writes it to the field, which is why tests look at the field on both sides of
// that step.
class CollectionEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildShop(FSchema);
        FFields = Table(FSchema, QStringLiteral("ORDERS"))->GetFieldDefs();
        Add("Name", "Field");
        Add("SQLFieldType", "Type")->SetEditStyle(esPickList);
        FGrid.Columns()->GetColumn(1)->SetPickList({"INTEGER", "VARCHAR", "DATE"});
        Add("Required", "Req")->SetCheckBox(true);
        Add("Size", "Size");
        // Installed before SetCollection because binding already reports the first current item,
        // and RowsAndItems expects that "ID" entry. A null item is logged as "-" instead of being
        // dereferenced.
        FGrid.OnUpdateItem = [this](TDovCollectionEditor *, TCollectionItem *,
                                    TCollectionItem *New) {
            FUpdates << (New ? static_cast<TFieldDefinition *>(New)->GetName() : QString("-"));
        };
        FGrid.SetCollection(FFields);
        FGrid.show();
        FGrid.setFocus();
        QApplication::setActiveWindow(&FGrid);
        // The tests reach cell editors through the keyboard focus, so the window must be active. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&FGrid));
    }
    TDovColEditorColumn *Add(const char *Prop, const char *Caption)
    {
        TDovColEditorColumn *column = FGrid.Columns()->Add();
        column->SetPropName(QString::fromLatin1(Prop));
        column->SetCaption(QString::fromLatin1(Caption));
        return column;
    }
    TFieldDefinition *Field(int Index)
    {
        return static_cast<TFieldDefinition *>(FFields->Items(Index));
    }
    // Finds the open cell editor through the focus widget: for a combo box its inner line edit,
    // otherwise the widget itself if it is a line edit. Returns null for any other focus, so
    // callers assert before using it.
    QLineEdit *LineEditor()
    {
        QWidget *focus = QApplication::focusWidget();
        if (auto *combo = qobject_cast<QComboBox *>(focus))
            return combo->lineEdit();
        return qobject_cast<QLineEdit *>(focus);
    }

    // Members are destroyed in reverse order, so the grid goes before the schema that owns the
    // fields it shows. Keep FGrid declared after FSchema.
    TDatabaseSchema FSchema;
    TFieldDefinitions *FFields = nullptr;
    TDovCollectionEditor FGrid;
    QStringList FUpdates;
};

} // namespace

TEST_F(CollectionEditor, RowsAndItems)
{
    EXPECT_EQ(FGrid.RowCount(), 4);
    EXPECT_EQ(FGrid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Req"));
    QString text;
    FGrid.GetCellText(0, 2, text);
    EXPECT_EQ(text, QStringLiteral("CUST_ID"));
    FGrid.GetCellText(0, 0, text);
    EXPECT_EQ(text, QStringLiteral("Field"));
    EXPECT_EQ(FGrid.GetCurItem(), Field(0));
    EXPECT_EQ(FUpdates, QStringList{"ID"});
    // Reverse order: row 1 shows the last item; the current item stays.
    FGrid.SetReverseOrder(true);
    EXPECT_EQ(FGrid.GetCurItem(), Field(0));
    // With three fields reversed, field i sits in row 3 - i, so field 0 moves from row 1 to row 3.
    EXPECT_EQ(FGrid.Row(), 3);
    FGrid.GetCellText(0, 1, text);
    EXPECT_EQ(text, QStringLiteral("NOTE"));
    // An empty collection shows one empty row and no editor.
    TFieldDefinitions *empty = Table(FSchema, QStringLiteral("NOTES"))->GetFieldDefs();
    // Deleting an item also takes it out of its collection, so Items(0) is another item each time
    // and the loop ends.
    while (empty->Count() > 0)
        delete empty->Items(0);
    FGrid.SetCollection(empty);
    EXPECT_EQ(FGrid.RowCount(), 2);
    EXPECT_EQ(FGrid.GetCurItem(), nullptr);
    EXPECT_FALSE(FGrid.CanEditShow());
    // Its cells are drawn without selection.
    EXPECT_FALSE(FGrid.selectionModel()->hasSelection());
}

TEST_F(CollectionEditor, TypingThenMovingWritesTheCellFirst)
{
    FGrid.SetCurrentCell(0, 2);
    QLineEdit *editor = LineEditor();
    ASSERT_NE(editor, nullptr);
    QStringList changes;
    FGrid.OnItemChanged = [&](TDovCollectionEditor *, TCollectionItem *, const QString &Prop,
                              const QString &Value) { changes << Prop + "=" + Value; };
    editor->selectAll();
    QTest::keyClicks(editor, "CUSTOMER");
    // The typed name is still pending: the grid reports the cell being edited, while field 1,
    // shown in row 2, keeps its old name.
    EXPECT_EQ(FGrid.EditCell(), QPoint(0, 2));
    EXPECT_EQ(Field(1)->GetName(), QStringLiteral("CUST_ID"));
    FGrid.SetCurrentCell(0, 3);
    EXPECT_EQ(Field(1)->GetName(), QStringLiteral("CUSTOMER"));
    EXPECT_EQ(changes, QStringList{"Name=CUSTOMER"});
    // Once the move has written the text, no cell counts as edited, although (0, 3) is now
    // current.
    EXPECT_EQ(FGrid.EditCell(), QPoint(-1, -1));
}

TEST_F(CollectionEditor, CheckBoxColumn)
{
    // Gives the toggles a known start: space sets it, space clears it, the click sets it again.
    Field(2)->SetRequired(false);
    FGrid.SetCurrentCell(2, 3);
    // No editor on a check-box cell; space toggles.
    EXPECT_FALSE(FGrid.CanEditShow());
    QTest::keyClick(&FGrid, Qt::Key_Space);
    EXPECT_TRUE(Field(2)->GetRequired());
    QTest::keyClick(&FGrid, Qt::Key_Space);
    EXPECT_FALSE(Field(2)->GetRequired());
    const QRect cell = FGrid.visualRect(FGrid.currentIndex());
    QTest::mouseClick(FGrid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(Field(2)->GetRequired());
}

TEST_F(CollectionEditor, PickListCompletesAndDoubleClickSteps)
{
    Field(0)->SetSQLFieldType(QStringLiteral("INTEGER"));
    FGrid.SetCurrentCell(1, 1);
    QLineEdit *editor = LineEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("INTEGER"));
    QTest::mouseDClick(editor, Qt::LeftButton);
    EXPECT_EQ(editor->text(), QStringLiteral("VARCHAR"));
    QTest::mouseDClick(editor, Qt::LeftButton);
    QTest::mouseDClick(editor, Qt::LeftButton);
    // Two steps from VARCHAR go to DATE and then wrap round to the first entry, INTEGER.
    EXPECT_EQ(editor->text(), QStringLiteral("INTEGER"));
    QTest::mouseDClick(editor, Qt::LeftButton);
    EXPECT_EQ(FGrid.EditText(), QStringLiteral("VARCHAR"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Field(0)->GetSQLFieldType(), QStringLiteral("VARCHAR"));
    // Typing completes from the list, letter case ignored.
    FGrid.SetCurrentCell(1, 2);
    editor = LineEditor();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClicks(editor, "da");
    EXPECT_EQ(editor->text().toUpper(), QStringLiteral("DATE"));
    // The two typed letters stay unselected and only the completed rest is selected, so further
    // typing replaces it.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("TE"));
}

TEST_F(CollectionEditor, RefusedValueKeepsTheOriginalError)
{
    FGrid.OnSetPropValue = [](TDovCollectionEditor *, QObject *, const QString &,
                              const QString &Value) {
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Value));
    };
    FGrid.SetCurrentCell(3, 1);
    try {
        FGrid.SetCellText(3, 1, QStringLiteral("big"));
        // Reached only if nothing was thrown; FAIL records the failure and leaves the test.
        FAIL();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("big is not a valid value for field Size\n"
                                                  "'big' is not a valid integer value"));
    }
}

TEST_F(CollectionEditor, WidthsOfAutoWidthAndSizedColumns)
{
    FGrid.resize(306, 300);
    FGrid.Columns()->GetColumn(0)->SetWidth(100);
    FGrid.Columns()->GetColumn(3)->SetWidth(100);
    FGrid.Columns()->GetColumn(1)->SetAutoWidth(true);
    FGrid.Columns()->GetColumn(2)->SetAutoWidth(true);
    // The two auto-width columns halve what the sized ones leave. A viewport 304 wide gives (304 -
    // 4 - 200) / 2 = 50 for each.
    const int share = (FGrid.viewport()->width() - 4 - 200) / 2;
    EXPECT_EQ(FGrid.columnWidth(1), share);
    EXPECT_EQ(FGrid.columnWidth(2), share);
    // Fixed columns that fill the width leave 2 pixels to each.
    FGrid.Columns()->GetColumn(0)->SetWidth(300);
    FGrid.UpdateColWidths(false);
    EXPECT_EQ(FGrid.columnWidth(1), 2);
    // Narrowing a sized column by 30 widens each of the two to its right by 10.
    FGrid.Columns()->GetColumn(1)->SetAutoWidth(false);
    FGrid.Columns()->GetColumn(2)->SetAutoWidth(false);
    for (int i = 0; i < 4; ++i)
        FGrid.Columns()->GetColumn(i)->SetWidth(80);
    FGrid.UpdateColWidths(false);
    // Column 1 goes from 80 to 50, and columns 2 and 3 go from 80 to 90, so they take up 20 of the
    // 30 pixels released.
    FGrid.horizontalHeader()->resizeSection(1, 50);
    EXPECT_EQ(FGrid.columnWidth(2), 90);
    EXPECT_EQ(FGrid.columnWidth(3), 90);
}
