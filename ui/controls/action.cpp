#include "ui/controls/action.h"

#include "ui/controls/imagelist.h"

TDovAction::TDovAction(QObject *Parent) : QAction(Parent) {}

TDovAction::TDovAction(const QString &Caption, QObject *Parent) : QAction(Caption, Parent) {}

void TDovAction::SetImages(TDovImageList *Value)
{
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = Value;
    if (FImages)
        connect(FImages, &TDovImageList::Changed, this, &TDovAction::UpdateIcon);
    UpdateIcon();
}

void TDovAction::SetImageIndex(int Value)
{
    FImageIndex = Value;
    UpdateIcon();
}

void TDovAction::UpdateIcon()
{
    // The image is drawn when the icon first shows (a tool button), not for
    // every action of a menu nobody has opened yet.
    setIcon(FImages ? FImages->Icon(FImageIndex) : QIcon());
}
