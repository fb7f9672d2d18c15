#include "app/common/helpfile.h"

#include "rtl/text/exceptions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

void ShowHelpFile()
{
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(SHelpFileName);
    if (!QFileInfo::exists(file))
        throw Exception(SHelpFileMissing.arg(QDir::toNativeSeparators(file)));
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
