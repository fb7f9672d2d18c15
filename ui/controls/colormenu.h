// A colour-picking popup menu: 40 swatches in 8 columns of 5 and, when
// allowed, a "More" entry that runs the colour dialog and a "None" entry.
// Opened from a styled tool bar's drop-down button it stores the picked
// colour into the button's action, paints it as a bar under the action's
// icon and executes the action.
#pragma once

#include "ui/controls/export.h"

#include "rtl/objects/color.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <functional>

class QColorDialog;
#include "ui/controls/action.h"
class TColorMenuGrid;

// The shared colour dialog, made on first use.
ORVANE_UI_CONTROLS_EXPORT QColorDialog *GetColorDialog();

class ORVANE_UI_CONTROLS_EXPORT TColorMenuItem : public QAction
{
    Q_OBJECT
public:
    enum TKind { ckSwatch = 0, ckCustom = 1, ckNone = 2 };

    TColorMenuItem(TKind AKind, TColor AColor, QObject *Parent);

    TKind GetKind() const { return FKind; }
    TColor GetColor() const { return FColor; }
    // Also sets the hint to the colour's red, green and blue values.
    void SetColor(TColor Value);

private:
    TKind FKind;
    TColor FColor = clNone;
};

class ORVANE_UI_CONTROLS_EXPORT TDovColorPopupMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int PaletteSize = 40;

    explicit TDovColorPopupMenu(QWidget *Parent = nullptr);
    ~TDovColorPopupMenu() override;

    // The palette colours, column by column.
    static TColor PaletteColor(int Index);

    bool GetNoneAllowed() const { return FNoneAllowed; }
    void SetNoneAllowed(bool Value) { FNoneAllowed = Value; }
    bool GetCustomAllowed() const { return FCustomAllowed; }
    void SetCustomAllowed(bool Value) { FCustomAllowed = Value; }
    // The control the menu opens from (a styled tool bar's drop-down button's bar).
    QWidget *GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(QWidget *Value) { FPopupComponent = Value; }
    TDovAction *GetAction() const { return FAction; }
    TColor GetBgColor() const { return FBgColor; }

    // Opens at a screen position, or below the tool bar button that opens it.
    void Popup(int X, int Y);
    // The 42 entries, made on the first opening.
    const QList<TColorMenuItem *> &Items() const { return FItems; }
    // The drawn grid of the entries (nil before the first opening) and an
    // entry's place on it.
    QWidget *GetGrid() const;
    QRect ItemRect(const TColorMenuItem *Item) const;
    // An entry was clicked: "None" takes no colour, "More" asks the colour
    // dialog (a cancelled dialog ends the click), then SelectColor.
    void ClickItem(TColorMenuItem *Item);
    // Stores the entry's colour into the action, paints its icon bar and runs it.
    virtual void SelectColor(TColorMenuItem *Item);

    std::function<void(TDovColorPopupMenu *Sender, TDovAction *Action)> OnPopupColors;

private:
    void PreparePopup();

    bool FNoneAllowed = false;
    bool FCustomAllowed = false;
    QPointer<QWidget> FPopupComponent;
    QPointer<TDovAction> FAction;
    TColor FBgColor = clBtnFace;
    QList<TColorMenuItem *> FItems;
    TColorMenuGrid *FGrid = nullptr;
};
