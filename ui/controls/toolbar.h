// A tool bar that paints itself and its buttons in one of three "studio"
// colour styles; its drop-down buttons open a menu (usually a colour menu)
// below themselves.
#pragma once

#include "ui/controls/export.h"

#include "rtl/objects/color.h"

#include <QPointer>
#include <QToolBar>
#include <QToolButton>

class QMenu;

enum TDovToolBarColorStyle { tbcsNone, tbcsStudioBlue, tbcsStudioSilver, tbcsStudioOlive };

class TDovToolBar;

// A button of the tool bar; with a drop-down menu its right 12 pixels open it.
class ORVANE_UI_CONTROLS_EXPORT TDovToolButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int DropDownWidth = 12;

    TDovToolButton(QAction *Action, QMenu *DropDown, TDovToolBar *Parent);

    QMenu *GetDropDownMenu() const { return FDropDownMenu; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    void PaintStyled(QPainter &Painter, TDovToolBarColorStyle Style);

    TDovToolBar *FToolBar;
    QPointer<QMenu> FDropDownMenu;
};

class ORVANE_UI_CONTROLS_EXPORT TDovToolBar : public QToolBar
{
    Q_OBJECT
public:
    // A style's colours: 0 line under the bar, 1 hot fill, 2 hot frame,
    // 3 pressed and hot fill, 4 pressed frame, 5 pressed, not hot fill.
    static TColor StyleColor(TDovToolBarColorStyle Style, int Index);

    explicit TDovToolBar(QWidget *Parent = nullptr);
    ~TDovToolBar() override;

    TDovToolBarColorStyle GetColorStyle() const { return FColorStyle; }
    void SetColorStyle(TDovToolBarColorStyle Value);
    // Adds a button for the action; with a menu it is a drop-down button.
    TDovToolButton *AddButton(QAction *Action, QMenu *DropDown = nullptr);
    // The button whose drop-down menu is opening (nil when none).
    TDovToolButton *GetDropDownButton() const { return FDropDownButton; }
    // Opens a button's drop-down menu below it.
    void DropDown(TDovToolButton *Button);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TDovToolBarColorStyle FColorStyle = tbcsNone;
    QPixmap FBackground;
    QPointer<TDovToolButton> FDropDownButton;
};
