/*
 * Follows the mouse from a press on a dock form's caption until the form is docked, floated or the
 * drag is given up. Watch creates the single current drag, which sees the application's events
 * through an event filter. Once the mouse has moved far enough, Move creates the frame and
 * collects the possible sites, then shows at each step where the form would land. The form itself
 * stays put until Drop, and Finish ends the drag in every case.
 */
#include "ui/controls/docking/dockdrag.h"

#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/docking/docktree.h"

#include "rtl/objects/color.h"
#include "ui/colors/qtcolors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The one drag in progress; the QPointer turns null by itself when the drag object is deleted.
QPointer<TDovDockDrag> CurrentDrag;

// Counts the widget itself too: a top-level widget gives 1, its child 2.
int Depth(const QWidget *Widget)
{
    int depth = 0;
    for (; Widget; Widget = Widget->parentWidget())
        ++depth;
    return depth;
}

// The widgets of class T among Widgets, deepest first (in their order at the
// same depth), but for Dragged and those within it.
template <class T>
QList<QPointer<T>> SitesDeepestFirst(const QWidgetList &Widgets, const QWidget *Dragged)
{
    QList<std::pair<int, T *>> found;
    for (QWidget *widget : Widgets)
        if (auto *site = qobject_cast<T *>(widget);
            site && site != Dragged && !Dragged->isAncestorOf(site))
            found.append({Depth(site), site});
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &A, const auto &B) { return A.first > B.first; });
    // Guarded pointers, because a site can be destroyed while the drag goes on.
    QList<QPointer<T>> sites;
    for (const auto &[depth, site] : found)
        sites.append(site);
    return sites;
}

} // namespace

TDovDockFrame::TDovDockFrame()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DockFrame"));
    // The frame lies under the mouse, so it must let mouse events through, and showing it must not
    // activate it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TDovDockFrame::ShowFrame(const QRect &Rect, bool Docking)
{
    FDocking = Docking;
    setGeometry(Rect);
    // Only the frame itself covers what lies below.
    const int width = FrameWidth();
    // Cuts the inside out of the window: with a width of 4, a 200 x 100 frame gets a 192 x 92 hole
    // at (4, 4).
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(width, width, -width, -width))));
    show();
    raise();
    update();
}

void TDovDockFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(clYellow));
    painter.setPen(ColorToQColor(clBlack));
    // One pixel less each way, or the right and bottom lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TDovDockDrag::TDovDockDrag(TDovDockForm *Form, QWidget *Caption, const QPoint &Point,
                           const QPoint &CaptionOrigin)
    : FForm(Form), FCaption(Caption), FStart(Point), FGrabOffset(Point - CaptionOrigin)
{
    // A floating window stays a window of the one it belongs to.
    FOwner = Form->isWindow() ? Form->parentWidget() : Caption->window();
    // A form that was docked gains the height of a grabber, as room for the caption it has when
    // floating.
    FFloatSize =
        Form->isWindow() ? Form->size() : Form->size() + QSize(0, TDovDockTree::GrabberSize);
    qApp->installEventFilter(this);
}

TDovDockDrag::~TDovDockDrag()
{
    delete FFrame;
}

void TDovDockDrag::Watch(TDovDockForm *Form, QWidget *Caption, const QPoint &Point,
                         const QPoint &CaptionOrigin)
{
    if (CurrentDrag)
        CurrentDrag->Finish();
    // The drag owns itself: Finish schedules its deletion. Until the mouse has moved far enough it
    // only watches, so a plain click stays a click.
    CurrentDrag = new TDovDockDrag(Form, Caption, Point, CaptionOrigin);
}

TDovDockDrag *TDovDockDrag::Current()
{
    return CurrentDrag;
}

bool TDovDockDrag::eventFilter(QObject *, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        // The left button is up though no release was seen here: give up without dropping.
        if (!mouse->buttons().testFlag(Qt::LeftButton)) {
            Finish();
            return false;
        }
        Move(mouse->globalPosition().toPoint());
        // Moves are held back from the widgets only once the drag has begun. Asking is possible
        // even if Move has just called Finish, which deletes the object later, not at once.
        return IsDragging();
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() != Qt::LeftButton)
            return IsDragging();
        // Read first, because Finish below removes the frame and with it the drag's state.
        const bool dragging = IsDragging();
        if (dragging)
            Drop(mouse->globalPosition().toPoint());
        Finish();
        return dragging;
    }
    // During a drag no key press reaches the widgets; Escape also ends it, leaving the form where
    // it was.
    case QEvent::KeyPress:
        if (!IsDragging())
            return false;
        if (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape)
            Finish();
        return true;
    default:
        return false;
    }
}

// Runs once, when the drag begins, so sites created later are not considered.
void TDovDockDrag::CollectSites()
{
    const QWidgetList widgets = QApplication::allWidgets();
    FForms = SitesDeepestFirst<TDovDockableForm>(widgets, FForm);
    FPanels = SitesDeepestFirst<TDovDockPanel>(widgets, FForm);
}

// Docked windows are asked before panels, since a panel also surrounds the windows docked in it
// and would otherwise hide them. An empty result means that the form floats.
TDovDockDrag::TTarget TDovDockDrag::FindTarget(const QPoint &Point) const
{
    // The deepest docked window under the mouse that takes the dragged one.
    for (TDovDockableForm *form : FForms) {
        if (!form || !form->isVisible())
            continue;
        TTarget found{form, form->mapFromGlobal(Point), alClient, {}};
        if (form->rect().contains(found.Point) && form->DockOver(FForm, found.Point, found.Rect))
            return found;
    }
    // Else the deepest dock panel within reach that takes it there.
    for (TDovDockPanel *panel : FPanels) {
        if (!panel || !panel->DockInfluence().contains(Point))
            continue;
        TTarget found{panel, panel->mapFromGlobal(Point), alNone, {}};
        if (panel->DockOver(found.Point, found.Rect, found.Align))
            return found;
    }
    return {};
}

QRect TDovDockDrag::FloatRect(const QPoint &Point) const
{
    // Keeps the grabbed spot of the caption under the mouse: pressed 10 right and 5 below the
    // caption's origin, a mouse at (700, 400) asks for a top left of (690, 395), which
    // FloatingPlace may then adjust.
    return TDovDockForm::FloatingPlace(QRect(Point - FGrabOffset, FFloatSize), FOwner);
}

void TDovDockDrag::Move(const QPoint &Point)
{
    // The form was destroyed during the drag.
    if (!FForm) {
        Finish();
        return;
    }
    if (!FFrame) {
        // Horizontal and vertical distance are added: with a start distance of 10, a move by (6,
        // 3) is still a click and one by (6, 4) starts the drag.
        if ((Point - FStart).manhattanLength() < QApplication::startDragDistance())
            return;
        FFrame = new TDovDockFrame();
        CollectSites();
        // Brings key presses to this application's caption whatever has the focus, so that Escape
        // is seen. Finish releases the grab.
        if (FCaption)
            FCaption->grabKeyboard();
    }
    const TTarget target = FindTarget(Point);
    FFrame->ShowFrame(target.Site ? target.Rect : FloatRect(Point), target.Site != nullptr);
}

void TDovDockDrag::Drop(const QPoint &Point)
{
    TDovDockForm *form = FForm;
    if (!form)
        return;
    // Looked up afresh for the release point, and before Undock, which changes the layout the
    // search relies on.
    const TTarget target = FindTarget(Point);
    if (auto *site = qobject_cast<TDovDockableForm *>(target.Site)) {
        // The form leaves its old place before the new site takes it in.
        form->Undock();
        site->DockClientDropped(form, target.Point, false);
    } else if (auto *panel = qobject_cast<TDovDockPanel *>(target.Site)) {
        form->Undock();
        panel->DockDrop(form, target.Align);
    } else {
        form->FloatAt(FOwner, FloatRect(Point));
    }
}

void TDovDockDrag::Finish()
{
    qApp->removeEventFilter(this);
    if (FFrame) {
        // The keyboard was grabbed together with creating the frame, so it is released only if
        // there is one.
        if (FCaption)
            FCaption->releaseKeyboard();
        delete FFrame;
        FFrame = nullptr;
    }
    if (CurrentDrag == this)
        CurrentDrag = nullptr;
    // Finish usually runs inside this object's own eventFilter, so deleting it at once would pull
    // it from under the running call.
    deleteLater();
}
