/*
 * Decides where a dragged window may land on a docked one, and carries out the drop. During a drag
 * DockOver answers whether a drop is possible and supplies the preview; on release
 * DockClientDropped works out the zone again with the same GetFormDropZone. Depending on what
 * hosts this window, the dropped one then joins it in a new tab host, is inserted beside it in the
 * dock panel, or becomes another page of the existing page control.
 */
#include "ui/controls/docking/dockableform.h"

#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/docking/tabdockhost.h"

TDovDockableForm::TDovDockableForm(QWidget *Parent) : TDovDockForm(Parent)
{
    // Floating, it is dragged by a caption bar of its own.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    resize(174, 183);
}

TDovDockableForm::~TDovDockableForm() = default;

// Splits the client area into fifths; the left and right strips take the full height, corners
// included. At 174 x 183, x up to 33 is left and from 139 right; between them y up to 35 is top,
// from 146 bottom, and the rest is the middle. Outside the area the result is dzNone and Rect
// keeps its old value.
int TDovDockableForm::GetFormDropZone(const QPoint &Point, QRect &Rect) const
{
    const int w = width(), h = height();
    const int x = Point.x(), y = Point.y();
    int zone = dzNone;
    QRect preview;
    if (x >= 0 && x < w / 5 && y >= 0 && y < h) {
        zone = dzLeft;
        preview = QRect(0, 0, w / 2, h);
    } else if (x >= 4 * w / 5 && x < w && y >= 0 && y < h) {
        zone = dzRight;
        preview = QRect(w - w / 2, 0, w / 2, h);
    } else if (x >= w / 5 && x < 4 * w / 5 && y >= 0 && y < h / 5) {
        zone = dzTop;
        preview = QRect(0, 0, w, h / 2);
    } else if (x >= w / 5 && x < 4 * w / 5 && y >= 4 * h / 5 && y < h) {
        zone = dzBottom;
        // Subtracting the half keeps the preview flush with the lower edge at odd heights: 183
        // gives a top of 92 and a height of 91.
        preview = QRect(0, h - h / 2, w, h / 2);
    } else if (x >= w / 5 && x < 4 * w / 5 && y >= h / 5 && y < 4 * h / 5) {
        zone = dzTab;
        preview = QRect(w / 5, h / 5, 4 * w / 5 - w / 5, 4 * h / 5 - h / 5);
    }
    if (zone != dzNone)
        Rect = QRect(mapToGlobal(preview.topLeft()), preview.size());
    return zone;
}

bool TDovDockableForm::DockOver(TDovDockForm *Source, const QPoint &Point, QRect &Rect) const
{
    // A floating window has no host and so takes no drops.
    QWidget *host = HostDockSite();
    const bool page = qobject_cast<TDovPageControl *>(host) != nullptr;
    // A page of a tab host is not dropped onto the host's other pages.
    if (!FDockSite || !host || !qobject_cast<TDovDockableForm *>(Source) || Source == this ||
        (page && Source->HostDockSite() == host))
        return false;
    const int zone = GetFormDropZone(Point, Rect);
    // Tab hosts hold windows, never another tab host: one docks only beside.
    return !qobject_cast<TDovTabDockHost *>(Source) ||
           (!page && zone != dzTab && zone != dzNone);
}

bool TDovDockableForm::AcceptDockClient(TDovDockForm *Form)
{
    if (!FDockSite)
        return false;
    // ClientAlign forces the tab zone, so the centre point does not affect the choice.
    DockClientDropped(Form, rect().center(), true);
    return true;
}

void TDovDockableForm::DockClientDropped(TDovDockForm *Dropped, const QPoint &Point,
                                         bool ClientAlign)
{
    if (!FDockSite || qobject_cast<TDovTabDockHost *>(this) ||
        !qobject_cast<TDovDockableForm *>(Dropped) || Dropped == this)
        return;
    QRect preview;
    int zone = ClientAlign ? int(dzTab) : GetFormDropZone(Point, preview);
    QWidget *host = HostDockSite();
    if (auto *panel = qobject_cast<TDovDockPanel *>(host)) {
        // A point outside all zones counts as the middle.
        if (zone == dzNone)
            zone = dzTab;
        if (zone == dzTab) {
            // Both windows become pages of a new tab host in this one's place.
            auto *tabHost = new TDovTabDockHost();
            // The tab host takes over this window's place in the dock tree before the window
            // becomes one of its pages.
            panel->GetDockManager()->ReplaceControl(this, tabHost);
            tabHost->setParent(panel);
            tabHost->show();
            tabHost->PageControl()->AddPage(this, windowTitle());
            show();
            tabHost->PageControl()->AddPage(Dropped, Dropped->windowTitle());
            Dropped->show();
            tabHost->UpdateCaption();
            panel->GetDockManager()->ResetBounds();
            return;
        }
        // Indexed by zone. dzNone and dzTab have been dealt with above, so only 1 to 4 get here;
        // dzLeft, 3, gives alLeft.
        static const TAlign aligns[] = {alNone, alTop, alBottom, alLeft, alRight};
        if (Dropped->parentWidget() != panel)
            Dropped->setParent(panel);
        Dropped->show();
        panel->GetDockManager()->InsertControl(Dropped, aligns[zone], this);
        return;
    }
    // Within a page control the zone is ignored: a drop anywhere adds a page.
    if (auto *pages = qobject_cast<TDovPageControl *>(host)) {
        pages->AddPage(Dropped, Dropped->windowTitle());
        Dropped->show();
        return;
    }
    // With neither kind of host, an enclosing dockable window gets the drop, the point converted
    // to its coordinates by way of the screen.
    if (auto *owner = qobject_cast<TDovDockableForm *>(parentWidget()))
        owner->DockClientDropped(Dropped, owner->mapFromGlobal(mapToGlobal(Point)), ClientAlign);
}
