/*
 * Runs a strip of tabs in which each tab stands for a widget, and shows the selected widget in a
 * shared area. A pane object tied to the tab holds the widget, its caption, its image and the
 * parent it came from. Adding, removing and activating panes go through SelectTab, which leads to
 * Change; that shows the new widget, puts the old one away and then records the current pane.
 * BeginUpdate and EndUpdate bracket a batch of changes and settle the selection at the end.
 */
#include "ui/controls/formhelpertabset.h"

#include <QEvent>

#include "ui/controls/alignlayout.h"

#include <algorithm>

namespace {
const QString NoEditorCaption = QStringLiteral("No Editor");
}

// The widget must not be nil. Its parent is recorded now, before ShowPane moves it, so that
// RemovePane can give it back.
TFormHelperObject::TFormHelperObject(QWidget *AControl, const QString &ACaption, int AImageIndex,
                                     QObject *Parent)
    : QObject(Parent), Control(AControl), ImageIndex(AImageIndex), Caption(ACaption),
      OldParent(AControl->parentWidget())
{
    // A child that was never shown appears together with its parent; hiding it explicitly prevents
    // that.
    if (!AControl->isVisible())
        AControl->hide();
}

TFormHelperTabset::TFormHelperTabset(QWidget *Parent) : TDovTabControl(Parent)
{
    SetTabPosition(tpBottom);
    SetTabStyle(dtsVS2005);
    SetShowCloseIcon(false);
    // The tool windows' captions stay readable: the selected one whole.
    SetFitKeepsSelected(true);
    FollowFontHeight();
    SetControlAlign(this, alBottom);
}

TFormHelperTabset::~TFormHelperTabset() = default;

// A tab height of 20 gives 22 and so stays at 25; a tab height of 30 gives 32.
void TFormHelperTabset::FollowFontHeight()
{
    // 25 pixels for the designed font, taller with a taller one.
    resize(width(), std::max(25, TabHeight() + 2));
}

void TFormHelperTabset::changeEvent(QEvent *Event)
{
    TDovTabControl::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        FollowFontHeight();
}

TFormHelperObject *TFormHelperTabset::PaneAt(int Index) const
{
    return qobject_cast<TFormHelperObject *>(GetTabObject(Index));
}

int TFormHelperTabset::IndexOfPane(const QWidget *Control) const
{
    for (int i = 0; i < TabCount(); ++i)
        if (TFormHelperObject *pane = PaneAt(i); pane && pane->Control == Control)
            return i;
    return -1;
}

// Goes by FCurrentPane, which Change sets last. A handler of OnPaneChange called while a pane is
// being shown therefore still gets the previous one.
QWidget *TFormHelperTabset::GetActivePane() const
{
    return FCurrentPane ? FCurrentPane->Control.data() : nullptr;
}

int TFormHelperTabset::GetImageIndex(int TabIndex) const
{
    TFormHelperObject *pane = PaneAt(TabIndex);
    return pane ? pane->ImageIndex : 0;
}

void TFormHelperTabset::PaneChange(int Kind, const QString &Caption)
{
    if (OnPaneChange)
        OnPaneChange(this, Kind, Caption);
}

// An empty caption or a negative image index leaves the present value alone. The index must belong
// to a pane, as it is not checked here.
void TFormHelperTabset::Rename(int Index, const QString &Caption, int ImageIndex)
{
    TFormHelperObject *pane = PaneAt(Index);
    if (!Caption.isEmpty()) {
        pane->Caption = Caption;
        SetTabCaption(Index, Caption);
    }
    if (ImageIndex >= 0)
        pane->ImageIndex = ImageIndex;
}

// A widget has at most one tab: adding it again only renames it and, if asked, selects it. The
// first pane is selected even when Activate is false, after pckFirstPane has been reported.
void TFormHelperTabset::AddPane(QWidget *Control, const QString &Caption, bool Activate,
                                int ImageIndex)
{
    if (!Control)
        return;
    if (const int index = IndexOfPane(Control); index >= 0) {
        Rename(index, Caption, ImageIndex);
        if (Activate)
            SelectTab(index);
        return;
    }
    auto *pane = new TFormHelperObject(Control, Caption, ImageIndex, this);
    const int index = AddTab(Caption, pane);
    setVisible(NeedsTabs());
    if (TabCount() == 1)
        PaneChange(pckFirstPane, Caption);
    if (Activate || TabCount() == 1)
        SelectTab(index);
}

bool TFormHelperTabset::RemovePane(QWidget *Control)
{
    const int index = IndexOfPane(Control);
    if (index < 0)
        return false;
    TFormHelperObject *pane = PaneAt(index);
    Control->hide();
    Control->setParent(pane->OldParent);
    // The tab refers to the pane object, so it goes before the object is deleted.
    DeleteTab(index);
    delete pane;
    setVisible(NeedsTabs());
    // The tab that moves into the freed index is selected, or the new last one. Of three tabs,
    // removing index 1 selects 1, and removing index 2 also selects 1.
    if (TabCount() == 0)
        PaneChange(pckLastPaneLeft, NoEditorCaption);
    else
        SelectTab(std::min(index, TabCount() - 1));
    return true;
}

void TFormHelperTabset::UpdatePane(QWidget *Control, const QString &Caption, int ImageIndex)
{
    const int index = IndexOfPane(Control);
    if (index < 0)
        return;
    Rename(index, Caption, ImageIndex);
    // The pane's own caption is reported, since the one passed in may be empty.
    PaneChange(pckChanged, PaneAt(index)->Caption);
}

bool TFormHelperTabset::ActivatePane(QWidget *Control, bool Focus)
{
    const int index = IndexOfPane(Control);
    if (index < 0)
        return false;
    SelectTab(index);
    if (Focus)
        FocusPane(Control);
    return true;
}

QWidget *TFormHelperTabset::BeginUpdate()
{
    FUpdatePane = GetActivePane();
    SetUpdatesSuspended(true);
    return FUpdatePane;
}

void TFormHelperTabset::EndUpdate(QWidget *ActivePane)
{
    SetUpdatesSuspended(false);
    if (TabCount() == 0)
        return;
    // The caller's choice comes first, then the pane active at BeginUpdate. If that one is gone,
    // the last tab is taken: index 3 of four.
    int index = IndexOfPane(ActivePane ? ActivePane : FUpdatePane.data());
    if (TabCount() == 1)
        index = 0;
    else if (index < 0)
        index = TabCount() - 1;
    SelectTab(index);
}

// Out-of-range indexes are pulled in: with three tabs, 7 becomes 2 and -1 becomes 0. The empty
// case must leave first, as clamp needs a valid range. For the tab already selected Change is
// called directly, so its pane is still handled.
void TFormHelperTabset::SelectTab(int Index)
{
    if (TabCount() == 0)
        return;
    Index = std::clamp(Index, 0, TabCount() - 1);
    if (Index == GetTabIndex())
        Change();
    else
        SetTabIndex(Index);
}

void TFormHelperTabset::FocusPane(QWidget *Control)
{
    if (!Control)
        return;
    // A form gives the focus to its active control.
    QWidget *target = Control->focusWidget() ? Control->focusWidget() : Control;
    if (target->isEnabled() && target->isVisible() && target->focusPolicy() != Qt::NoFocus)
        target->setFocus();
}

void TFormHelperTabset::ShowPane(TFormHelperObject *Pane)
{
    QWidget *control = Pane->Control;
    if (!control)
        return;
    QWidget *area = FPaneArea ? FPaneArea.data() : parentWidget();
    // Changing the parent hides a widget in Qt, so it is done only when needed, and the visibility
    // is checked after it.
    if (control->parentWidget() != area)
        control->setParent(area);
    SetControlAlign(control, alClient);
    if (!control->isVisible())
        control->show();
    if (area)
        RealignParent(control);
    PaneChange(pckChanged, Pane->Caption);
    FocusPane(control);
}

// Selecting the current pane again only moves the focus. Otherwise the new widget is shown before
// the old one is hidden, so the area is not left blank between them.
void TFormHelperTabset::Change()
{
    TFormHelperObject *selected = PaneAt(GetTabIndex());
    if (selected && selected == FCurrentPane) {
        FocusPane(selected->Control);
    } else {
        TFormHelperObject *previous = FCurrentPane;
        if (selected)
            ShowPane(selected);
        if (previous && previous->Control) {
            previous->Control->hide();
            // Without a parent, the widget put away is not destroyed along with the pane area.
            previous->Control->setParent(nullptr);
        }
        FCurrentPane = selected;
    }
    TDovTabControl::Change();
}
