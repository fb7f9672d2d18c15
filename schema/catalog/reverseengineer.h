// Reverse engineering: a live database is read into a schema by the catalog
// queries of the engine profile's [InfoSchemaSQL] section. Each entry is a
// line "<kind><path>=<SQL>":
//
//   *Path  lists names (first column); names the collection at Path does not
//          hold yet are remembered
//   +Path  the same, and an object of each such name is added
//   -Path  runs once per remembered name, "%s" in the SQL standing for the
//          name; each row sets properties of the object of that name
//   $Path  runs once per remembered name; each row's text column is DDL
//   ?Path  runs once; each row's text column is DDL
//   &Path  the same as Path, for the rows whose column "_Object" names an
//          object whose DDL text could not be read (what the catalog holds of
//          it besides the text)
//   !Path  runs once; each row's first column names an object of the
//          database that the schema has no place for: it is reported as left
//          out; a column "_Object" gives the names it stands for, one a line,
//          which the schema keeps as objects not read
//   Path   runs once; each row is placed by the path (leading columns select
//          the objects of the path's collections, missing last objects are
//          added) and sets properties
//
// Result columns set the properties of their name, translated by the
// profile's [InfoSchemaFieldMap] ("Path.COLUMN=Property") and
// [InfoSchemaValueMap] ("Path.Property.value=replacement"); columns whose
// property name begins with "_" are auxiliary. A column "_DovParse_" holds
// DDL text to parse; a column "Name" beside it names the object the text
// makes. The queries run through a callback that the caller supplies;
// nothing here talks to a database.
//
// Nothing is lost in silence: a text that does not parse is an error line
// naming its object, an object left out is an error line naming it, a row
// that would make an object without a name (other than a key, index, check
// or foreign key, which the engine may name) or one under an object that was
// not read is an error line, and the completion line of the entry counts
// them.
#pragma once

#include "schema/catalog/export.h"

#include <QString>

#include <functional>
#include <memory>

class Exception;
class TDBEngineProfile;
class TDataSet;
class TDatabaseSchema;

inline const QString SReverseEngineeringNotSupported =
    QStringLiteral("Reverse Engineering from Info Schema views is not supported");
inline const QString SInfoSchemaImporting = QStringLiteral("Importing %1...");
inline const QString SInfoSchemaImportComplete =
    QStringLiteral("Importing %1 complete. %2 object(s) imported.");
inline const QString SInfoSchemaImportError = QStringLiteral("Importing %1 hase error:");
inline const QString SInfoSchemaImportIncomplete =
    QStringLiteral("Importing %1 complete. %2 object(s) imported, %3 object(s) not read.");
inline const QString SInfoSchemaObjectNotRead = QStringLiteral("%1 could not be read: %2");
inline const QString SInfoSchemaObjectLeftOut =
    QStringLiteral("%1 left out: the schema has no such object");
inline const QString SInfoSchemaRowWithoutName =
    QStringLiteral("A row without a name was skipped");
inline const QString SInfoSchemaRowWithoutOwner =
    QStringLiteral("%1 was skipped: it belongs to %2, which was not read");
inline const QString SInfoSchemaRowWithoutOwnerName =
    QStringLiteral("%1 was skipped: the object it belongs to has no name");
inline const QString SInfoSchemaInvalidValue =
    QStringLiteral("\"%1\" is invalid value for property \"%2\" of object %3");

// The kinds of progress lines.
enum TInfoSchemaProgressKind : int {
    ipkError = -1,   // an error line: the failing entry, then the error's message
    ipkStart = 1,    // before an entry's queries run
    ipkComplete = 2, // after them, with the count of objects imported
};

// Progress of a run: a line of a TInfoSchemaProgressKind.
using TInfoSchemaProgressEvent = std::function<void(int Kind, const QString &Text)>;

// Runs one catalog query and returns its rows in an open dataset (or none),
// which the caller of the callback frees after reading; raises on failure.
using TInfoSchemaQueryEvent = std::function<std::unique_ptr<TDataSet>(const QString &SQL)>;

// The application's error handler: it gets the errors that a run reports and
// then goes past (a property value that could not be set).
using TApplicationErrorHandler = std::function<void(const Exception &Error)>;

// Where one run reports to, given by its caller (the import window, a worker
// thread), so that runs side by side keep their reports apart. What a run
// would report to an empty event is dropped.
struct TReverseEngineerContext
{
    TInfoSchemaProgressEvent OnInfoSchemaProgress;
    TApplicationErrorHandler ApplicationErrorHandler;
};

// Runs every catalog query of the profile into the schema, inside one update
// block of the schema, and returns how many objects could not be read or
// were left out. Nothing happens without a schema or a callback; a
// profile without catalog queries raises SReverseEngineeringNotSupported. A
// failing query is reported through the context's OnInfoSchemaProgress and
// skipped; a path part that names no published property, and a missing
// auxiliary column of "IBFieldType" or "AddParam", end the run with their error.
ORVANE_SCHEMA_CATALOG_EXPORT int ReverseEngineerSchema(const TDBEngineProfile &Profile,
                                                       TDatabaseSchema *Schema,
                                                       const TInfoSchemaQueryEvent &Query,
                                                       const TReverseEngineerContext &Context = {});

// The caption of a path in progress lines: "Tables" for TableDefs, "Fields"
// for TableDefs.FieldDefs and so on; an unknown path is its own caption.
ORVANE_SCHEMA_CATALOG_EXPORT QString GetInfoSchemaCaption(const QString &Path);
