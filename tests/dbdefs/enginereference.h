// The reference schema as each engine's profile tests build it: the view,
// procedure and trigger written in the engine's own dialect, and what the
// engine needs changed in the common reference schema.
#pragma once

#include "referenceschema.h"

#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofileregistry.h"

#include <QStringList>

class TDatabaseSchema;
class TDBEngineProfile;

// Firebird: PSQL procedure and trigger bodies.
TReferenceTexts FirebirdReferenceTexts();
// SQLite: no stored procedures.
TReferenceTexts SQLiteReferenceTexts();
// PostgreSQL: SQL and PL/pgSQL functions. With Quoted, names are written in
// double quotes (so they keep their upper case), else plain (folded to lower
// case by the server).
TReferenceTexts PostgreSQLReferenceTexts(bool Quoted);
// Writes PostgreSQL SQL in which "{NAME}" marks an identifier: "NAME" when
// Quoted, else NAME, as the PostgreSQL reference texts are written.
QString PostgreSQLText(const QString &Text, bool Quoted);

// Check expressions are the user's own SQL: with quoting on, PostgreSQL needs
// them to name the columns as the table has them ("PRICE"), while the
// reference schema writes them plain.
void QuoteCheckNames(TDatabaseSchema &Schema);

// The reference schema for the profile's engine (Firebird, SQLite or
// PostgreSQL, with identifiers quoted): BuildReferenceSchema with the
// engine's texts, then
// - Firebird, which keeps at most 18 digits: NUMERIC columns of ALL_TYPES get
//   scale 4 without a precision (written with 18 digits), DECIMAL columns
//   precision 9 and scale 2;
// - PostgreSQL: QuoteCheckNames.
void BuildEngineReferenceSchema(TDatabaseSchema &Schema, const TDBEngineProfile &Profile);

// A context for a catalog import that appends every error line and every
// refused value to Errors.
TReverseEngineerContext RecordingImportContext(QStringList &Errors);

// The profile of an engine from the source folder dbdefs/, whose profiles are
// loaded once for the test program; none when its file failed to load.
TEngineProfilePtr DbdefsProfile(const QString &EngineName);
// The reasons why the engine's profile file (its lower-cased name with
// ".dbp") failed to load; empty when it loaded.
QStringList DbdefsLoadErrors(const QString &EngineName);
