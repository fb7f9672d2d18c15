// Saving a user's file when the disk is full, the folder is read-only or the
// writer fails: the save raises and the old file stays whole.
#include "rtl/objects/scopeexit.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

QByteArray Contents(const QString &FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void Save(const QString &FileName, const QByteArray &Data)
{
    SaveFileWhole(FileName, [&Data](QIODevice *Stream) { Stream->write(Data); });
}

} // namespace

TEST(FileIO, FailedSavesLeaveTheOldFileWhole)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // A small file system of our own, so that it can be filled and made
    // read-only; without the right to mount there is nothing to check here.
    if (mount("orvane-test", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const TScopeExit unmount([&] { umount2(mountPoint.constData(), MNT_DETACH); });
    const QString path = dir.filePath(QStringLiteral("keep.dbs"));
    const QByteArray old("the saved schema");
    Save(path, old);
    const QByteArray large(128 * 1024, 'x');

    // A writer that fails half-way.
    EXPECT_THROW(SaveFileWhole(path,
                               [&](QIODevice *Stream) {
                                   Stream->write(large);
                                   throw EWriteError(QStringLiteral("Stream write error"));
                               }),
                 EWriteError);
    EXPECT_EQ(Contents(path), old);

    // A full disk.
    QFile filler(dir.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    while (filler.write(large) > 0 && filler.flush()) {
    }
    filler.close();
    EXPECT_THROW(Save(path, large), EFCreateError);
    EXPECT_EQ(Contents(path), old);

    // A read-only folder.
    ASSERT_TRUE(QFile::remove(filler.fileName()));
    ASSERT_EQ(mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    EXPECT_THROW(Save(path, large), EFCreateError);
    EXPECT_EQ(Contents(path), old);

    // Nothing but the old file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.dbs")});
}
