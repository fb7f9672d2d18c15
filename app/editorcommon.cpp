#include "app/editorcommon.h"

#include "app/categories.h"
#include "app/textedit.h"
#include "diagram/dragcursors.h"

#include "ui/grids/gridhelpers.h"

void InitializeEditorCommon()
{
    RegisterDragCursors();
    ResetCategories(nullptr);
    CellDialogProc = EditCellTextInDialog;
}
