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

    void ToggleSize() override;
    // The size in decimal, or "C" and the restore size for a collapsed area.
    void SaveLayout(QString &Text) override;
    // Restores a text of SaveLayout; a text that is no such number is ignored.
    void LoadLayout(const QString &Text) override;

protected:
    void FocusChanged() override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    TFormHelperTabset *FTabset;
    TDovFramedPanel *FCaptionPanel;
    bool FAutoHide = true;
    bool FAutoExpand = true;
};
