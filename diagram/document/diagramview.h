// IDiagramView: what a diagram document, its pages and its shapes ask of the
// interactive view bound to the document. The view shows one page of the
// document at a time, keeps the selection and converts page units to its
// client pixels.
#pragma once

#include "diagram/document/geometry.h"

#include <QList>

class QImage;

class TDiagramObject;
class TDiagramPage;
class TPersistent;

class IDiagramView
{
public:
    virtual ~IDiagramView() = default;

    // The page shown, or none.
    virtual TDiagramPage *GetPage() const = 0;
    virtual void SetPage(TDiagramPage *Page) = 0;
    // Page units of the shown page to client pixels (zoom and scrolling applied).
    virtual TRect PageToClient(const TRect &R) const = 0;

    // The document changed (fires the view's change event).
    virtual void DiagramChanged() = 0;
    // Suspends and resumes the repaint of dragged geometry during a batch update.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // Repaints the whole view, or a rectangle of client pixels.
    virtual void Repaint() = 0;
    virtual void InvalidateRect(const TRect &ClientRect) = 0;
    // The shown page's size or settings changed: recompute the scroll extent and repaint.
    virtual void PageChanged() = 0;
    // The shown page's zoom changed: recompute the scroll extent and fire the zoom event.
    virtual void ZoomChanged() = 0;
    // Stops or resumes painting the window while a page prints.
    virtual void SetUpdatesLocked(bool Locked) = 0;

    virtual void ClearSelection() = 0;
    // A shape is going away: it leaves the selection and the view's
    // object-deleted event is fired.
    virtual void ObjectDeleted(TDiagramObject *Object) = 0;
    // A shape reports a click on one of its items (a table's row).
    virtual void ContainedObjectClick(TPersistent *Item) = 0;

    // The shape whose outline blinks, and whether the blink shows it now.
    virtual TDiagramObject *GetHighlighted() const = 0;
    virtual bool GetBlinkPhaseOdd() const = 0;
    // Whether the view shows the print preview (sheets with print flags).
    virtual bool GetPrePrint() const = 0;

    // Drag feedback drawn over the page in client pixels: drawing the same
    // frame or line a second time erases it, as exclusive-or drawing does.
    virtual void ToggleFeedbackRect(const TRect &ClientRect) = 0;
    virtual void ToggleFeedbackLine(QPoint From, QPoint To) = 0;

    // What the database shapes ask of the view beyond the rest; the defaults
    // suit a view without them.
    // The icons shapes draw (the editor's kind images); none: the built-in ones.
    virtual const QList<QImage> *GetKindImages() const { return nullptr; }
    // The one selected shape, or none when none or several are selected.
    virtual TDiagramObject *GetSingleSelection() const { return nullptr; }
    // A shape changed its bounds in place: the selection handles follow.
    virtual void SelectionChanged() {}
};
