/*
 * Holds a file open under a write lock through one descriptor; closing that descriptor drops the
 * lock. The members are set only after both opening and locking succeed, so a failed Acquire
 * leaves the object released, without the file it held before.
 */
#include "app/document/filelock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseOpenError(const QString &FileName, int Error)
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(FileName, QString::fromLocal8Bit(std::strerror(Error))));
}

} // namespace

void TFileLock::Acquire(const QString &FileName)
{
    Release();
    const QByteArray path = QFile::encodeName(FileName);
    const int handle = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (handle < 0)
        RaiseOpenError(FileName, errno);
    // The empty braces zero the rest: start 0 and length 0 cover the whole file, however it grows,
    // and F_OFD_SETLK requires l_pid to be 0.
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(handle, F_OFD_SETLK, &lock) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(handle);
        RaiseOpenError(FileName, error == EAGAIN || error == EACCES ? EBUSY : error);
    }
    FHandle = handle;
    FFileName = FileName;
}

void TFileLock::Release()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    FFileName.clear();
}

void TFileLock::Check(const QString &FileName)
{
    // The probe's destructor releases the file. Such locks belong to the open file description, so
    // a lock held by another TFileLock in this same process also makes Check raise.
    TFileLock probe;
    probe.Acquire(FileName);
}
