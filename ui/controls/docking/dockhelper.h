// A pane area of the main window: a collapsible edge panel that shows one
// pane at a time in a framed panel, with a tab strip at the bottom to switch
// between several panes. It appears with its first pane and hides or
// collapses when the last one leaves.
#pragma once

#include "ui/controls/export.h"

#include "ui/controls/docking/dockpanel.h"

class TDovFramedPanel;
class TFormHelperTabset;

class ORVANE_UI_CONTROLS_EXPORT TDovDockHelper : public TDovDockPanel
{
    Q_OBJECT
public:
    explicit TDovDockHelper(QWidget *Parent = nullptr);
    ~TDovDockHelper() override;

    TFormHelperTabset *Tabset() const { return FTabset; }
    TDovFramedPanel *CaptionPanel() const { return FCaptionPanel; }

    bool GetAutoHide() const { return FAutoHide; }
    void SetAutoHide(bool Value) { FAutoHide = Value; }
    bool GetAutoExpand() const { return FAutoExpand; }
    void SetAutoExpand(bool Value) { FAutoExpand = Value; }
    bool GetShowCaption() const;
    void SetShowCaption(bool Value);

    // Makes the area a splitter panel of the given size and restore size.
    void Setup(int Size, int RestoreSize);
    void ShowContent(bool Show);
    // Follows the tab strip: the caption, the first pane arriving, the last leaving.
    void PaneChanged(QObject *Sender, int Kind, const QString &Caption);

    // Shows a tool window dropped with the mouse as the area's active pane.
    void DockPane(TDovDockForm *Form);
    // Takes a tool window dragged away out of the area's panes.
    void UndockPane(TDovDockForm *Form);
    // The area takes a dragged tool window anywhere on it; an empty, hidden
    // or collapsed area previews the strip it would take.
    bool DockOver(const QPoint &Point, QRect &Rect, TAlign &Align) const override;
    void DockDrop(TDovDockForm *Form, TAlign Align) override;
    // A hidden area is reached at the edge of its parent.
    QRect DockInfluence() const override;

    void ToggleSize() override;
    // The size in decimal, or "C" and the restore size for a collapsed area.
    void SaveLayout(QString &Text) override;
    // Restores a text of SaveLayout; a text that is no such number is ignored.
    void LoadLayout(const QString &Text) override;

signals:
    // A tool window came into or left the area's panes by the mouse.
    void PaneMoved(QWidget *Pane);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void FocusChanged() override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    TFormHelperTabset *FTabset;
    TDovFramedPanel *FCaptionPanel;
    bool FAutoHide = true;
    bool FAutoExpand = true;
};
