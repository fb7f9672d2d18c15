// Start-up of the editors' common routines: the drag cursors, the built-in
// categories and the grids' dialog for text cells.
#pragma once

#include "app/export.h"

ORVANE_APP_EXPORT void InitializeEditorCommon();
