// The drag object of the editors: what is dragged and the cursor that a
// drop target accepting it shows.
#pragma once

#include "app/export.h"

class QObject;

class ORVANE_APP_EXPORT TSimpleDragObject
{
public:
    void SetDragItem(QObject *Item, int DragCursor)
    {
        FDragItem = Item;
        FDragCursor = DragCursor;
    }
    QObject *DragItem() const { return FDragItem; }
    // crNoDrop when not accepted; the stored cursor for a schema item, a
    // diagram text box or a tool button; crDrag for anything else.
    int GetDragCursor(bool Accepted) const;

private:
    QObject *FDragItem = nullptr;
    int FDragCursor = 0;
};
