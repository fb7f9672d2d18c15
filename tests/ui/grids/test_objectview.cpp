// The object view over a table of the shop schema with a definition set:
// categories, hidden and read-only rows, a row enabled by another's value,
// writing at once and through an edit buffer.
#include "gridfixture.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "tests/support/shopschema.h"
#include "ui/grids/objectview.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"

#include <QHelpEvent>
#include <QToolTip>

namespace {

// Fixture with a filled schema, one set of property definitions and the view under test. SetUp
// stops short of LoadProperties, so each test picks its own instance (table, buffer item, trigger
// or none) and its options first. FView is declared last and so destroyed first, while the schema
// and definitions it was given still exist.
class ObjectView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildShop(FSchema);
        FOrders = Table(FSchema, QStringLiteral("ORDERS"));
        FOrders->SetDescription(QStringLiteral("Orders of the customers"));
        // Replicate starts as false so that the TypePrefix row, enabled by Replicate=TRUE, is
        // absent until a test turns it on.
        FOrders->SetReplicate(false);
        // The order here is the order of the rows within a category. DisplayName only changes the
        // caption: Rows() shows "Table name", while FindItem, GetValue and GetCurProp()->Name()
        // use "Name". A minus before the category, as in -Advanced, makes it start collapsed.
        FProps.GetPropDefs()->AddStrings({
            "Name=String(Key:True;Category:General;DisplayName:Table name)",
            "Description=String(Category:General;EditStyle:Dialog)",
            "ItemIndex=Integer(ReadOnly:True;Category:General;DisplayName:Position)",
            "Replicate=Enum(Values:True,False;Category:Replication;Nullable:False)",
            "TypePrefix=String(Category:Replication;Enabled:Replicate=TRUE;DisplayName:Prefix)",
            "ObjectType=String(Category:-Advanced;DisplayName:Object type)",
            "External=Enum(Values:True,False;Private:True)",
            "ProduceSQL=Enum(Values:True,False;Category:-Advanced;DisplayName:Produce SQL)",
        });
        FView.SetAutoBuildCategories(true);
        FView.SetByCategory(true);
        FView.resize(320, 240);
    }
    // Key presses and the editor need an active window with focus, so tests that send input call
    // this after loading. The ASSERT leaves only this helper when it fails; the calling test goes
    // on.
    void Show()
    {
        FView.show();
        FView.setFocus();
        QApplication::setActiveWindow(&FView);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&FView));
    }
    // Renders the visible rows as text, a category as "[General]" and a property as "Table
    // name=ORDERS". The list has one entry for each grid row in order, so an index found in it
    // serves directly as a row number. That number goes stale once rows above it appear or vanish.
    // The casts are there because GetCellText is called on a non-const view.
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < FView.GetRowCount(); ++r) {
            QString caption, value;
            const_cast<TDovObjectView &>(FView).GetCellText(0, r, caption);
            const_cast<TDovObjectView &>(FView).GetCellText(1, r, value);
            const TDovPropItem *row = FView.Props()->GetVisibleItem(r);
            rows << (row->IsCategory() ? QStringLiteral("[%1]").arg(caption)
                                       : caption + QLatin1Char('=') + value);
        }
        return rows;
    }

    TDatabaseSchema FSchema;
    TTableDefinition *FOrders = nullptr;
    TDovProperties FProps;
    TDovObjectView FView;
};

} // namespace

TEST_F(ObjectView, CategoriesHiddenAndReadOnlyRows)
{
    FView.LoadProperties(FOrders, &FProps);
    // Read-only and private rows are hidden; TypePrefix waits for Replicate;
    // Advanced starts collapsed.
    EXPECT_EQ(Rows(),
              (QStringList{"[General]", "Table name=ORDERS", "Description=Orders of the customers",
                           "[Replication]", "Replicate=False", "[Advanced]"}));
    EXPECT_FALSE(FView.ReadOnly());
    EXPECT_EQ(FView.GetColCaption(0), QStringLiteral("Property"));
    EXPECT_EQ(FView.GetColCaption(1), QStringLiteral("Value"));
    FView.SetShowReadOnlyProps(true);
    EXPECT_TRUE(Rows().contains(QStringLiteral("Position=2")));
    // Found by caption and value together: indexOf gives -1 if the position is not 2, and the
    // state check below would then ask for a row that does not exist.
    const int position = int(Rows().indexOf(QStringLiteral("Position=2")));
    EXPECT_TRUE(FView.GetCellState(1, position, {}).testFlag(csReadOnly));
    FView.SetShowPrivateProps(true);
    EXPECT_TRUE(Rows().contains(QStringLiteral("External=False")));
    // The name is given in lower case and still hides "Description": hidden names match without
    // regard to case.
    FView.SetHiddenProps(QStringLiteral("description"));
    EXPECT_FALSE(Rows().contains(QStringLiteral("Description=Orders of the customers")));
    // The name column is never current; a category's name cell spans the row.
    EXPECT_EQ(FView.CurCol(), 1);
    // Rows without a category come first.
    EXPECT_EQ(Rows().first(), QStringLiteral("External=False"));
    // Looked up again because the private External row now stands at 0 and pushes [General] from
    // row 0 to row 1. The key row "Table name" is then general + 1, row 2.
    const int general = int(Rows().indexOf(QStringLiteral("[General]")));
    int left = 0, width = 0;
    FView.GetColBounds(1, general, left, width);
    EXPECT_EQ(width, 0);
    FView.GetColBounds(0, general, left, width);
    EXPECT_EQ(width, FView.DataWidth());
    // Key rows are bold in the name column.
    QFont font;
    QColor color, fontColor;
    TAlignment alignment = taLeftJustify;
    FView.GetCellProps(0, general + 1, alignment, color, font, fontColor);
    EXPECT_TRUE(font.bold());
}

TEST_F(ObjectView, ExpandingAndCollapsingCategories)
{
    FView.LoadProperties(FOrders, &FProps);
    Show();
    // Row 5 while collapsed. Expanding adds rows only below the category, so the same number is
    // still right for the SelectCell further down.
    const int advanced = int(Rows().indexOf(QStringLiteral("[Advanced]")));
    // A click on a category's marker expands it.
    FView.SetShowOptions(FView.ShowOptions() | soMarker);
    // Column -1 addresses the marker band, which has a width only once soMarker is set; hence the
    // option comes before the rectangle is asked for.
    QTest::mouseClick(FView.viewport(), Qt::LeftButton, {},
                      FView.GetCellRect(-1, advanced, true).center());
    EXPECT_TRUE(Rows().contains(QStringLiteral("Object type=")));
    EXPECT_TRUE(Rows().contains(QStringLiteral("Produce SQL=True")));
    // Left on the category row collapses it again.
    FView.SelectCell(1, advanced, true, 0);
    QTest::keyClick(&FView, Qt::Key_Left);
    EXPECT_FALSE(Rows().contains(QStringLiteral("Object type=")));
}

TEST_F(ObjectView, DependentRowFollowsTheValueItDependsOn)
{
    FView.LoadProperties(FOrders, &FProps);
    Show();
    // Built from the Enabled condition of TypePrefix: the name it depends on in upper case, closed
    // by a semicolon.
    EXPECT_EQ(FView.DependencyList(), QStringLiteral("REPLICATE;"));
    const int replicate = int(Rows().indexOf(QStringLiteral("Replicate=False")));
    FView.SelectCell(1, replicate, false, 0);
    EXPECT_EQ(FView.GetCellEditType(1, replicate), etCheck);
    // Space on the check cell turns False into True and writes the table at once. The rows are
    // then rebuilt with Prefix directly below Replicate, which is why a single Down reaches it.
    QTest::keyClick(&FView, Qt::Key_Space);
    EXPECT_TRUE(FOrders->GetReplicate());
    EXPECT_TRUE(Rows().contains(QStringLiteral("Prefix=")));
    // The edited row stays current.
    EXPECT_EQ(FView.GetCurProp()->Name(), QStringLiteral("Replicate"));
    // Typing into the prefix writes the table at once.
    QTest::keyClick(&FView, Qt::Key_Down);
    ASSERT_EQ(FView.GetCurProp()->Name(), QStringLiteral("TypePrefix"));
    // The keys below go to the editor itself, so a hidden one must stop the test here.
    ASSERT_TRUE(FView.Editor()->isVisible());
    QTest::keyClicks(FView.Editor(), "T_");
    QTest::keyClick(FView.Editor(), Qt::Key_Return);
    EXPECT_EQ(FOrders->GetTypePrefix(), QStringLiteral("T_"));
    // Switching Replicate off hides the prefix again.
    QTest::keyClick(FView.Editor(), Qt::Key_Up);
    EXPECT_EQ(FView.GetCurProp()->Name(), QStringLiteral("Replicate"));
    QTest::keyClick(&FView, Qt::Key_Space);
    EXPECT_FALSE(FOrders->GetReplicate());
    EXPECT_FALSE(Rows().contains(QStringLiteral("Prefix=T_")));
    EXPECT_EQ(FView.GetCurProp()->Name(), QStringLiteral("Replicate"));
}

TEST_F(ObjectView, TabMovesToTheNextValueAndLeftWrapsBack)
{
    // Without categories there are no heading rows, so row 0 is already a property with an editor.
    FView.SetByCategory(false);
    FView.LoadProperties(FOrders, &FProps);
    Show();
    FView.SetShowOptions(FView.ShowOptions() | soTabs);
    ASSERT_EQ(FView.CurCol(), 1);
    ASSERT_EQ(FView.CurRow(), 0);
    // The next cell in tab order would be the name cell of row 1. Column 0 cannot be current, so
    // the move ends on the value in column 1.
    QTest::keyClick(FView.Editor(), Qt::Key_Tab);
    EXPECT_EQ(FView.CurRow(), 1);
    EXPECT_EQ(FView.CurCol(), 1);
    // Left leaves the cell only from the start of the text; anywhere else it would just move the
    // cursor.
    FView.Editor()->setCursorPosition(0);
    QTest::keyClick(FView.Editor(), Qt::Key_Left);
    EXPECT_EQ(FView.CurRow(), 0);
    EXPECT_EQ(FView.CurCol(), 1);
}

TEST_F(ObjectView, WithoutInstanceOnlyValidates)
{
    FView.LoadProperties(nullptr, &FProps);
    EXPECT_TRUE(FView.ReadOnly());
    // Loading without an instance makes the view read-only, so editing has to be switched on again
    // after the load, not before.
    FView.SetReadOnly(false);
    // The position among the visible items is the grid row. FindItem takes the property name, not
    // its caption.
    const int replicate = int(FView.Props()->VisibleItems().indexOf(
        FView.Props()->FindItem(QStringLiteral("Replicate"))));
    QString value = QStringLiteral("Maybe");
    // "Maybe" is not among Values:True,False, so the definition alone is enough to refuse it, with
    // no object behind the row.
    EXPECT_THROW(FView.SetCellText(1, replicate, value), Exception);
    value = QStringLiteral("True");
    FView.SetCellText(1, replicate, value);
    TStringList lines;
    FView.GetValues(&lines, true);
    EXPECT_EQ(lines.Values(QStringLiteral("Replicate")), QStringLiteral("True"));
    EXPECT_FALSE(FOrders->GetReplicate());
    // ApplyModified writes the edited rows later.
    FView.ApplyModified(FOrders);
    EXPECT_TRUE(FOrders->GetReplicate());
}

TEST_F(ObjectView, BufferedInstance)
{
    // The view edits the node of a buffer item rather than the table: the new name shows up in the
    // node while FOrders keeps ORDERS.
    TANodeCollection buffer(QString(), nullptr, &FProps);
    buffer.LoadFromCollection(FSchema.GetTableDefs(), QString());
    TANodeCollectionItem *item = buffer.FindBySource(FOrders);
    ASSERT_NE(item, nullptr);
    FView.LoadProperties(item, &FProps);
    EXPECT_EQ(FView.Node(), &item->GetNode());
    EXPECT_EQ(FView.GetValue(QStringLiteral("Name")), QStringLiteral("ORDERS"));
    const int name =
        int(FView.Props()->VisibleItems().indexOf(FView.Props()->FindItem(QStringLiteral("Name"))));
    QString value = QStringLiteral("PURCHASES");
    FView.SetCellText(1, name, value);
    EXPECT_EQ(item->GetNode().GetValue(QStringLiteral("Name")), QStringLiteral("PURCHASES"));
    EXPECT_EQ(FOrders->GetName(), QStringLiteral("ORDERS"));
}

TEST_F(ObjectView, SetValuesKeepsOldForEmptyNames)
{
    TStringList lines;
    lines.AddStrings({"Alpha=1", "Beta=2"});
    FView.SetValues(&lines, false);
    TStringList again;
    again.AddStrings({"Alpha=", "Beta=3"});
    // With true as the second argument an empty new value keeps the old one: "Alpha=" leaves 1 in
    // place, while "Beta=3" replaces 2.
    FView.SetValues(&again, true);
    EXPECT_EQ(FView.GetValue(QStringLiteral("Alpha")), QStringLiteral("1"));
    EXPECT_EQ(FView.GetValue(QStringLiteral("Beta")), QStringLiteral("3"));
    EXPECT_EQ(FView.GetValuesText(false), QStringLiteral("Alpha=1;Beta=3"));
}

TEST_F(ObjectView, Screenshot)
{
    FView.SetShowOptions(FView.ShowOptions() | soMarker);
    FView.SetShowReadOnlyProps(true);
    // Set on the table directly, so it must precede the load for the picture to include the Prefix
    // row.
    FOrders->SetReplicate(true);
    FView.LoadProperties(FOrders, &FProps);
    Show();
    ExpectLikeReference(FView.grab().toImage(), QStringLiteral("objectview.png"));
}

TEST_F(ObjectView, ANarrowViewLeavesRoomForTheValues)
{
    FView.LoadProperties(FOrders, &FProps);
    Show();
    const int row = int(Rows().indexOf(QStringLiteral("Table name=ORDERS")));
    ASSERT_GE(row, 0);
    // Wide enough: the name column keeps the width its names ask for.
    int left = 0, width = 0;
    FView.SetNameColWidth(150);
    FView.GetColBounds(0, row, left, width);
    EXPECT_EQ(width, 150);
    // Too narrow for that: a third of the width stays for the values.
    FView.resize(160, 240);
    QApplication::processEvents();
    FView.GetColBounds(1, row, left, width);
    // With a data width of 160, for example, a name column of 150 would leave 10 pixels, while a
    // third is 53.
    EXPECT_GE(width, FView.DataWidth() / 3);
    EXPECT_EQ(left + width, FView.DataWidth());
}

// A property name that its column cuts shows whole as the tool tip of its row.
TEST_F(ObjectView, ACutPropertyNameShowsWholeAsItsToolTip)
{
    FView.LoadProperties(FOrders, &FProps);
    FView.resize(90, 240);
    Show();
    const int row = int(Rows().indexOf(QStringLiteral("Table name=ORDERS")));
    ASSERT_GE(row, 0);
    const QRect cell = FView.GetCellRect(0, row, true);
    // Makes sure the name really is cut at this width; otherwise the tool tip would prove nothing.
    ASSERT_LT(cell.width(), FView.fontMetrics().horizontalAdvance(QStringLiteral("Table name")));
    // Sent straight to the viewport, so the tip is there when sendEvent returns, without waiting
    // for the mouse to rest.
    QHelpEvent help(QEvent::ToolTip, cell.center(), FView.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(FView.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Table name"));
}

// A trigger's event rows may be empty by their definitions, yet the trigger
// keeps them as booleans: Space and clicks on the check boxes turn them
// between True and False.
TEST_F(ObjectView, BooleanRowsOfAnObjectTurnBetweenTrueAndFalse)
{
    TTriggerDefinition *trigger = FOrders->GetTriggers()->Add();
    trigger->SetOnDeleted(true);
    TDovProperties props;
    props.GetPropDefs()->AddStrings({
        "OnDeleted=Enum(Values:True,False;Category:Trigger when;Default=False)",
        "OnUpdated=Enum(Values:True,False;Category:Trigger when;Default=False)",
        "OnInserted=Enum(Values:True,False;Category:Trigger when;Default=False)",
    });
    QStringList errors;
    // The handler outlasts this scope but holds a reference to the local list, so it is reset to
    // nullptr before the test ends.
    CellErrorProc = [&errors](QWidget *, const std::exception &Error) {
        errors << QString::fromUtf8(Error.what());
    };
    FView.LoadProperties(trigger, &props);
    Show();
    ASSERT_EQ(Rows(), (QStringList{"[Trigger when]", "OnDeleted=True", "OnUpdated=False",
                                   "OnInserted=False"}));
    // Reads the trigger itself, not the text shown. Row must be 1 to 3: row 0 is the category, and
    // the array follows the order of the definitions.
    const auto value = [trigger](int Row) {
        const bool values[] = {trigger->GetOnDeleted(), trigger->GetOnUpdated(),
                               trigger->GetOnInserted()};
        return values[Row - 1];
    };
    for (int row = 1; row <= 3; ++row) {
        const bool first = value(row);
        const QRect cell = FView.GetCellRect(1, row, true);
        // Eight pixels from the left edge lies on the check box; a click further right would not
        // turn the value.
        QTest::mouseClick(FView.viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() + 8, cell.center().y()));
        EXPECT_EQ(value(row), !first) << row;
        // For OnDeleted, first is true: the click gives false, then Space gives true, false, true.
        // An empty step in between would break this sequence. Four turns in all bring each row
        // back to its starting value.
        for (const bool expected : {first, !first, first}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            EXPECT_EQ(value(row), expected) << row;
            EXPECT_EQ(Rows().at(row).section(QLatin1Char('='), 1),
                      expected ? QStringLiteral("True") : QStringLiteral("False"));
        }
    }
    // Only a picture to look at; the result of saving is not checked.
    FView.grab().save(QDir::temp().filePath(QStringLiteral("objectview-trigger.png")));
    CellErrorProc = nullptr;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}
