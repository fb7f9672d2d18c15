/*
 * Holds a group of schema documents in memory and reads and writes it as an ini file, with one "$"
 * section for each project. Loading and saving both run each project through ResolvePaths, which
 * looks for the file on disk and brings its relative and full path into line. Relative paths
 * depend on the group file's folder, so they have to be resolved again when the group gets another
 * file name. The active project is held as a path and is not part of the group file.
 */
#include "app/document/projectgroup.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "ui/settings/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString GeneralSection = QStringLiteral("General");
const QString DatabaseKey = QStringLiteral("Database");
const QString ProjectNameKey = QStringLiteral("ProjectName");
const QString RelativePathKey = QStringLiteral("RelativePath");
const QString FullPathKey = QStringLiteral("FullPath");

QString GroupFolder(const QString &GroupFileName)
{
    return IncludeTrailingPathDelimiter(QFileInfo(ExpandFileName(GroupFileName)).absolutePath());
}

} // namespace

TDovDSDProject::TDovDSDProject(TCollection *Collection) : TCollectionItem(Collection) {}

QString TDovDSDProject::GetDisplayName() const
{
    if (!ProjectName.isEmpty())
        return ProjectName;
    return QFileInfo(RelativePath.isEmpty() ? FullPath : RelativePath).fileName();
}

void TDovDSDProject::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovDSDProject *>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Only the stored names and paths are copied; FileFound and the versions keep their values
    // until paths are resolved or versions are read again.
    ProjectName = source->ProjectName;
    FullPath = source->FullPath;
    RelativePath = source->RelativePath;
}

void TDovDSDProject::ResolvePaths(const QString &GroupFileName)
{
    // A group not saved yet ("ProjectGroup") has no folder to be relative to.
    const bool hasFolder = QFileInfo(GroupFileName).isAbsolute();
    const QString folder = GroupFolder(GroupFileName);
    FileFound = false;
    // The relative path goes first, so a group moved together with its documents finds the moved
    // ones: for a group in D:\work, "db\shop.xml" is looked up as D:\work\db\shop.xml.
    if (hasFolder && !RelativePath.isEmpty()) {
        const QString expanded = ExpandFileName(folder + RelativePath);
        if (QFileInfo::exists(expanded)) {
            FullPath = expanded;
            FileFound = true;
            return;
        }
    }
    // When neither path leads to an existing file, both stay as they were and FileFound remains
    // false.
    if (!FullPath.isEmpty() && QFileInfo::exists(FullPath)) {
        if (hasFolder)
            RelativePath = QDir(folder).relativeFilePath(FullPath);
        FileFound = true;
    }
}

TDovProjectGroup::TDovProjectGroup() : TCollection(&TDovDSDProject::staticMetaObject) {}

void TDovProjectGroup::Reset()
{
    Clear();
    IsNew = true;
    FileName = SNewProjectGroupName;
    ActiveProjectFile.clear();
    Modified = false;
}

void TDovProjectGroup::LoadFromFile(const QString &Name)
{
    Clear();
    const TMemIniFile file(Name);
    DatabaseName = file.ReadString(GeneralSection, DatabaseKey, QString());
    TStringList sections;
    file.ReadSections(&sections);
    for (int i = 0; i < sections.Count(); ++i) {
        const QString section = sections.Strings(i);
        // Sections without the "$", such as "General", are not projects.
        if (!section.startsWith(u'$'))
            continue;
        TDovDSDProject *project = AddProject();
        project->ProjectName = file.ReadString(section, ProjectNameKey, QString());
        project->RelativePath = file.ReadString(section, RelativePathKey, QString());
        project->FullPath = file.ReadString(section, FullPathKey, QString());
        // Uses Name and not FileName, which still holds the previous group's name at this point.
        project->ResolvePaths(Name);
    }
    Modified = false;
}

void TDovProjectGroup::SaveToFile(const QString &Name)
{
    const QString target = Name.isEmpty() ? FileName : Name;
    // Every section of the file is written anew; emptying it in one step
    // keeps saving over a large group linear.
    TMemIniFile file(target);
    file.SetText(QString());
    file.WriteString(GeneralSection, DatabaseKey, DatabaseName);
    // Set before the loop, because the projects' relative paths are worked out against the folder
    // of the file being written.
    FileName = target;
    for (int i = 0; i < Count(); ++i) {
        TDovDSDProject *project = GetItem(i);
        project->ResolvePaths(FileName);
        const QString section = QStringLiteral("$Schema%1").arg(i);
        file.WriteString(section, ProjectNameKey, project->ProjectName);
        file.WriteString(section, RelativePathKey, project->RelativePath);
        file.WriteString(section, FullPathKey, project->FullPath);
    }
    // The sections are only in memory until this call; if it throws, Modified keeps its value.
    file.UpdateFile();
    Modified = false;
}

void TDovProjectGroup::ResolvePaths()
{
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->ResolvePaths(FileName);
}

TDovDSDProject *TDovProjectGroup::FindProject(const QString &Name) const
{
    // Both sides are expanded and end in a delimiter, so a relative name or one in another case
    // still matches; the first match wins.
    const QString wanted = IncludeTrailingPathDelimiter(ExpandFileName(Name));
    for (int i = 0; i < Count(); ++i)
        if (IncludeTrailingPathDelimiter(ExpandFileName(GetItem(i)->FullPath))
                .compare(wanted, Qt::CaseInsensitive) == 0)
            return GetItem(i);
    return nullptr;
}

TDovDSDProject *TDovProjectGroup::GetFirstProject() const
{
    if (Count() == 0)
        throw Exception(SProjectGroupEmpty);
    return GetItem(0);
}

bool TDovProjectGroup::IsActive(const TDovDSDProject *Project) const
{
    // Compares the paths as they stand, without expanding them as FindProject does, so
    // ActiveProjectFile has to be written the same way as FullPath.
    return Project->FullPath.compare(ActiveProjectFile, Qt::CaseInsensitive) == 0;
}

void TDovProjectGroup::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovProjectGroup *>(Source);
    if (!source) {
        TCollection::Assign(Source);
        return;
    }
    // FileName, IsNew and Modified are not copied: the target keeps its own file and state.
    ActiveProjectFile = source->ActiveProjectFile;
    DatabaseName = source->DatabaseName;
    TCollection::Assign(Source);
}
