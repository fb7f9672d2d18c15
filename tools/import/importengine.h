// The two stages of bringing objects into a document: loading a source (a
// schema or diagram file, a DDL script, a database's catalog) into a private
// import schema and diagram, and copying chosen objects and pages from them
// into the open schema and diagram.
#pragma once

#include "tools/import/export.h"

#include "schema/ddl/ddlparser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDatabaseSchema;
class TDiagram;
class TDiagramPage;
class TDovDatabaseDescription;
class TDovLog;
class TSchemaCollectionItem;

inline const QString SImportSelectFile = QStringLiteral("Please select a file");
inline const QString SImportSelectDatabase = QStringLiteral("Please select a database");
inline const QString SImportReadError =
    QStringLiteral("An error has occured while reading schema from file: %1");
inline const QString SImportUnknownXml = QStringLiteral("Unknown object stored in XML file");
inline const QString SImportStarted = QStringLiteral("Import started");
inline const QString SImportFinished = QStringLiteral("Import finished in");
inline const QString SReverseStarted = QStringLiteral("Reverse engineering started");
inline const QString SReverseFinished = QStringLiteral("Reverse engineering fininshed in");
inline const QString SImportSelectedStarted =
    QStringLiteral("Import selected objects to current schema");
inline const QString SImportSystemTableSkipped =
    QStringLiteral("Table \"%1\" was skipped because its name matches the system table name "
                   "for the current schema");
inline const QString SImportOverride = QStringLiteral("%1 already exists in schema. Override?");
inline const QString SImportCompleted =
    QStringLiteral("Import completed successfully. %1 objects copied");
inline const QString SImportDifferentTarget =
    QStringLiteral("Current target database (%1) is different from the importing database.\r\n"
                   "Would you like to change target database to %2?");
inline const QString SImportNoRelationships = QStringLiteral(
    "The program has detected that the database schema does not define any relationships "
    "between the entities/tables.\r\nWould you like the program to help you detect "
    "relationships automatically?");
inline const QString SImportLayoutDiagram =
    QStringLiteral("Would you like the program to layout a diagram?");
inline const QString SImportClearResult = QStringLiteral("Clear import result ?");
// A database run that could not read everything: the lines that name what
// is missing follow in the log.
inline const QString SImportIncomplete =
    QStringLiteral("%1 object(s) could not be read from the database; see the import log. "
                   "Only what was read can be imported.");

// The summary line of a copy run: in the log without a full stop, in the
// closing message with one.
ORVANE_TOOLS_IMPORT_EXPORT QString ImportSummaryText(int Count, bool Message);

// Loads FileName into the import schema and diagram by its extension: .dbs
// (with a .dsd of the same name), .dsd, .xml; anything else is parsed as a
// DDL script with the profile of Engine. A reading error is shown through
// ShowError once per distinct message and reading goes on. The schema's
// GUID is cleared at the end, so that copies from it get new item ids.
ORVANE_TOOLS_IMPORT_EXPORT void
LoadImportFile(const QString &FileName, TDatabaseSchema *Schema, std::unique_ptr<TDiagram> &Diagram,
               const QString &Engine, const TDDLProgressEvent &OnProgress,
               const std::function<void(const QString &Message)> &ShowError);

// Reads the database's catalog into the schema (its engine and the open
// schema's system table name set first). Progress lines go to OnProgress
// (negative kinds are errors); returns the count of objects not read.
ORVANE_TOOLS_IMPORT_EXPORT int
ReverseEngineerIntoSchema(TDovDatabaseDescription *Database, TDatabaseSchema *Schema,
                          const QString &SystemTableName,
                          const std::function<void(int Kind, const QString &Text)> &OnProgress);

enum TOverwriteAnswer { oaYes, oaNo, oaCancel, oaNoToAll, oaYesToAll };

// What a copy run copies and where to.
struct ORVANE_TOOLS_IMPORT_EXPORT TImportRun
{
    // Schema objects (in tree order) and diagram pages to copy.
    QList<TSchemaCollectionItem *> Objects;
    QList<TDiagramPage *> Pages;
    TDatabaseSchema *Target = nullptr;
    TDiagram *TargetDiagram = nullptr;
    TDovLog *Log = nullptr;
    // Asked for each duplicate name while the answer is not "to all".
    std::function<TOverwriteAnswer(const QString &Name)> AskOverwrite;
};

// Copies the run's objects and pages; returns the count copied. Cancel in
// the overwrite question stops silently; the summary is logged on every path.
ORVANE_TOOLS_IMPORT_EXPORT int ImportObjects(TImportRun &Run);
