// A schema as a pgModeler model file (.dbm): its tables with their columns,
// descriptions and primary keys, their other indexes and the foreign keys of
// its relationships, in the public schema, so that pgModeler's command line
// can write the create script of the same tables as ours.
#pragma once

class QString;
class TDatabaseSchema;

// Writes the model of Schema to FileName; false when the file cannot be written.
bool SavePgModelerModel(const TDatabaseSchema &Schema, const QString &FileName);
