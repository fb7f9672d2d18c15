// File-name routines of rtl/sysutils.h. Both "/" and "\" separate folders, so
// that names written on either kind of system split the same way.
#include "rtl/text/sysutils.h"

#include <QDir>

namespace {

const QString PathDelimiters = QStringLiteral("/\\");

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Position (1-based) of the last folder separator, 0 when none.
int LastSeparator(const QString &FileName)
{
    return LastDelimiter(PathDelimiters, FileName);
}

// Position (1-based) of the dot that starts the extension, 0 when none.
int ExtensionDot(const QString &FileName)
{
    const int at = LastDelimiter(QStringLiteral(".") + PathDelimiters, FileName);
    return (at > 0 && FileName[at - 1] == u'.') ? at : 0;
}

} // namespace

QString ExtractFilePath(const QString &FileName)
{
    return FileName.left(LastSeparator(FileName));
}

QString ExtractFileDir(const QString &FileName)
{
    int at = LastSeparator(FileName);
    // Keep the separator of the root folder (and of a doubled separator).
    if (at > 1 && !IsSeparator(FileName[at - 2]))
        --at;
    return FileName.left(at);
}

QString ExtractFileName(const QString &FileName)
{
    return FileName.mid(LastSeparator(FileName));
}

QString ExtractFileExt(const QString &FileName)
{
    const int at = ExtensionDot(FileName);
    return at > 0 ? FileName.mid(at - 1) : QString();
}

QString ChangeFileExt(const QString &FileName, const QString &Extension)
{
    const int at = ExtensionDot(FileName);
    return (at > 0 ? FileName.left(at - 1) : FileName) + Extension;
}

QString IncludeTrailingPathDelimiter(const QString &S)
{
    return (!S.isEmpty() && IsSeparator(S.back())) ? S : S + PathDelim;
}

QString ExcludeTrailingPathDelimiter(const QString &S)
{
    return (!S.isEmpty() && IsSeparator(S.back())) ? S.left(S.size() - 1) : S;
}

bool IsPathDelimiter(const QString &S, int Index)
{
    return IsDelimiter(PathDelimiters, S, Index);
}

QString ExpandFileName(const QString &FileName)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(FileName));
}
