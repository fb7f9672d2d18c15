// A tool window that docks into dock panels and is itself a dock site while
// docked: a window dropped onto its middle joins it in a new tab host, one
// dropped onto an edge docks beside it in the panel.
#pragma once

#include "ui/controls/export.h"

#include "ui/controls/docking/dockform.h"

class ORVANE_UI_CONTROLS_EXPORT TDovDockableForm : public TDovDockForm
{
    Q_OBJECT
public:
    // Drop zones: the platform's alignment values.
    enum TDropZone { dzNone = 0, dzTop = 1, dzBottom = 2, dzLeft = 3, dzRight = 4, dzTab = 5 };

    explicit TDovDockableForm(QWidget *Parent = nullptr);
    ~TDovDockableForm() override;

    bool GetDockSite() const { return FDockSite; }
    void SetDockSite(bool Value) { FDockSite = Value; }
    // The zone of a point of the client area and its preview (screen coordinates).
    int GetFormDropZone(const QPoint &Point, QRect &Rect) const;
    // Whether a form dragged over this one may drop here; Rect gets the preview.
    virtual bool DockOver(TDovDockForm *Source, const QPoint &Point, QRect &Rect) const;
    // A form dropped at a point of this one (ClientAlign: onto the middle).
    virtual void DockClientDropped(TDovDockForm *Dropped, const QPoint &Point, bool ClientAlign);
    bool AcceptDockClient(TDovDockForm *Form) override;

private:
    bool FDockSite = true;
};
