/*
 * Keeps several docked windows together as the pages of one tab control, and lets a dock layout
 * store such a group. Pages leave through UndockPage; when one is left it queues a close, and
 * closeEvent then hands the host's place in the panel to that window and schedules the host's own
 * deletion. For the layout, the tree class turns a host into a fixed name plus its page names, and
 * builds a fresh host from them on loading.
 */
#include "ui/controls/docking/tabdockhost.h"

#include "ui/controls/docking/dockdrag.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/tabcontrol.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

TDovDockTree *CreateDockTreeExt(TDovDockPanel *DockSite)
{
    return new TDovDockTreeExt(DockSite);
}

// Dock panels record tab hosts in their layouts once this unit is loaded.
const bool DockTreeExtInstalled = (TDovDockTree::SetFactory(&CreateDockTreeExt), true);

} // namespace

// ResolveDockClient compares stored names with this text, so changing it would make tab hosts in
// layouts already saved look like ordinary window names.
const QString TDovTabDockHost::StreamName = QStringLiteral("@tabhost");

TDovTabDockHost::TDovTabDockHost(QWidget *Parent)
    : TDovDockableForm(Parent), FPageControl(new TDovPageControl(this)), FPopupMenu(new QMenu(this))
{
    SetDockSite(false);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    FPageControl->SetTabPosition(tpBottom);
    FPageControl->SetTabStop(false);
    FPageControl->SetColor(clWhite);
    FPageControl->SetBorderColor(clBtnShadow);
    FPageControl->SetTabStyle(dtsVS2005);
    auto *layout = new TDovAlignLayout(this);
    layout->AddControl(FPageControl, alClient);
    FPageControl->OnChange = [this](QObject *) { UpdateCaption(); };
    FPageControl->OnGetImageIndex = [this](int TabIndex, int &ImageIndex) {
        auto *form = qobject_cast<TDovDockForm *>(PageWindow(TabIndex));
        ImageIndex = form ? form->GetImageIndex() : 0;
    };
    FPageControl->installEventFilter(this);
    FPopupMenu->addAction(QStringLiteral("&Hide"), this, &TDovTabDockHost::HideActivePage)
        ->setObjectName(QStringLiteral("popHide"));
    FPopupMenu->addAction(QStringLiteral("&Float"), this, &TDovTabDockHost::FloatActivePage)
        ->setObjectName(QStringLiteral("popFloat"));
}

TDovTabDockHost::~TDovTabDockHost() = default;

// A left press on a tab hands the page's form to the drag watcher, along with the press point and
// the tab's corner in screen coordinates. The event still goes on to the base class. A press
// beside the tabs finds no form and starts nothing.
bool TDovTabDockHost::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FPageControl && Event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        const int index = FPageControl->IndexOfTabAt(mouse->position().toPoint());
        if (auto *form = qobject_cast<TDovDockForm *>(PageWindow(index));
            form && mouse->button() == Qt::LeftButton)
            TDovDockDrag::Watch(form, FPageControl, mouse->globalPosition().toPoint(),
                                FPageControl->mapToGlobal(FPageControl->TabRect(index).topLeft()));
    }
    return TDovDockableForm::eventFilter(Watched, Event);
}

QWidget *TDovTabDockHost::PageWindow(int Index) const
{
    return FPageControl->GetPage(Index);
}

void TDovTabDockHost::UpdateCaption()
{
    const int index = FPageControl->GetTabIndex();
    setWindowTitle(index >= 0 ? FPageControl->GetTabCaption(index) : QString());
    if (QWidget *site = parentWidget())
        site->update();
}

// UpdateTabWidth does nothing while the host is hidden, so the fitting missed until now is made up
// for here.
void TDovTabDockHost::showEvent(QShowEvent *Event)
{
    TDovDockableForm::showEvent(Event);
    UpdateCaption();
    UpdateTabWidth();
}

void TDovTabDockHost::resizeEvent(QResizeEvent *Event)
{
    TDovDockableForm::resizeEvent(Event);
    UpdateTabWidth();
}

void TDovTabDockHost::UpdateTabWidth()
{
    auto *panel = qobject_cast<TDovDockPanel *>(parentWidget());
    if (!isVisible() || !panel || !panel->GetAutoFitDockTabs())
        return;
    // Fitting is repeated only when the width or the number of pages has changed. At 300 pixels
    // with 3 pages a second call returns here; a fourth page gets past it.
    if (width() == FFitWidth && FPageControl->PageCount() == FFitPages)
        return;
    FFitWidth = width();
    FFitPages = FPageControl->PageCount();
    FPageControl->FitTabs();
}

// ParentChange arrives once the new parent is set. The old panel's connection is dropped first, so
// a host that has moved answers only the panel it now sits in.
void TDovTabDockHost::changeEvent(QEvent *Event)
{
    TDovDockableForm::changeEvent(Event);
    if (Event->type() != QEvent::ParentChange)
        return;
    // The panel the host sits in asks it to fit its tabs again.
    disconnect(FFitRequests);
    if (auto *panel = qobject_cast<TDovDockPanel *>(parentWidget()))
        FFitRequests =
            connect(panel, &TDovDockPanel::UpdateTabWidths, this, &TDovTabDockHost::UpdateTabWidth);
}

// A window that is not a page here is ignored. The close or the refit is queued, so the caller can
// finish with the window it took out before the host reacts.
void TDovTabDockHost::UndockPage(QWidget *Window)
{
    if (FPageControl->IndexOfPage(Window) < 0)
        return;
    // Counted before the removal: 2 now means one page stays behind, which is the case closeEvent
    // resolves by giving up the host's place.
    const bool lastButOne = FPageControl->PageCount() == 2;
    FPageControl->RemovePage(Window);
    if (lastButOne)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(this, &TDovTabDockHost::UpdateTabWidth, Qt::QueuedConnection);
}

// There are two outcomes. A host in a panel with exactly one page is replaced by that page's
// window and goes away; otherwise the pages stay in the host and it simply closes.
void TDovTabDockHost::closeEvent(QCloseEvent *Event)
{
    auto *panel = qobject_cast<TDovDockPanel *>(parentWidget());
    if (FPageControl->PageCount() == 1 && panel) {
        // The last window takes the host's place in its panel.
        QWidget *remaining = PageWindow(0);
        // Noted before the exchange and put back after it, so that replacing the host leaves the
        // panel as tall as it was.
        const int height = panel->height();
        FPageControl->RemovePage(remaining);
        remaining->setParent(panel);
        panel->GetDockManager()->ReplaceControl(this, remaining);
        remaining->show();
        panel->resize(panel->width(), height);
        Event->accept();
        hide();
        // The host is still inside its own close event, so it may only be deleted once control is
        // back in the event loop.
        deleteLater();
        return;
    }
    // Each page's form is told that its last dock site is this page control, not the panel around
    // the host.
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (auto *form = qobject_cast<TDovDockForm *>(PageWindow(i)))
            form->SetLastDockSite(FPageControl);
    Event->accept();
}

void TDovTabDockHost::DockClientShown(QWidget *Client)
{
    FPageControl->SetActivePage(Client);
    // ToggleSize switches between two states, so it is called only for a collapsed panel; the
    // shown page would otherwise stay out of sight.
    if (auto *panel = qobject_cast<TDovDockPanel *>(parentWidget()); panel && panel->GetCollapsed())
        panel->ToggleSize();
    UpdateCaption();
}

void TDovTabDockHost::contextMenuEvent(QContextMenuEvent *Event)
{
    // popup returns at once. The chosen action later works on the page active at that time, not on
    // the tab under the mouse.
    FPopupMenu->popup(Event->globalPos());
}

void TDovTabDockHost::HideActivePage()
{
    if (QWidget *page = FPageControl->GetActivePage())
        page->hide();
}

// The page is fetched before UndockPage, as the active page may be another one afterwards. With
// two pages the host's close is only queued, so the floated window is shown first.
void TDovTabDockHost::FloatActivePage()
{
    if (QWidget *page = FPageControl->GetActivePage()) {
        UndockPage(page);
        page->show();
    }
}

QString TDovDockTreeExt::DockName(QWidget *Control, QStringList &Pages) const
{
    auto *host = qobject_cast<TDovTabDockHost *>(Control);
    if (!host)
        return TDovDockTree::DockName(Control, Pages);
    // Names are added in tab order, which is the order ResolveDockClient adds the pages back in.
    for (int i = 0; i < host->PageControl()->PageCount(); ++i)
        Pages.append(host->PageWindow(i)->objectName());
    return TDovTabDockHost::StreamName;
}

bool TDovDockTreeExt::IsEmptied(QWidget *Control) const
{
    auto *host = qobject_cast<TDovTabDockHost *>(Control);
    return host && host->PageControl()->PageCount() == 0;
}

// Names that find no window are skipped: stored pages A, B and C with B missing give a host with A
// and C. One window found is enough to keep the host; with none it is deleted and nil returned.
QWidget *TDovDockTreeExt::ResolveDockClient(const QString &Name, const QStringList &Pages)
{
    if (Name != TDovTabDockHost::StreamName)
        return TDovDockTree::ResolveDockClient(Name, Pages);
    // The host is the dock site's from the start, so that its pages move
    // into it without leaving their window.
    auto *host = new TDovTabDockHost();
    host->setParent(DockSite());
    for (const QString &page : Pages)
        if (QWidget *window = FindDockClient(page)) {
            host->PageControl()->AddPage(window, window->windowTitle());
            window->show();
        }
    if (host->PageControl()->PageCount() == 0) {
        delete host;
        return nullptr;
    }
    host->UpdateCaption();
    return host;
}
