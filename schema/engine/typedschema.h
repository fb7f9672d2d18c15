// Schemas whose fields and domains take their data type from their SQL type
// through the engine profile of the schema's target database.
#pragma once

#include "schema/engine/export.h"

#include "schema/model/core/databaseschema.h"

#include <QString>

#include <memory>

// The SQL-field-type hook of such schemas: sets the item's DataType to the
// field type that the target's profile maps the SQL type to. The profile
// found last is kept until the schema's TargetDB names another; without a
// profile or with an empty SQL type nothing happens.
ORVANE_SCHEMA_ENGINE_EXPORT void SetDataTypeFromSQLType(TDatabaseSchema *Schema,
                                                        TSchemaCollectionItem *Item,
                                                        const QString &SQLType);

// The hook a schema holds: SetDataTypeFromSQLType, except that within one run
// of ApplySQLFieldTypes it keeps the profile, the property and the data types
// of the last few SQL type texts it met, so that the thousands of fields of a
// schema being read take their types without a lookup each. Each copy keeps
// its own.
ORVANE_SCHEMA_ENGINE_EXPORT TSQLFieldTypeHook ProfileSQLFieldTypeHook();

// A new empty schema with that hook set: the schemas the program reads
// files, scripts and databases into.
ORVANE_SCHEMA_ENGINE_EXPORT std::unique_ptr<TDatabaseSchema> NewTypedSchema();
