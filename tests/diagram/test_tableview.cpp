// Table views: binding to the schema, regions, row heights, row hits, clicks,
// hints, cursors, the row texts and their painting.
#include "shapefixture.h"

#include "diagram/dialogs/pagedialog.h"
#include "diagram/document/canvas.h"
#include "rtl/text/exceptions.h"

#include <QComboBox>
#include <QPainter>

namespace {

using TViewRegionEx = TDiagramTableView::TViewRegionEx;
// Regions as plain numbers, the form GetRegionRect, RowAt and RowItem work with. The loop from
// rgFields to rgTriggers needs them to be consecutive.
constexpr int rgFields = int(TViewRegionEx::vrFields);
constexpr int rgRelations = int(TViewRegionEx::vrRelations);
constexpr int rgIndexes = int(TViewRegionEx::vrIndexes);
constexpr int rgTriggers = int(TViewRegionEx::vrTriggers);

// One linked ORDERS box on a page. Points and sizes given to the view's methods are relative to
// the box, not to the page.
class TableViewTest : public ShapeFixture
{
protected:
    TableViewTest()
    {
        // ORDERS: ID (key), CUST_ID (foreign key, indexed), NOTE; two indexes,
        // one trigger and one relation end.
        AddTable(FSchema, QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")},
                 QStringLiteral("ID"));
        FOrders =
            AddTable(FSchema, QStringLiteral("ORDERS"),
                     {QStringLiteral("ID"), QStringLiteral("CUST_ID"), QStringLiteral("NOTE")},
                     QStringLiteral("ID"));
        // Comes after the primary key that AddTable makes, so the key is index 0 and IX_CUST is
        // index 1.
        AddIndex(FOrders, QStringLiteral("IX_CUST"), QStringLiteral("CUST_ID"));
        AddTrigger(FOrders, QStringLiteral("TRG_ORDERS"), QStringLiteral("CREATE TRIGGER ..."));
        FLink =
            AddForeignKey(FSchema, QStringLiteral("FK_ORDERS_CUSTOMERS"), QStringLiteral("ORDERS"),
                          QStringLiteral("CUSTOMERS"), QStringLiteral("CUST_ID"));
        FLink->SetMasterRecordOptional(false);
        // 140 wide and 200 high, the size {140, 200} passed to the region methods in the tests.
        FView = AddView(QStringLiteral("ORDERS"), {100, 100, 240, 300});
    }

    // A region needs a text setting other than none on the page and at least one item to list. The
    // fixture leaves the page's settings alone, so tests about regions call this first.
    void ShowAllTexts()
    {
        FPage->SetRelationText(TDiagramPage::rtName);
        FPage->SetIndexText(TDiagramPage::itName);
        FPage->SetTriggerText(TDiagramPage::ttName);
    }

    TTableDefinition *FOrders;
    TRelationship *FLink;
    TDiagramTableView *FView;
};

} // namespace

TEST_F(TableViewTest, NewViewHasItsDefaults)
{
    // Belongs to no page or diagram, so the values come from the constructor alone.
    TDiagramTableView view;
    EXPECT_EQ(view.GetBoundsRect(), (TRect{10, 10, 150, 150}));
    EXPECT_EQ(view.GetColor(), clWhite);
    EXPECT_EQ(view.GetBorderColor(), TColor(0x808080));
    EXPECT_EQ(view.RowHeight(), 16);
    EXPECT_FALSE(view.GetShowRegions());
    EXPECT_EQ(view.GetTable(), nullptr);
    QString caption;
    view.GetInsertCaption(caption);
    EXPECT_EQ(caption, QStringLiteral("Add Table"));
}

TEST_F(TableViewTest, BindsToItsTableAndFollowsRenames)
{
    EXPECT_EQ(FView->GetTable(), FOrders);
    EXPECT_TRUE(FView->RefersToItem(FOrders));
    // Made while the view is linked; the new name has to arrive without a relink.
    FOrders->SetName(QStringLiteral("PURCHASES"));
    EXPECT_EQ(FView->GetTableName(), QStringLiteral("PURCHASES"));
    // Relinking finds the table again by its remembered item id.
    FViewed.Diagram.LinkObjects(false);
    FViewed.Diagram.LinkObjects(true);
    EXPECT_EQ(FView->GetTable(), FOrders);
    EXPECT_EQ(FPage->FindItemObject(FOrders), FView);
}

TEST_F(TableViewTest, ViewOfADeletedTableGoesAtTheNextRelink)
{
    auto *customers = AddView(QStringLiteral("CUSTOMERS"), {400, 100, 540, 200});
    AddLine(FLink, FView, customers);
    ASSERT_EQ(FPage->GetObjectCount(), 3);
    FViewed.Diagram.LinkObjects(false);
    // Deleted between unlinking and relinking, while the view is not tied to the table. The relink
    // then finds neither the id nor the name.
    delete FSchema.GetTableDefs()->Find(QStringLiteral("CUSTOMERS"));
    FViewed.Diagram.LinkObjects(true);
    // The box and its line are gone; the ORDERS box stays.
    ASSERT_EQ(FPage->GetObjectCount(), 1);
    EXPECT_EQ(FPage->GetObject(0), FView);
}

TEST_F(TableViewTest, UnknownTableShowsNoRegionsAndAQuestionMark)
{
    auto *view = new TDiagramTableView(&FViewed.Diagram);
    view->SetTableName(QStringLiteral("NOWHERE"));
    // The name is set before the view enters the page, and no table matches it, so linking leaves
    // the table null.
    view->SetPage(FPage);
    ShowAllTexts();
    EXPECT_EQ(view->GetTable(), nullptr);
    for (int r = rgFields; r <= rgTriggers; ++r)
        EXPECT_EQ(view->GetRegionHeight(r, {140, 140}), 0);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Painted directly and not through the page, so the box starts at pixel (0, 0): y 5 lies in
    // the 20-unit header and y 30 below it.
    view->Paint(&painter, false);
    painter.end();
    // The header band is drawn, nothing below it.
    EXPECT_EQ(image.pixelColor(70, 30), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(70, 5), QColor(Qt::white));
}

TEST_F(TableViewTest, RegionsStackFromTheBottom)
{
    // Without page texts only the fields region exists.
    EXPECT_EQ(FView->GetRegionRect(rgFields, {140, 200}), (TRect{1, 0, 139, 200}));
    EXPECT_FALSE(FView->RegionPresent(rgRelations));
    ShowAllTexts();
    // A collapsed region is just its header, 20 units high. From the bottom at 200 the triggers
    // start at 180, the indexes at 160 and the relations at 140, and the fields take what is left.
    // One unit stays free at either side for the frame.
    EXPECT_EQ(FView->GetRegionRect(rgTriggers, {140, 200}), (TRect{1, 180, 139, 200}));
    EXPECT_EQ(FView->GetRegionRect(rgIndexes, {140, 200}), (TRect{1, 160, 139, 180}));
    EXPECT_EQ(FView->GetRegionRect(rgRelations, {140, 200}), (TRect{1, 140, 139, 160}));
    EXPECT_EQ(FView->GetRegionRect(rgFields, {140, 200}), (TRect{1, 0, 139, 140}));
    // Collapsed: the line attaches at the middle of the region header.
    EXPECT_EQ(FView->GetRelationY(0, {140, 200}), 150);
    // An expanded region adds 16 for each row: indexes 20 + 2 * 16 = 52, from 128 to 180, and
    // relations 20 + 16 = 36, from 92 to 128. Triggers stay collapsed.
    FView->SetShowRegions(TDiagramTableView::vrRelations | TDiagramTableView::vrIndexes);
    // Two indexes (the primary key and IX_CUST), one relation end.
    EXPECT_EQ(FView->GetRegionRect(rgIndexes, {140, 200}), (TRect{1, 128, 139, 180}));
    EXPECT_EQ(FView->GetRegionRect(rgRelations, {140, 200}), (TRect{1, 92, 139, 128}));
    // Region top, then the header of 20, then half of the 16-unit row: the line meets the middle
    // of its own row.
    EXPECT_EQ(FView->GetRelationY(0, {140, 200}), 92 + 20 + 8);
    // The regions are chosen by bits numbered like the regions, here the expanded relations with
    // 36 and the collapsed triggers with 20.
    EXPECT_EQ(FView->GetRegionsHeight((1u << rgRelations) | (1u << rgTriggers), {140, 200}),
              36 + 20);
}

TEST_F(TableViewTest, AbsentRegions)
{
    // No relation text: the Relations region is absent although ends exist.
    FPage->SetIndexText(TDiagramPage::itName);
    EXPECT_FALSE(FView->RegionPresent(rgRelations));
    EXPECT_TRUE(FView->RegionPresent(rgIndexes));
    // An index text without indexes shows no Indexes region.
    auto *customers = AddView(QStringLiteral("CUSTOMERS"), {400, 100, 540, 200});
    // Removes the primary key, the one index CUSTOMERS has. The view is not relinked, so presence
    // must be worked out from the table's current items.
    delete FSchema.GetTableDefs()->Find(QStringLiteral("CUSTOMERS"))->GetIndexDefs()->Items(0);
    EXPECT_FALSE(customers->RegionPresent(rgIndexes));
}

TEST_F(TableViewTest, MinimumAndPreferredSizes)
{
    ShowAllTexts();
    // Header 20, one field row 16 and three collapsed regions of 20 make 96. The preferred height
    // has room for all three fields, which makes 128.
    EXPECT_EQ(FView->GetMinSize(), QPoint(60, 20 + 16 + 60));
    EXPECT_EQ(FView->GetPreferredSize(), QPoint(140, 20 + 3 * 16 + 60));
    FView->SetShowRegions(TDiagramTableView::vrIndexes);
    // Two indexes: the primary key and IX_CUST.
    EXPECT_EQ(FView->GetPreferredSize().y(), 20 + 3 * 16 + 60 + 2 * 16);
    // Collapsing sets the minimum height and expanding the preferred one, so the flag acts on the
    // size at once.
    FView->SetExpanded(false);
    EXPECT_EQ(FView->GetHeight(), FView->GetMinSize().y());
    FView->SetExpanded(true);
    EXPECT_EQ(FView->GetHeight(), FView->GetPreferredSize().y());
}

TEST_F(TableViewTest, RowHeightFollowsTheFontSize)
{
    // The row height is the font size plus 8, after the size is held between 8 and 10: 6 becomes 8
    // and gives 16, 14 becomes 10 and gives 18.
    const std::pair<int, int> cases[] = {{8, 16}, {9, 17}, {10, 18}, {6, 16}, {14, 18}};
    for (const auto &[size, rowHeight] : cases) {
        FView->GetFont()->SetSize(size);
        EXPECT_EQ(FView->RowHeight(), rowHeight) << size;
        EXPECT_GE(FView->GetFont()->GetSize(), 8);
        EXPECT_LE(FView->GetFont()->GetSize(), 10);
    }
}

TEST_F(TableViewTest, FieldFilterShowsKeyFieldsOnly)
{
    // A (no key), B and C (key).
    TTableDefinition *table =
        AddTable(FSchema, QStringLiteral("ABC"),
                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // One primary key over two fields, so both B and C count as key fields.
    AddIndex(table, QStringLiteral("PK_ABC"), QStringLiteral("B;C"), ixPrimary | ixUnique);
    auto *view = AddView(QStringLiteral("ABC"), {400, 100, 540, 300});
    EXPECT_EQ(view->GetVisibleFieldCount(), 3);
    view->SetShowFields(TDiagramTableView::vfPK);
    EXPECT_EQ(view->GetVisibleFieldCount(), 2);
    EXPECT_EQ(view->GetPreferredSize().y(), 20 + 2 * 16);
    // An Alt+click on the second row passes C on.
    view->ClickAt(Qt::AltModifier, 30, 20 + 16 + 5);
    EXPECT_EQ(FViewed.View.Clicked, table->GetFieldDefs()->Find(QStringLiteral("C")));
    // Without Alt nothing is passed on.
    FViewed.View.Clicked = nullptr;
    // The recorded item was reset first, so a null here means that this click passed nothing on.
    view->ClickAt(Qt::NoModifier, 30, 20 + 5);
    EXPECT_EQ(FViewed.View.Clicked, nullptr);
}

TEST_F(TableViewTest, RowsUnderPoints)
{
    ShowAllTexts();
    FView->SetBoundsRect({100, 100, 240, 150}); // too short for the fields
    // Gives 96, room for one field row: the fields region ends at 36 and the collapsed regions
    // start at 36, 56 and 76.
    FView->SetHeight(20 + 16 + 60);
    const QPoint size(140, FView->GetHeight());
    ASSERT_EQ(size.y(), 96);
    // Row -3 is the box header, up to and including y 20. Row -1 is a region's header or, in the
    // fields region, the spot at the right of the last row when fields do not fit. At y 96 the
    // triggers header has ended, so the point counts as row 0 of that region.
    struct
    {
        int X, Y, Row, Region;
    } const cases[] = {
        {10, 5, -3, rgFields},     {10, 20, -3, rgFields},  {10, 21, 0, rgFields},
        {10, 30, 0, rgFields},     {130, 30, -1, rgFields}, {10, 36, -1, rgRelations},
        {10, 45, -1, rgRelations}, {10, 56, -1, rgIndexes}, {10, 80, -1, rgTriggers},
        {10, 95, -1, rgTriggers},  {10, 96, 0, rgTriggers},
    };
    for (const auto &c : cases) {
        // Preset to a value that is no region, so a region that RowAt fails to set shows up.
        int region = -1;
        EXPECT_EQ(FView->RowAt(c.X, c.Y, region), c.Row) << c.X << "," << c.Y;
        EXPECT_EQ(region, c.Region) << c.X << "," << c.Y;
    }
    FView->SetShowRegions(TDiagramTableView::vrTriggers);
    // The expanded triggers region now runs from 76 to 112, its header to 96, so y 110 falls in
    // its one row.
    FView->SetHeight(20 + 16 + 60 + 16);
    int region = -1;
    EXPECT_EQ(FView->RowAt(10, FView->GetHeight() - 2, region), 0);
    EXPECT_EQ(region, rgTriggers);
    EXPECT_EQ(FView->RowItem(rgTriggers, 0), FOrders->GetTriggers()->Items(0));
    EXPECT_EQ(FView->RowItem(rgRelations, 0), FOrders->GetRelations()->Items(0));
    EXPECT_EQ(FView->RowItem(rgIndexes, 1), FOrders->GetIndexDefs()->Items(1));
}

TEST_F(TableViewTest, MoreMarkerClickGrowsToThePreferredHeight)
{
    // Too low for the three fields, which need 20 + 3 * 16 = 68, so the marker appears at the
    // lower right, where the click goes.
    FView->SetHeight(20 + 16 + 4);
    FView->ClickAt(Qt::NoModifier, 135, FView->GetHeight() - 3);
    EXPECT_EQ(FView->GetHeight(), 20 + 3 * 16);
    EXPECT_TRUE(FViewed.View.Calls.contains(QStringLiteral("SelectionChanged")));
}

TEST_F(TableViewTest, RegionHeaderClickTogglesTheRegion)
{
    ShowAllTexts();
    FView->SetHeight(200);
    const TRect indexes = FView->GetRegionRect(rgIndexes, {140, 200});
    // Five units below the region's top lies inside its 20-unit header. A height of 200 already
    // has room for the two index rows, so the box does not grow.
    FView->ClickAt(Qt::NoModifier, 10, indexes.Top + 5);
    EXPECT_TRUE(FView->GetShowRegions() & TDiagramTableView::vrIndexes);
    EXPECT_EQ(FView->GetHeight(), 200);
    // Expanding below the minimum height grows the box.
    FView->SetHeight(FView->GetMinSize().y());
    // At the minimum height there is no spare room, so opening the triggers has to add their one
    // row of 16.
    const int before = FView->GetHeight();
    const TRect triggers = FView->GetRegionRect(rgTriggers, {140, before});
    FView->ClickAt(Qt::NoModifier, 10, triggers.Top + 5);
    EXPECT_EQ(FView->GetHeight(), before + 16);
}

TEST_F(TableViewTest, Hints)
{
    FOrders->SetDescription(QStringLiteral("All orders"));
    QString hint;
    FView->GetHintText({10, 50}, hint);
    EXPECT_EQ(hint, QStringLiteral("All orders"));
    // The variable still holds the table's description, so the header must overwrite it with an
    // empty text and not leave it alone.
    FView->GetHintText({10, 5}, hint);
    EXPECT_EQ(hint, QString());
    FOrders->SetProduceSQL(false);
    FView->GetHintText({10, 5}, hint);
    EXPECT_EQ(hint, QStringLiteral("Produce SQL is Off"));
    FView->SetShowFields(TDiagramTableView::vfPK | TDiagramTableView::vfIndex);
    // The right end of the header explains the field filter, one line for each kind shown, and
    // takes precedence there over the text about SQL.
    FView->GetHintText({130, 5}, hint);
    EXPECT_EQ(hint, QStringLiteral("Table view shows:\r\nPK fields\r\nIndexed fields"));
}

TEST_F(TableViewTest, Cursors)
{
    ShowAllTexts();
    // GetCursor changes the value only over something to click, so it is reset to the default
    // before the next case.
    TCursor cursor = crDefault;
    FView->GetCursor({130, 5}, hpBody, cursor);
    EXPECT_EQ(cursor, crDefault);
    // The header's right end turns into a click target once a field filter is set; before, the
    // same point left the cursor alone.
    FView->SetShowFields(TDiagramTableView::vfPK);
    FView->GetCursor({130, 5}, hpBody, cursor);
    EXPECT_EQ(cursor, crHandPoint);
    cursor = crDefault;
    const TRect relations = FView->GetRegionRect(rgRelations, {140, 200});
    FView->GetCursor({10, relations.Top + 5}, hpBody, cursor);
    EXPECT_EQ(cursor, crHandPoint);
    cursor = crDefault;
    FView->GetCursor({10, 25}, hpBody, cursor);
    EXPECT_EQ(cursor, crDefault);
}

TEST_F(TableViewTest, SecondViewOfATableIsRefused)
{
    TDiagramPage *other = FViewed.Diagram.AddPage(QStringLiteral("q"));
    auto *copy = new TDiagramTableView(&FViewed.Diagram);
    copy->SetTableName(QStringLiteral("orders"));
    // The same table may stand on two pages; it is refused as a second box on one page. The name
    // was given in lower case, and the message spells it as the schema does.
    copy->SetPage(other);
    try {
        copy->SetPage(FPage);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Table ORDERS already exists on this page"));
    }
    // The refusal must come before the view leaves its old page, or it would end up on none.
    EXPECT_EQ(copy->GetPage(), other);
}

TEST_F(TableViewTest, RowTexts)
{
    TRelation *detail = FLink->GetRelation(rsDetail);
    TRelation *master = FLink->GetRelation(rsMaster);
    EXPECT_EQ(GetRelationLabel(nullptr, TDiagramPage::rtName, true), QString());
    EXPECT_EQ(GetRelationLabel(detail, TDiagramPage::rtNone, true), QString());
    EXPECT_EQ(GetRelationLabel(detail, TDiagramPage::rtName, true), detail->GetName());
    EXPECT_EQ(GetRelationLabel(detail, TDiagramPage::rtMultiplicity, true),
              QLatin1String(RelationCardinalityLabels.at(detail->GetCardinality())));
    // With false as the last argument the label shows the other end's cardinality followed by the
    // relation's own name; with true it is this end's cardinality alone.
    EXPECT_EQ(GetRelationLabel(detail, TDiagramPage::rtMultiplicity, false),
              QLatin1String(RelationCardinalityLabels.at(master->GetCardinality())) +
                  QLatin1Char(' ') + detail->GetName());
    EXPECT_EQ(GetRelationLabel(detail, TDiagramPage::rtFields, true),
              QStringLiteral("CUSTOMERS (ID)"));
    EXPECT_EQ(GetRelationLabel(detail, TDiagramPage::rtNameAndFields, true),
              detail->GetName() + QStringLiteral(" (ID)"));
    auto *index =
        static_cast<TIndexDefinition *>(FOrders->GetIndexDefs()->Find(QStringLiteral("IX_CUST")));
    EXPECT_EQ(GetIndexLabel(index, TDiagramPage::itNone), QString());
    EXPECT_EQ(GetIndexLabel(index, TDiagramPage::itName), index->GetDisplayName());
    EXPECT_EQ(GetIndexLabel(index, TDiagramPage::itNameAndFields),
              index->GetDisplayName() + QStringLiteral("[CUST_ID]"));
    auto *trigger = static_cast<TTriggerDefinition *>(FOrders->GetTriggers()->Items(0));
    // The server-side type has no text of its own, so its brackets stay empty.
    const std::pair<TTriggerType, QString> types[] = {
        {ttBefore, QStringLiteral("TRG_ORDERS[Before]")},
        {ttAfter, QStringLiteral("TRG_ORDERS[After]")},
        {ttUponCommit, QStringLiteral("TRG_ORDERS[UponCommit]")},
        {ttServerSide, QStringLiteral("TRG_ORDERS[]")}};
    for (const auto &[type, text] : types) {
        trigger->SetTriggerType(type);
        EXPECT_EQ(GetTriggerLabel(trigger, TDiagramPage::ttNameAndType), text);
    }
    EXPECT_EQ(GetTriggerLabel(trigger, TDiagramPage::ttName), QStringLiteral("TRG_ORDERS"));
}

TEST_F(TableViewTest, FindRoutines)
{
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("orders")), FView);
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("CUSTOMERS")), nullptr);
    // An id of 0 means not known yet: the table is looked up by name and its id written back. From
    // then on the id decides, which is why "ignored" still finds ORDERS.
    int id = 0;
    EXPECT_EQ(FindSchemaTable(&FSchema, id, QStringLiteral("orders")), FOrders);
    EXPECT_EQ(id, FOrders->GetItemID());
    EXPECT_EQ(FindSchemaTable(&FSchema, id, QStringLiteral("ignored")), FOrders);
    // An id that belongs to no table gives null; the name is not tried, although it would match.
    id = -1;
    EXPECT_EQ(FindSchemaTable(&FSchema, id, QStringLiteral("ORDERS")), nullptr);
    id = 0;
    EXPECT_EQ(FindSchemaTable(nullptr, id, QStringLiteral("ORDERS")), nullptr);
}

namespace {

// The bounding box of the pixels that are not white.
QRect InkBounds(const QImage &Image)
{
    // Starts as a null rectangle, which takes on the first pixel united with it, so a blank
    // picture gives a null result.
    QRect bounds;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The tip stays at (30, 30) in the middle of the picture, so heads stepping away in any of the
// four directions still fit inside.
QImage HeadImage(int Direction, int Style, int Count)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    DrawArrowHead(&painter, 30, 30, 4, 4, Direction, Style, Count, 1, 96);
    return image;
}

} // namespace

// The page finds its boxes by table name through renames of the table and
// of the box's remembered name, removals and relinks, with ASCII letters'
// case ignored and no other.
TEST_F(TableViewTest, PageFindsBoxesByTableNameThroughRenamesAndRemovals)
{
    // Tries to place another box of the table and tells whether the page raised an error.
    auto refused = [this](const QString &TableName) {
        auto *view = new TDiagramTableView(&FViewed.Diagram);
        view->SetTableName(TableName);
        bool isRefused = false;
        try {
            view->SetPage(FPage);
        } catch (const Exception &) {
            isRefused = true;
        }
        // Deleted in both cases. This also takes an accepted box off the page again, so the trial
        // leaves the page as it was.
        delete view;
        return isRefused;
    };
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("Orders")), FView);
    EXPECT_TRUE(refused(QStringLiteral("oRDERS")));
    // A copy that knows the page without being on it (as undo keeps them) is
    // not one of its boxes.
    {
        // Destroyed at the end of the block, which must not disturb the page's entry for FView
        // either; the lookups after it still expect to find it.
        TDiagramTableView copy;
        copy.CopyFrom(FView);
        EXPECT_EQ(FindTableView(FPage, QStringLiteral("Orders")), FView);
    }

    // The schema renames the table: the box goes by the new name only.
    FOrders->SetName(QStringLiteral("PURCHASES"));
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("purchases")), FView);
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("ORDERS")), nullptr);
    EXPECT_TRUE(refused(QStringLiteral("Purchases")));
    // The old name is free again as soon as the table is renamed, even though the schema has no
    // table called that.
    EXPECT_FALSE(refused(QStringLiteral("ORDERS")));

    // A box of no schema table goes by the name it is given.
    TDiagramTableView *ghost = AddView(QStringLiteral("GHOST"), {400, 100, 540, 200});
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("ghost")), ghost);
    // With no table behind it the box itself holds the name, so setting it has to update the
    // page's lookup.
    ghost->SetTableName(QStringLiteral("SPIRIT"));
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("ghost")), nullptr);
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("Spirit")), ghost);
    EXPECT_FALSE(refused(QStringLiteral("GHOST")));
    // Only ASCII letters are alike in either case.
    ghost->SetTableName(QStringLiteral("\u00C4RGER"));
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("\u00C4rger")), ghost);
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("\u00E4rger")), nullptr);

    // Unlinked, renamed and linked again by its item id.
    FViewed.Diagram.LinkObjects(false);
    // Renamed while unlinked, so the box cannot follow at once. The relink finds the table by id,
    // and both the box and the page's lookup must take the new name.
    FOrders->SetName(QStringLiteral("SALES"));
    FViewed.Diagram.LinkObjects(true);
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("sales")), FView);
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("purchases")), nullptr);

    // A box that left the page is not found; its table may be placed again.
    FView->SetPage(nullptr);
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("SALES")), nullptr);
    EXPECT_FALSE(refused(QStringLiteral("SALES")));
    FView->SetPage(FPage);
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("SALES")), FView);
    // A deleted box must leave the lookup, or the page would hand out a pointer to freed memory
    // and refuse the table from then on.
    delete FView;
    EXPECT_EQ(FindTableView(FPage, QStringLiteral("SALES")), nullptr);
    EXPECT_FALSE(refused(QStringLiteral("SALES")));
}

TEST(DrawArrowHeadTest, HeadsPointAndStepByDirection)
{
    // Direction, count: the ink's bounding box (tip at (30, 30)).
    struct
    {
        int Direction, Count;
        QRect Bounds;
    } const cases[] = {
        {0, 1, QRect(QPoint(30, 26), QPoint(34, 34))},
        {1, 1, QRect(QPoint(26, 26), QPoint(30, 34))},
        {1, 2, QRect(QPoint(22, 26), QPoint(30, 34))},
        {2, 1, QRect(QPoint(26, 30), QPoint(34, 34))},
        {3, 2, QRect(QPoint(26, 26), QPoint(34, 34))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InkBounds(HeadImage(c.Direction, 0, c.Count)), c.Bounds) << c.Direction;
    // The bold style draws a second head one pixel further out.
    EXPECT_EQ(InkBounds(HeadImage(1, 1, 1)), QRect(QPoint(25, 26), QPoint(30, 34)));
}

TEST_F(TableViewTest, PaintingScalesWithTheZoom)
{
    ShowAllTexts();
    FView->SetShowRegions(TDiagramTableView::vrRelations | TDiagramTableView::vrIndexes |
                          TDiagramTableView::vrTriggers);
    FView->SetExpanded(true);
    QImage at100, at200;
    FPage->DrawToBitmap(at100, 96);
    FPage->DrawToBitmap(at200, 192);
    // The margin is 16 pixels on each side and does not grow with the zoom: twice the resolution
    // gives 2 * 140 + 32 and not twice the whole width.
    EXPECT_EQ(at100.size(), QSize(140 + 32, FView->GetHeight() + 32));
    EXPECT_EQ(at200.size(), QSize(280 + 32, 2 * FView->GetHeight() + 32));
    // The frame is one pixel at 100 % and two at 200 %.
    EXPECT_EQ(at100.pixelColor(16, 60), QColor(0x80, 0x80, 0x80));
    EXPECT_NE(at100.pixelColor(17, 60), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(at200.pixelColor(17, 120), QColor(0x80, 0x80, 0x80));
    // At 50 % the pen stays one pixel wide.
    QImage at50;
    // Half a pixel would round away, so the pen needs a lower limit of one.
    FPage->DrawToBitmap(at50, 48);
    EXPECT_EQ(at50.pixelColor(16, 30), QColor(0x80, 0x80, 0x80));
}

TEST_F(TableViewTest, SelectedLineHighlightsTheKeyFields)
{
    auto *customers = AddView(QStringLiteral("CUSTOMERS"), {400, 100, 540, 200});
    TDiagramRelation *line = AddLine(FLink, FView, customers);
    // Counts the pixels of exactly the highlight colour inside the ORDERS box, which covers x 100
    // to 240 and y 100 to 300 of the picture.
    auto highlightedPixels = [this] {
        const QImage image = PaintPage(600, 400);
        int count = 0;
        for (int y = 100; y < 300; ++y)
            for (int x = 100; x < 240; ++x)
                count += image.pixel(x, y) == qRgb(0x80, 0x80, 0xFF);
        return count;
    };
    EXPECT_EQ(highlightedPixels(), 0);
    // Selecting the line changes nothing in the box itself; painting has to ask the view what is
    // selected and mark the fields of that relationship.
    FViewed.View.Selected = line;
    EXPECT_GT(highlightedPixels(), 10);
}

TEST_F(TableViewTest, BoxesFitTheirTextsAfterTheViewSettingsChange)
{
    // A name much longer than the others, so it decides how wide the box must be.
    TFieldDefinition *note =
        AddField(FOrders, QStringLiteral("DELIVERY_INSTRUCTIONS_FOR_COURIER"), ftString, 250);
    note->SetSQLFieldType(QStringLiteral("VARCHAR"));
    const QString type = note->GetDisplayFieldTypeSize();
    FView->SetExpanded(true);
    // The width while the rows show names alone, to compare with names and types side by side.
    const int before = FView->GetWidth();
    // Name and type chosen in the page dialog: each half of a field row
    // holds its text, past the 16-unit icon column and the border.
    TfrmPageProperties dialog(FPage, nullptr);
    dialog.cbFieldText->setCurrentIndex(int(TDiagramPage::ftNameAndType));
    dialog.accept();
    ASSERT_EQ(FPage->GetFieldText(), TDiagramPage::ftNameAndType);
    const int half = (FView->GetWidth() - 1 - TDiagramTableView::HeaderHeight) / 2;
    EXPECT_GE(half, MeasureText(FView->GetFont(), note->GetName()).width());
    EXPECT_GE(half, MeasureText(FView->GetFont(), type).width());
    EXPECT_GT(FView->GetWidth(), before);
    // A box made narrow widens again with Expand, as it heightens.
    FView->SetWidth(80);
    FView->SetHeight(60);
    FView->SetExpanded(true);
    EXPECT_EQ(FView->GetWidth(), FView->GetContentWidth());
    EXPECT_EQ(FView->GetHeight(), FView->GetPreferredSize().y());
    // Collapse keeps the width.
    FView->SetExpanded(false);
    EXPECT_EQ(FView->GetWidth(), FView->GetContentWidth());
}
