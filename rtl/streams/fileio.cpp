/*
 * Files are checked by name before they are opened for reading, and are saved through QSaveFile,
 * which swaps the new content in on commit. Failures of either kind become exceptions whose text
 * carries the file name in native form and a reason.
 */
#include "rtl/streams/fileio.h"

#include "rtl/text/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString FileErrorText(const QString &Text, const QString &FileName, const QString &Reason)
{
    // Both arguments go in with one call, so a %1 or %2 within the file name is not replaced in
    // turn.
    return Text.arg(QDir::toNativeSeparators(FileName), Reason);
}

} // namespace

TRegularFile CheckRegularFile(const QString &FileName, qint64 MaxSize)
{
    const QFileInfo info(FileName);
    if (!info.exists())
        return TRegularFile::Fits;
    if (!info.isFile())
        return TRegularFile::NotAFile;
    // The limit is inclusive: a file of exactly MaxSize bytes fits.
    return info.size() > MaxSize ? TRegularFile::TooLarge : TRegularFile::Fits;
}

void OpenFileForReading(QFile &File, qint64 MaxSize)
{
    const QString text = QStringLiteral("Cannot open file \"%1\". %2");
    switch (CheckRegularFile(File.fileName(), MaxSize)) {
    case TRegularFile::NotAFile:
        throw EFOpenError(
            FileErrorText(text, File.fileName(), QStringLiteral("Not a regular file")));
    case TRegularFile::TooLarge:
        throw EFOpenError(
            FileErrorText(text, File.fileName(),
                          QStringLiteral("The file is larger than %1 bytes").arg(MaxSize)));
    case TRegularFile::Fits:
        break;
    }
    if (!File.open(QIODevice::ReadOnly))
        throw EFOpenError(FileErrorText(text, File.fileName(), File.errorString()));
}

void RaiseCreateError(const QString &FileName, const QString &Reason)
{
    throw EFCreateError(
        FileErrorText(QStringLiteral("Cannot create file \"%1\". %2"), FileName, Reason));
}

void SaveFileWhole(const QString &FileName, const std::function<void(QIODevice *)> &Write)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseCreateError(FileName, file.errorString());
    // If Write throws, commit is never reached and the QSaveFile destructor discards the temporary
    // file, leaving the old one untouched.
    Write(&file);
    if (!file.commit())
        RaiseCreateError(FileName, file.errorString());
}
