// An action with an image of its action list's image list and a tag, as the
// link buttons, tool bars and colour menus bind to it. The action's icon
// follows its image.
#pragma once

#include "ui/controls/export.h"

#include <QAction>
#include <QPointer>

#include "ui/controls/imagelist.h"

class ORVANE_UI_CONTROLS_EXPORT TDovAction : public QAction
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ GetTag WRITE SetTag)
public:
    explicit TDovAction(QObject *Parent = nullptr);
    TDovAction(const QString &Caption, QObject *Parent);

    // The image list of the action's list (shared by the actions of a list).
    TDovImageList *GetImages() const { return FImages; }
    void SetImages(TDovImageList *Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

private:
    void UpdateIcon();

    QPointer<TDovImageList> FImages;
    int FImageIndex = -1;
    int FTag = 0;
};
