// A document file held open for writing while it is the open document: the
// holder keeps an open-file-description write lock over the whole file, so
// another program of ours cannot take it while it is held. Readers that do
// not lock still read it.
#pragma once

#include "app/document/export.h"

#include "rtl/text/exceptions.h"

#include <QString>

class ORVANE_APP_DOCUMENT_EXPORT TFileLock
{
public:
    TFileLock() = default;
    ~TFileLock() { Release(); }
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    // Opens the file read-write and locks it; EFOpenError when it is missing,
    // read-only or held by another holder.
    void Acquire(const QString &FileName);
    void Release();
    bool IsHeld() const { return FHandle >= 0; }
    const QString &FileName() const { return FFileName; }

    // Acquires and at once releases the file: raises as Acquire would.
    static void Check(const QString &FileName);

private:
    int FHandle = -1;
    QString FFileName;
};
