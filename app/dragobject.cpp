/*
 * Chooses the cursor of a drag: refusal comes first, then the item's kind, with a null item ending
 * at crDrag.
 */
#include "app/dragobject.h"

#include "app/dragcursors.h"

#include "schema/model/schemaitem.h"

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
