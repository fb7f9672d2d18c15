#include "diagram/shapes/autolayout.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "rtl/objects/scopeexit.h"
#include "schema/model/core/schemaobjects.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Margin = 40;
constexpr int ColumnGap = 100;
constexpr int NodeGap = 20;
constexpr int MaxNodeHeight = 200;

class TAutoLayout
{
public:
    explicit TAutoLayout(TDiagramPage *Page) : FPage(Page), FMaxRight(Page->GetWidth()) {}

    void Run();

private:
    using TViewList = std::vector<TDiagramTableView *>;

    void SetMainList(const TViewList &Views);
    // The first view still in the main list, or none.
    TDiagramTableView *FirstMain();
    void RemoveFromMain(TDiagramTableView *View);
    // The first view of the main list showing the table of that case-folded name.
    TDiagramTableView *MainView(const QString &Key) const;
    int PlaceTree(TDiagramTableView *View, int X, int Y);
    int PlaceColumn(TViewList &List, int X, int Y);
    // Places every tree of the main list, one below the other.
    int PlaceMainColumn(int X, int Y);
    void PlaceLines();
    // Of the vertical segment's places, the first whose line passes through
    // the fewest other table views; Preferred is tried first.
    void PlaceMidPoint(TDiagramRelation *Line, int Preferred, int Offset);
    // The number of table views other than its ends that the line passes through.
    int Crossings(const TDiagramRelation *Line) const;
    // The table views by the cells of a grid over the page, for Crossings:
    // they no longer move once the lines are placed.
    void IndexViews(const TViewList &Views);

    // Where trees stop growing to the right: a node whose children would
    // start past it keeps none, and they begin trees of their own below.
    void SetFoldRight(const TViewList &Views);
    // The trees side by side in rows no wider than the fold, each folded at
    // a quarter of it: for pages whose trees, stacked, pass the bottom of
    // the drawing area. The height used.
    int PlaceTreeRows();
    // Moves the views placed since First by an offset.
    void ShiftPlaced(size_t First, int DX, int DY);

    TDiagramPage *FPage;
    int FMaxRight;
    int FFoldRight = 0;
    // Where the tree being placed starts, and how wide it may grow.
    int FTreeLeft = 0;
    int FTreeFold = 0;
    // The views in the order they were placed.
    TViewList FPlaced;
    // The main list: the views of FMain from FMainFirst on that FInMain
    // still holds, so that taking any view out of it takes constant time.
    TViewList FMain;
    size_t FMainFirst = 0;
    QSet<TDiagramTableView *> FInMain;
    // The views of the main list by case-folded table name, in list order.
    QHash<QString, TViewList> FMainByName;
    // Each view's case-folded table name.
    QHash<TDiagramTableView *, QString> FKeys;
    QHash<QPoint, TViewList> FViewCells;
};

constexpr int ViewCellSize = 256;

void TAutoLayout::SetMainList(const TViewList &Views)
{
    FMain = Views;
    FMainFirst = 0;
    FInMain = QSet<TDiagramTableView *>(Views.begin(), Views.end());
    FMainByName.clear();
    for (TDiagramTableView *view : FMain) {
        auto key = FKeys.find(view);
        if (key == FKeys.end())
            key = FKeys.insert(view, view->GetTableName().toCaseFolded());
        FMainByName[*key].push_back(view);
    }
}

TDiagramTableView *TAutoLayout::MainView(const QString &Key) const
{
    const auto views = FMainByName.constFind(Key);
    return views == FMainByName.constEnd() || views->empty() ? nullptr : views->front();
}

TDiagramTableView *TAutoLayout::FirstMain()
{
    while (FMainFirst < FMain.size() && !FInMain.contains(FMain[FMainFirst]))
        ++FMainFirst;
    return FMainFirst < FMain.size() ? FMain[FMainFirst] : nullptr;
}

void TAutoLayout::RemoveFromMain(TDiagramTableView *View)
{
    if (!FInMain.remove(View))
        return;
    // Another view of the same name, if any, takes its place.
    TViewList &named = FMainByName[FKeys.value(View)];
    named.erase(std::find(named.begin(), named.end(), View));
}

int TAutoLayout::PlaceTree(TDiagramTableView *View, int X, int Y)
{
    RemoveFromMain(View);
    View->SetShowRegions(TDiagramTableView::vrRelations | TDiagramTableView::vrIndexes |
                         TDiagramTableView::vrTriggers);
    const int height =
        std::max(std::min(View->GetPreferredSize().y(), MaxNodeHeight), View->GetMinSize().y());
    // A tree that needs more room than the page gets more sheets, so that no
    // box is pushed back against the page's edge.
    FPage->GrowTo({X + View->GetWidth(), Y + height});
    View->SetBoundsRect({X, Y, X + View->GetWidth(), Y + height});
    const int next = X + View->GetWidth() + ColumnGap;
    FMaxRight = std::max(FMaxRight, next);
    TViewList children;
    FPlaced.push_back(View);
    TTableDefinition *table = next - FTreeLeft < FTreeFold ? View->GetTable() : nullptr;
    if (table) {
        TRelations *relations = table->GetRelations();
        for (int i = 0; i < relations->Count(); ++i) {
            TDiagramTableView *child =
                MainView(relations->GetItem(i)->GetForeignTable().toCaseFolded());
            if (!child || child == View)
                continue;
            RemoveFromMain(child);
            children.push_back(child);
        }
    }
    const int used = PlaceColumn(children, next, Y);
    return std::max(View->GetHeight() + NodeGap, used);
}

int TAutoLayout::PlaceColumn(TViewList &List, int X, int Y)
{
    int total = 0;
    for (TDiagramTableView *view : List)
        total += PlaceTree(view, X, Y + total);
    List.clear();
    return total;
}

int TAutoLayout::PlaceMainColumn(int X, int Y)
{
    int total = 0;
    while (TDiagramTableView *view = FirstMain())
        total += PlaceTree(view, X, Y + total);
    return total;
}

void TAutoLayout::SetFoldRight(const TViewList &Views)
{
    // The drawing area's width, or for many tables the side of a square
    // holding them all, half as wide again, so that long chains of related
    // tables fold into a page a view can show whole.
    double area = 0;
    for (TDiagramTableView *view : Views)
        area += double(view->GetWidth() + ColumnGap) * (MaxNodeHeight + NodeGap);
    FFoldRight = std::max(FPage->GetPageRect().Right, int(std::sqrt(area) * 1.5));
    FTreeFold = FFoldRight;
}

void TAutoLayout::ShiftPlaced(size_t First, int DX, int DY)
{
    for (size_t i = First; i < FPlaced.size(); ++i) {
        const TRect r = FPlaced[i]->GetBoundsRect().Offset(DX, DY);
        FPage->GrowTo({r.Right, r.Bottom});
        FPlaced[i]->SetBoundsRect(r);
    }
}

int TAutoLayout::PlaceTreeRows()
{
    FTreeFold = FFoldRight / 4;
    int x = Margin;
    int y = Margin;
    int rowHeight = 0;
    while (TDiagramTableView *view = FirstMain()) {
        const size_t first = FPlaced.size();
        FTreeLeft = x;
        const int height = PlaceTree(view, x, y);
        int right = x;
        for (size_t i = first; i < FPlaced.size(); ++i)
            right = std::max(right, FPlaced[i]->GetBoundsRect().Right);
        if (right > FFoldRight && x > Margin) {
            // The tree starts the next row.
            ShiftPlaced(first, Margin - x, rowHeight);
            right -= x - Margin;
            y += rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, height);
        x = right + ColumnGap;
    }
    return y + rowHeight - Margin;
}

void TAutoLayout::IndexViews(const TViewList &Views)
{
    FViewCells.clear();
    for (TDiagramTableView *view : Views) {
        const TRect b = view->GetBoundsRect();
        for (int y = b.Top / ViewCellSize; y <= b.Bottom / ViewCellSize; ++y)
            for (int x = b.Left / ViewCellSize; x <= b.Right / ViewCellSize; ++x)
                FViewCells[QPoint(x, y)].push_back(view);
    }
}

void TAutoLayout::PlaceLines()
{
    const bool rowsListed = FPage->GetRelationText() != TDiagramPage::rtNone;
    for (int i = 0; i < FPage->GetObjectCount(); ++i) {
        auto *line = qobject_cast<TDiagramRelation *>(FPage->GetObject(i));
        if (!line || !line->GetSrcTableView() || !line->GetDestTableView())
            continue;
        TDiagramTableView *src = line->GetSrcTableView();
        TDiagramTableView *dest = line->GetDestTableView();
        const TRect s = src->GetBoundsRect();
        const TRect d = dest->GetBoundsRect();
        const TRect u{std::min(s.Left, d.Left), std::min(s.Top, d.Top), std::max(s.Right, d.Right),
                      std::max(s.Bottom, d.Bottom)};
        TRelation *detail = line->GetRelation();
        TRelation *master = line->GetOtherRelation();
        TRelation *leftEnd = s.Left < d.Left ? detail : master;
        const int k = leftEnd ? leftEnd->Index() : 0;
        if (!rowsListed) {
            auto rowMiddle = [](TRelation *End, TDiagramTableView *View) {
                const int index = End ? End->Index() : 0;
                return index * View->RowHeight() + TDiagramTableView::HeaderHeight +
                       View->RowHeight() / 2;
            };
            line->SetSrcPos(rowMiddle(detail, src));
            line->SetDestPos(rowMiddle(master, dest));
        }
        int mid = u.Left + (u.Right - u.Left) / 2 + 16 - 8 * k;
        if (!(mid > std::min(s.Right, d.Right) && mid < std::max(s.Left, d.Left)))
            mid = u.Right + d.Width() / 2 - 8 * k;
        PlaceMidPoint(line, mid, 8 * k);
    }
}

void TAutoLayout::PlaceMidPoint(TDiagramRelation *Line, int Preferred, int Offset)
{
    Line->SetMidPoint(Preferred);
    int fewest = Crossings(Line);
    if (fewest == 0)
        return;
    const TRect s = Line->GetSrcTableView()->GetBoundsRect();
    const TRect d = Line->GetDestTableView()->GetBoundsRect();
    const int gapLeft = std::min(s.Right, d.Right);
    const int gapRight = std::max(s.Left, d.Left);
    const int left = std::min(s.Left, d.Left);
    const int right = std::max(s.Right, d.Right);
    // The middle of the gap between the views, the middle of the column
    // gaps beside them, and the nearest places outside the views' runs.
    std::vector<int> places;
    if (gapLeft < gapRight)
        places.push_back(gapLeft + (gapRight - gapLeft) / 2 - Offset / 2);
    places.insert(places.end(),
                  {right + ColumnGap / 2 - Offset / 2, left - ColumnGap / 2 + Offset / 2,
                   right + NodeGap + Offset, left - NodeGap - Offset});
    int best = Preferred;
    for (const int place : places) {
        Line->SetMidPoint(place);
        const int crossings = Crossings(Line);
        if (crossings < fewest) {
            fewest = crossings;
            best = place;
            if (fewest == 0)
                return;
        }
    }
    Line->SetMidPoint(best);
}

int TAutoLayout::Crossings(const TDiagramRelation *Line) const
{
    const std::vector<QPoint> points = Line->PagePoints();
    TViewList crossed;
    for (size_t i = 1; i < points.size(); ++i) {
        const TRect segment =
            NormalizeRect({points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y()});
        for (int y = segment.Top / ViewCellSize; y <= segment.Bottom / ViewCellSize; ++y)
            for (int x = segment.Left / ViewCellSize; x <= segment.Right / ViewCellSize; ++x)
                for (TDiagramTableView *view : FViewCells.value(QPoint(x, y))) {
                    // Passing through, not along an edge.
                    const TRect b = view->GetBoundsRect();
                    if (view != Line->GetSrcTableView() && view != Line->GetDestTableView() &&
                        segment.Left < b.Right && segment.Right > b.Left &&
                        segment.Top < b.Bottom && segment.Bottom > b.Top &&
                        std::find(crossed.begin(), crossed.end(), view) == crossed.end())
                        crossed.push_back(view);
                }
    }
    return int(crossed.size());
}

void TAutoLayout::Run()
{
    const QSet<const TRelation *> shown = ShownRelationEnds(FPage);
    TViewList views;
    for (int i = 0; i < FPage->GetObjectCount(); ++i)
        if (auto *view = qobject_cast<TDiagramTableView *>(FPage->GetObject(i)))
            views.push_back(view);
    TViewList linked;
    TViewList unlinked;
    for (TDiagramTableView *view : views) {
        view->CountRelationLines(shown);
        (view->LinkCount() > 0 ? linked : unlinked).push_back(view);
    }
    // Equal counts keep their page order, so the same page always gives the
    // same layout.
    std::stable_sort(linked.begin(), linked.end(), [](TDiagramTableView *A, TDiagramTableView *B) {
        return A->LinkCount() > B->LinkCount();
    });
    SetFoldRight(views);
    int treesHeight = 0;
    if (!linked.empty()) {
        const int bottom = FPage->GetPageRect().Bottom;
        SetMainList(linked);
        treesHeight = PlaceMainColumn(Margin, Margin);
        if (treesHeight + Margin > bottom) {
            SetMainList(linked);
            FPlaced.clear();
            treesHeight = PlaceTreeRows();
        }
    }
    // The rest in rows below the trees, no wider than the widest tree.
    SetMainList(unlinked);
    const int limit = FMaxRight - Margin;
    int x = Margin;
    int y = treesHeight + Margin;
    int rowHeight = 0;
    while (TDiagramTableView *view = FirstMain()) {
        if (view->GetWidth() + x + NodeGap > limit) {
            x = Margin;
            y += rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, PlaceTree(view, x, y));
        x += view->GetWidth() + NodeGap;
    }
    // A first try that stacked the trees may have grown the page further.
    FPage->ShrinkToShapes();
    IndexViews(views);
    PlaceLines();
}

} // namespace

void AutoLayoutTables(TDiagramPage *Page)
{
    if (!Page)
        return;
    const TScopeExit relayout([Page] { Page->UpdateLayout(nullptr); });
    TAutoLayout(Page).Run();
    if (TDiagram *diagram = Page->GetDiagram())
        diagram->SetModified(true);
}
