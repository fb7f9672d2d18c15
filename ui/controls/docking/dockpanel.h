// An edge-aligned panel with a built-in splitter: the user drags its inner
// edge to resize it and clicks the grip on that edge to collapse it to the
// splitter's thickness or to restore it. A panel that is a dock site holds
// tool windows arranged by its dock tree and saves that arrangement, with its
// size, as a layout text.
#pragma once

#include "ui/controls/export.h"

#include "rtl/objects/color.h"
#include "ui/controls/alignlayout.h"
#include "ui/controls/toolpanel.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>

class TDovDockForm;
class TDovDockTree;

inline const QString SDamagedDockLayout = QStringLiteral(
    "The dock layout is damaged; the windows are shown in their default arrangement");

// Each byte becomes two letters "A".."P": its high nibble, then its low one.
ORVANE_UI_CONTROLS_EXPORT QString EncodeLayoutText(const QByteArray &Data);
// The inverse, letters taken in pairs (a trailing odd letter is ignored).
// Returns false, with Data empty, for a letter outside "A".."P".
ORVANE_UI_CONTROLS_EXPORT bool DecodeLayoutText(const QString &Text, QByteArray &Data);
// The control has the focus or contains the focused widget.
ORVANE_UI_CONTROLS_EXPORT bool HasFocus(const QWidget *Control);

class ORVANE_UI_CONTROLS_EXPORT TDovDockPanel : public QWidget
{
    Q_OBJECT
public:
    // Which sizing edge a point of the panel lies on.
    enum THitTest { htNowhere, htLeft, htTop, htRight, htBottom };

    explicit TDovDockPanel(QWidget *Parent = nullptr);
    ~TDovDockPanel() override;

    TAlign GetAlign() const { return GetControlAlign(this); }
    void SetAlign(TAlign Value) { SetControlAlign(this, Value); }

    TMarginSides GetMargin() const { return FMargin; }
    void SetMargin(TMarginSides Value);
    int GetMarginSize() const { return FMarginSize; }
    void SetMarginSize(int Value);
    TColor GetMarginColor() const { return FMarginColor; }
    void SetMarginColor(TColor Value);
    bool GetShowSplitterDots() const { return FShowSplitterDots; }
    void SetShowSplitterDots(bool Value);
    int GetSnapSize() const { return FSnapSize; }
    void SetSnapSize(int Value) { FSnapSize = Value; }
    int GetSplitterSize() const { return FSplitterSize; }
    void SetSplitterSize(int Value);
    bool GetAutoSplitter() const { return FAutoSplitter; }
    void SetAutoSplitter(bool Value);
    bool GetEraseBackground() const { return FEraseBackground; }
    void SetEraseBackground(bool Value) { FEraseBackground = Value; }
    bool GetShowSplitterBorder() const { return FShowSplitterBorder; }
    void SetShowSplitterBorder(bool Value);
    bool GetAutoFitDockTabs() const { return FAutoFitDockTabs; }
    void SetAutoFitDockTabs(bool Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetDockSite() const { return FDockSite; }
    void SetDockSite(bool Value);

    // The layout text: the dock layout stream, the size and the restore size.
    virtual void SaveLayout(QString &Text);
    // Restores a layout text. For damaged text the docked windows take their
    // default arrangement, one below another, and EReadError says so.
    virtual void LoadLayout(const QString &Text);
    // Collapses the panel to its splitter, or restores its size.
    virtual void ToggleSize();

    bool GetCollapsed() const;
    void SetCollapsed(bool Value);
    int GetRestoreSize() const { return FRestoreSize; }
    // Stored only while the panel is collapsed.
    void SetRestoreSize(int Value);
    // The height of a panel aligned to the top or bottom (or not aligned), else the width.
    int GetPanelSize() const;
    void SetPanelSize(int Value);

    QRect GetGripRect() const;
    // The sizing edge at a point (client coordinates) of a panel with AutoSplitter.
    THitTest HitTest(const QPoint &Point) const;
    // The drop zone of a point in the client area and the rectangle it previews;
    // false for a point outside the client area.
    bool GetDropZone(const QPoint &Point, QRect &Rect) const;
    // Where a window dragged with the mouse to a point (client coordinates)
    // would dock: the preview in screen coordinates and the side it docks
    // at; false when the panel does not take it there.
    virtual bool DockOver(const QPoint &Point, QRect &Rect, TAlign &Align) const;
    // Docks a window dropped with the mouse at the side DockOver gave.
    virtual void DockDrop(TDovDockForm *Form, TAlign Align);
    // The screen area within which a dragged window is offered to the panel.
    virtual QRect DockInfluence() const;
    // Sizes the panel to show its only client, or hides it (size 0).
    void FitToClient(bool Show, QWidget *Client);

    // Docks a form into the panel at an edge of the arrangement (alClient and
    // alNone: below the last one).
    void DockClient(QWidget *Client, TAlign Align = alBottom);
    // Takes a form out of the panel; it floats, hidden.
    void UndockClient(QWidget *Client);
    QList<QWidget *> DockClients() const;
    int VisibleDockClientCount() const;
    QWidget *GetActiveClient() const { return FActiveClient; }
    void SetActiveClient(QWidget *Client);
    TDovDockTree *GetDockManager() const { return FDockManager; }
    // The inner rectangle in which child controls are placed.
    QRect ClientRect() const;

    std::function<void(QObject *Sender)> OnToggleSize;

signals:
    // The panel's docked tab hosts should fit their tab widths again.
    void UpdateTabWidths();

protected:
    // The inner rectangle for a panel of the given outer rectangle.
    virtual QRect AdjustClientRect(QRect Rect) const;
    // The focused widget changed somewhere in the application.
    virtual void FocusChanged();
    void UpdateClientRect();

    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

    // The strip the panel would take in its parent when a first window docks.
    QRect FirstDockStrip() const;

private:
    // The drop zone of a point (the side it docks at), or alNone outside the
    // client area.
    TAlign DropZone(const QPoint &Point, QRect &Rect) const;
    // Applies a layout text; false when it is damaged.
    bool ReadLayout(const QString &Text);
    int SplitterThickness() const;
    QRect SplitterStrip() const;
    void SetSizeFromDrag(const QPoint &Point);
    void PaintSplitter(QPainter &Painter);

    TMarginSides FMargin = AllMarginSides;
    int FMarginSize = 0;
    TColor FMarginColor = clBtnShadow;
    bool FShowSplitterDots = false;
    int FSnapSize = 20;
    int FSplitterSize = 3;
    bool FAutoSplitter = false;
    bool FEraseBackground = true;
    bool FShowSplitterBorder = false;
    bool FAutoFitDockTabs = false;
    TColor FColor = clBtnFace;
    bool FDockSite = false;
    int FRestoreSize = 80;
    bool FGripPressed = false;
    bool FToggling = false;
    THitTest FDragEdge = htNowhere;
    QPoint FDragStart;
    int FDragStartSize = 0;
    QPointer<QWidget> FActiveClient;
    TDovDockTree *FDockManager = nullptr;
    TDovAlignLayout *FLayout;
};
