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
    if (FImages && FImages->IsValidIndex(FImageIndex))
        setIcon(QIcon(FImages->GetImage(FImageIndex)));
    else
        setIcon(QIcon());
}
