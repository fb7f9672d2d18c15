// The editing half of the diagram view: the mouse and keyboard state machine
// and the commands that change shapes, each recorded on the page's undo stack.
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/font.h"
#include "diagram/view/diagramcontrol.h"
#include "diagram/view/dragcursors.h"
#include "rtl/objects/scopeexit.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The pointer travels this far (pixels) before a press becomes a drag.
constexpr int DragThreshold = 2;
// Amount handed to ScrollBy for each mouse move at the edge of the viewport.
constexpr int AutoScrollStep = 8;
// Distance of one arrow key press in KeyMove, in page coordinates.
constexpr int KeyStep = 4;
constexpr int KeyZoomStep = 10;

// Any key that is not Left, Up or Right counts as Down, so callers check IsArrow first.
QPoint ArrowOffset(int Key)
{
    switch (Key) {
    case Qt::Key_Left:
        return {-KeyStep, 0};
    case Qt::Key_Up:
        return {0, -KeyStep};
    case Qt::Key_Right:
        return {KeyStep, 0};
    default:
        return {0, KeyStep};
    }
}

// The numbers must agree with the cases in FindNearest: 0 left, 1 up, 2 right, 3 down.
int ArrowDirection(int Key)
{
    switch (Key) {
    case Qt::Key_Left:
        return 0;
    case Qt::Key_Up:
        return 1;
    case Qt::Key_Right:
        return 2;
    default:
        return 3;
    }
}

bool IsArrow(int Key)
{
    return Key == Qt::Key_Left || Key == Qt::Key_Up || Key == Qt::Key_Right || Key == Qt::Key_Down;
}

} // namespace

// Mouse ----------------------------------------------------------------------

bool TDiagramControl::NeedsSelecting(TDiagramObject *Shape, Qt::KeyboardModifiers Shift) const
{
    // On a shape, the selection changes if the shape is unselected or Shift is held; a plain press
    // on a selected shape keeps the group together for dragging. On empty ground it changes only
    // if there is something to deselect and Shift is not held.
    const bool shift = Shift & Qt::ShiftModifier;
    if (Shape)
        return !Shape->GetFlag(TDiagramObject::flSelected) || shift;
    return !FSelection.isEmpty() && !shift;
}

void TDiagramControl::LeftPress(QPoint P, Qt::KeyboardModifiers Shift)
{
    if (Shift & Qt::ControlModifier) {
        // Hand scrolling keeps both points in client coordinates, unlike the other drags, because
        // mouseMoveEvent scrolls by the difference of pointer positions.
        FDragState = dsHandScroll;
        FDragStart = FDragCurrent = P;
        ShowCursor(crHandGrab);
        return;
    }
    int part = HitTestAt(P);
    // Other parts leave the selection alone, so that the drag applies to the shapes already
    // selected.
    if (part == hpNone || part == hpBody || part > 9) {
        TDiagramObject *shape = ObjectAt(P.x(), P.y());
        if (NeedsSelecting(shape, Shift)) {
            DrawSelection(false);
            SelectObject(shape, Shift & Qt::ShiftModifier);
            // Selecting a shape can change what lies under the pointer, so the part is determined
            // again.
            if (shape)
                part = HitTestAt(P);
        }
    }
    // Still in client coordinates, for the threshold test in mouseMoveEvent; StartDrag converts it
    // to page coordinates.
    FDragStart = P;
    FDragPart = part;
}

void TDiagramControl::RightPress(QPoint P, Qt::KeyboardModifiers Shift)
{
    TDiagramObject *shape = ObjectAt(P.x(), P.y());
    // A right press on empty ground or on a selected shape keeps the selection, so a group
    // survives it.
    if (!shape || !NeedsSelecting(shape, Shift))
        return;
    DrawSelection(false);
    FSelectLocked = true;
    // Releases the lock on every way out, including an exception from SelectObject.
    const TScopeExit unlock([this] { FSelectLocked = false; });
    SelectObject(shape, false);
}

void TDiagramControl::mousePressEvent(QMouseEvent *Event)
{
    const QPoint p = Event->pos();
    const Qt::MouseButton button = Event->button();
    // While a drag is under way, further buttons must not disturb its state.
    if (FDragState != dsIdle && button != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // Comes before the read-only test, so sheets can be toggled in a read-only view as well. If
    // ToggleSheet returns false, the press is handled as usual.
    if (FPrePrint && FPage) {
        const QPoint page = ConvertPoint(p, true);
        if (FPage->ToggleSheet(page.x(), page.y()))
            return;
    }
    if (FReadOnly)
        return;
    if (button == Qt::LeftButton && FDragState == dsIdle)
        LeftPress(p, Event->modifiers());
    else if (button == Qt::RightButton && FDragState == dsIdle)
        RightPress(p, Event->modifiers());
    else if (button == Qt::LeftButton && FDragState == dsLink) {
        // In link mode a press picks the source. The line is drawn once here with both ends equal,
        // because each later move begins by toggling the previous line off.
        TDiagramObject *shape = ObjectAt(p.x(), p.y());
        if (AcceptLinkObject(shape)) {
            FDragStart = FDragCurrent = ConvertPoint(p, true);
            FLinkSource = shape;
            DrawLinkLine();
        }
    }
}

void TDiagramControl::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // The second press of a double click only reports the double click.
    FDoubleClickRelease = true;
    if (Event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TDiagramControl::StartDrag(QPoint P)
{
    DrawSelection(false);
    // From here on both points are page coordinates, so they stay valid when AutoScroll shifts the
    // view during the drag.
    FDragStart = FDragCurrent = ConvertPoint(FDragStart, true);
    if (FDragPart > hpNone) {
        FDragState = dsMoveResize;
        // Brings in the shapes that depend on the view, so they take part in the move without
        // being selected.
        UpdateSelectionForDrag(true);
    } else {
        FDragState = dsRubberBand;
    }
    UpdateCursor(P);
}

void TDiagramControl::AutoScroll(QPoint P)
{
    // Runs only when the mouse moves, not on a timer. In a viewport 400 pixels wide, x = 399 or
    // more scrolls right by 8 and x = 0 or less scrolls left by 8.
    int dx = 0;
    int dy = 0;
    if (P.x() <= 0)
        dx = -AutoScrollStep;
    else if (P.x() >= viewport()->width() - 1)
        dx = AutoScrollStep;
    if (P.y() <= 0)
        dy = -AutoScrollStep;
    else if (P.y() >= viewport()->height() - 1)
        dy = AutoScrollStep;
    if (dx != 0 || dy != 0)
        ScrollBy(dx, dy);
}

void TDiagramControl::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint p = Event->pos();
    if (Event->buttons() & Qt::LeftButton) {
        // The old feedback is toggled off before scrolling, while the view still has the position
        // it was drawn at; the new one is drawn after it. A drag that has only just started has no
        // old feedback, which is why StartDrag sits in the same else-if chain.
        if (FDragState == dsLink && FLinkSource)
            DrawLinkLine();
        // A move of 2 pixels still counts as a click, 3 start a drag. FDragPart is -1 when no
        // press is pending, and then nothing starts.
        if (FDragState == dsIdle && FDragPart >= 0 &&
            (std::abs(p.x() - FDragStart.x()) > DragThreshold ||
             std::abs(p.y() - FDragStart.y()) > DragThreshold))
            StartDrag(p);
        else if (FDragState == dsRubberBand)
            DrawRubberBand();
        else if (FDragState == dsMoveResize)
            MoveSelection(FDragCurrent, dsFeedback);
        if (FDragState == dsHandScroll) {
            // Moving the pointer 5 pixels to the right scrolls by -5, so the page follows the
            // hand.
            ScrollBy(FDragCurrent.x() - p.x(), FDragCurrent.y() - p.y());
            FDragCurrent = p;
        } else if (FDragState >= dsRubberBand) {
            AutoScroll(p);
        }
        // Converted only after scrolling, since AutoScroll changes which page point lies under the
        // pointer.
        const QPoint page = ConvertPoint(p, true);
        if (FDragState == dsRubberBand) {
            FDragCurrent = page;
            DrawRubberBand();
        } else if (FDragState == dsMoveResize) {
            MoveSelection(page, dsFeedback);
        } else if (FDragState == dsLink && FLinkSource) {
            FDragCurrent = page;
            DrawLinkLine();
        }
    }
    FMousePagePos = ConvertPoint(p, true);
    UpdateCursor(p);
}

void TDiagramControl::mouseReleaseEvent(QMouseEvent *Event)
{
    // Swallows the release that belongs to a double click, so it is not reported as another object
    // click.
    if (FDoubleClickRelease) {
        FDoubleClickRelease = false;
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;
    const QPoint p = Event->pos();
    const QPoint page = ConvertPoint(p, true);
    switch (FDragState) {
    case dsLink: {
        // Toggles the line off before the link is created. A release without a source or an
        // accepted target reports a link of two nulls, and link mode ends in either case.
        if (FLinkSource)
            DrawLinkLine();
        TDiagramObject *target = ObjectAt(p.x(), p.y());
        if (FLinkSource && AcceptLinkObject(target))
            CreateLink(FLinkSource, target);
        else
            CreateLink(nullptr, nullptr);
        SetLinkMode(false, crDefault);
        break;
    }
    case dsRubberBand:
        DrawRubberBand();
        SelectInRect(
            NormalizeRect({FDragStart.x(), FDragStart.y(), FDragCurrent.x(), FDragCurrent.y()}),
            Event->modifiers() & Qt::ShiftModifier);
        break;
    case dsMoveResize:
        EndMoveResize(page);
        break;
    case dsIdle:
        // No drag took place, so this is a click. The position passed on is relative to the
        // shape's top left corner: page point (120, 80) on a shape at (100, 50) gives (20, 30).
        if (TDiagramObject *shape = FSelectedObject) {
            const QPoint at = page - shape->GetBoundsRect().TopLeft();
            shape->ClickAt(Event->modifiers(), at.x(), at.y());
            // ClickAt may change the selection, so the event is only raised if the shape is still
            // the selected one.
            if (OnObjectClick && FSelectedObject == shape)
                OnObjectClick(shape, Event->modifiers(), at.x(), at.y());
        }
        break;
    default:
        break;
    }
    // Shared end of every drag, hand scrolling included, which has no case of its own above.
    FDragState = dsIdle;
    FDragPart = -1;
    DrawSelection(true);
    UpdateCursor(p);
}

void TDiagramControl::DrawRubberBand()
{
    // Right and bottom edges included.
    const TRect r = ConvertRect(
        NormalizeRect({FDragStart.x(), FDragStart.y(), FDragCurrent.x(), FDragCurrent.y()}), false);
    ToggleFeedbackRect({r.Left, r.Top, r.Right + 1, r.Bottom + 1});
}

void TDiagramControl::DrawLinkLine()
{
    ToggleFeedbackLine(ConvertPoint(FDragStart, false), ConvertPoint(FDragCurrent, false));
}

void TDiagramControl::EndMoveResize(QPoint PagePoint)
{
    // The area is remembered before the shapes move, widened by HitZone on each side, so that what
    // was drawn at the old place can be repainted after the commit.
    const TRect old = FSelClientRect.Inflate(HitZone, HitZone);
    {
        BeginUpdate();
        const TScopeExit unlock([this] { EndUpdate(); });
        MoveSelection(PagePoint, dsCommit);
    }
    InvalidateClientRect(old);
    SelectionChanged();
}

void TDiagramControl::CancelMoveResize()
{
    // Any stage other than feedback also drops the shapes added for the drag and clears the
    // feedback, so nothing of the drag remains in FSelection.
    MoveSelection(FDragCurrent, dsCancel);
    SelectionChanged();
    FDragState = dsIdle;
    FDragPart = -1;
    ShowCursor(crDefault);
    Repaint();
}

// Keyboard -------------------------------------------------------------------

void TDiagramControl::keyPressEvent(QKeyEvent *Event)
{
    const int key = Event->key();
    const Qt::KeyboardModifiers shift =
        Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Accepted first and given back to Qt only if IdleKey has no use for the key. During a drag,
    // other keys are therefore swallowed. GameKey comes before everything else and ends the
    // handling if it returns true.
    Event->accept();
    if (GameKey(key, shift))
        return;
    if (FDragState == dsMoveResize && key == Qt::Key_Escape) {
        CancelMoveResize();
    } else if (FDragState == dsLink && key == Qt::Key_Escape) {
        CreateLink(nullptr, nullptr);
        SetLinkMode(false, crDefault);
        Repaint();
    } else if (FDragState == dsIdle) {
        // MoveSelection subtracts FDragStart from its point; with a zero start, the arrow offsets
        // of KeyMove are used as they are.
        FDragStart = QPoint(0, 0);
        if (!IdleKey(key, shift | (Event->modifiers() & Qt::KeypadModifier)))
            Event->ignore();
    }
}

bool TDiagramControl::IdleKey(int Key, Qt::KeyboardModifiers Shift)
{
    const bool keypad = Shift & Qt::KeypadModifier;
    // The keypad flag is kept apart and removed, so that the exact comparisons below also match
    // keys that carry it, such as arrows on the keypad.
    Shift &= ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    const int dpi = FPage ? FPage->GetDPI() : 96;
    if (Shift == Qt::ControlModifier && IsArrow(Key)) {
        KeyMove(ArrowOffset(Key), hpBody);
    } else if (Shift == Qt::ControlModifier && keypad &&
               (Key == Qt::Key_Plus || Key == Qt::Key_Minus)) {
        if (FPage)
            FPage->SetZoom(FPage->GetZoom() + (Key == Qt::Key_Plus ? KeyZoomStep : -KeyZoomStep));
    } else if (Shift == Qt::ShiftModifier && (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown)) {
        if (FPage) {
            // Half the page width, scaled from 96 dpi to the page's own: a width of 800 at 192 dpi
            // gives 400 * 192 / 96 = 800.
            const int step = MulDiv(FPage->GetWidth() / 2, dpi, 96);
            ScrollBy(Key == Qt::Key_PageUp ? -step : step, 0);
        }
    } else if (Shift == Qt::ShiftModifier && IsArrow(Key)) {
        KeyMove(ArrowOffset(Key), 3);
    } else if (Shift == Qt::NoModifier && (Key == Qt::Key_Return || Key == Qt::Key_Enter)) {
        if (OnDblClick)
            OnDblClick(this);
    } else if (Shift == Qt::NoModifier && (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown)) {
        if (FPage) {
            const int step = MulDiv(FPage->GetHeight() / 2, dpi, 96);
            ScrollBy(0, Key == Qt::Key_PageUp ? -step : step);
        }
    } else if (Shift == Qt::NoModifier && IsArrow(Key)) {
        SelectNearest(ArrowDirection(Key));
    } else {
        // Tells keyPressEvent to pass the key on.
        return false;
    }
    return true;
}

// Moving and navigation ---------------------------------------------------------

void TDiagramControl::KeyMove(QPoint Offset, int Part)
{
    if (FSelection.isEmpty())
        return;
    const TRect old = FSelClientRect.Inflate(HitZone, HitZone);
    FDragPart = Part;
    {
        // Resets the part even if a shape throws, so that later mouse moves do not take it for a
        // pending press.
        const TScopeExit idle([this] { FDragPart = -1; });
        UpdateSelectionForDrag(true);
        MoveSelection(Offset, dsFeedback);
        MoveSelection(Offset, dsCommit);
    }
    InvalidateClientRect(old);
    SelectionChanged();
}

void TDiagramControl::SelectNearest(int Direction)
{
    // Without a shape in that direction, the selection and the scroll position stay as they are.
    if (TDiagramObject *shape = FindNearest(FSelRect, Direction)) {
        SelectObject(shape, false);
        ScrollIntoView(shape);
    }
}

// Compares top left corners and weighs sideways distance at a third. Going right, a shape 100 away
// on the same level scores 100 and beats one 60 to the right but 150 lower, which scores 60 + 50 =
// 110. Of equal scores, the first in page order wins.
TDiagramObject *TDiagramControl::FindNearest(const TRect &R, int Direction) const
{
    if (!FPage)
        return nullptr;
    TDiagramObject *nearest = nullptr;
    int best = 0;
    for (int i = 0; i < FPage->GetObjectCount(); ++i) {
        TDiagramObject *shape = FPage->GetObject(i);
        if (!shape->GetVisible() || shape->GetLocked())
            continue;
        const int dx = shape->GetLeft() - R.Left;
        const int dy = shape->GetTop() - R.Top;
        int along = 0;
        int across = 0;
        switch (Direction) {
        case 0:
            along = -dx;
            across = dy;
            break;
        case 1:
            along = -dy;
            across = dx;
            break;
        case 2:
            along = dx;
            across = dy;
            break;
        default:
            along = dy;
            across = dx;
            break;
        }
        // Leaves out shapes behind or level with the start, and with them a single selected shape
        // itself.
        if (along <= 0)
            continue;
        const int distance = along + std::abs(across) / 3;
        if (!nearest || distance < best) {
            nearest = shape;
            best = distance;
        }
    }
    return nearest;
}

void TDiagramControl::MoveSelection(QPoint Point, int Stage)
{
    const QPoint offset = Point - FDragStart;
    FDragCurrent = Point;
    // Only the commit opens an undo action, so the many feedback steps of a drag leave none. It is
    // opened before the shapes change, so snapshots recorded during the move fall into it.
    if (Stage == dsCommit) {
        BeginUndoAction(SMoveResize);
        if (FDiagram)
            FDiagram->SetModified(true);
    }
    {
        BeginUpdate();
        const TScopeExit unlock([this] { EndUpdate(); });
        // Iterates over a copy, so a shape that changes the selection while moving does not
        // disturb the loop.
        const QList<TDiagramObject *> shapes = FSelection;
        for (TDiagramObject *shape : shapes)
            shape->MoveResize(FSelRect, offset, FDragPart, Stage);
    }
    if (Stage != dsFeedback) {
        UpdateSelectionForDrag(false);
        ClearFeedback();
    }
}

void TDiagramControl::UpdateSelectionForDrag(bool Add)
{
    if (!Add) {
        // Shapes added for the drag lack the selected flag, and that is how they are found and
        // removed again. Until then FSelection holds more than the user selected.
        FSelection.removeIf(
            [](TDiagramObject *Shape) { return !Shape->GetFlag(TDiagramObject::flSelected); });
        return;
    }
    if (!FPage)
        return;
    for (int i = 0; i < FPage->GetObjectCount(); ++i) {
        TDiagramObject *shape = FPage->GetObject(i);
        // The contains test keeps a second call from adding the same shape twice.
        if (!shape->GetFlag(TDiagramObject::flSelected) && !FSelection.contains(shape) &&
            shape->RefersToView(true, nullptr))
            FSelection.append(shape);
    }
}

// Links ----------------------------------------------------------------------------

void TDiagramControl::SetLinkMode(bool On, TCursor Cursor)
{
    // Switching off outside link mode does nothing, so another drag in progress is not reset.
    if (On == (FDragState == dsLink))
        return;
    FDragState = On ? dsLink : dsIdle;
    FLinkCursor = On ? Cursor : crDefault;
    ShowCursor(FLinkCursor);
    FLinkSource = nullptr;
}

bool TDiagramControl::AcceptLinkObject(TDiagramObject *Shape)
{
    // Without a handler no shape is accepted, and a handler that leaves the flag untouched rejects
    // too.
    if (!Shape || !OnAcceptLinkObject)
        return false;
    bool accept = false;
    OnAcceptLinkObject(this, Shape, accept);
    return accept;
}

// Only reports the two ends; making the link is left to the handler. Two nulls mean the attempt
// was given up.
void TDiagramControl::CreateLink(TDiagramObject *Source, TDiagramObject *Destination)
{
    if (OnCreateLink)
        OnCreateLink(this, Source, Destination);
}

// Commands ----------------------------------------------------------------------------

void TDiagramControl::InsertObject(TDiagramObject *Shape, QPoint Point, bool Select)
{
    if (!FPage || !Shape)
        return;
    if (Shape->GetName().isEmpty() && FDiagram)
        Shape->SetName(FDiagram->GetUniqueName(QStringLiteral("obj")));
    // Hidden while it is attached and positioned, so it does not appear at its former coordinates.
    Shape->SetVisible(false);
    Shape->SetPage(FPage);
    Shape->SetLeft(Point.x());
    Shape->SetTop(Point.y());
    Shape->SetVisible(true);
    Shape->UpdateLayout(nullptr);
    Shape->Modified(true);
    // Recorded last, when the shape has its page, name and position, so the snapshot describes it
    // as inserted.
    BeginUndoAction(SInsert, Shape, ukInsert);
    if (Select)
        SelectObject(Shape, false);
}

void TDiagramControl::DeleteSelection()
{
    if (!FPage)
        return;
    // Must be opened before shapes are freed, so that anything recorded during deletion belongs to
    // this action.
    BeginUndoAction(SDelete);
    DrawSelection(false);
    BeginSelectionUpdate();
    {
        const TScopeExit end([this] { EndSelectionUpdate(); });
        // Takes the first entry each time instead of iterating, since the list shrinks: Free has
        // to remove the shape from FSelection for the loop to advance.
        while (!FSelection.isEmpty())
            FSelection.first()->Free();
    }
    if (FDiagram) {
        // The remaining shapes are linked afresh, now that the deleted ones are gone.
        FDiagram->LinkObjects(true);
        FDiagram->SetModified(true);
    }
    ClearSelection();
    Repaint();
}

void TDiagramControl::ChangeZOrder(bool Backward, bool OneStep)
{
    if (FSelection.isEmpty() || !FPage)
        return;
    const int count = FPage->GetObjectCount();
    const int step = Backward ? 1 : -1;
    // Next place at the target end. Starting from that end keeps the order among the selected
    // shapes: with B and D selected in A B C D, going all the way back gives B A C D, then B D A
    // C.
    int free = Backward ? 0 : count - 1;
    for (int i = free; i >= 0 && i < count; i += step) {
        if (!FPage->GetObject(i)->GetFlag(TDiagramObject::flSelected))
            continue;
        if (!OneStep) {
            FPage->MoveObject(i, free);
            free += step;
            continue;
        }
        // One step, past a neighbour that is not itself selected: a block of
        // selected shapes at the end stays as it is.
        const int to = i - step;
        if (to >= 0 && to < count && !FPage->GetObject(to)->GetFlag(TDiagramObject::flSelected))
            FPage->MoveObject(i, to);
    }
    InvalidateClientRect(FSelClientRect.Inflate(HitZone, HitZone));
    if (FDiagram)
        FDiagram->SetModified(true);
}

void TDiagramControl::AlignSelection(int Kind)
{
    QList<TDiagramObject *> shapes;
    // Shapes that cannot be aligned neither move nor influence the common value.
    for (TDiagramObject *shape : std::as_const(FSelection))
        if (shape->CanAlign())
            shapes.append(shape);
    if (shapes.isEmpty())
        return;
    auto edge = [Kind](const TDiagramObject *Shape) {
        switch (Kind) {
        case 0:
            return Shape->GetLeft();
        case 1:
            return Shape->GetLeft() + Shape->GetWidth();
        case 2:
            return Shape->GetTop();
        case 3:
            return Shape->GetTop() + Shape->GetHeight();
        case 4:
            return Shape->GetWidth();
        default:
            return Shape->GetHeight();
        }
    };
    // Left and top edges go to the smallest value, everything else to the largest. For right
    // edges, shapes at left 10 and 40 with widths 50 and 30 end at 60 and 70; the value is 70, and
    // the first moves to 70 - 50 = 20.
    const bool smallest = Kind == 0 || Kind == 2;
    int value = edge(shapes.first());
    for (const TDiagramObject *shape : std::as_const(shapes))
        value = smallest ? std::min(value, edge(shape)) : std::max(value, edge(shape));
    DrawSelection(false);
    BeginUndoAction(SAlign);
    // Runs on leaving the method, after all shapes have their new values: layout first, then the
    // selection frame is recomputed and drawn.
    const TScopeExit refresh([this] {
        if (FPage)
            FPage->UpdateLayout(nullptr);
        SelectionChanged();
        DrawSelection(true);
    });
    for (TDiagramObject *shape : std::as_const(shapes)) {
        // The snapshot has to be taken before the change, otherwise undo would restore the new
        // state.
        RecordUndo(shape, ukModify);
        switch (Kind) {
        case 0:
            shape->SetLeft(value);
            break;
        case 1:
            shape->SetLeft(value - shape->GetWidth());
            break;
        case 2:
            shape->SetTop(value);
            break;
        case 3:
            shape->SetTop(value - shape->GetHeight());
            break;
        case 4:
            shape->SetWidth(value);
            break;
        default:
            shape->SetHeight(value);
            break;
        }
    }
    if (FDiagram)
        FDiagram->SetModified(true);
}

void TDiagramControl::ExpandSelection(bool Expand)
{
    if (FSelection.isEmpty())
        return;
    BeginUndoAction(Expand ? SExpand : SCollapse);
    DrawSelection(false);
    const TScopeExit refresh([this] {
        if (FPage)
            FPage->UpdateLayout(nullptr);
        SelectionChanged();
        DrawSelection(true);
        Repaint();
    });
    // A copy, because collapsing or expanding a shape may affect the selection while the loop
    // runs.
    const QList<TDiagramObject *> shapes = FSelection;
    for (TDiagramObject *shape : shapes)
        if (shape->CanAlign()) {
            RecordUndo(shape, ukModify);
            shape->SetExpanded(Expand);
        }
    if (FDiagram)
        FDiagram->SetModified(true);
}

// Common course of the formatting commands: one undo action for the whole selection, then for each
// shape a snapshot, the change and a repaint. Change must therefore do all its modifying inside
// the callback.
void TDiagramControl::ChangeSelection(const QString &Caption,
                                      const std::function<void(TDiagramObject *)> &Change)
{
    if (FSelection.isEmpty())
        return;
    BeginUndoAction(Caption);
    const QList<TDiagramObject *> shapes = FSelection;
    for (TDiagramObject *shape : shapes) {
        RecordUndo(shape, ukModify);
        Change(shape);
        shape->Invalidate();
    }
    if (FDiagram)
        FDiagram->SetModified(true);
}

void TDiagramControl::SetSelectionColor(TColor Value)
{
    ChangeSelection(SColorChanged, [Value](TDiagramObject *Shape) { Shape->SetColor(Value); });
}

void TDiagramControl::SetSelectionBorderColor(TColor Value)
{
    ChangeSelection(SBorderColorChanged,
                    [Value](TDiagramObject *Shape) { Shape->SetBorderColor(Value); });
}

void TDiagramControl::SetSelectionFont(TFont *Value)
{
    ChangeSelection(SFontChanged, [Value](TDiagramObject *Shape) { Shape->SetFont(Value); });
}

void TDiagramControl::SetSelectionFontColor(TColor Value)
{
    // Changes the colour on each shape's own font, so differing font names and sizes in the
    // selection are kept.
    ChangeSelection(SFontChanged,
                    [Value](TDiagramObject *Shape) { Shape->GetFont()->SetColor(Value); });
}

void TDiagramControl::SetSelectionAlignment(TDiagramObject::TAlignment Value)
{
    ChangeSelection(STextAlignmentChanged,
                    [Value](TDiagramObject *Shape) { Shape->SetAlignment(Value); });
}

// Undo ----------------------------------------------------------------------------------

void TDiagramControl::BeginUndoAction(const QString &Caption, TDiagramObject *Shape, TUndoKind Kind)
{
    if (!FPage)
        return;
    // Starts a new action, to which later RecordUndo calls add their snapshots until another one
    // begins. Shape is optional, for commands that record their shapes one by one.
    FPage->GetUndoStack()->BeginAction(Caption);
    if (Shape)
        RecordUndo(Shape, Kind);
}

void TDiagramControl::BeginPropertyUndo(const QString &Caption)
{
    if (!FPage)
        return;
    BeginUndoAction(Caption);
    // Locked only after its action is open. EndPropertyUndo must follow while the same page is
    // shown, since it unlocks the stack of the current FPage.
    FPage->GetUndoStack()->SetLocked(true);
}

void TDiagramControl::EndPropertyUndo()
{
    if (FPage)
        FPage->GetUndoStack()->SetLocked(false);
}

void TDiagramControl::RecordUndo(TDiagramObject *Shape, TUndoKind Kind)
{
    if (!FPage || !Shape)
        return;
    // Without a current action the snapshot is simply left out.
    if (TUndoList *action = FPage->GetUndoStack()->GetCurrentAction())
        action->AddSnapshot(Shape, Kind);
}

void TDiagramControl::SetUndoSuspended(bool Value)
{
    // Covers the stacks of all pages, because relinking works on the whole diagram and not just
    // the page shown.
    if (FDiagram)
        for (int i = 0; i < FDiagram->PageCount(); ++i)
            FDiagram->Pages(i)->GetUndoStack()->SetSuspended(Value);
}

void TDiagramControl::RelinkAndLayout()
{
    // Relinking and layout are consequences of a step, not edits of their own, so recording is
    // suspended meanwhile and resumed even after an exception.
    SetUndoSuspended(true);
    const TScopeExit resume([this] { SetUndoSuspended(false); });
    if (FDiagram)
        FDiagram->LinkObjects(true);
    if (FPage)
        FPage->UpdateLayout(nullptr);
}

void TDiagramControl::StepUndo(bool Forward)
{
    if (!FPage)
        return;
    // The handler is called twice, with false before the step and true once everything is restored
    // and repainted.
    if (OnUndoStep)
        OnUndoStep(this, false);
    // The step may remove or replace shapes, so no pointers to them may stay in the selection.
    ClearSelection();
    {
        BeginUpdate();
        // Links and layout are restored before EndUpdate, so the view is not updated from a
        // half-restored page. This also happens if the step throws.
        const TScopeExit unlock([this] {
            RelinkAndLayout();
            EndUpdate();
        });
        if (Forward)
            FPage->GetUndoStack()->Redo();
        else
            FPage->GetUndoStack()->Undo();
    }
    Repaint();
    if (OnUndoStep)
        OnUndoStep(this, true);
}

void TDiagramControl::Undo()
{
    StepUndo(false);
}

void TDiagramControl::Redo()
{
    StepUndo(true);
}

int TDiagramControl::GetUndoCount() const
{
    return FPage ? FPage->GetUndoStack()->GetUndoCount() : 0;
}

int TDiagramControl::GetRedoCount() const
{
    return FPage ? FPage->GetUndoStack()->GetRedoCount() : 0;
}
