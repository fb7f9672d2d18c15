// The tab strip of a pane area: it shows one pane at a time in its pane area
// and switches between the panes by their tabs, visible only with more than
// one pane. The panes' controls are borrowed and given back to their old
// parents when they leave.
#pragma once

#include "ui/controls/export.h"

#include "ui/controls/tabcontrol.h"

#include <QPointer>

// One pane of the strip.
class ORVANE_UI_CONTROLS_EXPORT TFormHelperObject : public QObject
{
    Q_OBJECT
public:
    TFormHelperObject(QWidget *AControl, const QString &ACaption, int AImageIndex, QObject *Parent);

    QPointer<QWidget> Control;
    int ImageIndex;
    QString Caption;
    QPointer<QWidget> OldParent;
};

class ORVANE_UI_CONTROLS_EXPORT TFormHelperTabset : public TDovTabControl
{
    Q_OBJECT
public:
    // What OnPaneChange reports.
    enum TPaneChangeKind { pckChanged = 0, pckFirstPane = 1, pckLastPaneLeft = 2 };

    explicit TFormHelperTabset(QWidget *Parent = nullptr);
    ~TFormHelperTabset() override;

    void AddPane(QWidget *Control, const QString &Caption, bool Activate, int ImageIndex = -1);
    bool RemovePane(QWidget *Control);
    void UpdatePane(QWidget *Control, const QString &Caption, int ImageIndex = -1);
    bool ActivatePane(QWidget *Control, bool Focus);
    bool HasPane(const QWidget *Control) const { return IndexOfPane(Control) >= 0; }
    int IndexOfPane(const QWidget *Control) const;
    QWidget *GetActivePane() const;
    TFormHelperObject *GetCurrentPane() const { return FCurrentPane; }
    bool NeedsTabs() const { return TabCount() > 1; }
    // Remembers and returns the shown pane's control and suspends tab updates.
    QWidget *BeginUpdate();
    // Resumes tab updates and selects ActivePane's tab (nil: the remembered one).
    void EndUpdate(QWidget *ActivePane);
    // Selects a tab (beyond the last: the last) and shows its pane.
    void SelectTab(int Index);

    QWidget *GetPaneArea() const { return FPaneArea; }
    void SetPaneArea(QWidget *Value) { FPaneArea = Value; }

    int GetImageIndex(int TabIndex) const override;

    std::function<void(QObject *Sender, int Kind, const QString &Caption)> OnPaneChange;

protected:
    void Change() override;
    void changeEvent(QEvent *Event) override;

private:
    void FollowFontHeight();
    TFormHelperObject *PaneAt(int Index) const;
    // A non-empty caption and an image index of at least 0 replace the pane's.
    void Rename(int Index, const QString &Caption, int ImageIndex);
    void PaneChange(int Kind, const QString &Caption);
    void ShowPane(TFormHelperObject *Pane);
    static void FocusPane(QWidget *Control);

    QPointer<TFormHelperObject> FCurrentPane;
    QPointer<QWidget> FPaneArea;
    QPointer<QWidget> FUpdatePane;
};
