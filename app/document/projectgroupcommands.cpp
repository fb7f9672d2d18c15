/*
 * Carries out the project group commands on the one group that the document module owns. Opening
 * and saving combine the group file with the user profile, where the active project is remembered
 * under the group's file name. That name therefore has to be set before the settings are read or
 * written. After most changes DoChange tells the module about the group, while SaveProjectGroupTo
 * and AddCurrentToProjectGroup leave that to their callers.
 */
#include "app/document/projectgroupcommands.h"

#include "app/document/document.h"
#include "app/document/projectgroup.h"
#include "app/options/filedialogs.h"
#include "data/connections/databasedescription.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "ui/settings/appprofile.h"

#include <QFileInfo>

void NewProjectGroup(TdmSchema *Module)
{
    // Has to come before Reset, which drops the projects of the current group.
    Module->QuerySaveChanges(true);
    Module->ProjectGroup()->Reset();
    Module->DoChange(Module->ProjectGroup());
}

void OpenProjectGroupFile(TdmSchema *Module, QWidget *Parent)
{
    Module->QuerySaveChanges(true);
    const QString name = ExecuteFileDialog(
        Parent, {QString(), SProjectGroupFilter, QStringLiteral(".dsg")}, false, QString());
    if (!name.isEmpty())
        OpenProjectGroup(Module, name);
}

void OpenProjectGroup(TdmSchema *Module, const QString &FileName)
{
    TDovProjectGroup *group = Module->ProjectGroup();
    group->LoadFromFile(FileName);
    group->IsNew = false;
    // Must precede LoadProjectGroupSettings, which looks the active project up by this name.
    group->FileName = FileName;
    group->Modified = false;
    LoadProjectGroupSettings(Module);
    if (group->DatabaseName.isEmpty())
        group->DatabaseName = Module->GetDefaultDatabaseName();
    Module->DoChange(group);
    if (group->Count() > 0)
        ActivateProject(Module, group->GetFirstProject());
}

void SaveProjectGroup(TdmSchema *Module, QWidget *Parent)
{
    TDovProjectGroup *group = Module->ProjectGroup();
    if (group->IsNew || group->FileName.isEmpty())
        SaveProjectGroupAs(Module, Parent);
    else
        SaveProjectGroupTo(Module, group->FileName);
}

void SaveProjectGroupAs(TdmSchema *Module, QWidget *Parent)
{
    TDovProjectGroup *group = Module->ProjectGroup();
    // A new group is proposed under the document's own name: orders.xml gives orders.dsg.
    const QString proposed = group->IsNew
                                 ? ChangeFileExt(Module->DocumentFileName(), QStringLiteral(".dsg"))
                                 : group->FileName;
    const QString name = ExecuteFileDialog(
        Parent, {SSaveProjectGroupAs, SProjectGroupFilter, QStringLiteral(".dsg")}, true, proposed);
    // Abort raises EAbort, so the callers stop as well and nothing is written.
    if (name.isEmpty())
        Abort();
    SaveProjectGroupTo(Module, name);
    Module->DoChange(group);
}

void SaveProjectGroupTo(TdmSchema *Module, const QString &FileName)
{
    TDovProjectGroup *group = Module->ProjectGroup();
    group->SaveToFile(FileName);
    // Follows SaveToFile, which has already put the new name in the group, so the active project
    // is stored under that name.
    SaveProjectGroupSettings(Module);
    group->IsNew = false;
    group->FileName = FileName;
}

void ActivateProject(TdmSchema *Module, TDovDSDProject *Project)
{
    TDovProjectGroup *group = Module->ProjectGroup();
    // Looks at the disk again, as FileFound may be out of date since the group was loaded.
    group->ResolvePaths();
    if (Project->FileFound)
        Module->OpenSchema(Project->FullPath);
    // Reached for a missing file too: the project becomes active although no schema was opened. If
    // OpenSchema throws, the former active project stays.
    group->ActiveProjectFile = Project->FullPath;
    Module->DoChange(group);
}

void AddCurrentToProjectGroup(TdmSchema *Module)
{
    TDovProjectGroup *group = Module->ProjectGroup();
    const QString fileName = Module->DocumentFileName();
    TDovDSDProject *project = group->FindProject(fileName);
    if (!project)
        project = group->AddProject();
    project->ProjectName = Module->DatabaseSchema()->GetSchemaName();
    project->FullPath = fileName;
    // Needs FullPath set first: a project just added has no relative path yet and gets it from
    // there.
    project->ResolvePaths(group->FileName);
    group->Modified = true;
    group->ActiveProjectFile = fileName;
}

void LoadProjectGroupSettings(TdmSchema *Module)
{
    TDovProjectGroup *group = Module->ProjectGroup();
    TStringList lines;
    Module->AppProfile()->ReadSectionValues(SProjectGroupsSection, &lines);
    group->ActiveProjectFile = lines.Values(group->FileName);
}

void SaveProjectGroupSettings(TdmSchema *Module)
{
    TDovProjectGroup *group = Module->ProjectGroup();
    TStringList lines;
    // The whole section is read, one entry changed and all of it written back, so that the entries
    // of other groups survive.
    Module->AppProfile()->ReadSectionValues(SProjectGroupsSection, &lines);
    lines.SetValue(group->FileName, group->ActiveProjectFile);
    Module->AppProfile()->WriteSectionValues(SProjectGroupsSection, &lines);
}
