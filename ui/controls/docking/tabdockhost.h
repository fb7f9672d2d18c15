// A tool window that holds other tool windows as the pages of its page
// control; it is made when a window is dropped onto the middle of a docked
// one, and gives its place back to the last window left in it.
#pragma once

#include "ui/controls/export.h"

#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/docktree.h"

class QMenu;
class QAction;
class TDovPageControl;

class ORVANE_UI_CONTROLS_EXPORT TDovTabDockHost : public TDovDockableForm
{
    Q_OBJECT
public:
    // The stored name of a tab host in a dock layout stream.
    static const QString StreamName;

    explicit TDovTabDockHost(QWidget *Parent = nullptr);
    ~TDovTabDockHost() override;

    TDovPageControl *PageControl() const { return FPageControl; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    // The window of a page, or nil.
    QWidget *PageWindow(int Index) const;
    // The caption becomes the active page's; the dock panel repaints it.
    void UpdateCaption();
    // Takes a page out of the host; with one page left the host closes.
    void UndockPage(QWidget *Window);
    // Fits the tab widths when the host sits in a panel that asks for it.
    void UpdateTabWidth();
    void DockClientShown(QWidget *Client) override;
    void HideActivePage();
    void FloatActivePage();

protected:
    // A page's window is dragged away by its tab.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    TDovPageControl *FPageControl;
    QMenu *FPopupMenu;
    QMetaObject::Connection FFitRequests;
    int FFitWidth = 0;
    int FFitPages = 0;
};

// The dock manager that also records which windows share a tab host.
class ORVANE_UI_CONTROLS_EXPORT TDovDockTreeExt : public TDovDockTree
{
    Q_OBJECT
public:
    using TDovDockTree::TDovDockTree;

protected:
    QWidget *ResolveDockClient(const QString &Name, const QStringList &Pages) override;
    QString DockName(QWidget *Control, QStringList &Pages) const override;
    bool IsEmptied(QWidget *Control) const override;
};
