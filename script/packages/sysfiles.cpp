/*
 * Gives scripts file and folder functions built on Qt. RegisterFileFunctions enters the constants
 * and native procedures in the introspector; a script call then lands in a procedure that takes
 * its arguments by number, counting from 1, and leaves its reply in Script->Result. A search spans
 * three calls: FindFirst reads the whole listing and hands it to the script's record variable as a
 * TSearchRecObj, FindNext moves that object along, and FindClose frees it. Search records and
 * FileGetAttr describe files with the same attribute bits.
 */
#include "script/packages/sysfiles.h"

#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/scripterrors.h"
#include "script/packages/arguments.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Single bits, so they combine with | and are tested with &. The mask 63 covers the five above it
// (their sum is 55) and also bit 8, which has no name here.
constexpr int faReadOnly = 1;
constexpr int faHidden = 2;
constexpr int faSysFile = 4;
constexpr int faDirectory = 16;
constexpr int faArchive = 32;
constexpr int faAnyFile = 63;
// The error codes of a search that finds nothing and of one that has ended.
constexpr int ErrorFileNotFound = 2;
constexpr int ErrorNoMoreFiles = 18;

// Builds the mask from what Qt can tell: a writable file named ".profile" gives 2 + 32 = 34, a
// folder without write access 1 + 16 = 17. One of faDirectory and faArchive is set in either case,
// so the result is never 0; faSysFile is never reported.
int AttributesOf(const QFileInfo &Info)
{
    int attributes = 0;
    if (!Info.isWritable())
        attributes |= faReadOnly;
    if (Info.fileName().startsWith(QLatin1Char('.')))
        attributes |= faHidden;
    attributes |= Info.isDir() ? faDirectory : faArchive;
    return attributes;
}

double DateTimeOf(const QDateTime &Time)
{
    return QDateTimeToDateTime(Time);
}

// The reply changes type with the outcome: a date when the name exists, folders included, and the
// integer -1 when it does not.
void FileAge(TDovScript *Script, quint8, QObject *, int Count)
{
    const QFileInfo info(StrArg(Script, Count, 1));
    Script->Result =
        info.exists() ? TVariant::FromDate(DateTimeOf(info.lastModified())) : TVariant(-1);
}

// A folder of that name answers false, hence the second test.
void FileExists(TDovScript *Script, quint8, QObject *, int Count)
{
    const QFileInfo info(StrArg(Script, Count, 1));
    Script->Result = TVariant(info.exists() && !info.isDir());
}

void FileGetAttr(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(FileAttributes(StrArg(Script, Count, 1)));
}

// Only the read-only bit has an effect; faDirectory and faArchive are accepted and ignored. The
// mask of a dot file as FileGetAttr reports it, such as 34, is refused, because 34 & 6 leaves
// faHidden.
void FileSetAttr(TDovScript *Script, quint8, QObject *, int Count)
{
    const QString fileName = StrArg(Script, Count, 1);
    const int attributes = IntArg(Script, Count, 2);
    // Hidden and system files are a matter of names and of nothing here.
    if (attributes & (faHidden | faSysFile))
        RaiseScriptError(Format(SNotSupportedOnPlatform, {QStringLiteral("FileSetAttr")}));
    QFile file(fileName);
    // Starting from the present permissions keeps the read and execute bits as they were.
    QFileDevice::Permissions permissions = file.permissions();
    const QFileDevice::Permissions write =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup;
    // Mask 33 takes write access from everyone, while 32 gives it back to owner, user and group
    // but not to others.
    if (attributes & faReadOnly)
        permissions &= ~(write | QFileDevice::WriteOther);
    else
        permissions |= write;
    Script->Result = TVariant(file.exists() && file.setPermissions(permissions) ? 0 : 5);
}

void DeleteFile(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(QFile::remove(StrArg(Script, Count, 1)));
}

void RenameFile(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(QFile::rename(StrArg(Script, Count, 1), StrArg(Script, Count, 2)));
}

// Attributes only widen the search: plain files are listed whatever the mask, faDirectory adds
// folders without "." and "..", and faHidden adds hidden entries. The other bits do not filter
// anything.
void FindFirst(TDovScript *Script, quint8, QObject *, int Count)
{
    const QString path = StrArg(Script, Count, 1);
    const int attributes = IntArg(Script, Count, 2);
    TVariant &record = RefArg(Script, Count, 3, "FindFirst");
    const QFileInfo pattern(path);
    QDir::Filters filters = QDir::Files | QDir::System;
    if (attributes & faDirectory)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    if (attributes & faHidden)
        filters |= QDir::Hidden;
    // A Qt wildcard "*.*" matches only names with a dot, so it is turned into "*" to find names
    // such as "Makefile" too. The list is complete and sorted by name here, so files created later
    // do not turn up in FindNext.
    const QFileInfoList entries =
        QDir(pattern.path())
            .entryInfoList({pattern.fileName() == QLatin1String("*.*") ? QStringLiteral("*")
                                                                       : pattern.fileName()},
                           filters, QDir::Name);
    if (entries.isEmpty()) {
        // Clears whatever the variable held, so that a FindNext or FindClose after a failed search
        // meets no object.
        record = ObjectToVar(nullptr);
        Script->Result = TVariant(ErrorFileNotFound);
        return;
    }
    auto *search = new TSearchRecObj(entries);
    // Steps onto the first entry before the script sees the record; the list is not empty at this
    // point, and FindNext makes the same call for the later ones.
    search->Next();
    record = Script->AdoptObject(search);
    Script->Result = TVariant(0);
}

// A cleared record or an object of another class makes the cast yield null, which is answered like
// the end of the list.
void FindNext(TDovScript *Script, quint8, QObject *, int Count)
{
    auto *search = qobject_cast<TSearchRecObj *>(VarToObject(RefArg(Script, Count, 1, "FindNext")));
    Script->Result = TVariant(search && search->Next() ? 0 : ErrorNoMoreFiles);
}

// Frees the object first and then clears the script's variable, which would otherwise keep
// pointing at it. Closing a record that is already cleared does nothing more.
void FindClose(TDovScript *Script, quint8, QObject *, int Count)
{
    TVariant &record = RefArg(Script, Count, 1, "FindClose");
    if (QObject *search = VarToObject(record))
        Script->FreeObject(search);
    record = ObjectToVar(nullptr);
    Script->Result = TVariant();
}

// Turns a plain string function into a native procedure at compile time, so such functions need no
// wrapper of their own. The argument count is passed as a fixed 1, so entries using it must be
// registered with one argument.
template <QString (*F)(const QString &)> void NameFn(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = TVariant(F(StrArg(Script, 1, 1)));
}

// Stands in for ExtractFileDrive: the answer is an empty string for any path.
QString NoDrive(const QString &)
{
    return QString();
}

QString Same(const QString &S)
{
    return S;
}

QString Upper(const QString &S)
{
    return S.toUpper();
}

QString Lower(const QString &S)
{
    return S.toLower();
}

// The suffix Fn keeps this name from hiding the ChangeFileExt it calls; IsPathDelimiterFn has it
// for the same reason.
void ChangeFileExtFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(ChangeFileExt(StrArg(Script, Count, 1), StrArg(Script, Count, 2)));
}

// Both names are made absolute first, so relative ones are measured from the current folder. The
// base counts as a file and only its folder is used: from "/a/b/c.txt" to "/a/d/e.txt" the result
// is "../d/e.txt".
void ExtractRelativePath(TDovScript *Script, quint8, QObject *, int Count)
{
    const QDir base(ExtractFilePath(ExpandFileName(StrArg(Script, Count, 1))));
    Script->Result = TVariant(base.relativeFilePath(ExpandFileName(StrArg(Script, Count, 2))));
}

// Tries the name as given, then the folders in list order, and the first hit wins; with no hit the
// result is empty. Folders of that name do not count.
void FileSearch(TDovScript *Script, quint8, QObject *, int Count)
{
    const QString name = StrArg(Script, Count, 1);
    QString found;
    if (QFileInfo(name).isFile())
        found = name;
    for (const QString &folder : StrArg(Script, Count, 2).split(QLatin1Char(';'))) {
        if (!found.isEmpty())
            break;
        const QString candidate = IncludeTrailingPathDelimiter(folder) + name;
        // Empty parts are skipped, so "a;;b" searches a and b only, and an empty list, which
        // splits into one empty part, searches nothing.
        if (!folder.isEmpty() && QFileInfo(candidate).isFile())
            found = candidate;
    }
    Script->Result = TVariant(found);
}

void GetCurrentDir(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = TVariant(QDir::currentPath());
}

// The current folder belongs to the whole process, so a change also affects how relative names
// resolve outside the script.
void SetCurrentDir(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(QDir::setCurrent(StrArg(Script, Count, 1)));
}

// Makes one level only: the parent must exist already.
void CreateDir(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(QDir().mkdir(StrArg(Script, Count, 1)));
}

// Succeeds only on an empty folder.
void RemoveDir(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(QDir().rmdir(StrArg(Script, Count, 1)));
}

void IsPathDelimiterFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(IsPathDelimiter(StrArg(Script, Count, 1), IntArg(Script, Count, 2)));
}

void AnsiCompareFileName(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(AnsiCompareText(StrArg(Script, Count, 1), StrArg(Script, Count, 2)));
}

} // namespace

TSearchRecObj::TSearchRecObj(const QFileInfoList &Entries) : FEntries(Entries) {}

// Stops at the size of the list and never goes past it. With two entries, a call at index 1 moves
// to 2 and returns false, and further calls leave it at 2, where the getters return their empty
// values.
bool TSearchRecObj::Next()
{
    if (FIndex >= FEntries.size())
        return false;
    ++FIndex;
    return FIndex < FEntries.size();
}

QString TSearchRecObj::GetName() const
{
    return FIndex < FEntries.size() ? FEntries.at(FIndex).fileName() : QString();
}

int TSearchRecObj::GetSize() const
{
    // Limits the size to what an int can hold: a file of 3221225472 bytes reports 2147483647
    // instead of wrapping to a negative number.
    return FIndex < FEntries.size() ? int(std::min<qint64>(FEntries.at(FIndex).size(), INT_MAX))
                                    : 0;
}

double TSearchRecObj::GetTime() const
{
    return FIndex < FEntries.size() ? DateTimeOf(FEntries.at(FIndex).lastModified()) : 0;
}

int TSearchRecObj::GetAttr() const
{
    return FIndex < FEntries.size() ? AttributesOf(FEntries.at(FIndex)) : 0;
}

// The -1 for a missing file cannot be confused with a real mask, which is always positive.
int FileAttributes(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.exists() ? AttributesOf(info) : -1;
}

void RegisterFileFunctions(TDovCustomIntrospector *Functions)
{
    const struct
    {
        const char *Name;
        int Value;
    } constants[] = {{"faReadOnly", faReadOnly}, {"faHidden", faHidden},
                     {"faSysFile", faSysFile},   {"faDirectory", faDirectory},
                     {"faArchive", faArchive},   {"faAnyFile", faAnyFile},
                     {"fmOpenRead", 0},          {"fmOpenWrite", 1},
                     {"fmOpenReadWrite", 2},     {"fmCreate", 65535}};
    for (const auto &constant : constants)
        Functions->AddConstant(QString::fromLatin1(constant.Name), TVariant(constant.Value));
    // ArgCount has to agree with the argument numbers the procedure reads. An entry that touches
    // the file system or depends on the current folder also needs its name, spelled the same, in
    // the Guard list below.
    const struct
    {
        const char *Name;
        TDovNativeProc Proc;
        int ArgCount;
    } functions[] = {
        {"FileAge", FileAge, 1},
        {"FileExists", FileExists, 1},
        {"FileGetAttr", FileGetAttr, 1},
        {"FileSetAttr", FileSetAttr, 2},
        {"DeleteFile", DeleteFile, 1},
        {"RenameFile", RenameFile, 2},
        {"FindFirst", FindFirst, 3},
        {"FindNext", FindNext, 1},
        {"FindClose", FindClose, 1},
        {"ChangeFileExt", ChangeFileExtFn, 2},
        {"ExtractFilePath", NameFn<ExtractFilePath>, 1},
        {"ExtractFileDir", NameFn<ExtractFileDir>, 1},
        {"ExtractFileDrive", NameFn<NoDrive>, 1},
        {"ExtractFileName", NameFn<ExtractFileName>, 1},
        {"ExtractFileExt", NameFn<ExtractFileExt>, 1},
        {"ExpandFileName", NameFn<ExpandFileName>, 1},
        {"ExpandUNCFileName", NameFn<ExpandFileName>, 1},
        {"ExtractShortPathName", NameFn<Same>, 1},
        {"ExtractRelativePath", ExtractRelativePath, 2},
        {"FileSearch", FileSearch, 2},
        {"GetCurrentDir", GetCurrentDir, 0},
        {"SetCurrentDir", SetCurrentDir, 1},
        {"CreateDir", CreateDir, 1},
        {"RemoveDir", RemoveDir, 1},
        {"IsPathDelimiter", IsPathDelimiterFn, 2},
        {"IncludeTrailingBackslash", NameFn<IncludeTrailingPathDelimiter>, 1},
        {"ExcludeTrailingBackslash", NameFn<ExcludeTrailingPathDelimiter>, 1},
        {"AnsiCompareFileName", AnsiCompareFileName, 2},
        {"AnsiLowerCaseFileName", NameFn<Lower>, 1},
        {"AnsiUpperCaseFileName", NameFn<Upper>, 1},
    };
    for (const auto &function : functions)
        Functions->AddMethod(QString::fromLatin1(function.Name), function.Proc, function.ArgCount);
    // Those that read or change the file system, or tell where the program
    // runs (a relative name expands against the current folder).
    Functions->Guard({QStringLiteral("FileAge"), QStringLiteral("FileExists"),
                      QStringLiteral("ExpandFileName"), QStringLiteral("ExpandUNCFileName"),
                      QStringLiteral("ExtractRelativePath"),
                      QStringLiteral("FileGetAttr"), QStringLiteral("FileSetAttr"),
                      QStringLiteral("DeleteFile"), QStringLiteral("RenameFile"),
                      QStringLiteral("FindFirst"), QStringLiteral("FindNext"),
                      QStringLiteral("FindClose"), QStringLiteral("FileSearch"),
                      QStringLiteral("GetCurrentDir"), QStringLiteral("SetCurrentDir"),
                      QStringLiteral("CreateDir"), QStringLiteral("RemoveDir")});
}
