// A captioned container with a coloured caption bar in one of three colour
// styles, optional margins and borders, and an optional collapse button that
// folds the panel to its caption.
#pragma once

#include "ui/controls/export.h"

#include "rtl/objects/color.h"
#include "ui/controls/toolpanel.h"

#include <QWidget>

class ORVANE_UI_CONTROLS_EXPORT TDovNavPanel : public QWidget
{
    Q_OBJECT
public:
    // How far the children move while the panel is collapsed.
    static constexpr int CollapseOffset = 100;

    explicit TDovNavPanel(QWidget *Parent = nullptr);
    ~TDovNavPanel() override;

    // The caption bar's colours of a style: 0 margin area, 1 frame and arrows,
    // 2 caption background, 3 line under the caption, 4 highlight edge, 5 text.
    static TColor StyleColor(TDovColorStyle Style, int Index);

    Qt::Alignment GetAlignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Value);
    TMarginSides GetMargin() const { return FMargin; }
    void SetMargin(TMarginSides Value);
    int GetMarginSize() const { return FMarginSize; }
    void SetMarginSize(int Value);
    int GetBorderSize() const { return FBorderSize; }
    void SetBorderSize(int Value);
    TDovColorStyle GetStyle() const { return FStyle; }
    void SetStyle(TDovColorStyle Value);
    bool GetAllowCollapse() const { return FAllowCollapse; }
    void SetAllowCollapse(bool Value);
    bool GetShowBorders() const { return FShowBorders; }
    void SetShowBorders(bool Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool GetCollapsed() const { return FCollapsed; }
    void SetCollapsed(bool Value);

    QRect MarginRect() const;
    QRect CaptionRect() const;
    QRect ClientRect() const;
    int CollapsedHeight() const;
    QRect CaptionHitRect() const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    int FontHeight() const;
    void Changed();
    void DrawChevron(QPainter &Painter, int X, int Y, int Direction);

    Qt::Alignment FAlignment = Qt::AlignHCenter;
    TMarginSides FMargin = TMarginSides(msLeft | msTop | msRight);
    int FMarginSize = 4;
    int FBorderSize = 0;
    TDovColorStyle FStyle = dcsOffice;
    bool FAllowCollapse = false;
    bool FShowBorders = true;
    TColor FColor = clWindow;
    QString FCaption;
    bool FCollapsed = false;
    int FExpandedHeight = 0;
    bool FCaptionPressed = false;
};
