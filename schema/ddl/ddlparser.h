// The DDL parser reads an SQL script of CREATE, ALTER and DROP statements
// into a schema. It has no grammar of its own: it matches the script against
// the statement templates of the engine profile, read as patterns. Literal
// text of a template must appear in the script, variables capture values that
// become properties of schema objects (see ddlobjects.h), optional groups may
// be absent, alternatives choose one way, and child lists repeat.
//
// A statement that matches no pattern, or in which an error occurs, is
// skipped and reported through the progress event; the run goes on with the
// next statement. When the skipped statement declares an object, an error
// names that object, and the end of the run tells how many there were.
#pragma once

#include "schema/ddl/export.h"

#include <QString>

#include <functional>

class QIODevice;
class TDBEngineProfile;
class TDatabaseSchema;
class TSchemaCollectionItem;

inline const QString SBeginParsingFile = QStringLiteral("Begin parsing file \"%1\"");
inline const QString SSkippedStatement = QStringLiteral("Skipped: ");
inline const QString SParsingComplete = QStringLiteral("Parsing complete (%1 lines parsed).");
inline const QString SUnexpectedTokenAt = QStringLiteral("Unexpected token at line %1 in pos %2");
inline const QString SSyntaxErrorNear =
    QStringLiteral("Syntax error near \"%1\" at line %2 in pos %3");
inline const QString SInvalidGrammarAssignment =
    QStringLiteral("Invalid expression in grammar %1. Assignment <%2> is coded prior to the final "
                   "statement recognition. Occured in script near line %3, pos %4");
inline const QString SUnexpectedEndOfFile = QStringLiteral("Unexpected end of file");
inline const QString SUnexpectedEndOfStatement = QStringLiteral("Unexpected end of statement");
inline const QString SErrorParsingObjectDeclaration =
    QStringLiteral("Error parsing object declaration");
// A statement that declares an object (CREATE, ALTER, DROP) and was not read
// is an error that names the object; the run's end counts them.
inline const QString SObjectNotRead = QStringLiteral("%1 could not be read: %2");
inline const QString SObjectLeftOut =
    QStringLiteral("%1 at line %2 was left out: the schema has no place for it");
inline const QString SObjectsNotRead = QStringLiteral("%1 statement(s) could not be read.");
// A package or package body, which a schema does not hold; the database keeps
// it as it is.
inline const QString SPackagesNotKept =
    QStringLiteral("packages have no place in the schema, and an update leaves them as they are");
// A foreign key that refers to a table that could not be read goes with it.
inline const QString SForeignKeyLeftOut =
    QStringLiteral("FOREIGN KEY %1 was left out: it refers to TABLE %2 at line %3, which could "
                   "not be read");
// A view over an object that could not be read goes with it.
inline const QString SViewLeftOut =
    QStringLiteral("VIEW %1 was left out: it refers to %2, which could not be read");
// Where an error without a position of its own occurred.
inline const QString SAtLineInPos = QStringLiteral("%1 at line %2 in pos %3");

// What a progress event reports.
enum TDDLProgressKind : int {
    pkProgress = 0, // Percent tells how far the run is
    pkError = 1,    // Text is an error message
    pkMessage = 2   // Text is a message (a skipped statement, the end of the run)
};

// The progress event of a run; Sender is the schema being filled.
using TDDLProgressEvent =
    std::function<void(TDatabaseSchema *Sender, int Kind, const QString &Text, int Percent)>;

// Parses the whole stream (read from its current position; it must be
// seekable) into the schema. Without a profile the profile of the schema's
// TargetDB is used (raising when there is none); an empty delimiter means the
// profile's DefaultTerm. The schema is updated in one update block.
ORVANE_SCHEMA_DDL_EXPORT void
ParseSQLStream(QIODevice *Stream, TDatabaseSchema *Schema,
               const TDBEngineProfile *Profile = nullptr, const QString &Delimiter = QString(),
               const TDDLProgressEvent &OnProgress = TDDLProgressEvent());
// The same over a text.
ORVANE_SCHEMA_DDL_EXPORT void
ParseSQLText(const QString &Text, TDatabaseSchema *Schema,
             const TDBEngineProfile *Profile = nullptr, const QString &Delimiter = QString(),
             const TDDLProgressEvent &OnProgress = TDDLProgressEvent());
// The same over a file, with the profile's delimiter; reports "Begin parsing
// file" first. A file that cannot be opened raises the file-open error.
ORVANE_SCHEMA_DDL_EXPORT void
ParseSQLFile(const QString &FileName, TDatabaseSchema *Schema,
             const TDBEngineProfile *Profile = nullptr,
             const TDDLProgressEvent &OnProgress = TDDLProgressEvent());
// Re-reads the name (and for a stored procedure IsFunction) of one view,
// stored procedure or trigger from its definition text, which becomes the
// object's Definition. Raises "Error parsing object declaration", leaving the
// object unchanged, when the text yields no such object.
ORVANE_SCHEMA_DDL_EXPORT void ParseObjectDefinition(TSchemaCollectionItem *Object,
                                                    const QString &Definition);
