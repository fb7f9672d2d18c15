// Relationship lines: routing, self relations, hit parts, drags, painting
// with hops and dashes, the end markers of the notations, labels, binding and
// the conversions of stored lines.
#include "shapefixture.h"

#include "diagram/shapes/notations.h"
#include "diagram/shapes/shapepaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>

namespace {

// Builds the ground every line test starts from: ORDERS refers to CUSTOMERS through CUST_ID, and
// both tables have a view 140 units square at the same height, ORDERS on the left. The gap from x
// = 240 to x = 400 explains most expected numbers below. Tests that need another arrangement move
// the views first and add the line afterwards.
class RelationLineTest : public ShapeFixture
{
protected:
    RelationLineTest()
    {
        AddTable(FSchema, QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")},
                 QStringLiteral("ID"));
        AddTable(FSchema, QStringLiteral("ORDERS"),
                 {QStringLiteral("ID"), QStringLiteral("CUST_ID"), QStringLiteral("PARENT_ID")},
                 QStringLiteral("ID"));
        FLink =
            AddForeignKey(FSchema, QStringLiteral("FK_ORDERS_CUSTOMERS"), QStringLiteral("ORDERS"),
                          QStringLiteral("CUSTOMERS"), QStringLiteral("CUST_ID"));
        FOrders = AddView(QStringLiteral("ORDERS"), {100, 100, 240, 240});
        FCustomers = AddView(QStringLiteral("CUSTOMERS"), {400, 100, 540, 240});
    }

    std::vector<QPoint> Points(TDiagramRelation *Line) const { return Line->PagePoints(); }

    TRelationship *FLink;
    TDiagramTableView *FOrders;
    TDiagramTableView *FCustomers;
};

// Builds the four corners of a routed line from its ends and the x of its vertical segment. The
// first two points share the start's y and the last two the end's y, so Expected({240, 125}, 320,
// {400, 160}) gives (240,125), (320,125), (320,160), (400,160).
std::vector<QPoint> Expected(QPoint Start, int Mid, QPoint End)
{
    return {Start, QPoint(Mid, Start.y()), QPoint(Mid, End.y()), End};
}

} // namespace

TEST_F(RelationLineTest, NewLineHasItsDefaults)
{
    // A line outside a page, without views or relationship, still answers these getters. Its
    // middle reads -1 here, while the line added between two views in the next test reads a real
    // x.
    TDiagramRelation line;
    EXPECT_EQ(line.GetColor(), clNone);
    EXPECT_EQ(line.GetBorderColor(), clBlack);
    EXPECT_EQ(line.GetMidPoint(), -1);
    EXPECT_EQ(line.GetSrcPos(), 25);
    EXPECT_EQ(line.GetDestPos(), 25);
    EXPECT_FALSE(line.CanAlign());
    QString caption;
    line.GetInsertCaption(caption);
    EXPECT_EQ(caption, QStringLiteral("Draw Relation"));
}

TEST_F(RelationLineTest, ViewsSideBySideGetAZShapedLine)
{
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    // Halfway across the gap: (240 + 400) / 2 = 320. Both ends sit 25 units below the top of their
    // view, at 100 + 25 = 125, so the line is straight at first.
    EXPECT_EQ(line->GetMidPoint(), 320);
    EXPECT_EQ(Points(line), Expected({240, 125}, 320, {400, 125}));
    // End positions count from the top of the view, so 60 moves the end to y = 100 + 60 = 160. The
    // points are read back without a layout call in between; the setter has to reroute the line
    // itself.
    line->SetDestPos(60);
    EXPECT_EQ(Points(line), Expected({240, 125}, 320, {400, 160}));
    // The vertical segment left of both views: both ends on the left sides,
    // the segment at least 20 units left of both.
    line->SetMidPoint(50);
    EXPECT_EQ(Points(line), Expected({100, 125}, 50, {400, 160}));
    // 90 is only 10 units left of the views' left side at 100, less than the minimum run of 20, so
    // the middle is moved out to 100 - 20 = 80.
    line->SetMidPoint(90);
    EXPECT_EQ(line->GetMidPoint(), 80);
    // Right of both: both ends on the right sides.
    line->SetMidPoint(700);
    EXPECT_EQ(Points(line), Expected({240, 125}, 700, {540, 160}));
}

TEST_F(RelationLineTest, ViewsCloserThanTwoRunsAreJoinedAcrossTheGap)
{
    // Orders left of customers, then right of them; 20 and 10 units apart.
    struct Case
    {
        TRect Orders;
        TRect Customers;
        std::vector<QPoint> Points;
    };
    // Two minimum runs of 20 need a gap of 40. With less room the segment goes to the middle of
    // the gap: (240 + 260) / 2 = 250, and (290 + 300) / 2 = 295. In the second case ORDERS is the
    // right-hand view, so the line leaves its left side and enters the right side of CUSTOMERS.
    for (const Case &c :
         {Case{{100, 100, 240, 240}, {260, 100, 400, 240}, Expected({240, 125}, 250, {260, 125})},
          Case{{300, 100, 440, 240}, {150, 100, 290, 240}, Expected({300, 125}, 295, {290, 125})}}) {
        FOrders->SetBoundsRect(c.Orders);
        FCustomers->SetBoundsRect(c.Customers);
        TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
        EXPECT_EQ(Points(line), c.Points);
        // The views serve both cases, so the line has to go before they are moved for the next
        // one.
        line->Free();
    }
}

TEST_F(RelationLineTest, StackedViewsGetAUShapedLine)
{
    // CUSTOMERS now lies below ORDERS, shifted 20 units to the right. The x ranges 100 to 240 and
    // 120 to 260 overlap, which leaves no vertical gap for the segment to run through.
    FCustomers->SetBoundsRect({120, 400, 260, 540});
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers, 300);
    EXPECT_EQ(Points(line), Expected({240, 125}, 300, {260, 425}));
    // Left of where the widened views overlap: a U on the left side.
    line->SetMidPoint(90);
    // Widened by 20 units, the views span 80 to 260 and 100 to 280 and overlap from 100 to 260. 90
    // lies left of that, so the line goes left, and its middle is pushed out to 20 units beyond
    // the leftmost side: 100 - 20 = 80.
    EXPECT_EQ(Points(line), Expected({100, 125}, 80, {120, 425}));
    // Inside the overlap the line keeps to the right side.
    line->SetMidPoint(110);
    // 110 is inside the overlap from 100 to 260, so the middle becomes the nearest one allowed on
    // the right: 260 + 20 = 280.
    EXPECT_EQ(line->GetMidPoint(), 280);
}

TEST_F(RelationLineTest, SelfRelationLoopsToTheRight)
{
    TRelationship *self =
        AddForeignKey(FSchema, QStringLiteral("FK_ORDERS_PARENT"), QStringLiteral("ORDERS"),
                      QStringLiteral("ORDERS"), QStringLiteral("PARENT_ID"));
    TDiagramRelation *line = AddLine(self, FOrders, FOrders);
    // The loop stands 96 units out from the right side at 240. The destination is set one row
    // below the source, because with equal positions the two runs would lie on top of each other;
    // a row of 16 units puts it at 125 + 16 = 141.
    EXPECT_EQ(line->GetMidPoint(), 240 + 96);
    EXPECT_EQ(line->GetDestPos(), 25 + FOrders->RowHeight());
    EXPECT_EQ(Points(line), Expected({240, 125}, 336, {240, 141}));
}

TEST_F(RelationLineTest, EndsAttachAtTheirRowsWhenRelationsAreListed)
{
    FPage->SetRelationText(TDiagramPage::rtName);
    FOrders->SetShowRegions(TDiagramTableView::vrRelations);
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    // GetRelationY takes the size of the view and returns a y relative to its top, hence the added
    // 100. While the relations are listed, this row replaces the default end at 25 units.
    const int rowY = 100 + FOrders->GetRelationY(0, {140, 140});
    EXPECT_EQ(Points(line).front().y(), rowY);
    // Dragging the first run up or down leaves the end on its row.
    line->MoveResize(line->GetBoundsRect(), {0, 30}, TDiagramRelation::hpFirstRun, dsFeedback);
    // The feedback pass reports the line as its three segments and must not change it; the commit
    // below repeats the same offset from the same bounds.
    EXPECT_EQ(FViewed.View.FeedbackLines.size(), 3);
    line->MoveResize(line->GetBoundsRect(), {0, 30}, TDiagramRelation::hpFirstRun, dsCommit);
    EXPECT_EQ(Points(line).front().y(), rowY);
}

TEST_F(RelationLineTest, EndsFollowTheirRowsFromOneLayoutToTheNext)
{
    // A second foreign key from ORDERS gives the view two relation rows, so that a line attached
    // to the wrong row can be told from a correct one.
    TRelationship *second = AddForeignKey(FSchema, QStringLiteral("FK_ORDERS_PARENT_CUSTOMER"),
                                          QStringLiteral("ORDERS"), QStringLiteral("CUSTOMERS"),
                                          QStringLiteral("PARENT_ID"));
    FPage->SetRelationText(TDiagramPage::rtName);
    FOrders->SetShowRegions(TDiagramTableView::vrRelations);
    const std::vector<TDiagramRelation *> lines = {AddLine(FLink, FOrders, FCustomers),
                                                   AddLine(second, FOrders, FCustomers)};
    // Works out the expected y anew on each call, from the current top and size of the view and
    // the row index of each line's relation. It can therefore be repeated after every change of
    // layout.
    auto expectEndsOnTheirRows = [&] {
        const QPoint size(FOrders->GetWidth(), FOrders->GetHeight());
        for (TDiagramRelation *line : lines)
            EXPECT_EQ(Points(line).front().y(),
                      FOrders->GetTop() +
                          FOrders->GetRelationY(line->GetRelation()->Index(), size));
    };
    FPage->UpdateLayout(nullptr);
    expectEndsOnTheirRows();
    // Without this check, two lines stuck on one shared row could go unnoticed.
    EXPECT_NE(Points(lines[0]).front().y(), Points(lines[1]).front().y());
    // The indexes listed below the relations move them up.
    const int before = Points(lines[0]).front().y();
    FPage->SetIndexText(TDiagramPage::itName);
    FPage->UpdateLayout(nullptr);
    EXPECT_LT(Points(lines[0]).front().y(), before);
    expectEndsOnTheirRows();
    // Raises the height from 140 to 200. The rows depend on the size of the view, so the ends must
    // be placed again although neither relationship changed.
    FOrders->SetBoundsRect({100, 100, 240, 300});
    FPage->UpdateLayout(nullptr);
    expectEndsOnTheirRows();
}

TEST_F(RelationLineTest, TheIndexOfShapesFindsALineWhereItsLayoutPutIt)
{
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    // Asks the page for the shapes in a rectangle. FindObjects answers with positions in the
    // stacking order, so the line is looked up by its z-order and not by its pointer.
    auto found = [this, line](const TRect &R) {
        const std::vector<int> indices = FPage->FindObjects(R);
        return std::find(indices.begin(), indices.end(), line->GetZOrder()) != indices.end();
    };
    const TRect before = line->GetBoundsRect();
    EXPECT_TRUE(found(before));
    // Laying out an unchanged page again keeps the line where it was.
    FPage->UpdateLayout(nullptr);
    EXPECT_EQ(line->GetBoundsRect(), before);
    EXPECT_TRUE(found(before));
    // The vertical segment far to the right: only the line moved.
    const TRect farRight = {1490, 120, 1495, 130};
    // The rectangle lies far right of both views, which end at 540, so nothing of this line can be
    // found there until its middle moves past it.
    EXPECT_FALSE(found(farRight));
    line->SetMidPoint(1500);
    EXPECT_GT(line->GetBoundsRect().Right, 1495);
    // Only the middle was set, with no explicit page layout after it. A lookup that still used the
    // old bounds would miss the line here.
    EXPECT_TRUE(found(farRight));
}

TEST_F(RelationLineTest, EndLabelsWidenTheBoundsInTheirTextAndFont)
{
    // Right of both views, 20 units beyond the destination: the end labels
    // need more room than the run into the destination gives.
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers, 560);
    // Gives the bounds of a new line with the same route and the given font, laid out once.
    // Comparing an existing line with it shows whether that line kept a label size from its
    // earlier text or font. The cast is needed because SetFont takes a pointer to a non-const
    // font.
    auto freshBounds = [this](const TFont *Font) {
        TDiagramRelation *fresh = AddLine(FLink, FOrders, FCustomers, 560);
        fresh->SetFont(const_cast<TFont *>(Font));
        fresh->UpdateLayout(nullptr);
        return fresh->GetBoundsRect();
    };
    const int nameOnly = line->GetBoundsRect().Right;
    // The vertical segment at 560 alone would reach only a few units past its x; anything beyond
    // 564 comes from the labels.
    EXPECT_GT(nameOnly, 560 + 4);
    FPage->SetTextInRelation(TDiagramPage::rtNameAndFields);
    FPage->UpdateLayout(nullptr);
    const int withFields = line->GetBoundsRect().Right;
    EXPECT_GT(withFields, nameOnly);
    // Growing is not enough: the bounds must equal those of a line that never had the shorter
    // text.
    EXPECT_EQ(line->GetBoundsRect(), freshBounds(line->GetFont()));
    TFont larger;
    larger.Assign(line->GetFont());
    larger.SetSize(10);
    line->SetFont(&larger);
    FPage->UpdateLayout(nullptr);
    EXPECT_GT(line->GetBoundsRect().Right, withFields);
    EXPECT_EQ(line->GetBoundsRect(), freshBounds(&larger));
}

// A label measured in one font and then in a font differing in one setting
// has the width of the second font, not the one remembered for the first.
TEST(LabelWidthTest, EachFontSettingGivesTheWidthInThatFont)
{
    const QString text = QStringLiteral("RFK_Orders_Customers");
    // The first entry changes nothing and covers the repeated measurement in an equal font. Each
    // of the others alters one setting, so a failure, reported with its index, names the setting
    // that was overlooked.
    const std::vector<std::function<void(TFont &)>> changes = {
        [](TFont &) {},
        [](TFont &F) { F.SetStyle(TFont::fsBold); },
        [](TFont &F) { F.SetStyle(TFont::fsItalic); },
        [](TFont &F) { F.SetSize(12); },
        [](TFont &F) { F.SetName(QStringLiteral("Courier New")); },
        [](TFont &F) { F.SetPitch(TFont::fpFixed); },
    };
    const TFont plain;
    for (size_t i = 0; i < changes.size(); ++i) {
        TFont changed;
        changes[i](changed);
        // Measured for its side effect: the plain font's width is now the latest one asked for,
        // and the next call must not return it for the changed font.
        TextWidth(&plain, text);
        EXPECT_EQ(TextWidth(&changed, text),
                  QFontMetrics(changed.ToQFont()).horizontalAdvance(text))
            << "change " << i;
    }
}

TEST_F(RelationLineTest, DraggingSegments)
{
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    // Each drag runs as in the editor, feedback first and then commit, both with the whole offset
    // from the same bounds. If the feedback already moved the line, the commit would count the
    // offset twice and SrcPos would not be 25 + 30 = 55.
    line->MoveResize(line->GetBoundsRect(), {0, 30}, TDiagramRelation::hpFirstRun, dsFeedback);
    line->MoveResize(line->GetBoundsRect(), {0, 30}, TDiagramRelation::hpFirstRun, dsCommit);
    EXPECT_EQ(line->GetSrcPos(), 55);
    EXPECT_EQ(Points(line), Expected({240, 155}, 320, {400, 125}));
    line->MoveResize(line->GetBoundsRect(), {-40, 0}, TDiagramRelation::hpVertical, dsFeedback);
    line->MoveResize(line->GetBoundsRect(), {-40, 0}, TDiagramRelation::hpVertical, dsCommit);
    // Dragging the vertical segment changes only its x: 320 - 40 = 280. The ends keep the
    // positions the earlier drag gave them.
    EXPECT_EQ(line->GetMidPoint(), 280);
    line->MoveResize(line->GetBoundsRect(), {0, 500}, TDiagramRelation::hpLastRun, dsFeedback);
    line->MoveResize(line->GetBoundsRect(), {0, 500}, TDiagramRelation::hpLastRun, dsCommit);
    // The end stays 10 units inside the view.
    EXPECT_EQ(line->GetDestPos(), 130);
}

TEST_F(RelationLineTest, HitParts)
{
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    // Separates the two runs, giving the corners (240,125), (320,125), (320,165) and (400,165).
    // With both ends at 125 the vertical segment would have no length to hit.
    line->SetDestPos(65);
    struct
    {
        QPoint P;
        int Part;
    } const cases[] = {
        {{300, 128}, TDiagramRelation::hpFirstRun},
        {{300, 119}, TDiagramRelation::hpFirstRun},
        {{320, 145}, TDiagramRelation::hpVertical},
        {{326, 150}, TDiagramRelation::hpVertical},
        {{350, 163}, TDiagramRelation::hpLastRun},
        {{280, 150}, hpNone},
        {{330, 135}, hpNone},
        {{600, 150}, hpNone},
    };
    // The hits lie up to 6 units off their segment, as (300,119) above y = 125 and (326,150) right
    // of x = 320. The point (330,135) is 10 units from both the vertical segment and the line of
    // the first run, and misses. (280,150) lies left of the last run, which starts at x = 320.
    for (const auto &c : cases)
        EXPECT_EQ(line->HitTest(c.P), c.Part) << c.P.x() << "," << c.P.y();
    std::vector<TDiagramHandle> handles;
    line->HitHandle(handles);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(QPoint(handles[0].X, handles[0].Y), QPoint(240, 125));
    EXPECT_EQ(QPoint(handles[1].X, handles[1].Y), QPoint(400, 165));
    // The handles only mark the two ends; they carry no part of their own, unlike the segments,
    // which HitTest names.
    EXPECT_EQ(handles[0].Part, hpNone);
    TCursor cursor = crDefault;
    line->GetCursor({300, 128}, TDiagramRelation::hpFirstRun, cursor);
    // The cursor shows the direction a segment can be dragged in: the runs move up and down, the
    // vertical segment left and right.
    EXPECT_EQ(cursor, crVSplit);
    line->GetCursor({320, 145}, TDiagramRelation::hpVertical, cursor);
    EXPECT_EQ(cursor, crHSplit);
}

TEST_F(RelationLineTest, HintClickAndReferences)
{
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    QString hint;
    line->GetHintText({}, hint);
    // The referring table comes first with its foreign key column, then the table referred to with
    // its key column, on a line of its own.
    EXPECT_EQ(hint, QStringLiteral("ORDERS [CUST_ID] >\r\nCUSTOMERS [ID]"));
    line->ClickAt(Qt::NoModifier, 0, 0);
    // A plain click reports nothing to the view; only with Alt held does the line pass on its
    // relationship.
    EXPECT_EQ(FViewed.View.Clicked, nullptr);
    line->ClickAt(Qt::AltModifier, 0, 0);
    EXPECT_EQ(FViewed.View.Clicked, FLink);
    EXPECT_TRUE(line->RefersToItem(FLink));
    EXPECT_TRUE(line->RefersToItem(FLink->GetRelation(rsMaster)));
    EXPECT_TRUE(line->RefersToView(false, FOrders));
    // With true as first argument the question is about selected views. Nothing is selected yet,
    // so the same view that matched with false does not match here.
    EXPECT_FALSE(line->RefersToView(true, FOrders));
    FCustomers->SetFlag(TDiagramObject::flSelected, true);
    // Once one of the line's views is selected, a null view is accepted and means no particular
    // view.
    EXPECT_TRUE(line->RefersToView(true, nullptr));
    // Hiding the line is enough to make it refer to no view, though its ends are still joined to
    // the same two.
    line->SetVisible(false);
    EXPECT_FALSE(line->RefersToView(false, FOrders));
}

TEST_F(RelationLineTest, LineGoesWithItsViewsAndItsRelationship)
{
    AddLine(FLink, FOrders, FCustomers);
    ASSERT_EQ(FPage->GetObjectCount(), 3);
    delete FCustomers;
    // Three objects become one: the deleted view takes the line with it and ORDERS stays.
    EXPECT_EQ(FPage->GetObjectCount(), 1);

    // The member still points to the deleted view, so a new one has to replace it before it is
    // used again.
    FCustomers = AddView(QStringLiteral("CUSTOMERS"), {400, 100, 540, 240});
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    // The relationship now joins a table that has no view on the page.
    AddTable(FSchema, QStringLiteral("CLIENTS"), {QStringLiteral("ID")}, QStringLiteral("ID"));
    FLink->SetMasterTableName(QStringLiteral("CLIENTS"));
    // The change of the master table is announced by hand, which makes the diagram look at the
    // line again. The line may be gone afterwards, so the test uses its pointer only as a value to
    // search for and does not read through it.
    FViewed.Diagram.SchemaItemChanged(FLink);
    EXPECT_EQ(FPage->IndexOfObject(line), -1);
}

TEST_F(RelationLineTest, StoredLinesConvert)
{
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    // A line of an older file: no ItemID, its relation ends named, no colour.
    line->SetItemID(0);
    line->SetSrcRelationName(QString());
    line->LinkToSchema(false);
    line->SetBorderColor(clNone);
    // Loaded is called directly, without reading a file. It has to find the relationship again and
    // from it fill in the item ID and the name of the detail relation, and turn the missing border
    // colour into black.
    line->Loaded();
    EXPECT_EQ(line->GetItemID(), FLink->GetItemID());
    EXPECT_EQ(line->GetBorderColor(), clBlack);
    EXPECT_EQ(line->GetSrcRelationName(), FLink->GetRelation(rsDetail)->GetName());
}

TEST_F(RelationLineTest, DocumentsKeepTheirShapes)
{
    // The settings here differ from the defaults, and the middle of 350 differs from the automatic
    // 320, so values that were not stored could not come back by chance.
    FPage->SetRelationText(TDiagramPage::rtName);
    FOrders->SetShowRegions(TDiagramTableView::vrRelations | TDiagramTableView::vrTriggers);
    FOrders->SetShowFields(TDiagramTableView::vfPK | TDiagramTableView::vfNotNull);
    const std::vector<QPoint> points = Points(AddLine(FLink, FOrders, FCustomers, 350));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shapes.dsd"));
    FViewed.Diagram.SaveToFile(file);

    // Read without a view, as an export does.
    TDatabaseSchema schema;
    TViewedDiagram viewed;
    viewed.Diagram.SetControl(nullptr);
    // The schema is attached before loading so that the shapes read from the file can be bound to
    // its tables and relationships.
    viewed.Diagram.SetDocument(&schema);
    viewed.Diagram.LoadFromFile(file);
    ASSERT_EQ(viewed.Diagram.PageCount(), 1);
    TDiagramPage *page = viewed.Diagram.Pages(0);
    ASSERT_EQ(page->GetObjectCount(), 3);
    // Objects keep the order in which they were added: ORDERS, CUSTOMERS, then the line. A shape
    // of another type makes the cast null, which the ASSERT below catches before it is used.
    auto *orders = qobject_cast<TDiagramTableView *>(page->GetObject(0));
    auto *line = qobject_cast<TDiagramRelation *>(page->GetObject(2));
    ASSERT_TRUE(orders && line);
    EXPECT_EQ(orders->GetTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(orders->GetShowRegions(),
              TDiagramTableView::vrRelations | TDiagramTableView::vrTriggers);
    EXPECT_EQ(orders->GetShowFields(), TDiagramTableView::vfPK | TDiagramTableView::vfNotNull);
    EXPECT_EQ(orders->GetTable(), schema.FindTable(QStringLiteral("ORDERS")));
    EXPECT_EQ(line->GetSrcTableView(), orders);
    EXPECT_EQ(line->GetMidPoint(), 350);
    // No layout is requested after loading; the route must already match the one taken from the
    // page before saving.
    EXPECT_EQ(Points(line), points);
    ASSERT_NE(line->GetRelationship(), nullptr);
    EXPECT_EQ(line->GetRelationship()->GetName(), QStringLiteral("FK_ORDERS_CUSTOMERS"));
    // Shapes are removed and the document detached while the schema they refer to still exists.
    viewed.Diagram.Clear();
    viewed.Diagram.SetDocument(nullptr);
}

namespace {

// Darkness of a pixel: true when it is not (nearly) white.
bool Dark(const QImage &Image, int X, int Y)
{
    return qGray(Image.pixel(X, Y)) < 160;
}

// Counts the dark pixels in one column, both end rows included. They need not be adjacent, so the
// rows chosen should hold nothing but the line to be measured.
int DarkRun(const QImage &Image, int X, int FromY, int ToY)
{
    int count = 0;
    for (int y = FromY; y <= ToY; ++y)
        count += Dark(Image, X, y);
    return count;
}

} // namespace

TEST_F(RelationLineTest, LineWidthFollowsTheZoom)
{
    // Labels are switched off so that column 280, on the first run between 240 and 320, shows only
    // the line.
    FPage->SetTextInRelation(TDiagramPage::rtNone);
    AddLine(FLink, FOrders, FCustomers);
    EXPECT_EQ(DarkRun(PaintPage(600, 300), 280, 110, 140), 2);
    FPage->SetZoom(75);
    // 75 % of 96 is 72, so page x 280 falls on column 280 * 72 / 96 = 210, and the run at y = 125
    // lands near row 94, inside the rows counted. The width drops from 2 pixels to 1.
    EXPECT_EQ(DarkRun(PaintPage(600, 300), MulDiv(280, 72, 96), 80, 110), 1);
}

TEST_F(RelationLineTest, LinesHopOverLinesBelowThem)
{
    FPage->SetTextInRelation(TDiagramPage::rtNone);
    AddTable(FSchema, QStringLiteral("A"), {QStringLiteral("ID"), QStringLiteral("B_ID")},
             QStringLiteral("ID"));
    AddTable(FSchema, QStringLiteral("B"), {QStringLiteral("ID")}, QStringLiteral("ID"));
    TRelationship *ab = AddForeignKey(FSchema, QStringLiteral("FK_A_B"), QStringLiteral("A"),
                                      QStringLiteral("B"), QStringLiteral("B_ID"));
    FOrders->SetBoundsRect({100, 40, 240, 140});
    FCustomers->SetBoundsRect({400, 200, 540, 340});
    // Added first, so it lies below. Its vertical segment at x = 320 runs from y = 65 to 225, and
    // the run of the later line at y = 185 crosses it at (320,185).
    TDiagramRelation *below = AddLine(FLink, FOrders, FCustomers, 320);
    EXPECT_EQ(Points(below), Expected({240, 65}, 320, {400, 225}));
    TDiagramTableView *a = AddView(QStringLiteral("A"), {100, 160, 240, 300});
    TDiagramTableView *b = AddView(QStringLiteral("B"), {600, 160, 740, 300});
    TDiagramRelation *above = AddLine(ab, a, b, 500);
    EXPECT_EQ(Points(above), Expected({240, 185}, 500, {600, 185}));
    // 100 %: a gap of radius 5 in the upper line, bridged below.
    QImage image = PaintPage(800, 400);
    // 316 is 4 units from the crossing, inside the gap. The bridge is an arc of radius 5 bulging
    // downward: 3 units left of the centre it is 4 units down, near (317,189). Column 310 is 10
    // units away, where the line is drawn as usual. Pairs of neighbouring rows allow for
    // antialiasing.
    EXPECT_FALSE(Dark(image, 316, 185));
    EXPECT_FALSE(Dark(image, 316, 184));
    EXPECT_TRUE(Dark(image, 317, 189) || Dark(image, 317, 188));
    EXPECT_TRUE(Dark(image, 310, 184) || Dark(image, 310, 185));
    // 50 %: no hops.
    FPage->SetZoom(50);
    image = PaintPage(400, 200);
    // The crossing is now at x = 160 and the run near row 92. Column 158 would lie within a scaled
    // hop, and exactly one dark pixel there shows an unbroken line.
    EXPECT_EQ(DarkRun(image, 158, 88, 96), 1);
}

TEST_F(RelationLineTest, UnenforcedForeignKeysAreDashed)
{
    FPage->SetTextInRelation(TDiagramPage::rtNone);
    AddLine(FLink, FOrders, FCustomers);
    // Counts the columns in which both rows of the 2-pixel line are light. Both ends are at y =
    // 125, so the line is straight and the range from 260 to 379 contains no corner; it also stays
    // clear of the end markers.
    auto gaps = [this] {
        const QImage image = PaintPage(600, 300);
        int count = 0;
        for (int x = 260; x < 380; ++x)
            count += !Dark(image, x, 125) && !Dark(image, x, 124);
        return count;
    };
    EXPECT_EQ(gaps(), 0);
    FLink->SetEnforceForeignKey(false);
    EXPECT_GT(gaps(), 10);
}

TEST_F(RelationLineTest, UMLDrawsNoEndLabels)
{
    FPage->SetTextInRelation(TDiagramPage::rtName);
    AddLine(FLink, FOrders, FCustomers);
    // Counts dark pixels just above and below the first run. Rows 123 to 126 are left out because
    // the line itself is drawn there, and x starts at 280 to keep clear of the end marker.
    auto textInk = [this] {
        const QImage image = PaintPage(600, 300);
        int count = 0;
        for (int y = 117; y <= 131; ++y)
            for (int x = 280; x < 310; ++x)
                count += (y < 123 || y > 126) && Dark(image, x, y);
        return count;
    };
    FPage->SetRelationStyle(TDiagramPage::drsIE);
    // Shows that labels do reach the area examined; otherwise the zero expected for UML would
    // prove nothing.
    EXPECT_GT(textInk(), 0);
    FPage->SetRelationStyle(TDiagramPage::drsUML);
    EXPECT_EQ(textInk(), 0);
}

namespace {

// Paints one end marker on a white image, with the line's end in the centre at (50,50). Direction
// 1 leaves toward larger x and -1 toward smaller x, so an x of 50 + n in the checks means n units
// out from the view.
QImage Marker(TDiagramPage::TDrawRelStyle Notation, bool Many, bool Optional, int Direction = 1)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TLineEnd end;
    end.Point = {50, 50};
    end.Direction = Direction;
    end.Many = Many;
    end.Optional = Optional;
    DrawEndMarker(&painter, Notation, end, 2, 96, clBlack, clWhite);
    return image;
}

// Returns the rightmost column with ink, or -1 for a blank image, so a marker that was not drawn
// fails an exact comparison.
int InkRight(const QImage &Image)
{
    int right = -1;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Dark(Image, x, y))
                right = std::max(right, x);
    return right;
}

// The far end of the IE ellipse, 13 units out.
bool EllipseEnd(const QImage &Image)
{
    return Dark(Image, 62, 50) || Dark(Image, 63, 50);
}

} // namespace

TEST(EndMarkerTest, InformationEngineering)
{
    const QImage many = Marker(TDiagramPage::drsIE, true, true);
    EXPECT_TRUE(Dark(many, 50, 44)); // crow's foot toes
    EXPECT_TRUE(Dark(many, 50, 56));
    EXPECT_TRUE(Dark(many, 56, 50)); // its heel
    EXPECT_TRUE(Dark(many, 57, 50)); // the ellipse, 7 to 13 units out
    EXPECT_TRUE(EllipseEnd(many));
    EXPECT_FALSE(Dark(many, 60, 50)); // not filled
    const QImage optional = Marker(TDiagramPage::drsIE, false, true);
    EXPECT_TRUE(Dark(optional, 53, 45)); // a bar
    EXPECT_TRUE(EllipseEnd(optional));   // and the ellipse
    const QImage mandatory = Marker(TDiagramPage::drsIE, false, false);
    // Bars stand 3 and 9 units out. Row 45 is 5 units above the line, so ink there belongs to an
    // upright stroke and not to the line's own row.
    EXPECT_TRUE(Dark(mandatory, 53, 45)); // two bars
    EXPECT_TRUE(Dark(mandatory, 59, 45));
    EXPECT_FALSE(EllipseEnd(mandatory));
    // Leaving toward -x mirrors the marker.
    const QImage mirrored = Marker(TDiagramPage::drsIE, false, false, -1);
    // The same distances on the other side: 50 - 3 = 47 and 50 - 9 = 41.
    EXPECT_TRUE(Dark(mirrored, 47, 45));
    EXPECT_TRUE(Dark(mirrored, 41, 45));
}

TEST(EndMarkerTest, IDEF1X)
{
    const QImage many = Marker(TDiagramPage::drsIDEF1X, true, true);
    EXPECT_TRUE(Dark(many, 53, 50)); // a filled dot
    // The dot ends before 8 units out, which tells it from the diamond below, whose far tip is
    // dark at 12.
    EXPECT_FALSE(Dark(many, 58, 50));
    const QImage single = Marker(TDiagramPage::drsIDEF1X, false, true);
    EXPECT_TRUE(Dark(single, 62, 50)); // a diamond, filled with the background
    EXPECT_FALSE(Dark(single, 56, 50));
}

TEST(EndMarkerTest, Arrows)
{
    // A many end gets one head, a single end two; both point into the view.
    EXPECT_EQ(InkRight(Marker(TDiagramPage::drsArrow, true, true)), 55);
    EXPECT_EQ(InkRight(Marker(TDiagramPage::drsArrow, false, true)), 60);
    const QImage many = Marker(TDiagramPage::drsArrow, true, true);
    EXPECT_TRUE(Dark(many, 51, 50));
    EXPECT_TRUE(Dark(many, 54, 52));
}

TEST(EndMarkerTest, UMLMultiplicities)
{
    const struct
    {
        bool Many, Optional;
        const char *Text;
    } cases[] = {
        {true, true, "0.*"}, {true, false, "1.*"}, {false, true, "0.1"}, {false, false, "1"}};
    // The first character is 0 for an optional end and 1 otherwise; a many end adds the star. A
    // mandatory single end is a plain 1 instead of a range.
    for (const auto &c : cases) {
        TLineEnd end;
        end.Many = c.Many;
        end.Optional = c.Optional;
        EXPECT_EQ(UMLMultiplicity(end), QLatin1String(c.Text));
    }
    const QImage image = Marker(TDiagramPage::drsUML, true, true);
    // The text starts outside the end point and ends before column 90, so it is not cut off by the
    // image.
    EXPECT_GT(InkRight(image), 54);
    EXPECT_LT(InkRight(image), 90);
}

TEST_F(RelationLineTest, ImageMapsLinkTheBoxesAndTheThreeSegments)
{
    TDiagramRelation *line = AddLine(FLink, FOrders, FCustomers);
    EXPECT_EQ(FOrders->GetMapItem(), FOrders->GetTable());
    EXPECT_EQ(line->GetMapItem(), FLink);
    const std::vector<QPoint> p = Points(line);
    std::vector<TRect> areas;
    line->GetMapAreas(areas);
    ASSERT_EQ(areas.size(), 3u);
    // Normalizing puts the corners in order whichever way a segment runs. Widening by 2 gives a
    // segment without thickness an area: the first run becomes 238,123 to 322,127. Even the
    // vertical segment, which has no length while both ends are at 125, keeps a square of 4 units.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(areas[i],
                  NormalizeRect({p[i].x(), p[i].y(), p[i + 1].x(), p[i + 1].y()}).Inflate(2, 2))
            << i;
    // Unbound boxes and lines get no area.
    TDiagramTableView *loose = AddView(QStringLiteral("NO_SUCH_TABLE"), {100, 400, 200, 480});
    EXPECT_EQ(loose->GetMapItem(), nullptr);
}

TEST_F(RelationLineTest, AClippedPaintDrawsTheHopsOfAFullPaint)
{
    // Twelve lines from a column of tables to another, their vertical segments
    // 6 units apart, so that runs cross chains of segments closer than two hop
    // radii; every third line is dashed.
    FPage->SetTextInRelation(TDiagramPage::rtNone);
    std::vector<TDiagramTableView *> left, right;
    for (int i = 0; i < 12; ++i) {
        const QString l = QStringLiteral("L%1").arg(i);
        const QString r = QStringLiteral("R%1").arg(i);
        AddTable(FSchema, l, {QStringLiteral("ID"), QStringLiteral("R_ID")}, QStringLiteral("ID"));
        AddTable(FSchema, r, {QStringLiteral("ID")}, QStringLiteral("ID"));
        left.push_back(AddView(l, {20, 20 + 110 * i, 160, 120 + 110 * i}));
        right.push_back(AddView(r, {900, 20 + 110 * i, 1040, 120 + 110 * i}));
    }
    for (int i = 0; i < 12; ++i) {
        // 5 and 12 have no common factor, so each right-hand table gets exactly one line: 0 goes
        // to 3, 1 to 8, 2 to 1. The mixed order makes the lines cross.
        const int to = (i * 5 + 3) % 12;
        TRelationship *link =
            AddForeignKey(FSchema, QStringLiteral("FK_%1").arg(i), QStringLiteral("L%1").arg(i),
                          QStringLiteral("R%1").arg(to), QStringLiteral("R_ID"));
        link->SetEnforceForeignKey(i % 3 != 0);
        AddLine(link, left[i], right[to], 300 + 6 * i);
    }
    struct TCase
    {
        int Zoom;
        QRegion Clip;
    };
    // The clips are in device pixels: narrow strips across the vertical segments, which lie at 300
    // to 366, one region of two separate parts, and two clips at 150 %, where 480 to 510 covers
    // page x 320 to 340. Their edges cut through hops and dashes.
    for (const TCase &c :
         {TCase{100, QRegion(331, 0, 9, 1400)}, TCase{100, QRegion(0, 283, 1100, 5)},
          TCase{100, QRegion(350, 200, 40, 500) + QRegion(700, 0, 60, 1400)},
          TCase{150, QRegion(480, 0, 30, 2000)}, TCase{150, QRegion(500, 600, 80, 80)}}) {
        SCOPED_TRACE(c.Zoom);
        FPage->SetZoom(c.Zoom);
        const QSize size(1100 * c.Zoom / 100, 1400 * c.Zoom / 100);
        QImage full(size, QImage::Format_RGB32);
        full.fill(Qt::white);
        {
            QPainter painter(&full);
            FPage->Paint(&painter, false);
        }
        // What the full paint shows inside the clip, and the clipped paint.
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(Qt::white);
        // Copied while still blank, so both images start white and stay white outside the clip.
        QImage clipped = expected;
        {
            QPainter painter(&expected);
            painter.setClipRegion(c.Clip);
            painter.drawImage(0, 0, full);
        }
        {
            QPainter painter(&clipped);
            painter.setClipRegion(c.Clip);
            // The region is passed to Paint besides being set on the painter. Whatever Paint
            // leaves out because of it must not alter a hop or the phase of a dash inside the
            // clip.
            FPage->Paint(&painter, false, &c.Clip);
        }
        EXPECT_EQ(clipped, expected);
        // The clip shows something.
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(Qt::white);
        // Two blank images would also be equal, so the comparison above counts only if something
        // was drawn.
        EXPECT_NE(clipped, blank);
    }
}
