// Opening and saving the user's files, with the platform's messages. Saving
// writes to a temporary file that replaces the old one only after the whole
// content was written, so a failed save never leaves half a file.
#pragma once

#include "rtl/export.h"

#include <QString>
#include <functional>

class QFile;
class QIODevice;

// What a file name stands for, for the readers, which take regular files
// only: never a device, a pipe or a folder, which could block or never end,
// nor a file larger than the reader's limit.
enum class TRegularFile { Fits, NotAFile, TooLarge };
// A name of nothing that exists fits (opening it reports what is missing).
ORVANE_RTL_EXPORT TRegularFile CheckRegularFile(const QString &FileName, qint64 MaxSize);
// The limits of the readers: settings and history files, and documents
// (schemas, diagrams, queries, scripts, templates and every other file a
// user opens).
constexpr qint64 MaxSettingsFileSize = qint64(64) << 20;
constexpr qint64 MaxDocumentFileSize = qint64(1) << 30;
// Opens a regular file of at most MaxSize bytes read-only; raises EFOpenError
// "Cannot open file "%s". %s" with the platform's reason, or with "Not a
// regular file" or "The file is larger than %d bytes" when it is none.
ORVANE_RTL_EXPORT void OpenFileForReading(QFile &File, qint64 MaxSize = MaxDocumentFileSize);
// Raises EFCreateError "Cannot create file "%s". %s" for FileName and the
// platform's Reason.
[[noreturn]] ORVANE_RTL_EXPORT void RaiseCreateError(const QString &FileName,
                                                     const QString &Reason);
// Calls Write with the new file's content stream and puts the file in place;
// raises EFCreateError "Cannot create file "%s". %s" when it cannot.
ORVANE_RTL_EXPORT void SaveFileWhole(const QString &FileName,
                                     const std::function<void(QIODevice *)> &Write);
