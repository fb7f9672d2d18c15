// Start-up of the editors' common routines: the drag cursors, the built-in
// categories and the grids' dialog for text cells; the program's title.
#pragma once

#include "app/common/export.h"

#include <QString>

#include <functional>

class QWidget;

inline const QString SAppTitle = QStringLiteral("Dovetta Orvane");
// The program's profile: "Dovetta Software/Orvane3.ini" in the user's
// configuration folder, the machine-wide one beside the program.
inline const QString SAppProfilePath = QStringLiteral("Software\\Dovetta Software\\Orvane3");

ORVANE_APP_COMMON_EXPORT void InitializeEditorCommon();

// Runs a user's command: what it raises is shown in an error box over
// Parent (a silent abort shows nothing).
ORVANE_APP_COMMON_EXPORT void RunCommand(QWidget *Parent, const std::function<void()> &Command);
