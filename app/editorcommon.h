// Start-up of the editors' common routines: the drag cursors, the built-in
// categories and the grids' dialog for text cells.
#pragma once

#include "app/export.h"

#include <functional>

class QWidget;

ORVANE_APP_EXPORT void InitializeEditorCommon();

// Runs a user's command: what it raises is shown in an error box over
// Parent (a silent abort shows nothing).
ORVANE_APP_EXPORT void RunCommand(QWidget *Parent, const std::function<void()> &Command);
