// A focusable control that shows an image and a caption as a hyperlink or as
// a flat push button. It is usually bound to an action and fires on a click,
// Space, Enter (as the default button), Escape (as the cancel button) or its
// accelerator key; without an action it can open its popup menu.
#pragma once

#include "ui/controls/export.h"

#include "rtl/objects/color.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
#include <QMenu>
class QShortcut;
#include "ui/controls/imagelist.h"

enum TLinkButtonStyle { lbsLink, lbsButton };
enum TTextLayout { tlTop, tlCenter, tlBottom };

class ORVANE_UI_CONTROLS_EXPORT TDovLinkButton : public QWidget
{
    Q_OBJECT
public:
    explicit TDovLinkButton(QWidget *Parent = nullptr);
    ~TDovLinkButton() override;

    TLinkButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TLinkButtonStyle Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool GetShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TDovImageList *GetImages() const { return FImages; }
    void SetImages(TDovImageList *Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool GetImageRight() const { return FImageRight; }
    void SetImageRight(bool Value);
    QAction *GetAction() const { return FAction; }
    void SetAction(QAction *Value);
    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    QMenu *GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *Value) { FPopupMenu = Value; }
    bool GetTabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool Value);

    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);
    bool GetDown() const { return FDown; }
    bool GetHot() const { return FHot; }
    // The button takes Enter as the default button now.
    bool GetActive() const { return FActive; }

    // Takes the look and behaviour of another link button.
    void Assign(const TDovLinkButton &Source);
    // Sizes the control to its caption and image (with AutoSize).
    void AdjustSize();
    // Fires the button: its action, else OnClick and then its popup menu.
    void Click();

    std::function<void(QObject *Sender)> OnClick;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    bool HasImage() const;
    QSize ImageArea() const;
    void DrawCaption(QPainter &Painter, const QRect &Rect, int Flags);
    void DrawImage(QPainter &Painter, const QPoint &Position);
    void PaintLink(QPainter &Painter);
    void PaintButton(QPainter &Painter);
    void ActionChanged();
    void FocusChanged(QWidget *Now);
    void UpdateShortcut();
    void UpdateColor();
    // Enter as the default button or Escape as the cancel button; true when handled.
    bool DialogKey(const QKeyEvent *Event);

    TLinkButtonStyle FStyle = lbsLink;
    bool FTransparent = true;
    TTextLayout FLayout = tlCenter;
    bool FAutoSize = true;
    bool FShowAccelChar = true;
    bool FDefault = false;
    bool FCancel = false;
    QPointer<TDovImageList> FImages;
    int FImageIndex = -1;
    bool FImageRight = false;
    QPointer<QAction> FAction;
    QString FCaption;
    TColor FColor = clBtnFace;
    QPointer<QMenu> FPopupMenu;
    bool FChecked = false;
    bool FDown = false;
    bool FHot = false;
    bool FActive = false;
    QShortcut *FShortcut = nullptr;
    QPointer<QWidget> FWatchedWindow;
};
