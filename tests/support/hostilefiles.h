// Files a reader of a file name must refuse without blocking or reading
// without end: a pipe, a device, a folder, and a file one byte larger than
// the reader's limit (sparse, so it takes no room on disk).
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The files and, for each, the reason its reader gives.
inline QList<std::pair<QString, QString>> HostileFiles(const QTemporaryDir &Dir,
                                                       const QString &Extension, qint64 MaxSize)
{
    const QString notAFile = QStringLiteral("Not a regular file");
    const QString pipe = Dir.filePath(QStringLiteral("pipe.") + Extension);
    EXPECT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = Dir.filePath(QStringLiteral("zero.") + Extension);
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString folder = Dir.filePath(QStringLiteral("folder.") + Extension);
    EXPECT_TRUE(QDir().mkpath(folder));
    QFile large(Dir.filePath(QStringLiteral("large.") + Extension));
    EXPECT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(MaxSize + 1));
    large.close();
    return {{pipe, notAFile},
            {device, notAFile},
            {folder, notAFile},
            {large.fileName(), QStringLiteral("The file is larger than %1 bytes").arg(MaxSize)}};
}
