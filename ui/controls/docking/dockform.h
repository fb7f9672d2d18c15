// The base of dockable tool windows: it remembers the dock panel it was
// docked in when it is hidden and can be shown there again.
#pragma once

#include "ui/controls/export.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class TDovDockPanel;

class ORVANE_UI_CONTROLS_EXPORT TDovDockForm : public QWidget
{
    Q_OBJECT
public:
    explicit TDovDockForm(QWidget *Parent = nullptr);
    ~TDovDockForm() override;

    // Where the form shows again: the dock panel it was hidden from, or the
    // page control of a tab host that was closed with it as one of its pages.
    QWidget *GetLastDockSite() const { return FLastDockSite; }
    void SetLastDockSite(QWidget *Value);
    // The pane area that shows the form as a pane (set by the application).
    TDovDockPanel *GetDockHelper() const;
    void SetDockHelper(TDovDockPanel *Value);
    QRect GetLastClientRect() const { return FLastClientRect; }
    void SetImageIndex(int Value) { FImageIndex = Value; }

    // The widget the form is docked in (a dock panel or a page control), or nil.
    QWidget *HostDockSite() const;
    // Shows the form where it was docked last, docking it there again.
    virtual void ShowDocked(bool Focus);
    // A docked child form was shown.
    virtual void DockClientShown(QWidget *Client);
    virtual int GetImageIndex() const { return FImageIndex; }
    // Takes a form dropped onto this one with client alignment; the base is no
    // dock site and takes none.
    virtual bool AcceptDockClient(TDovDockForm *Form);

    // Takes the form out of where it is docked: a dock panel, a tab host or
    // a pane area.
    void Undock();
    // Floats the form at a screen rectangle as a tool window of Owner, with
    // a caption bar of its own by which it is dragged and a grip at its
    // bottom-right corner by which it is sized. The rectangle is brought
    // within the available area of its screen first (FloatingPlace).
    void FloatAt(QWidget *Owner, const QRect &Rect);
    // Rect moved, and where it is larger made smaller, so that it lies within
    // the available area of the screen that holds its centre, else of
    // Owner's screen.
    static QRect FloatingPlace(const QRect &Rect, const QWidget *Owner);
    // The caption bar of the floating form, or nil while it is docked.
    QWidget *FloatCaption() const;

    std::function<void(QObject *Sender, QObject *Target, int X, int Y)> OnEndDock;

protected:
    void hideEvent(QHideEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    // Docks the form into a site; true when it is docked now.
    bool DockInto(QWidget *Site);

private:
    // Shows the caption bar while the form floats and hides it while docked.
    void UpdateFloatCaption();
    // Places the caption bar at the top of the floating form and the grip
    // that sizes it at its bottom-right corner.
    void PlaceFloatFrame();

    QPointer<QWidget> FLastDockSite;
    QWidget *FFloatCaption = nullptr;
    QWidget *FSizeGrip = nullptr;
    bool FFloating = false;
    QPointer<TDovDockPanel> FDockHelper;
    QRect FLastClientRect;
    int FImageIndex = -1;
    bool FShowingDocked = false;
};

// The dock form that holds a widget, or nil.
ORVANE_UI_CONTROLS_EXPORT TDovDockForm *ParentDockForm(const QWidget *Widget);
