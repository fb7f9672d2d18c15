#include "ui/controls/docking/dockdrag.h"

#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/docking/docktree.h"

#include "rtl/objects/color.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

QPointer<TDovDockDrag> CurrentDrag;

int Depth(const QWidget *Widget)
{
    int depth = 0;
    for (; Widget; Widget = Widget->parentWidget())
        ++depth;
    return depth;
}

} // namespace

TDovDockFrame::TDovDockFrame()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DockFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TDovDockFrame::ShowFrame(const QRect &Rect, bool Docking)
{
    FDocking = Docking;
    setGeometry(Rect);
    // Only the frame itself covers what lies below.
    const int width = FrameWidth();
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
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TDovDockDrag::TDovDockDrag(TDovDockForm *Form, QWidget *Caption, const QPoint &Point,
                           const QPoint &CaptionOrigin)
    : FForm(Form), FCaption(Caption), FStart(Point), FGrabOffset(Point - CaptionOrigin)
{
    // A floating window stays a window of the one it belongs to.
    FOwner = Form->isWindow() ? Form->parentWidget() : Caption->window();
    FFloatSize = Form->isWindow() ? Form->size()
                                  : Form->size() + QSize(0, TDovDockTree::GrabberSize);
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
        if (!mouse->buttons().testFlag(Qt::LeftButton)) {
            Finish();
            return false;
        }
        Move(mouse->globalPosition().toPoint());
        return IsDragging();
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() != Qt::LeftButton)
            return IsDragging();
        const bool dragging = IsDragging();
        if (dragging)
            Drop(mouse->globalPosition().toPoint());
        Finish();
        return dragging;
    }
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

TDovDockDrag::TTarget TDovDockDrag::FindTarget(const QPoint &Point) const
{
    TTarget target;
    int depth = -1;
    const QList<QWidget *> widgets = QApplication::allWidgets();
    // The deepest docked window under the mouse that takes the dragged one.
    for (QWidget *widget : widgets) {
        auto *form = qobject_cast<TDovDockableForm *>(widget);
        if (!form || form == FForm || !form->isVisible() || FForm->isAncestorOf(form))
            continue;
        TTarget found{form, form->mapFromGlobal(Point), alClient, {}};
        if (!form->rect().contains(found.Point) || !form->DockOver(FForm, found.Point, found.Rect))
            continue;
        if (const int level = Depth(form); level > depth) {
            depth = level;
            target = found;
        }
    }
    if (target.Site)
        return target;
    // Else the deepest dock panel within reach that takes it there.
    for (QWidget *widget : widgets) {
        auto *panel = qobject_cast<TDovDockPanel *>(widget);
        if (!panel || FForm->isAncestorOf(panel) || !panel->DockInfluence().contains(Point))
            continue;
        TTarget found{panel, panel->mapFromGlobal(Point), alNone, {}};
        if (!panel->DockOver(found.Point, found.Rect, found.Align))
            continue;
        if (const int level = Depth(panel); level > depth) {
            depth = level;
            target = found;
        }
    }
    return target;
}

QRect TDovDockDrag::FloatRect(const QPoint &Point) const
{
    return QRect(Point - FGrabOffset, FFloatSize);
}

void TDovDockDrag::Move(const QPoint &Point)
{
    if (!FForm) {
        Finish();
        return;
    }
    if (!FFrame) {
        if ((Point - FStart).manhattanLength() < QApplication::startDragDistance())
            return;
        FFrame = new TDovDockFrame();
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
    const TTarget target = FindTarget(Point);
    if (auto *site = qobject_cast<TDovDockableForm *>(target.Site)) {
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
        if (FCaption)
            FCaption->releaseKeyboard();
        delete FFrame;
        FFrame = nullptr;
    }
    if (CurrentDrag == this)
        CurrentDrag = nullptr;
    deleteLater();
}
