// The program's help file, beside the program.
#pragma once

#include "app/common/export.h"

#include <QString>

inline const QString SHelpFileName = QStringLiteral("DovOrvane.chm");
inline const QString SHelpFileMissing = QStringLiteral("Help file %1 not found.");

// Opens the program's help file; raises when it is missing.
ORVANE_APP_COMMON_EXPORT void ShowHelpFile();
