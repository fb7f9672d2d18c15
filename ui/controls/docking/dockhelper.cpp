/*
 * Shows one pane of a tab strip at a time in an edge panel and opens, collapses or hides that
 * panel as panes come and go. The tab strip reports through OnPaneChange to PaneChanged, which
 * sets the caption and reacts to the first pane arriving and the last one leaving. Drops from a
 * mouse drag come in through DockDrop and become panes, so the zones of the base panel are not
 * used for them. ToggleSize and resizeEvent keep the content hidden while the area is collapsed.
 */
#include "ui/controls/docking/dockhelper.h"

#include "ui/controls/docking/dockdrag.h"
#include "ui/controls/docking/dockform.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"

#include <QMouseEvent>

#include "rtl/text/sysutils.h"

TDovDockHelper::TDovDockHelper(QWidget *Parent)
    : TDovDockPanel(Parent), FTabset(new TFormHelperTabset(this)),
      FCaptionPanel(new TDovFramedPanel(this))
{
    SetEraseBackground(true);
    SetMarginSize(0);
    // ToggleSize opens the area to at least this size, even when a smaller one was stored.
    SetSnapSize(40);
    FCaptionPanel->SetShowCloseButton(false);
    FCaptionPanel->SetShowAlignButton(false);
    SetControlAlign(FCaptionPanel, alClient);
    // The caption panel and tab strip stay hidden until a first pane arrives.
    FCaptionPanel->hide();
    FTabset->hide();
    FTabset->SetTabWidth(0);
    FTabset->SetTabStop(false);
    FTabset->SetPaneArea(FCaptionPanel);
    FTabset->OnPaneChange = [this](QObject *Sender, int Kind, const QString &Caption) {
        PaneChanged(Sender, Kind, Caption);
    };
    // A tool window shown as the pane is dragged away by the caption.
    FCaptionPanel->installEventFilter(this);
}

bool TDovDockHelper::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FCaptionPanel || Event->type() != QEvent::MouseButtonPress)
        return TDovDockPanel::eventFilter(Watched, Event);
    const auto *mouse = static_cast<QMouseEvent *>(Event);
    const QPoint point = mouse->position().toPoint();
    auto *form = qobject_cast<TDovDockForm *>(FTabset->GetActivePane());
    // Returning false leaves the press to the caption panel: another button, a pane that is no
    // dock form, no caption, a point below it, or one on a caption button.
    if (mouse->button() != Qt::LeftButton || !form || !FCaptionPanel->GetShowCaption() ||
        point.y() >= FCaptionPanel->CaptionHeight() || FCaptionPanel->HitButton(point) >= 0)
        return false;
    TDovDockDrag::Watch(form, FCaptionPanel, mouse->globalPosition().toPoint(),
                        FCaptionPanel->mapToGlobal(QPoint(0, 0)));
    // The press is consumed here, so the caption panel does not act on it as well.
    return true;
}

void TDovDockHelper::DockPane(TDovDockForm *Form)
{
    FTabset->AddPane(Form, Form->windowTitle(), true, Form->GetImageIndex());
    // Undock finds the pane through this pointer.
    Form->SetDockHelper(this);
    // A dropped window must be visible, so the area opens here even when FAutoExpand is off and
    // PaneChanged left it collapsed.
    if (GetCollapsed())
        ToggleSize();
    emit PaneMoved(Form);
}

void TDovDockHelper::UndockPane(TDovDockForm *Form)
{
    // The signal is sent just when the form really was a pane here.
    if (FTabset->RemovePane(Form))
        emit PaneMoved(Form);
}

bool TDovDockHelper::DockOver(const QPoint &, QRect &Rect, TAlign &Align) const
{
    if (!GetDockSite())
        return false;
    // The point plays no part: the whole client area is one target, unlike the zones of the base
    // panel.
    Align = alClient;
    const QRect client = ClientRect();
    if (isHidden() || GetCollapsed() || client.isEmpty()) {
        Rect = FirstDockStrip();
        return !Rect.isEmpty();
    }
    Rect = QRect(mapToGlobal(client.topLeft()), client.size());
    return true;
}

void TDovDockHelper::DockDrop(TDovDockForm *Form, TAlign)
{
    DockPane(Form);
}

QRect TDovDockHelper::DockInfluence() const
{
    QWidget *parent = parentWidget();
    if (!GetDockSite() || !isHidden() || !parent || !parent->isVisible())
        return TDovDockPanel::DockInfluence();
    // Ten pixels inside the parent's edge that the area would take.
    const QRect area(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    switch (GetAlign()) {
    case alTop:
        return area.adjusted(0, 0, 0, 10 - area.height());
    case alBottom:
        return area.adjusted(0, area.height() - 10, 0, 0);
    case alLeft:
        return area.adjusted(0, 0, 10 - area.width(), 0);
    case alRight:
        return area.adjusted(area.width() - 10, 0, 0, 0);
    default:
        return {};
    }
}

TDovDockHelper::~TDovDockHelper() = default;

bool TDovDockHelper::GetShowCaption() const
{
    return FCaptionPanel->GetShowCaption();
}

void TDovDockHelper::SetShowCaption(bool Value)
{
    FCaptionPanel->SetShowCaption(Value);
}

void TDovDockHelper::Setup(int Size, int RestoreSize)
{
    SetMarginSize(0);
    SetAutoSplitter(true);
    // The splitter size comes before the restore size because SetRestoreSize takes a value just
    // while the panel is no thicker than its splitter. The panel size comes last, since it may
    // open the area.
    SetSplitterSize(5);
    SetShowSplitterDots(true);
    SetRestoreSize(RestoreSize);
    SetPanelSize(Size);
}

void TDovDockHelper::ShowContent(bool Show)
{
    FTabset->setVisible(Show && FTabset->NeedsTabs());
    FCaptionPanel->setVisible(Show);
    RealignParent(FCaptionPanel);
}

void TDovDockHelper::FocusChanged()
{
    TDovDockPanel::FocusChanged();
    FCaptionPanel->SetActive(HasFocus(this));
    FCaptionPanel->InvalidateCaption();
}

void TDovDockHelper::resizeEvent(QResizeEvent *Event)
{
    TDovDockPanel::resizeEvent(Event);
    // Pulling the splitter of a collapsed area opens it without ToggleSize, so the content is
    // shown here. The base class runs first because it may collapse the area again.
    if (!GetCollapsed() && GetAutoSplitter() && FCaptionPanel->isHidden())
        ShowContent(true);
}

void TDovDockHelper::ToggleSize()
{
    // The two tests see different states: the content is hidden before the area shrinks and shown
    // after it has grown.
    if (!GetCollapsed())
        ShowContent(false);
    TDovDockPanel::ToggleSize();
    if (!GetCollapsed())
        ShowContent(true);
}

void TDovDockHelper::PaneChanged(QObject *, int Kind, const QString &Caption)
{
    FCaptionPanel->SetCaption(Caption);
    if (Kind == TFormHelperTabset::pckFirstPane) {
        show();
        if (GetCollapsed() && FAutoExpand)
            ToggleSize();
        FCaptionPanel->show();
        RealignParent(this);
    } else if (Kind == TFormHelperTabset::pckLastPaneLeft) {
        // When the last pane has left, the area disappears with FAutoHide on; otherwise it
        // collapses and its splitter stays.
        if (FAutoHide) {
            hide();
            RealignParent(this);
        } else if (!GetCollapsed()) {
            ToggleSize();
        }
    }
}

void TDovDockHelper::SaveLayout(QString &Text)
{
    // An open area 185 wide gives "185", and a collapsed one that would open to 240 gives "C240".
    Text = GetCollapsed() ? QStringLiteral("C") + QString::number(GetRestoreSize())
                          : QString::number(GetPanelSize());
}

void TDovDockHelper::LoadLayout(const QString &Text)
{
    if (Text.isEmpty())
        return;
    const bool collapsed = Text.startsWith(u'C');
    int size = 0;
    if (!TryStrToInt(collapsed ? Text.mid(1) : Text, size) || size < 0 || size > QWIDGETSIZE_MAX)
        return;
    if (collapsed) {
        // Collapsing comes first: ToggleSize stores the present size as the restore size, and
        // SetRestoreSize ignores its value while the area is open. For "C240" the 240 then
        // replaces what ToggleSize stored.
        SetCollapsed(true);
        SetRestoreSize(size);
    } else {
        SetPanelSize(size);
        show();
    }
}
