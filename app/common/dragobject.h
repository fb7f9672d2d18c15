// The drag object of the editors: what is dragged and the cursor that a
// drop target accepting it shows.
#pragma once

#include "app/common/export.h"

#include <QMimeData>

class QObject;

class ORVANE_APP_COMMON_EXPORT TSimpleDragObject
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

// A drag of the program carrying its drag object, for drops inside the program.
class ORVANE_APP_COMMON_EXPORT TDragObjectData : public QMimeData
{
    Q_OBJECT
public:
    static const QString MimeType;

    explicit TDragObjectData(const TSimpleDragObject &Drag);
    const TSimpleDragObject &Drag() const { return FDrag; }
    // The drag object of a drag's data, or none for data from elsewhere.
    static const TSimpleDragObject *DragOf(const QMimeData *Data);

private:
    TSimpleDragObject FDrag;
};
