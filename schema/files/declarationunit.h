// The declaration unit: a schema written as a Pascal source unit that declares
// one constant per enumeration item and one class per table, with one
// published property per field, for programs that work with the schema's
// data sets. Also the routines that make Pascal identifiers.
#pragma once

#include "schema/files/export.h"

#include "schema/model/core/dbtypes.h"

#include <QString>

class TDatabaseSchema;
class TStrings;

// Appends the lines of the unit to Lines. Raises Exception "Invalid
// identifier: "<name>"" when the schema name has no identifier characters, and
// "Duplicate identifier: %s. Enumeration: %s" for a repeated enumeration
// constant (the lines appended up to then stay in the list).
ORVANE_SCHEMA_FILES_EXPORT void WriteSchemaDeclaration(TDatabaseSchema *Schema, TStrings *Lines);

// Prefix (as it is) followed by the ASCII letters, digits and "_" of Name; "_"
// goes in front of a result that begins with a digit. An empty result raises
// Exception "Invalid identifier: "<Name>"".
ORVANE_SCHEMA_FILES_EXPORT QString MakePascalIdentifier(const QString &Prefix, const QString &Name);

// "_" followed by Word when Word is a Pascal reserved word (any case), else Word.
ORVANE_SCHEMA_FILES_EXPORT QString EscapePascalReservedWord(const QString &Word);

// The dataset library's default field class of a platform field type; empty for
// the types that have none (ftUnknown, ftCursor).
ORVANE_SCHEMA_FILES_EXPORT QString DefaultFieldClassName(TFieldType FieldType);
