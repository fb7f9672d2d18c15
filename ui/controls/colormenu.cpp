/*
 * Lets the user pick a colour and hands it to the action behind a tool bar's drop-down button.
 * Each opening runs PreparePopup, which finds that action, builds the entries the first time and
 * lays out the grid again. A click in the grid arrives at ClickItem, which settles the entry's
 * colour and passes the entry to SelectColor; that repaints the action's image, stores the colour
 * and triggers the action. FAction, set at opening, links the two halves.
 */
#include "ui/controls/colormenu.h"

#include "ui/colors/qtcolors.h"
#include "ui/controls/action.h"
#include "ui/controls/colormenugrid.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/toolbar.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

namespace {

const TColor Palette[TDovColorPopupMenu::PaletteSize] = {
    0x000000, 0x000080, 0x0000FF, 0xFF00FF, 0xCC99FF, 0x003399, 0x0066FF, 0x0099FF,
    0x00CCFF, 0x99CCFF, 0x003333, 0x008080, 0x00CC99, 0x00FFFF, 0x99FFFF, 0x003300,
    0x008000, 0x669933, 0x00FF00, 0xCCFFCC, 0x663300, 0x808000, 0xCCCC33, 0xFFFF00,
    0xFFFFCC, 0x800000, 0xFF0000, 0xFF6633, 0xFFCC00, 0xFFCC99, 0x993333, 0x996666,
    0x800080, 0x663399, 0xFF99CC, 0x333333, 0x808080, 0x969696, 0xC0C0C0, 0xFFFFFF,
};

} // namespace

QColorDialog *GetColorDialog()
{
    // The guarded pointer turns null if the dialog is destroyed elsewhere, and the next call then
    // makes a new one.
    static QPointer<QColorDialog> dialog;
    if (!dialog)
        dialog = new QColorDialog();
    return dialog;
}

TColorMenuItem::TColorMenuItem(TKind AKind, TColor AColor, QObject *Parent)
    : QAction(Parent), FKind(AKind)
{
    if (FKind == ckCustom)
        setText(QStringLiteral("More"));
    else if (FKind == ckNone)
        setText(QStringLiteral("None"));
    SetColor(AColor);
}

void TColorMenuItem::SetColor(TColor Value)
{
    FColor = Value;
    // Red sits in the lowest byte, so 0x0066FF reads R:255;G:102;B:0.
    const QString hint = QStringLiteral("R:%1;G:%2;B:%3")
                             .arg(Value & 0xFF)
                             .arg((Value >> 8) & 0xFF)
                             .arg((Value >> 16) & 0xFF);
    setToolTip(hint);
    setStatusTip(hint);
}

TDovColorPopupMenu::TDovColorPopupMenu(QWidget *Parent) : QMenu(Parent)
{
    connect(this, &QMenu::aboutToShow, this, &TDovColorPopupMenu::PreparePopup);
}

TDovColorPopupMenu::~TDovColorPopupMenu() = default;

TColor TDovColorPopupMenu::PaletteColor(int Index)
{
    return Palette[Index];
}

QWidget *TDovColorPopupMenu::GetGrid() const
{
    return FGrid;
}

QRect TDovColorPopupMenu::ItemRect(const TColorMenuItem *Item) const
{
    return FGrid ? FGrid->ItemRect(Item) : QRect();
}

void TDovColorPopupMenu::Popup(int X, int Y)
{
    popup(QPoint(X, Y));
}

void TDovColorPopupMenu::PreparePopup()
{
    auto *toolBar = qobject_cast<TDovToolBar *>(FPopupComponent.data());
    // Without a drop-down button FAction is cleared, so that a pick cannot reach the action of an
    // earlier opening.
    if (toolBar && toolBar->GetDropDownButton()) {
        FAction = qobject_cast<TDovAction *>(toolBar->GetDropDownButton()->defaultAction());
        FBgColor = FromQColor(toolBar->palette().color(QPalette::Button));
    } else {
        FAction = nullptr;
    }
    // The handler runs before the entries are made and the two permissions are read, so it can
    // still change the permissions for this opening; the first time, Items() is empty here.
    if (FAction && OnPopupColors)
        OnPopupColors(this, FAction);
    // The order matters: swatches take positions 0 to 39, "More" 40 and "None" 41, and the code
    // below finds the last two by position.
    if (FItems.isEmpty()) {
        for (int i = 0; i < PaletteSize; ++i)
            FItems.append(new TColorMenuItem(TColorMenuItem::ckSwatch, Palette[i], this));
        FItems.append(new TColorMenuItem(TColorMenuItem::ckCustom, clNone, this));
        FItems.append(new TColorMenuItem(TColorMenuItem::ckNone, clNone, this));
        FGrid = new TColorMenuGrid(this, this);
        auto *holder = new QWidgetAction(this);
        holder->setDefaultWidget(FGrid);
        addAction(holder);
    }
    // Allowing either special entry shows both, with the one not allowed disabled.
    const bool special = FCustomAllowed || FNoneAllowed;
    FItems.at(PaletteSize)->setVisible(special);
    FItems.at(PaletteSize)->setEnabled(FCustomAllowed);
    FItems.at(PaletteSize + 1)->setVisible(special);
    FItems.at(PaletteSize + 1)->setEnabled(FNoneAllowed);
    FGrid->Rebuild();
}

void TDovColorPopupMenu::ClickItem(TColorMenuItem *Item)
{
    if (!Item->isEnabled() || !Item->isVisible())
        return;
    // Closed first, so that the modal dialog does not open while the popup still holds the mouse
    // and keyboard.
    close();
    if (Item->GetKind() == TColorMenuItem::ckNone) {
        Item->SetColor(clNone);
    } else if (Item->GetKind() == TColorMenuItem::ckCustom) {
        QColorDialog *dialog = GetColorDialog();
        // The "More" entry keeps its last accepted colour, which becomes the dialog's starting
        // point.
        if (Item->GetColor() != clNone)
            dialog->setCurrentColor(ColorToQColor(Item->GetColor()));
        if (dialog->exec() != QDialog::Accepted)
            return;
        Item->SetColor(FromQColor(dialog->currentColor()));
    }
    Item->trigger();
    SelectColor(Item);
}

void TDovColorPopupMenu::SelectColor(TColorMenuItem *Item)
{
    // A pick without an action, or for an action without an image list, ends here: nothing is
    // stored or triggered.
    TDovImageList *images = FAction ? FAction->GetImages() : nullptr;
    if (!images)
        return;
    const TColor color = Item->GetColor();
    if (images->IsValidIndex(FAction->GetImageIndex())) {
        QPixmap bitmap(images->Width(), images->Height());
        // White is the colour handed to Masked below, so it fills whatever the image leaves
        // uncovered. A picked white is therefore drawn as 0xFFFFFE, with red at 254, to differ
        // from it.
        bitmap.fill(Qt::white);
        QPainter painter(&bitmap);
        painter.drawPixmap(0, 0, images->GetImage(FAction->GetImageIndex()));
        const QRect bar(0, images->Height() - 4, images->Width(), 4);
        if (color == clNone) {
            painter.setPen(Qt::black);
            painter.setBrush(ColorToQColor(FBgColor));
        } else {
            const QColor drawn = ColorToQColor(color == clWhite ? 0xFFFFFE : color);
            painter.setPen(drawn);
            painter.setBrush(drawn);
        }
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
        painter.end();
        images->Replace(FAction->GetImageIndex(),
                        TDovImageList::Masked(bitmap.toImage(), qRgb(255, 255, 255)));
    }
    // The colour goes into a declared Color property if the action's class has one, otherwise into
    // the tag. Either is set before the trigger, so that the action's handlers read the new
    // colour.
    if (FAction->metaObject()->indexOfProperty("Color") >= 0)
        FAction->setProperty("Color", QVariant::fromValue(color));
    else
        FAction->SetTag(int(color));
    FAction->trigger();
}
