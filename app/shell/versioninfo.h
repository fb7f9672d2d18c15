// The version information of a program file. The program carries its version
// strings in a small block that the build compiles into it (the project's
// version, the build number and the product's names); any other file has
// none, and then only its date is known.
#pragma once

#include "app/shell/export.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct TVersionInfo
{
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    // The file's modification date and time.
    QDateTime FileDate;
};

inline const QString SVersionText = QStringLiteral("Version %1 (Build %2, %3)");

// Where the block starts in a file; the strings follow it as lines
// "<query path>=<value>", up to a zero byte.
ORVANE_APP_SHELL_EXPORT QByteArray VersionBlockSignature();
// Fills Info from the file: every string empty and the file's date when the
// file holds no version block; an entry the block lacks stays empty.
ORVANE_APP_SHELL_EXPORT void ReadFileVersionInfo(const QString &FileName, TVersionInfo &Info);
// "Version <product version> (Build <file version>, <file date>)", the date
// as "mm/dd/yyyy hh:nn".
ORVANE_APP_SHELL_EXPORT QString GetVersionString(const QString &FileName);
