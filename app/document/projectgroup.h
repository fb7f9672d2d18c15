// A project group: schema documents (projects) kept together in a ".dsg"
// file, each by its path relative to the group file and its full path, with
// the schema and database versions that the "Project Group" window reads.
#pragma once

#include "app/document/export.h"

#include "rtl/objects/collection.h"
#include "schema/model/core/schemaroutines.h"

inline const QString SProjectGroupEmpty =
    QStringLiteral("Unable to locate active project: project group empty");
inline const QString SNewProjectGroupName = QStringLiteral("ProjectGroup");

class ORVANE_APP_DOCUMENT_EXPORT TDovDSDProject : public TCollectionItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovDSDProject(TCollection *Collection = nullptr);

    QString ProjectName;
    QString RelativePath;
    QString FullPath;
    // Filled by path resolution and version runs only.
    bool FileFound = false;
    TSchemaVersion SchemaVersion = 0;
    TSchemaVersion DBVersion = 0;
    QString SystemTableName;

    // ProjectName, else the file name of RelativePath, else of FullPath.
    QString GetDisplayName() const override;
    void Assign(TPersistent *Source) override;
    // Finds the file through RelativePath against the group file's folder
    // (FullPath follows), else through FullPath (RelativePath follows); a
    // group without a file of its own keeps the relative path.
    void ResolvePaths(const QString &GroupFileName);
};

class ORVANE_APP_DOCUMENT_EXPORT TDovProjectGroup : public TCollection
{
    Q_OBJECT
public:
    TDovProjectGroup();

    TDovDSDProject *GetItem(int Index) const { return static_cast<TDovDSDProject *>(Items(Index)); }
    TDovDSDProject *AddProject() { return static_cast<TDovDSDProject *>(Add()); }

    QString FileName = SNewProjectGroupName;
    QString ActiveProjectFile;
    QString DatabaseName;
    bool Modified = false;
    bool IsNew = true;

    // A new empty group.
    void Reset();
    // Reads the connection name and every "$" section as a project, in file
    // order, and resolves the paths; the caller sets FileName and IsNew.
    void LoadFromFile(const QString &Name);
    // Rewrites the file (FileName when Name is empty): the projects' paths
    // are resolved against its folder and numbered "$Schema0", "$Schema1" ...
    void SaveToFile(const QString &Name = QString());
    void ResolvePaths();
    // The project of that file (full paths compared without regard to case).
    TDovDSDProject *FindProject(const QString &Name) const;
    TDovDSDProject *GetFirstProject() const;
    bool IsActive(const TDovDSDProject *Project) const;
    void Assign(TPersistent *Source) override;
};
