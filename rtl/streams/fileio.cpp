#include "rtl/streams/fileio.h"

#include "rtl/text/exceptions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString FileErrorText(const QString &Text, const QString &FileName, const QString &Reason)
{
    return Text.arg(QDir::toNativeSeparators(FileName), Reason);
}

} // namespace

void OpenFileForReading(QFile &File)
{
    if (!File.open(QIODevice::ReadOnly))
        throw EFOpenError(FileErrorText(QStringLiteral("Cannot open file \"%1\". %2"),
                                        File.fileName(), File.errorString()));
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
    Write(&file);
    if (!file.commit())
        RaiseCreateError(FileName, file.errorString());
}
