// Owner-painted tab strips: a strip of tabs over one body (TDovTabControl) and
// tabs with one page each (TDovPageControl). Both paint in the platform's
// style or in two flat styles, colour body, strip and border, can show a close
// icon on the selected tab and shrink the tabs so that all of them fit.
#pragma once

#include "ui/controls/export.h"

#include "rtl/objects/color.h"
#include "ui/controls/imagelist.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPainter;

enum TDovTabStyle { dtsDefault, dtsVS2005, dtsVS2005TopTabs };
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class ORVANE_UI_CONTROLS_EXPORT TDovCustomTabControl : public QWidget
{
    Q_OBJECT
public:
    // Size of the close icon; the padding it adds to either end of a tab is
    // half of it, plus 2 on a slanted document tab.
    static constexpr int CloseIconSize = 12;

    explicit TDovCustomTabControl(QWidget *Parent = nullptr);
    ~TDovCustomTabControl() override;

    int TabCount() const { return int(FCaptions.size()); }
    QString GetTabCaption(int Index) const { return FCaptions.value(Index); }
    int GetTabIndex() const { return FTabIndex; }
    // Selects a tab (-1: none) and reports the change.
    void SetTabIndex(int Index);

    TTabPosition GetTabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Value);
    TDovTabStyle GetTabStyle() const { return FTabStyle; }
    void SetTabStyle(TDovTabStyle Value);
    TColor GetBgColor() const { return FBgColor; }
    void SetBgColor(TColor Value);
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    int GetBodyOffset() const { return FBodyOffset; }
    void SetBodyOffset(int Value);
    const QFont &GetSelectedFont() const { return FSelectedFont; }
    void SetSelectedFont(const QFont &Value);
    bool GetShowCloseIcon() const { return FShowCloseIcon; }
    void SetShowCloseIcon(bool Value);
    TDovImageList *GetImages() const { return FImages; }
    void SetImages(TDovImageList *Value);
    // Fixed width of every tab, 0 for widths that follow the captions.
    int GetTabWidth() const { return FTabWidth; }
    // While the tabs are shrunk to fit, the selected one keeps its whole
    // caption and the others share the rest (when that leaves them a few
    // letters each).
    void SetFitKeepsSelected(bool Value) { FFitKeepsSelected = Value; }
    void SetTabWidth(int Value);
    bool GetTabStop() const;
    void SetTabStop(bool Value);

    // The area of the body that the control last reported.
    QRect GetDisplayRect() const { return FDisplayRect; }
    // A tab's rectangle as the strip lays it out.
    QRect TabRect(int Index) const;
    int IndexOfTabAt(const QPoint &Point) const;
    // Where a press (page control) or release (tab control) closes the selected tab.
    QRect CloseArea() const;
    // The tab's length with its whole caption.
    int FullTabLength(int Index) const;
    // Gives every tab the same fixed width when their whole captions do not
    // fit side by side,
    // else automatic widths (tabs on the top or bottom only).
    void FitTabs();
    // The image of a tab; the base asks OnGetImageIndex, else -1.
    virtual int GetImageIndex(int TabIndex) const;

    std::function<void(QObject *Sender)> OnChange;
    // Asked before the selected tab changes; clearing AllowChange keeps it.
    std::function<void(QObject *Sender, bool &AllowChange)> OnChanging;
    std::function<void(QObject *Sender)> OnCloseTab;
    std::function<void(int TabIndex, int &ImageIndex)> OnGetImageIndex;

    // The thickness of the tab strip: the font's line or the images, with padding.
    int TabHeight() const;

protected:
    void InsertTabCaption(int Index, const QString &Caption);
    void RemoveTabCaption(int Index);
    void SetTabCaptionText(int Index, const QString &Caption);
    // The tab colour of the body and the selected tab.
    TColor GetTabColorValue() const { return FTabColor; }
    void SetTabColorValue(TColor Value);
    bool GetFitting() const { return FFitting; }
    void SetFitting(bool Value) { FFitting = Value; }
    // A page control closes on the press, a tab control on the release.
    void SetCloseOnPress(bool Value) { FCloseOnPress = Value; }
    void SetUpdatesSuspended(bool Value);

    // The selected tab changed.
    virtual void Change();
    // The body area moved or resized.
    virtual void DisplayRectChanged() {}

    bool event(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    QSize Padding() const;
    int NaturalTabLength(int Index) const;
    QRect SystemDisplayRect() const;
    void UpdateLayout();
    bool IsHorizontal() const { return FTabPosition == tpTop || FTabPosition == tpBottom; }
    void PaintFlat(QPainter &Painter);
    void PaintDefault(QPainter &Painter);
    void PaintTab(QPainter &Painter, int Index);
    void TryClose(QMouseEvent *Event);

    QStringList FCaptions;
    int FTabIndex = -1;
    TTabPosition FTabPosition = tpTop;
    TDovTabStyle FTabStyle = dtsDefault;
    TColor FTabColor = clWhite;
    TColor FBgColor = clBtnFace;
    TColor FBorderColor = clBtnShadow;
    int FBodyOffset = 2;
    QFont FSelectedFont;
    bool FShowCloseIcon = false;
    QPointer<TDovImageList> FImages;
    int FTabWidth = 0;
    // While fitted: the selected tab's length (0 when it shares the width).
    int FSelectedLength = 0;
    bool FFitKeepsSelected = false;
    bool FFitting = true;
    bool FCloseOnPress = false;
    bool FFitPending = false;
    QRect FDisplayRect;
};

class ORVANE_UI_CONTROLS_EXPORT TDovTabControl : public TDovCustomTabControl
{
    Q_OBJECT
public:
    explicit TDovTabControl(QWidget *Parent = nullptr);

    int AddTab(const QString &Caption, QObject *Object = nullptr);
    void InsertTab(int Index, const QString &Caption, QObject *Object = nullptr);
    void DeleteTab(int Index);
    void SetTabCaption(int Index, const QString &Caption) { SetTabCaptionText(Index, Caption); }
    QObject *GetTabObject(int Index) const { return FObjects.value(Index); }
    int IndexOfTabObject(const QObject *Object) const;

    TColor GetTabColor() const { return GetTabColorValue(); }
    void SetTabColor(TColor Value) { SetTabColorValue(Value); }
    bool GetFitAllTabs() const { return GetFitting(); }
    void SetFitAllTabs(bool Value) { SetFitting(Value); }

private:
    QList<QObject *> FObjects;
};

class ORVANE_UI_CONTROLS_EXPORT TDovPageControl : public TDovCustomTabControl
{
    Q_OBJECT
public:
    explicit TDovPageControl(QWidget *Parent = nullptr);

    // Adds a page that shows Page; the page takes its caption from Caption.
    int AddPage(QWidget *Page, const QString &Caption);
    void InsertPage(int Index, QWidget *Page, const QString &Caption);
    // Takes a page out; the widget is hidden and left without parent.
    void RemovePage(QWidget *Page);
    int PageCount() const { return TabCount(); }
    QWidget *GetPage(int Index) const { return FPages.value(Index); }
    int IndexOfPage(const QWidget *Page) const;
    QWidget *GetActivePage() const { return GetPage(GetTabIndex()); }
    void SetActivePage(QWidget *Page) { SetTabIndex(IndexOfPage(Page)); }
    void SetPageCaption(QWidget *Page, const QString &Caption);

    TColor GetColor() const { return GetTabColorValue(); }
    void SetColor(TColor Value) { SetTabColorValue(Value); }
    bool GetFitAllPages() const { return GetFitting(); }
    void SetFitAllPages(bool Value) { SetFitting(Value); }

protected:
    void Change() override;
    void DisplayRectChanged() override;

private:
    // Takes a page out and leaves its widget where it is; false when the
    // widget is no page here.
    bool TakePage(QWidget *Page);

    QList<QPointer<QWidget>> FPages;
};
