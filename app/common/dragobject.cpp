/*
 * Picks the cursor for a drag and wraps the drag object as mime data, so that a drop target in the
 * same program can get it back through DragOf.
 */
#include "app/common/dragobject.h"

#include "diagram/view/dragcursors.h"

#include "schema/model/core/schemaitem.h"

#include <QToolButton>

int TSimpleDragObject::GetDragCursor(bool Accepted) const
{
    if (!Accepted)
        return crNoDrop;
    if (qobject_cast<TSchemaCollectionItem *>(FDragItem) ||
        qobject_cast<QToolButton *>(FDragItem) ||
        (FDragItem && FDragItem->inherits("TDiagramTextBox")))
        return FDragCursor;
    return crDrag;
}

const QString TDragObjectData::MimeType = QStringLiteral("application/x-dovorvane-drag-object");

TDragObjectData::TDragObjectData(const TSimpleDragObject &Drag) : FDrag(Drag)
{
    // The empty entry just makes the format show up in the data; the drag object travels in FDrag.
    setData(MimeType, QByteArray());
}

const TSimpleDragObject *TDragObjectData::DragOf(const QMimeData *Data)
{
    const auto *data = qobject_cast<const TDragObjectData *>(Data);
    return data ? &data->FDrag : nullptr;
}
