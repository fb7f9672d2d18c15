// The collection view over the fields of a table of the shop schema: columns
// bound by definitions and published properties, widths, order, Enabled
// conditions, adding, deleting and moving rows.
#include "gridfixture.h"

#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/shopschema.h"
#include "ui/grids/collectionview.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"

namespace {

// Tests the collection view on the fields of ORDERS, from column layout through cell editing to
// changes of the row set. SetUp only prepares the fields, property definitions and six named
// columns; each test then binds the view itself, through SetCollection or BindCollection, and
// calls Show when it needs focus or mouse input. Rows count from 0 without a caption row, so row n
// is field n: ID, CUST_ID, NOTE. Column indexes refer to visible columns, which binding may reduce
// or reorder, and -1 is the marker column. The column width and naming tests use a bare view
// without a collection.
class CollectionView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildShop(FSchema);
        FOrders = Table(FSchema, QStringLiteral("ORDERS"));
        FFields = FOrders->GetFieldDefs();
        // NOTE and ID get opposite types so that the Enabled condition on Size holds for one row
        // and fails for the other. The 40 is the value later tests read back.
        FFields->Find(QStringLiteral("NOTE"))->SetSQLFieldType(QStringLiteral("VARCHAR"));
        FFields->Find(QStringLiteral("NOTE"))->SetSize(40);
        FFields->Find(QStringLiteral("ID"))->SetSQLFieldType(QStringLiteral("INTEGER"));
        // Size depends on another property: its cell is enabled while SQLFieldType is VARCHAR or
        // CHAR. DisplayName replaces the property name as the column caption.
        FProps.GetPropDefs()->AddStrings({"Name=String(DisplayName:Field name;Key:True)",
                                          "SQLFieldType=String(DisplayName:Type)",
                                          "Size=Integer(Enabled:SQLFieldType=VARCHAR,CHAR)",
                                          "Required=Enum(Values:True,False;Nullable:False)"});
        // The last two names have no definition. Domain is still shown after binding because it is
        // a published property, while Bogus is neither and drops out.
        for (const char *name : {"Name", "SQLFieldType", "Size", "Required", "Bogus", "Domain"}) {
            TDovColumn *column = FView.Columns()->Add();
            column->SetName(QString::fromLatin1(name));
        }
        FView.resize(420, 160);
    }
    void Show()
    {
        FView.show();
        FView.setFocus();
        QApplication::setActiveWindow(&FView);
        // In a helper, a failed ASSERT only leaves the helper; the calling test is marked failed
        // but runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&FView));
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int c = 0; c < FView.GetColCount(); ++c)
            captions << FView.GetColCaption(c);
        return captions;
    }
    QString Text(int Col, int Row)
    {
        QString text;
        FView.GetCellText(Col, Row, text);
        return text;
    }

    // The view is declared last and so destroyed first, before the properties and the schema it
    // was bound to.
    TDatabaseSchema FSchema;
    TTableDefinition *FOrders = nullptr;
    TFieldDefinitions *FFields = nullptr;
    TDovProperties FProps;
    TDovCollectionView FView;
};

} // namespace

TEST(CollectionColumns, AutoWidthSharesAndMinimum)
{
    TDovCollectionView view;
    TDovColumns *columns = view.Columns();
    for (int i = 0; i < 3; ++i)
        columns->Add()->SetAutoWidth(true);
    columns->CalcWidths(100);
    // 100 / 3 leaves one pixel over, which goes to the first column: 34 + 33 + 33. The third
    // therefore starts at 34 + 33 = 67.
    EXPECT_EQ(columns->GetVisibleColumn(0)->Width(), 34);
    EXPECT_EQ(columns->GetVisibleColumn(1)->Width(), 33);
    EXPECT_EQ(columns->GetVisibleColumn(2)->Width(), 33);
    EXPECT_EQ(columns->GetVisibleColumn(2)->Left(), 67);
    EXPECT_EQ(columns->Total(), 100);
    // A fixed column takes its part first; a share below 16 becomes 16.
    TDovColumn *fixed = columns->Add();
    fixed->SetWidth(80);
    // The fixed 80 leaves 20, a share of about 6, which is raised to 16. The total of 128 then
    // exceeds the 100 asked for, so the minimum wins over fitting the width.
    columns->CalcWidths(100);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(columns->GetVisibleColumn(i)->Width(), 16);
    EXPECT_EQ(columns->Total(), 3 * 16 + 80);
    // Four columns have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(columns->GetVisibleColumn(4), EListError);
}

TEST(CollectionColumns, DuplicateNames)
{
    TDovCollectionView view;
    view.Columns()->Add()->SetName(QStringLiteral("Name"));
    TDovColumn *other = view.Columns()->Add();
    try {
        // Names are compared without regard to letter case, and the message quotes the refused
        // spelling.
        other->SetName(QStringLiteral("NAME"));
        FAIL();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Duplicate name: NAME"));
    }
    TDovColumn *first = view.Columns()->GetColumn(0);
    // Changing only the letter case of the column's own name is refused here as well, while
    // setting exactly the name it has is accepted.
    EXPECT_THROW(first->SetName(QStringLiteral("name")), Exception);
    first->SetName(QStringLiteral("Name"));
    // A name fills an empty caption.
    EXPECT_EQ(first->Caption(), QStringLiteral("Name"));
}

TEST_F(CollectionView, PublishedPropertiesWithoutDefinitions)
{
    FView.SetCollection(FFields);
    EXPECT_EQ(FView.GetRowCount(), 3);
    // Without definitions every column shows; one named after a published
    // property shows its value.
    EXPECT_EQ(FView.GetColCount(), 6);
    EXPECT_EQ(Text(0, 2), QStringLiteral("NOTE"));
    EXPECT_EQ(Text(2, 2), QStringLiteral("40"));
    // A row past the last item gives null instead of an exception.
    EXPECT_EQ(FView.GetItem(3), nullptr);
}

TEST_F(CollectionView, BindingDecidesColumnsAndOrder)
{
    FView.BindCollection(FFields, &FProps, QString());
    // Bogus has neither property nor definition.
    EXPECT_EQ(Captions(), (QStringList{"Field name", "Type", "Size", "Required", "Domain"}));
    EXPECT_EQ(FView.Columns()->GetVisibleColumn(3)->EditType(), etCheck);
    // A list of names both limits the columns to those named and sets their order.
    FView.BindCollection(FFields, &FProps, QStringLiteral("SQLFieldType;Name"));
    EXPECT_EQ(Captions(), (QStringList{"Type", "Field name"}));
    // The names alone only reorder.
    FView.Columns()->SetVisibleNames(QStringLiteral("Name;SQLFieldType"));
    // The new order is applied to the visible columns here; the names are upper-cased in
    // ColumnOrder, with a semicolon after each one.
    FView.Columns()->RebuildVisible();
    EXPECT_EQ(Captions(), (QStringList{"Field name", "Type"}));
    EXPECT_EQ(FView.Columns()->ColumnOrder(), QStringLiteral("NAME;SQLFIELDTYPE;"));
}

TEST_F(CollectionView, EnabledConditionFollowsTheControllingColumn)
{
    FView.BindCollection(FFields, &FProps, QString());
    Show();
    // Size is enabled for VARCHAR only.
    EXPECT_FALSE(FView.GetCellState(2, 2, {}));
    // ID is an INTEGER, so its Size cell is read-only and shown empty.
    EXPECT_EQ(FView.GetCellState(2, 0, {}), TDovCellStates(csReadOnly | csEmpty));
    FView.SelectCell(1, 0, false, 0);
    ASSERT_TRUE(FView.Editor()->isVisible());
    FView.Editor()->selectAll();
    QTest::keyClicks(FView.Editor(), "char");
    QTest::keyClick(FView.Editor(), Qt::Key_Return);
    // The field keeps the lower-case spelling as typed, yet it satisfies the CHAR in the
    // condition, so that comparison ignores letter case.
    EXPECT_EQ(FFields->Find(QStringLiteral("ID"))->GetSQLFieldType(), QStringLiteral("char"));
    EXPECT_FALSE(FView.GetCellState(2, 0, {}));
    // Right moves on into the now enabled Size cell.
    QTest::keyClick(FView.Editor(), Qt::Key_Right);
    EXPECT_EQ(FView.CurCol(), 2);
}

TEST_F(CollectionView, RefusedValueKeepsTheCell)
{
    FView.BindCollection(FFields, &FProps, QString());
    Show();
    QStringList errors;
    // The handler is global and captures a local list by reference, so it must be reset before the
    // test returns.
    CellErrorProc = [&](QWidget *, const std::exception &Error) {
        errors << QString::fromUtf8(Error.what());
    };
    FView.SelectCell(2, 2, false, 0);
    FView.Editor()->selectAll();
    QTest::keyClicks(FView.Editor(), "many");
    QTest::keyClick(FView.Editor(), Qt::Key_Return);
    CellErrorProc = nullptr;
    ASSERT_EQ(errors.size(), 1);
    // The refused text is reported once, then the editor goes back to the field's value.
    EXPECT_EQ(FView.Editor()->text(), QStringLiteral("40"));
    EXPECT_EQ(FFields->Find(QStringLiteral("NOTE"))->GetSize(), 40);
}

TEST_F(CollectionView, WritingMarksModifiedEvenUnchanged)
{
    FView.BindCollection(FFields, &FProps, QString());
    EXPECT_FALSE(FView.Modified());
    QString same = QStringLiteral("ID");
    FView.SetCellText(0, 0, same);
    EXPECT_TRUE(FView.Modified());
}

TEST_F(CollectionView, AddDeleteAndMoveRows)
{
    // The marker column is what the drag below takes hold of, and soRowMoved lets that drag move
    // rows.
    FView.SetShowOptions(FView.ShowOptions() | soMarker | soRowMoved);
    FView.BindCollection(FFields, &FProps, QString());
    Show();
    QObject *added = nullptr;
    FView.OnNewCollectionItem = [&](QObject *Item) { added = Item; };
    FView.SelectCell(0, 1, false, 0);
    TCollectionItem *item = FView.AddItem(false);
    EXPECT_EQ(added, item);
    EXPECT_EQ(FFields->Count(), 4);
    // AddItem(false) inserts at the current row, 1, and makes the new item current, so the deletes
    // below act on it.
    EXPECT_EQ(item->Index(), 1);
    EXPECT_EQ(FView.GetCurItem(), item);
    FView.OnConfirm = [](const QString &) { return false; };
    FView.DeleteCurItem(QStringLiteral("Delete?"));
    EXPECT_EQ(FFields->Count(), 4);
    // The handler still answers false, but this call passes no question and deletes the item.
    FView.DeleteCurItem(QString());
    EXPECT_EQ(FFields->Count(), 3);
    // Dragging the marker of row 0 to row 2 moves the item.
    const auto marker = [&](int Row) { return FView.GetCellRect(-1, Row, true).center(); };
    QTest::mousePress(FView.viewport(), Qt::LeftButton, {}, marker(0));
    // Built by hand so that the event carries the left button as held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, marker(2), FView.viewport()->mapToGlobal(marker(2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FView.viewport(), &move);
    QTest::mouseRelease(FView.viewport(), Qt::LeftButton, {}, marker(2));
    // A field's name is separate from QObject's objectName, which stays empty, so the next check
    // has to use GetName.
    EXPECT_EQ(FFields->Items(2)->objectName().isEmpty(), true);
    EXPECT_EQ(static_cast<TFieldDefinition *>(FFields->Items(2))->GetName(), QStringLiteral("ID"));
    EXPECT_EQ(FView.CurRow(), 2);
    EXPECT_TRUE(FView.Modified());
    // Without a collection a new row is only counted.
    TDovCollectionView plain;
    // Starts as a non-null pointer so that finding null afterwards proves the handler ran and was
    // given no item.
    QObject *none = &plain;
    plain.OnNewCollectionItem = [&](QObject *Item) { none = Item; };
    EXPECT_EQ(plain.AddItem(true), nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(plain.GetRowCount(), 1);
}

// A name typed into row 1 and not yet applied when rows are added or
// deleted: it is applied to its own field, or dropped with that field.
namespace {

// One way of changing the rows while an edit is pending. Name becomes the test's suffix, so it
// must be unique and alphanumeric; Names lists the expected field names in order, with an empty
// one for a newly added field.
struct TPendingEditCase
{
    const char *Name;
    std::function<void(TDovCollectionView &View, TFieldDefinitions *Fields)> Change;
    QStringList Names;
};

// CollectionView already derives from Test, so only the parameter interface is added.
class PendingEdit : public CollectionView, public ::testing::WithParamInterface<TPendingEditCase>
{
protected:
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < FFields->Count(); ++i)
            names << static_cast<TFieldDefinition *>(FFields->Items(i))->GetName();
        return names;
    }
};

} // namespace

TEST_P(PendingEdit, LandsOnItsOwnItem)
{
    FView.BindCollection(FFields, &FProps, QString());
    Show();
    FView.SelectCell(0, 1, false, 0);
    ASSERT_TRUE(FView.Editor()->isVisible());
    FView.Editor()->selectAll();
    QTest::keyClicks(FView.Editor(), "AMOUNT");
    // Without a pending edit the change below would prove nothing, so stop here if typing did not
    // mark the editor.
    ASSERT_TRUE(FView.Editor()->isModified());
    GetParam().Change(FView, FFields);
    EXPECT_EQ(Names(), GetParam().Names);
    EXPECT_FALSE(FView.Editor()->isModified());
}

INSTANTIATE_TEST_SUITE_P(
    CollectionView, PendingEdit,
    ::testing::Values(
        TPendingEditCase{"InsertedBefore",
                         [](TDovCollectionView &View, TFieldDefinitions *) { View.AddItem(false); },
                         {"ID", "", "AMOUNT", "NOTE"}},
        TPendingEditCase{"Appended",
                         [](TDovCollectionView &View, TFieldDefinitions *) { View.AddItem(true); },
                         {"ID", "AMOUNT", "NOTE", ""}},
        TPendingEditCase{
            "ItsItemDeleted",
            [](TDovCollectionView &View, TFieldDefinitions *) { View.DeleteCurItem(QString()); },
            {"ID", "NOTE"}},
        TPendingEditCase{"AnotherItemDeleted",
                         [](TDovCollectionView &View, TFieldDefinitions *Fields) {
                             // The edited field moves up from row 1 to row 0. Text written by row
                             // number would land on NOTE instead.
                             View.DeleteItem(Fields->Items(0));
                         },
                         {"AMOUNT", "NOTE"}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(CollectionView, SizingUnderAutoWidthTakesFromTheNextColumn)
{
    FView.SetShowOptions(FView.ShowOptions() | soAutoWidth);
    FView.BindCollection(FFields, &FProps, QStringLiteral("Name;SQLFieldType;Size"));
    FView.Columns()->GetVisibleColumn(0)->SetWidth(100);
    FView.Columns()->GetVisibleColumn(1)->SetWidth(100);
    FView.Columns()->GetVisibleColumn(2)->SetWidth(100);
    // Column 0 gains 50, and column 1 gives up the same 50, keeping their sum at 200.
    FView.SetColWidth(0, 150);
    EXPECT_EQ(FView.Columns()->GetVisibleColumn(0)->Width(), 150);
    EXPECT_EQ(FView.Columns()->GetVisibleColumn(1)->Width(), 50);
    // The neighbour cannot go below 16, so column 0 stops at 200 - 16 = 184.
    FView.SetColWidth(0, 400);
    EXPECT_EQ(FView.Columns()->GetVisibleColumn(0)->Width(), 184);
    EXPECT_EQ(FView.Columns()->GetVisibleColumn(1)->Width(), 16);
    // The last column cannot be sized.
    FView.SetColWidth(2, 50);
    EXPECT_EQ(FView.Columns()->GetVisibleColumn(2)->Width(), 100);
}

TEST_F(CollectionView, Screenshot)
{
    FView.SetShowOptions(FView.ShowOptions() | soHeader | soMarker | soRowSelect);
    FView.SetNumberedRow(nrAscending);
    FView.BindCollection(FFields, &FProps, QString());
    Show();
    FView.SelectCell(1, 2, false, 0);
    // The sizes must match, so changing the 420 x 160 set in SetUp calls for a new reference
    // picture. At a pixel ratio of 1 that is 67200 pixels, of which up to 672 may differ.
    ExpectLikeReference(FView.grab().toImage(), QStringLiteral("collectionview.png"));
}
