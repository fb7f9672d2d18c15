/*
 * Holds the state and behaviour the shapes share: bounds, colours, font, flags and their place on
 * a page. A change of bounds runs through SetBoundsRect, which applies the minimum size and the
 * page's limits, or writes the fields directly and then calls BoundsChanged so that the page's
 * index is invalidated. Repaints go from Invalidate through the owning document to its view, and
 * come to nothing without one. SetPage keeps the shape and the page's list in step, and Free takes
 * the undo snapshot before the shape goes.
 */
#include "diagram/document/diagramobject.h"

#include "diagram/document/canvas.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "diagram/document/undostack.h"
#include "rtl/objects/itempool.h"
#include "schema/model/core/destroyeditems.h"
#include "ui/colors/qtcolors.h"

#include <QPainter>
#include <algorithm>

const QString SInsert = QStringLiteral("Insert");

TCursor PartCursor(int Part)
{
    switch (Part) {
    case 1:
    case 9:
        return crSizeNESW;
    case 2:
    case 8:
        return crSizeNS;
    case 3:
    case 7:
        return crSizeNWSE;
    case 4:
    case 6:
        return crSizeWE;
    case 5:
        return crSizeAll;
    default:
        return crDefault;
    }
}

Qt::CursorShape ToQtCursor(TCursor Cursor)
{
    switch (Cursor) {
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    default:
        return Qt::ArrowCursor;
    }
}

TDiagramObject::TDiagramObject(TComponent *AOwner) : TComponent(AOwner)
{
    ForgetDestroyedSchemaItem(this);
    if (TDiagram *diagram = GetDiagram())
        SetFont(diagram->GetFont());
    // Set after the document's font has been copied, so that this first copy does not come back as
    // a change.
    FFont.OnChange = [this] { ZoomChanged(); };
}

TDiagramObject::~TDiagramObject()
{
    NoticeDestruction();
    // The derived part is already gone here, so ValidatePage runs in its empty base version and
    // cannot refuse the null page.
    SetPage(nullptr);
    FFont.OnChange = nullptr;
}

void *TDiagramObject::operator new(std::size_t Size)
{
    return ItemPool::Allocate(Size);
}

void TDiagramObject::operator delete(void *Memory, std::size_t Size) noexcept
{
    // The destructor is virtual, so Size is that of the real class even when the shape is deleted
    // through a base pointer, and matches what Allocate was given.
    ItemPool::Free(Memory, Size);
}

void TDiagramObject::NoticeDestruction()
{
    if (FDestructionNoticed)
        return;
    // Set before the view is called, so that a call coming back here stops at the test above.
    FDestructionNoticed = true;
    if (IDiagramView *view = GetDiagramControl())
        view->ObjectDeleted(this);
}

void TDiagramObject::Free()
{
    NoticeDestruction();
    // The snapshot needs a shape that is still whole, so it comes before the delete. A page in its
    // own destruction takes none: its undo stack is about to be cleared.
    if (Owner() && FPage && !FPage->IsDestroying())
        if (TUndoList *action = FPage->GetUndoStack()->GetCurrentAction())
            action->AddSnapshot(this, ukDelete);
    delete this;
}

TDiagram *TDiagramObject::GetDiagram() const
{
    return qobject_cast<TDiagram *>(Owner());
}

IDiagramView *TDiagramObject::GetDiagramControl() const
{
    TDiagram *diagram = GetDiagram();
    return diagram ? diagram->GetControl() : nullptr;
}

void TDiagramObject::SetColor(TColor Value)
{
    if (FColor != Value) {
        FColor = Value;
        Invalidate();
    }
}

void TDiagramObject::SetBorderColor(TColor Value)
{
    if (FBorderColor != Value) {
        FBorderColor = Value;
        Modified(true);
    }
}

void TDiagramObject::SetFont(TFont *Value)
{
    FFont.Assign(Value);
}

// Writes the size directly, with no fit into the page and no repaint. With the base minimum of 20
// by 8, a shape of 10 by 100 becomes 20 by 100 and the answer is false, which makes the page's
// CheckMinSizes lay out again.
bool TDiagramObject::CheckMinSize()
{
    QPoint size(FWidth, FHeight);
    const bool unchanged = RaiseToMinSize(size, GetMinSize());
    FWidth = size.x();
    FHeight = size.y();
    BoundsChanged();
    return unchanged;
}

int TDiagramObject::HitTest(QPoint P) const
{
    return GetBoundsRect().Contains(P) ? hpBody : hpNone;
}

void TDiagramObject::GetCursor(QPoint, int, TCursor &) const {}

void TDiagramObject::HitHandle(std::vector<TDiagramHandle> &Handles) const
{
    Handles = GetRectHandles(GetBoundsRect());
}

void TDiagramObject::GetMapAreas(std::vector<TRect> &Areas) const
{
    Areas.push_back(GetBoundsRect().Inflate(1, 1));
}

void TDiagramObject::ClickAt(Qt::KeyboardModifiers, int, int) {}

void TDiagramObject::ZoomChanged()
{
    Invalidate();
}

void TDiagramObject::Paint(QPainter *Canvas, bool)
{
    DrawRectangle(Canvas, GetClientRect());
}

void TDiagramObject::PaintOutline(QPainter *Canvas)
{
    Canvas->setBrush(Qt::NoBrush);
    Canvas->setPen(QPen(ToQColor(clRed), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Bounds count 96 units to the inch; at a page DPI of 48 a shape of 100 by 100 gets a frame of
    // 50 by 50.
    DrawRectangle(Canvas, MulDivRect(GetClientRect(), GetPageDPI(), 96), true);
}

void TDiagramObject::MoveResize(const TRect &, QPoint, int, int Stage)
{
    if (GetFlag(flDragging))
        SetFlag(flDragging, Stage == dsFeedback);
    else if (Stage >= dsFeedback)
        SetFlag(flDragging, true);
    // A commit records the shape for undo, provided an action is open on the page; feedback and
    // cancel leave the undo stack alone.
    if (Stage == dsCommit && FPage)
        if (TUndoList *action = FPage->GetUndoStack()->GetCurrentAction())
            action->AddSnapshot(this, ukModify);
}

void TDiagramObject::CopyFrom(TDiagramObject *Source)
{
    if (GetName().isEmpty())
        SetName(Source->GetName());
    SetFont(Source->GetFont());
    FColor = Source->FColor;
    FBorderColor = Source->FBorderColor;
    FLeft = Source->FLeft;
    FTop = Source->FTop;
    FWidth = Source->FWidth;
    FHeight = Source->FHeight;
    if (Owner())
        SetPage(Source->FPage);
    // Changes nothing after SetPage. A copy without an owner only notes the page here, with
    // FOnPage still false, so it is never taken out of a list it did not join.
    FPage = Source->FPage;
    BoundsChanged();
}

bool TDiagramObject::UpdateLayout(TDiagramObject *)
{
    TDiagram *diagram = GetDiagram();
    return diagram && diagram->IsUpdating();
}

void TDiagramObject::ItemChanged(TPersistent *)
{
    IDiagramView *view = GetDiagramControl();
    if (view && FPage && view->GetPage() == FPage)
        Invalidate();
}

namespace {

int ClampCoordinate(qint64 Value)
{
    return int(
        std::clamp<qint64>(Value, -TDiagramObject::MaxCoordinate, TDiagramObject::MaxCoordinate));
}

// A size; a negative one (read from a file) counts by its length.
int ClampExtent(qint64 Value)
{
    // A stored Left of 50 and Right of 20 give -30, which becomes a width of 30. The 64-bit
    // argument keeps the difference of two extreme edges from overflowing.
    return int(std::min<qint64>(std::abs(Value), TDiagramObject::MaxCoordinate));
}

} // namespace

void TDiagramObject::SetLeft(int Value)
{
    Value = ClampCoordinate(Value);
    if (FLeft == Value)
        return;
    // Repaints the old place. SetBoundsRect would be too late for that, as FLeft has its new value
    // by then.
    Invalidate();
    FLeft = Value;
    SetBoundsRect(GetBoundsRect());
}

void TDiagramObject::SetTop(int Value)
{
    Value = ClampCoordinate(Value);
    if (FTop == Value)
        return;
    Invalidate();
    FTop = Value;
    SetBoundsRect(GetBoundsRect());
}

void TDiagramObject::SetWidth(int Value)
{
    Value = ClampCoordinate(Value);
    if (FWidth == Value)
        return;
    Invalidate();
    // May be negative for a moment: SetBoundsRect makes -30 a width of 30 while loading, and
    // raises it to the minimum width otherwise.
    FWidth = Value;
    SetBoundsRect(GetBoundsRect());
}

void TDiagramObject::SetHeight(int Value)
{
    Value = ClampCoordinate(Value);
    if (FHeight == Value)
        return;
    Invalidate();
    FHeight = Value;
    SetBoundsRect(GetBoundsRect());
}

bool TDiagramObject::GetFlag(int Index) const
{
    return Index >= 0 && Index < 8 && (FFlags & (1 << Index));
}

void TDiagramObject::SetFlag(int Index, bool Value)
{
    if (Index < 0 || Index >= 8 || GetFlag(Index) == Value)
        return;
    FFlags = Value ? quint8(FFlags | (1 << Index)) : quint8(FFlags & ~(1 << Index));
    // InvalidateArea is called directly because Invalidate skips hidden shapes, and a shape just
    // hidden still has to be wiped from the view.
    if (Index == flVisible) {
        BoundsChanged();
        InvalidateArea();
    }
}

void TDiagramObject::SetBoundsRect(const TRect &R)
{
    // While loading, the rectangle is kept as stored apart from the clamps: no minimum size, no
    // fit into the page and no repaint.
    if (IsLoading()) {
        FLeft = ClampCoordinate(R.Left);
        FTop = ClampCoordinate(R.Top);
        FWidth = ClampExtent(qint64(R.Right) - R.Left);
        FHeight = ClampExtent(qint64(R.Bottom) - R.Top);
        BoundsChanged();
        return;
    }
    Invalidate();
    const QPoint min = GetMinSize();
    TRect r = R;
    // The minimum is reached by moving the right and bottom edges. The fit into the page comes
    // after it, since the raised edges may stick out.
    r.Right = std::max(r.Right, r.Left + min.x());
    r.Bottom = std::max(r.Bottom, r.Top + min.y());
    if (FPage)
        r = FitRectInto(r, FPage->GetPageRect());
    FLeft = r.Left;
    FTop = r.Top;
    FWidth = r.Width();
    FHeight = r.Height();
    BoundsChanged();
    Invalidate();
}

int TDiagramObject::GetPageDPI() const
{
    return FPage ? FPage->GetDPI() : 96;
}

bool TDiagramObject::TextLegible() const
{
    // The height may be negative, hence the absolute value. A height of -12 at 96 pixels per inch
    // gives 6 at a page DPI of 48, which is legible, and 3 at a DPI of 24, which is not.
    return std::abs(MulDiv(FFont.GetHeight(), GetPageDPI(), FFont.GetPixelsPerInch())) >=
           MinLegibleTextHeight;
}

int TDiagramObject::GetZOrder() const
{
    return FPage ? FPage->IndexOfObject(this) : -1;
}

void TDiagramObject::SetPage(TDiagramPage *Page)
{
    if (Page == FPage)
        return;
    // May raise an error, so it runs while nothing has changed yet; a refused shape stays on its
    // old page.
    ValidatePage(Page);
    if (FPage && FOnPage)
        FPage->RemoveObject(this);
    FPage = Page;
    FOnPage = FPage != nullptr;
    if (FPage)
        FPage->AddObject(this);
}

void TDiagramObject::CalcDragRect(const TRect &SelRect, QPoint Offset, TRect &R, int Part) const
{
    R = GetBoundsRect();
    if (Part == hpBody)
        R = R.Offset(Offset.x(), Offset.y());
    else if (Part >= 1 && Part <= 9)
        R = ScaleRectInto(R, SelRect, ChangeRectAtPart(SelRect, Part, Offset));
    const QPoint min = GetMinSize();
    R.Right = std::max(R.Right, R.Left + min.x());
    R.Bottom = std::max(R.Bottom, R.Top + min.y());
    if (FPage)
        R = FitRectInto(R, FPage->GetPageRect());
}

void TDiagramObject::ToggleDragFrame(const TRect &SelRect, QPoint Offset, int Part) const
{
    IDiagramView *view = GetDiagramControl();
    if (!view || !FPage)
        return;
    TRect r;
    CalcDragRect(SelRect, Offset, r, Part);
    view->ToggleFeedbackRect(view->PageToClient(r));
}

void TDiagramObject::ApplyDrag(const TRect &SelRect, QPoint Offset, int Part)
{
    TRect r;
    CalcDragRect(SelRect, Offset, r, Part);
    Invalidate();
    SetBoundsRect(r);
    if (FPage)
        FPage->UpdateLayout(this);
    Invalidate();
}

void TDiagramObject::InvalidateArea()
{
    IDiagramView *view = GetDiagramControl();
    if (!Owner() || !FPage || IsLoading() || !view)
        return;
    // The margin is added after the conversion to view coordinates, so it does not vary with the
    // zoom.
    view->InvalidateRect(view->PageToClient(GetBoundsRect()).Inflate(3, 3));
}

void TDiagramObject::BoundsChanged()
{
    if (FPage)
        FPage->ShapesChanged();
}

void TDiagramObject::Invalidate()
{
    if (GetVisible())
        InvalidateArea();
}

void TDiagramObject::Modified(bool Repaint)
{
    TDiagram *diagram = GetDiagram();
    if (IsLoading() || !diagram)
        return;
    diagram->SetModified(true);
    if (Repaint)
        Invalidate();
}

void TDiagramObject::ContainedObjectClick(TPersistent *Item)
{
    if (IDiagramView *view = GetDiagramControl(); view && Item)
        view->ContainedObjectClick(Item);
}

bool TDiagramObject::IsFontStored() const
{
    TDiagram *diagram = GetDiagram();
    if (!FPage || !diagram)
        return false;
    // A font equal to the document's need not be written: the constructor gives a new shape that
    // font anyway.
    return !SameFont(&FFont, diagram->GetFont());
}

void TDiagramObject::Assign(TPersistent *Source)
{
    if (auto *shape = qobject_cast<TDiagramObject *>(Source))
        CopyFrom(shape);
    else
        TComponent::Assign(Source);
}

void TDiagramObject::Loaded()
{
    TComponent::Loaded();
    if (GetName().isEmpty())
        if (TDiagram *diagram = GetDiagram())
            SetName(diagram->GetUniqueName(QStringLiteral("obj")));
}

TComponent *TDiagramObject::GetParentComponent() const
{
    return FPage;
}

void TDiagramObject::SetParentComponent(TComponent *Parent)
{
    if (auto *page = qobject_cast<TDiagramPage *>(Parent))
        SetPage(page);
}
