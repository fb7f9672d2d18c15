/*
 * Moves a tool window between being docked in a panel or page control, being shown as a pane, and
 * floating under a caption bar of its own. Where the form is docked is worked out afresh from its
 * parent, so HostDockSite steers what Undock, hideEvent and ShowDocked do. hideEvent stores the
 * panel and the size, and ShowDocked uses them to dock the form again and then forgets the panel.
 * The floating frame follows the Qt window state: show and parent-change events lead to
 * UpdateFloatCaption, which gives the caption room or takes it back.
 */
#include "ui/controls/docking/dockform.h"

#include "ui/controls/docking/dockdrag.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/docking/docktree.h"
#include "ui/controls/docking/tabdockhost.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/tabcontrol.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSizeGrip>

#include <algorithm>

namespace {

// The nearest dock panel among a widget and its parents.
TDovDockPanel *NearestDockPanel(QWidget *Widget)
{
    for (; Widget; Widget = Widget->parentWidget())
        if (auto *panel = qobject_cast<TDovDockPanel *>(Widget))
            return panel;
    return nullptr;
}

// The caption bar of a floating form: dragging it docks the form or moves
// it, its close mark closes it.
class TFloatCaption : public QWidget
{
public:
    explicit TFloatCaption(TDovDockForm *Form) : QWidget(Form), FForm(Form)
    {
        setObjectName(QStringLiteral("FloatCaption"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintDockCaption(painter, rect(), FForm->windowTitle(), FForm->isActiveWindow(),
                         FForm->font());
    }

    void mousePressEvent(QMouseEvent *Event) override
    {
        if (Event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(Event);
        // The close mark is tested first, so a press on it closes the form and starts no drag.
        if (OnCaptionCloseMark(rect(), Event->position().toPoint()))
            FForm->close();
        else
            TDovDockDrag::Watch(FForm, this, Event->globalPosition().toPoint(),
                                mapToGlobal(QPoint(0, 0)));
    }

private:
    TDovDockForm *FForm;
};

} // namespace

TDovDockForm *ParentDockForm(const QWidget *Widget)
{
    // Looks at the direct parent alone: a widget nested deeper in a dock form yields nil.
    return Widget ? qobject_cast<TDovDockForm *>(Widget->parentWidget()) : nullptr;
}

TDovDockForm::TDovDockForm(QWidget *Parent) : QWidget(Parent)
{
    FLastClientRect = rect();
}

TDovDockForm::~TDovDockForm() = default;

void TDovDockForm::SetLastDockSite(QWidget *Value)
{
    FLastDockSite = Value;
}

TDovDockPanel *TDovDockForm::GetDockHelper() const
{
    return FDockHelper;
}

void TDovDockForm::SetDockHelper(TDovDockPanel *Value)
{
    FDockHelper = Value;
}

// Being a child is not enough to count as docked: the panel's dock manager must hold a zone for
// the form, or the page control must list it as a page. UndockClient relies on this when it
// removes the zone before it hides the form.
QWidget *TDovDockForm::HostDockSite() const
{
    QWidget *parent = parentWidget();
    if (auto *panel = qobject_cast<TDovDockPanel *>(parent))
        return panel->GetDockManager() && panel->GetDockManager()->FindZone(this) ? parent
                                                                                  : nullptr;
    if (auto *pages = qobject_cast<TDovPageControl *>(parent))
        return pages->IndexOfPage(this) >= 0 ? parent : nullptr;
    return nullptr;
}

void TDovDockForm::Undock()
{
    QWidget *host = HostDockSite();
    if (auto *panel = qobject_cast<TDovDockPanel *>(host)) {
        panel->UndockClient(this);
    } else if (auto *pages = qobject_cast<TDovPageControl *>(host)) {
        // A page of a tab host leaves through the host, which holds the page control; a plain page
        // control just drops the page.
        if (auto *tabHost = qobject_cast<TDovTabDockHost *>(pages->parentWidget()))
            tabHost->UndockPage(this);
        else
            pages->RemovePage(this);
    } else if (auto *helper = qobject_cast<TDovDockHelper *>(FDockHelper.data());
               helper && helper->Tabset()->HasPane(this)) {
        helper->UndockPane(this);
    }
}

QRect TDovDockForm::FloatingPlace(const QRect &Rect, const QWidget *Owner)
{
    const QScreen *screen = QGuiApplication::screenAt(Rect.center());
    if (!screen)
        screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return Rect;
    const QRect area = screen->availableGeometry();
    // The size is cut to the screen area before the position is clamped, as std::clamp needs a
    // lower bound that is not above the upper one.
    QRect place(Rect.topLeft(), Rect.size().boundedTo(area.size()));
    // With an area from 0 to 1919 and a window 400 wide, the left edge may be at most 1919 - 400 +
    // 1 = 1520, so a window dropped at 1700 moves back to 1520.
    place.moveLeft(std::clamp(place.left(), area.left(), area.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), area.top(), area.bottom() - place.height() + 1));
    return place;
}

void TDovDockForm::FloatAt(QWidget *Owner, const QRect &Rect)
{
    // A form that is already a window is just moved. A docked one is taken out of its host first,
    // while its parent still tells where that is; changing the parent hides it, hence the show()
    // below.
    if (!isWindow()) {
        Undock();
        setParent(Owner, Qt::Tool | Qt::FramelessWindowHint);
    }
    setGeometry(FloatingPlace(Rect, Owner));
    UpdateFloatCaption();
    show();
    raise();
    activateWindow();
}

QWidget *TDovDockForm::FloatCaption() const
{
    return FFloating ? FFloatCaption : nullptr;
}

void TDovDockForm::UpdateFloatCaption()
{
    const bool floating = isWindow();
    // The margin below is changed by a difference, so this test is what keeps the caption height
    // from being added or removed twice.
    if (floating == FFloating)
        return;
    FFloating = floating;
    // The caption and grip are made together when the form first floats, and are then kept and
    // hidden while it is docked.
    if (!FFloatCaption) {
        FFloatCaption = new TFloatCaption(this);
        FSizeGrip = new QSizeGrip(this);
    }
    // The caption bar takes the top of the form above its contents.
    QMargins margins = contentsMargins();
    margins.setTop(margins.top() + (floating ? 1 : -1) * TDovDockTree::GrabberSize);
    setContentsMargins(margins);
    PlaceFloatFrame();
    for (QWidget *part : {FFloatCaption, FSizeGrip}) {
        part->setVisible(floating);
        part->raise();
    }
}

void TDovDockForm::PlaceFloatFrame()
{
    // Resize events also arrive before the form has ever floated, when there is neither caption
    // nor grip.
    if (!FFloatCaption)
        return;
    FFloatCaption->setGeometry(0, 0, width(), TDovDockTree::GrabberSize);
    const QSize grip = FSizeGrip->sizeHint();
    FSizeGrip->setGeometry(QRect(QPoint(width() - grip.width(), height() - grip.height()), grip));
}

void TDovDockForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // A form created without a parent is a window from the start and gets no parent change, so its
    // caption is set up when it is shown.
    UpdateFloatCaption();
}

void TDovDockForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    PlaceFloatFrame();
}

void TDovDockForm::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::ParentChange)
        UpdateFloatCaption();
    else if (FFloatCaption &&
             (Event->type() == QEvent::WindowTitleChange || Event->type() == QEvent::ActivationChange))
        FFloatCaption->update();
}

void TDovDockForm::DockClientShown(QWidget *) {}

bool TDovDockForm::AcceptDockClient(TDovDockForm *)
{
    return false;
}

void TDovDockForm::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    // Only a form hidden itself leaves its panel, not one hidden with its window.
    if (!isHidden() || Event->spontaneous())
        return;
    QWidget *host = HostDockSite();
    TDovDockPanel *panel = NearestDockPanel(host);
    // Hides that happen while a layout is being loaded must not undock the form or replace its
    // remembered site.
    if (!panel || (panel->GetDockManager() && panel->GetDockManager()->IsLoading()))
        return;
    // The site and size are stored before UndockClient changes the parent. A form in a page
    // control remembers the panel around it but stays a page.
    FLastDockSite = panel;
    FLastClientRect = rect();
    if (host == panel)
        panel->UndockClient(this);
}

bool TDovDockForm::DockInto(QWidget *Site)
{
    if (auto *panel = qobject_cast<TDovDockPanel *>(Site)) {
        panel->DockClient(this, alBottom);
        return true;
    }
    if (auto *pages = qobject_cast<TDovPageControl *>(Site)) {
        pages->AddPage(this, windowTitle());
        pages->SetActivePage(this);
        return true;
    }
    return false;
}

void TDovDockForm::ShowDocked(bool Focus)
{
    if (FShowingDocked)
        return;
    // Showing an owner can lead back to this form through DockClientShown; the flag ends such a
    // loop and is reset on every way out.
    const QScopedValueRollback guard(FShowingDocked, true);
    if (QWidget *host = HostDockSite()) {
        if (TDovDockForm *owner = ParentDockForm(host))
            owner->ShowDocked(true);
    } else if (QWidget *site = FLastDockSite) {
        // The old size is set before docking because a panel that gets its first client takes its
        // own size from that client in FitToClient.
        resize(FLastClientRect.size());
        // A site inside a dock form, such as the page control of a tab host, needs that form
        // docked and shown before a page is added to it.
        if (TDovDockForm *owner = ParentDockForm(site)) {
            owner->ShowDocked(true);
            DockInto(site);
        } else {
            site->show();
            auto *panel = qobject_cast<TDovDockPanel *>(site);
            const QList<QWidget *> clients = panel ? panel->DockClients() : QList<QWidget *>();
            if (panel && clients.size() == 1 && qobject_cast<TDovDockForm *>(clients.first())) {
                // Beside a single window: as a page of its tab host, or of a new one.
                QWidget *client = clients.first();
                auto *pages = client->findChild<TDovPageControl *>(QStringLiteral("PageControl"));
                if (pages)
                    DockInto(pages);
                else
                    static_cast<TDovDockForm *>(client)->AcceptDockClient(this);
            } else {
                DockInto(site);
            }
            // Panels at the top or bottom set their windows by height, so the remembered height is
            // applied once more after docking.
            if (panel && IsVerticalAlign(panel->GetAlign()))
                resize(width(), FLastClientRect.height());
        }
    }
    show();
    // The remembered site serves one showing; the next hide from a panel stores a new one.
    FLastDockSite = nullptr;
    if (OnEndDock)
        OnEndDock(this, nullptr, 0, 0);
    // The host is looked up again because the steps above may have docked the form. Its parents
    // are all shown and a collapsed panel is opened, or the form would stay out of sight.
    if (QWidget *host = HostDockSite()) {
        for (QWidget *widget = host; widget; widget = widget->parentWidget())
            widget->show();
        auto *panel = NearestDockPanel(host);
        if (panel && panel->GetCollapsed())
            panel->ToggleSize();
        if (TDovDockForm *owner = ParentDockForm(host))
            owner->DockClientShown(this);
    }
    if (Focus) {
        // The widget that last had the focus in the form is preferred. The focus chain runs
        // through the whole window, so isAncestorOf rejects a next widget that lies outside the
        // form.
        QWidget *target = focusWidget() ? focusWidget() : nextInFocusChain();
        if (target && target->isVisible() && target->isEnabled() && isAncestorOf(target))
            target->setFocus();
    }
}
