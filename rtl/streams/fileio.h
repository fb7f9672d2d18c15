// Opening and saving the user's files, with the platform's messages. Saving
// writes to a temporary file that replaces the old one only after the whole
// content was written, so a failed save never leaves half a file.
#pragma once

#include "rtl/export.h"

#include <QString>
#include <functional>

class QFile;
class QIODevice;

// Opens the file read-only; raises EFOpenError "Cannot open file "%s". %s".
ORVANE_RTL_EXPORT void OpenFileForReading(QFile &File);
// Raises EFCreateError "Cannot create file "%s". %s" for FileName and the
// platform's Reason.
[[noreturn]] ORVANE_RTL_EXPORT void RaiseCreateError(const QString &FileName,
                                                     const QString &Reason);
// Calls Write with the new file's content stream and puts the file in place;
// raises EFCreateError "Cannot create file "%s". %s" when it cannot.
ORVANE_RTL_EXPORT void SaveFileWhole(const QString &FileName,
                                     const std::function<void(QIODevice *)> &Write);
