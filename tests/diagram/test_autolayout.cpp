// Automatic table layout: trees of related tables, rows of the rest, and the
// positions of the lines, always the same for the same page.
#include "shapefixture.h"

#include "diagram/shapes/autolayout.h"

namespace {

class AutoLayoutTest : public ShapeFixture
{
protected:
    // A table of Fields integer fields F1.., keyed by F1, with its view.
    TDiagramTableView *Table(const QString &Name, int Fields = 2, int Width = 140)
    {
        QStringList names;
        for (int i = 1; i <= Fields; ++i)
            names << QStringLiteral("F%1").arg(i);
        AddTable(FSchema, Name, names, QStringLiteral("F1"));
        return AddView(Name, {10, 10, 10 + Width, 150});
    }
    TDiagramRelation *Link(TDiagramTableView *Detail, TDiagramTableView *Master)
    {
        TRelationship *relationship = AddForeignKey(
            FSchema, QStringLiteral("FK_%1_%2").arg(Detail->GetTableName(), Master->GetTableName()),
            Detail->GetTableName(), Master->GetTableName(), QStringLiteral("F2"));
        return AddLine(relationship, Detail, Master);
    }
    static QPoint Pos(TDiagramObject *Shape) { return Shape->GetBoundsRect().TopLeft(); }
    // The table views other than its ends that a line's segments pass through.
    QStringList Crossed(TDiagramRelation *Line) const
    {
        QStringList crossed;
        const std::vector<QPoint> points = Line->PagePoints();
        for (size_t i = 1; i < points.size(); ++i) {
            const QRect segment = QRect(points[i - 1], points[i]).normalized();
            for (int j = 0; j < FPage->GetObjectCount(); ++j) {
                auto *view = qobject_cast<TDiagramTableView *>(FPage->GetObject(j));
                if (!view || view == Line->GetSrcTableView() || view == Line->GetDestTableView())
                    continue;
                const TRect b = view->GetBoundsRect();
                if (segment.left() < b.Right && segment.right() > b.Left &&
                    segment.top() < b.Bottom && segment.bottom() > b.Top)
                    crossed << view->GetTableName();
            }
        }
        return crossed;
    }
};

} // namespace

TEST_F(AutoLayoutTest, UnrelatedViewsArePackedInRows)
{
    QList<TDiagramTableView *> views;
    for (int i = 0; i < 5; ++i)
        views << Table(QStringLiteral("T%1").arg(i));
    FViewed.Diagram.SetModified(false);
    AutoLayoutTables(FPage);
    // Two fields: 52 units tall, 72 with the gap below; four fit in 816 - 40.
    const QPoint expected[] = {{40, 40}, {200, 40}, {360, 40}, {520, 40}, {40, 112}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Pos(views[i]), expected[i]) << i;
    EXPECT_EQ(views[0]->GetHeight(), 52);
    EXPECT_TRUE(FViewed.Diagram.GetModified());
}

TEST_F(AutoLayoutTest, TreeNodesAreAtMost200Tall)
{
    TDiagramTableView *big = Table(QStringLiteral("BIG"), 30);
    TDiagramTableView *small = Table(QStringLiteral("SMALL"));
    Link(small, big);
    FPage->SetIndexText(TDiagramPage::itName);
    ASSERT_EQ(big->GetPreferredSize().y(), 20 + 30 * 16 + 20);
    AutoLayoutTables(FPage);
    EXPECT_EQ(big->GetHeight(), 200);
    EXPECT_EQ(big->GetShowRegions(), TDiagramTableView::vrRelations | TDiagramTableView::vrIndexes |
                                         TDiagramTableView::vrTriggers);
    // Equal link counts keep the page order: BIG is the root, SMALL its child.
    EXPECT_EQ(Pos(big), QPoint(40, 40));
    EXPECT_EQ(Pos(small), QPoint(280, 40));
}

TEST_F(AutoLayoutTest, MutuallyRelatedTablesAppearOnce)
{
    TDiagramTableView *a = Table(QStringLiteral("A"));
    TDiagramTableView *b = Table(QStringLiteral("B"));
    TDiagramRelation *ab = Link(a, b);
    TDiagramRelation *ba = Link(b, a);
    AutoLayoutTables(FPage);
    EXPECT_EQ(Pos(a), QPoint(40, 40));
    EXPECT_EQ(Pos(b), QPoint(280, 40));
    // Lines: the middle of the union, offset by the left end's index.
    const int middle = 40 + (420 - 40) / 2 + 16;
    EXPECT_EQ(ab->GetMidPoint(), middle - 8 * ab->GetRelation()->Index());
    EXPECT_EQ(ba->GetMidPoint(), middle - 8 * ba->GetOtherRelation()->Index());
    // Without listed relations the ends attach at the rows they would have.
    EXPECT_EQ(ab->GetSrcPos(), ab->GetRelation()->Index() * 16 + 28);
    EXPECT_EQ(ab->GetDestPos(), ab->GetOtherRelation()->Index() * 16 + 28);
}

TEST_F(AutoLayoutTest, LinesBetweenStackedViewsPassRightOfBoth)
{
    TDiagramTableView *root = Table(QStringLiteral("ROOT"));
    TDiagramTableView *first = Table(QStringLiteral("C1"));
    TDiagramTableView *second = Table(QStringLiteral("C2"));
    Link(first, root);
    Link(second, root);
    TDiagramRelation *sibling = Link(first, second);
    AutoLayoutTables(FPage);
    ASSERT_EQ(first->GetLeft(), second->GetLeft());
    const int k = sibling->GetRelation()->Index();
    EXPECT_EQ(sibling->GetMidPoint(), first->GetBoundsRect().Right + 70 - 8 * k);
    EXPECT_GT(sibling->GetMidPoint(), first->GetBoundsRect().Right);
}

TEST_F(AutoLayoutTest, LinesTurnBeforeTheViewsOfTheNextColumn)
{
    // ROOT's children A and B are stacked and related; A's child G stands in
    // the next column. Half a wide view right of A and B, the line between
    // them would pass through G.
    TDiagramTableView *root = Table(QStringLiteral("ROOT"), 2, 300);
    TDiagramTableView *a = Table(QStringLiteral("A"), 2, 300);
    TDiagramTableView *b = Table(QStringLiteral("B"), 2, 300);
    TDiagramTableView *g = Table(QStringLiteral("G"), 2, 300);
    for (const QString &name : {QStringLiteral("X"), QStringLiteral("Y")})
        Link(Table(name, 2, 300), root);
    Link(a, root);
    Link(b, root);
    TDiagramRelation *sibling = Link(a, b);
    Link(g, a);
    AutoLayoutTables(FPage);
    ASSERT_EQ(a->GetLeft(), b->GetLeft());
    ASSERT_EQ(Pos(g), QPoint(a->GetBoundsRect().Right + 100, a->GetTop()));
    EXPECT_EQ(Crossed(sibling), QStringList());
    EXPECT_GT(sibling->GetMidPoint(), a->GetBoundsRect().Right);
    EXPECT_LT(sibling->GetMidPoint(), g->GetLeft());
    for (int i = 0; i < FPage->GetObjectCount(); ++i) {
        if (auto *line = qobject_cast<TDiagramRelation *>(FPage->GetObject(i))) {
            EXPECT_EQ(Crossed(line), QStringList()) << line->GetName().toStdString();
        }
    }
}

TEST_F(AutoLayoutTest, WideTreesWidenTheRows)
{
    // A chain C0 <- C1 <- ... <- C5: C1 (two links, first in page order) is
    // the root, C0 and C2 its children, C5 four columns to the right.
    QList<TDiagramTableView *> chain;
    for (int i = 0; i < 6; ++i)
        chain << Table(QStringLiteral("C%1").arg(i));
    for (int i = 1; i < 6; ++i)
        Link(chain[i], chain[i - 1]);
    QList<TDiagramTableView *> rows;
    for (int i = 0; i < 8; ++i)
        rows << Table(QStringLiteral("R%1").arg(i));
    AutoLayoutTables(FPage);
    EXPECT_EQ(Pos(chain[1]), QPoint(40, 40));
    EXPECT_EQ(Pos(chain[0]), QPoint(280, 40));
    EXPECT_EQ(Pos(chain[2]), QPoint(280, 40 + 72));
    EXPECT_EQ(chain[5]->GetLeft(), 1000);
    // The row limit is 1000 + 140 + 100 - 40: seven views fit in a row.
    const int top = rows[0]->GetTop();
    EXPECT_EQ(top, 2 * 72 + 40);
    EXPECT_EQ(Pos(rows[6]), QPoint(1000, top));
    EXPECT_EQ(Pos(rows[7]), QPoint(40, top + 72));
}

TEST_F(AutoLayoutTest, SamePageSameLayout)
{
    QList<TDiagramTableView *> views;
    for (int i = 0; i < 12; ++i)
        views << Table(QStringLiteral("T%1").arg(i));
    for (int i = 1; i < 12; i += 2)
        Link(views[i], views[(i * 7) % 12]);
    AutoLayoutTables(FPage);
    QList<TRect> first;
    for (int i = 0; i < FPage->GetObjectCount(); ++i)
        first << FPage->GetObject(i)->GetBoundsRect();
    for (TDiagramTableView *view : views)
        view->SetBoundsRect({500, 500, 640, 640});
    AutoLayoutTables(FPage);
    for (int i = 0; i < FPage->GetObjectCount(); ++i)
        EXPECT_EQ(FPage->GetObject(i)->GetBoundsRect(), first[i]) << i;
}

TEST_F(AutoLayoutTest, RowsLongerThanThePageGrowThePage)
{
    // 1000 unrelated tables, four to a row of the 816-unit page: 250 rows of
    // 72 units, past the drawing area's 17280.
    QList<TDiagramTableView *> views;
    for (int i = 0; i < 1000; ++i)
        views << Table(QStringLiteral("T%1").arg(i));
    const int first = FPage->GetPageRect().Bottom;
    AutoLayoutTables(FPage);
    const TRect page = FPage->GetPageRect();
    EXPECT_EQ(page.Bottom % FPage->GetSheetHeight(), 0);
    EXPECT_EQ(views.last()->GetBoundsRect().TopLeft(), QPoint(520, 40 + 249 * 72));
    EXPECT_GT(views.last()->GetBoundsRect().Bottom, first);
    EXPECT_LE(views.last()->GetBoundsRect().Bottom, page.Bottom);
    EXPECT_EQ(views[996]->GetTop() - views[992]->GetTop(), 72);
}
