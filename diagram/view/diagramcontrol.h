// TDiagramControl: the interactive view of a diagram document. It shows one
// page at a time, scrolls and zooms it, paints it through an off-screen image,
// keeps the selection with its handles, shows the shapes' hints and cursors,
// blinks a highlighted shape and offers the print preview. Its editing half
// (mouse and keyboard, commands with undo, the clipboard) is in
// viewediting.cpp and diagramclipboard.cpp.
//
// Coordinates: client pixels and page units convert with the page's DPI, the
// scroll position and a margin of 16 pixels at the page's left and top:
// page = (client + scroll - 16) * 96 / DPI, client = page * DPI / 96 + 16 - scroll.
// Zoom to fit of a page too large for the least zoom multiplies the pixels at
// DPI by the page's fit scale (below 1) before the margin and scroll apply.
#pragma once

#include "diagram/document/diagram.h"
#include "diagram/document/diagramobject.h"
#include "diagram/document/diagramview.h"
#include "diagram/document/undostack.h"
#include "diagram/view/export.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QPolygon>
#include <QRegion>
#include <functional>
#include <memory>
#include <vector>

// The view's generated meta-object code reaches shapes' pages.
Q_MOC_INCLUDE("diagram/document/diagrampage.h")

class QHelpEvent;
class QMenu;
class TDiagram;
class TEmfDevice;
class TFont;
class TViewTimer;

// Drag states.
enum TDragState { dsIdle = 0, dsHandScroll = 1, dsRubberBand = 2, dsMoveResize = 3, dsLink = 4 };

class ORVANE_DIAGRAM_VIEW_EXPORT TDiagramControl : public QAbstractScrollArea, public IDiagramView
{
    Q_OBJECT
public:
    // The margin left and above the page, in pixels.
    static constexpr int PageMargin = 16;
    static constexpr int BlinkInterval = 300;
    static constexpr int MaxHandles = 100;
    // How far around the selection its handles are hit, in pixels.
    static constexpr int HitZone = 8;

    explicit TDiagramControl(QWidget *Parent = nullptr);
    ~TDiagramControl() override;

    // Binding.
    TDiagram *GetDiagram() const { return FDiagram; }
    // Shows the document's first page (or none).
    void SetDiagram(TDiagram *Value);
    TDiagramPage *GetPage() const override { return FPage; }
    void SetPage(TDiagramPage *Page) override;
    void ClearUndo();
    // Fires OnDiagramChanged; the document calls it when marked modified.
    virtual void DiagramChanged() override;

    // Coordinates; DPI 0 means the page's.
    QPoint ConvertPoint(QPoint P, bool ToPage, int DPI = 0) const;
    TRect ConvertRect(const TRect &R, bool ToPage, int DPI = 0) const;
    TRect PageToClient(const TRect &R) const override { return ConvertRect(R, false); }
    // The topmost shape hit at a client point, hidden ones included.
    TDiagramObject *ObjectAt(int X, int Y) const;

    // Repainting.
    void InvalidateClientRect(const TRect &R);
    void InvalidateObject(TDiagramObject *Shape, bool AlsoLinked);
    // The paint lock: while held, painting does nothing; what was invalidated
    // meanwhile is painted as the last hold ends.
    void BeginUpdate() override;
    void EndUpdate() override;
    void Repaint() override;
    void InvalidateRect(const TRect &ClientRect) override { InvalidateClientRect(ClientRect); }
    void PageChanged() override;
    void ZoomChanged() override;
    void SetUpdatesLocked(bool Locked) override;

    // Scrolling.
    void UpdateExtent();
    void ScrollTo(int X, int Y);
    // Zooms so that every shape of the page shows in the client area less 32
    // pixels each way (at most 100 %, below 10 % when the page needs it) and
    // scrolls to the top left.
    void ZoomToFit();
    void ScrollBy(int DX, int DY);
    QPoint GetScrollPos() const;
    // The page's size in pixels plus twice the margin.
    QPoint GetScrollRange() const;
    void ScrollIntoView(TDiagramObject *Shape);

    // Selection.
    int GetSelectionCount() const { return int(FSelection.size()); }
    TDiagramObject *GetSelected(int Index) const { return FSelection.at(Index); }
    TDiagramObject *GetSelectedObject() const { return FSelectedObject; }
    void BeginSelectionUpdate();
    void EndSelectionUpdate();
    bool ToggleSelected(TDiagramObject *Shape, bool Toggle);
    void Unselect(TDiagramObject *Shape);
    TDiagramObject *SelectObject(TDiagramObject *Shape, bool Toggle);
    bool SelectInRect(const TRect &R, bool Add);
    void SelectAll();
    void ClearSelection() override;
    void SelectionChanged() override;
    TDiagramObject *GetSingleSelection() const override { return FSelectedObject; }
    const TRect &GetSelRect() const { return FSelRect; }
    const TRect &GetSelClientRect() const { return FSelClientRect; }
    const std::vector<TDiagramHandle> &GetHandles() const { return FHandles; }
    const QRegion &GetHandleRegion() const { return FHandleRegion; }
    void UpdateHandleRects();
    void DrawSelection(bool Show);
    bool GetHandlesShown() const { return FHandlesShown; }
    // The hit part at a client point: of the selected shapes inside the
    // selection, of the handle squares around it.
    int HitTestAt(QPoint P) const;

    // Highlight.
    void HighlightObject(TDiagramObject *Shape);
    void HighlightTimer();
    TDiagramObject *GetHighlighted() const override { return FHighlight; }
    bool GetBlinkPhaseOdd() const override { return FBlinkCount % 2 == 1; }
    int GetBlinkCount() const { return FBlinkCount; }
    TViewTimer *GetBlinkTimer() const { return FBlinkTimer.get(); }
    // Replaces the blink timer (tests step their own).
    void SetBlinkTimer(std::unique_ptr<TViewTimer> Timer);

    bool GetPrePrint() const override { return FPrePrint; }
    void SetPrePrint(bool Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    const QList<QImage> &GetImages() const { return FImages; }
    // The images, or none when the view has none.
    const QList<QImage> *GetKindImages() const override
    {
        return FImages.isEmpty() ? nullptr : &FImages;
    }
    void SetImages(const QList<QImage> &Value) { FImages = Value; }
    QMenu *GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *Value) { FPopupMenu = Value; }
    int GetDragState() const { return FDragState; }
    int GetDragPart() const { return FDragPart; }
    QPoint GetMousePagePos() const { return FMousePagePos; }

    void ObjectDeleted(TDiagramObject *Shape) override;
    void ContainedObjectClick(TPersistent *Item) override;
    void ToggleFeedbackRect(const TRect &ClientRect) override;
    void ToggleFeedbackLine(QPoint From, QPoint To) override;

    // Editing commands (viewediting.cpp).
    void KeyMove(QPoint Offset, int Part);
    // 0 left, 1 up, 2 right, 3 down.
    void SelectNearest(int Direction);
    TDiagramObject *FindNearest(const TRect &R, int Direction) const;
    void MoveSelection(QPoint Point, int Stage);
    void UpdateSelectionForDrag(bool Add);
    void SetLinkMode(bool On, TCursor Cursor);
    bool IsDrawingLink() const { return FDragState == dsLink; }
    bool AcceptLinkObject(TDiagramObject *Shape);
    void CreateLink(TDiagramObject *Source, TDiagramObject *Destination);
    void InsertObject(TDiagramObject *Shape, QPoint Point, bool Select);
    void DeleteSelection();
    void ChangeZOrder(bool Backward, bool OneStep);
    // 0 lefts, 1 rights, 2 tops, 3 bottoms, 4 same width, 5 same height.
    void AlignSelection(int Kind);
    void ExpandSelection(bool Expand);
    void SetSelectionColor(TColor Value);
    void SetSelectionBorderColor(TColor Value);
    void SetSelectionFont(TFont *Value);
    void SetSelectionFontColor(TColor Value);
    void SetSelectionAlignment(TDiagramObject::TAlignment Value);
    void BeginUndoAction(const QString &Caption, TDiagramObject *Shape = nullptr,
                         TUndoKind Kind = ukModify);
    void BeginPropertyUndo(const QString &Caption);
    void EndPropertyUndo();
    void RecordUndo(TDiagramObject *Shape, TUndoKind Kind);
    // Suspends the recording of snapshots on every page of the document.
    void SetUndoSuspended(bool Value);
    void Undo();
    void Redo();
    int GetUndoCount() const;
    int GetRedoCount() const;

    // Clipboard (diagramclipboard.cpp).
    void CopyToClipboard();
    void CutToClipboard();
    bool CanPaste() const;
    void PasteFromClipboard();
    // A metafile of the selected shapes at the page's DPI; the caller owns it.
    std::unique_ptr<TEmfDevice> CopyAsMetafile();

    // Events.
    std::function<void(TDiagramControl *)> OnPageChanged;
    std::function<void(TDiagramControl *)> OnDiagramChanged;
    std::function<void(TDiagramControl *)> OnZoomChanged;
    std::function<void(TDiagramControl *)> OnDblClick;
    std::function<void(TDiagramControl *, TDiagramObject *, bool &)> OnAcceptLinkObject;
    std::function<void(TDiagramControl *, TDiagramObject *, TDiagramObject *)> OnCreateLink;
    std::function<void(TPersistent *)> OnContainedObjectClick;
    std::function<void(TDiagramObject *)> OnObjectDeleted;
    // Told before an undo or redo changes the page's shapes (Done false) and
    // once it has (Done true).
    std::function<void(TDiagramControl *, bool Done)> OnUndoStep;
    std::function<void(TDiagramObject *, Qt::KeyboardModifiers, int, int)> OnObjectClick;
    // Shows a warning to the user; a message box unless set.
    std::function<void(const QString &)> OnWarning;
    // Told of an error while painting; a log message unless set.
    std::function<void(const QString &)> OnPaintError;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int DX, int DY) override;
    void wheelEvent(QWheelEvent *Event) override;
    bool viewportEvent(QEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    struct TFeedback
    {
        bool Frame;
        QPolygon Points;
        friend bool operator==(const TFeedback &, const TFeedback &) = default;
    };

    // The off-screen image takes the client size when the client outgrew it.
    void GrowOffscreen();
    void ApplyScrollBars(QPoint Pos);
    QPoint ClampScroll(QPoint Pos) const;
    void PaintPage(const QRegion &Update);
    void PaintHandles(QPainter &Painter) const;
    void PaintFeedback(QPainter &Painter) const;
    void ToggleFeedback(const TFeedback &Item);
    void InvalidateFeedback(const TFeedback &Item);
    void ClearFeedback();
    void ShowCursor(TCursor Cursor);
    void UpdateCursor(QPoint P);
    void ShowHint(const QHelpEvent *Event);
    bool NeedsSelecting(TDiagramObject *Shape, Qt::KeyboardModifiers Shift) const;
    // Editing helpers (viewediting.cpp).
    void LeftPress(QPoint P, Qt::KeyboardModifiers Shift);
    void RightPress(QPoint P, Qt::KeyboardModifiers Shift);
    void StartDrag(QPoint P);
    void AutoScroll(QPoint P);
    void DrawRubberBand();
    void DrawLinkLine();
    void EndMoveResize(QPoint PagePoint);
    void CancelMoveResize();
    bool IdleKey(int Key, Qt::KeyboardModifiers Shift);
    // The hidden game over a table box named "blocks" (viewgame.cpp): takes
    // every key while it runs; Ctrl+Shift+Enter starts it.
    bool GameKey(int Key, Qt::KeyboardModifiers Shift);
    void FreeGame();
    // Runs Change on every selected shape after its modify snapshot, in one
    // undo action.
    void ChangeSelection(const QString &Caption,
                         const std::function<void(TDiagramObject *)> &Change);
    // Links the shapes again and lays the page out, as after undo and redo;
    // shapes that free themselves then record nothing.
    void RelinkAndLayout();
    void StepUndo(bool Forward);

    QPointer<TDiagram> FDiagram;
    QPointer<TDiagramPage> FPage;
    QImage FOffscreen;
    int FUpdateCount = 0;
    // While painting is held: the client area invalidated so far.
    QRect FHeldArea;
    // While the page paints through a painter that reduces it by the fit scale.
    bool FPaintingReduced = false;
    int FSelectionUpdateCount = 0;
    bool FHandlesShown = false;
    std::unique_ptr<TViewTimer> FBlinkTimer;
    int FBlinkCount = 0;
    TDiagramObject *FHighlight = nullptr;
    TCursor FLinkCursor = 0;
    TDiagramObject *FSelectedObject = nullptr;
    TDiagramObject *FLinkSource = nullptr;
    QRegion FHandleRegion;
    TRect FSelRect;
    TRect FSelClientRect;
    TRect FSelHitRect;
    std::vector<TDiagramHandle> FHandles;
    QList<TDiagramObject *> FSelection;
    int FDragState = dsIdle;
    // What the Ctrl wheel has turned towards the next zoom step.
    int FWheelZoomDelta = 0;
    int FDragPart = -1;
    QPoint FDragStart;
    QPoint FDragCurrent;
    QPoint FMousePagePos;
    bool FSelectLocked = false;
    bool FPrePrint = false;
    bool FReadOnly = false;
    bool FDoubleClickRelease = false;
    QList<QImage> FImages;
    QMenu *FPopupMenu = nullptr;
    QString FHint;
    QList<TFeedback> FFeedback;
};
