#include "ui/controls/docking/dockhelper.h"

#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"

#include "rtl/text/sysutils.h"

TDovDockHelper::TDovDockHelper(QWidget *Parent)
    : TDovDockPanel(Parent), FTabset(new TFormHelperTabset(this)),
      FCaptionPanel(new TDovFramedPanel(this))
{
    SetEraseBackground(true);
    SetMarginSize(0);
    SetSnapSize(40);
    FCaptionPanel->SetShowCloseButton(false);
    FCaptionPanel->SetShowAlignButton(false);
    SetControlAlign(FCaptionPanel, alClient);
    FCaptionPanel->hide();
    FTabset->hide();
    FTabset->SetTabWidth(0);
    FTabset->SetTabStop(false);
    FTabset->SetPaneArea(FCaptionPanel);
    FTabset->OnPaneChange = [this](QObject *Sender, int Kind, const QString &Caption) {
        PaneChanged(Sender, Kind, Caption);
    };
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
    if (!GetCollapsed() && GetAutoSplitter() && FCaptionPanel->isHidden())
        ShowContent(true);
}

void TDovDockHelper::ToggleSize()
{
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
        SetCollapsed(true);
        SetRestoreSize(size);
    } else {
        SetPanelSize(size);
        show();
    }
}
