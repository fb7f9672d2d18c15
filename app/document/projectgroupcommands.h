// The document module's project group commands: a new, opened or saved
// group, the remembered active project of each group file (profile section
// "ProjectGroups"), activating a project and adding the open document.
#pragma once

#include "app/document/export.h"

#include <QString>

class QWidget;
class TdmSchema;
class TDovDSDProject;

inline const QString SProjectGroupFilter =
    QStringLiteral("Schema Project Group (*.dsg)|*.dsg|All Files (*.*)|*.*");
inline const QString SSaveProjectGroupAs = QStringLiteral("Save Project Group As");
inline const QString SProjectGroupsSection = QStringLiteral("ProjectGroups");

ORVANE_APP_DOCUMENT_EXPORT void NewProjectGroup(TdmSchema *Module);
// Asks for a group file and opens it.
ORVANE_APP_DOCUMENT_EXPORT void OpenProjectGroupFile(TdmSchema *Module, QWidget *Parent);
// Reads the group, its remembered active project and, without a database of
// its own, the default connection's name; activates its first project.
ORVANE_APP_DOCUMENT_EXPORT void OpenProjectGroup(TdmSchema *Module, const QString &FileName);
// A new or nameless group goes to Save As.
ORVANE_APP_DOCUMENT_EXPORT void SaveProjectGroup(TdmSchema *Module, QWidget *Parent);
// Cancel aborts silently.
ORVANE_APP_DOCUMENT_EXPORT void SaveProjectGroupAs(TdmSchema *Module, QWidget *Parent);
ORVANE_APP_DOCUMENT_EXPORT void SaveProjectGroupTo(TdmSchema *Module, const QString &FileName);
// Opens the project's file when found and makes it the active project.
ORVANE_APP_DOCUMENT_EXPORT void ActivateProject(TdmSchema *Module, TDovDSDProject *Project);
// Adds the open document (or updates its project) as the active project.
ORVANE_APP_DOCUMENT_EXPORT void AddCurrentToProjectGroup(TdmSchema *Module);
ORVANE_APP_DOCUMENT_EXPORT void LoadProjectGroupSettings(TdmSchema *Module);
ORVANE_APP_DOCUMENT_EXPORT void SaveProjectGroupSettings(TdmSchema *Module);
