// Docking tool windows with the mouse. A press on a window's caption bar
// (docked in a dock panel, shown in a pane area, or floating) is watched;
// once the mouse has moved the drag distance a frame follows it and shows
// where the window would land: the zone of a docked window or dock panel
// under the mouse, or else the window's own size where it would float. On
// release the window docks there or floats at the frame; Esc cancels.
#pragma once

#include "ui/controls/export.h"

#include "ui/controls/alignlayout.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class TDovDockForm;
class TDovDockPanel;
class TDovDockableForm;

// The yellow frame that shows where a dragged window would land.
class ORVANE_UI_CONTROLS_EXPORT TDovDockFrame : public QWidget
{
    Q_OBJECT
public:
    TDovDockFrame();

    // Shows the frame round a screen rectangle: wide where the window would
    // dock, thin where it would float.
    void ShowFrame(const QRect &Rect, bool Docking);
    bool IsDocking() const { return FDocking; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    int FrameWidth() const { return FDocking ? 3 : 1; }
    bool FDocking = false;
};

class ORVANE_UI_CONTROLS_EXPORT TDovDockDrag : public QObject
{
    Q_OBJECT
public:
    // Watches a left press at a screen point on Caption, the caption bar of
    // Form whose top-left corner is at CaptionOrigin (screen coordinates).
    static void Watch(TDovDockForm *Form, QWidget *Caption, const QPoint &Point,
                      const QPoint &CaptionOrigin);
    // The drag under way (or the press watched), or nil.
    static TDovDockDrag *Current();

    TDovDockForm *Form() const { return FForm; }
    bool IsDragging() const { return FFrame != nullptr; }
    // The frame shown while dragging, or nil.
    TDovDockFrame *Frame() const { return FFrame; }

    ~TDovDockDrag() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Where the window would land at a screen point: a docked window or a
    // dock panel that takes it (Site), the side it docks at and the frame.
    struct TTarget
    {
        QPointer<QWidget> Site;
        QPoint Point;
        TAlign Align = alNone;
        QRect Rect;
    };

    TDovDockDrag(TDovDockForm *Form, QWidget *Caption, const QPoint &Point,
                 const QPoint &CaptionOrigin);
    // The docked windows and dock panels that may take the dragged window,
    // deepest first, gathered once as the drag starts.
    void CollectSites();
    TTarget FindTarget(const QPoint &Point) const;
    // Where the window floats when dropped at a screen point.
    QRect FloatRect(const QPoint &Point) const;
    void Move(const QPoint &Point);
    void Drop(const QPoint &Point);
    void Finish();

    QPointer<TDovDockForm> FForm;
    QPointer<QWidget> FCaption;
    QPointer<QWidget> FOwner;
    QPoint FStart;
    QPoint FGrabOffset;
    QSize FFloatSize;
    TDovDockFrame *FFrame = nullptr;
    QList<QPointer<TDovDockableForm>> FForms;
    QList<QPointer<TDovDockPanel>> FPanels;
};
