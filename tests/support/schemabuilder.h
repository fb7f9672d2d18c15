// Building schemas in tests: one function per kind of object, each adding a
// named object with the few properties tests set most, and returning it for
// the rest.
#pragma once

#include "schema/model/core/dbtypes.h"

#include <QString>
#include <QStringList>

class TDatabaseSchema;
class TDomain;
class TFieldDefinition;
class TIndexDefinition;
class TRelationship;
class TSequence;
class TStoredProcDefinition;
class TTableConstraint;
class TTableDefinition;
class TTriggerDefinition;

// A table with no fields.
TTableDefinition *AddTable(TDatabaseSchema &Schema, const QString &Name);
// A table of integer Fields, PrimaryKey (when given) its key.
TTableDefinition *AddTable(TDatabaseSchema &Schema, const QString &Name, const QStringList &Fields,
                           const QString &PrimaryKey = {});
// A table whose first field is the integer primary key ID.
TTableDefinition *AddKeyedTable(TDatabaseSchema &Schema, const QString &Name);
// Size -1 keeps the size the data type starts with (20 for strings).
TFieldDefinition *AddField(TTableDefinition *Table, const QString &Name,
                           TFieldDataType Type = ftInteger, int Size = -1);
TIndexDefinition *AddIndex(TTableDefinition *Table, const QString &Name, const QString &Fields,
                           TIndexOptions Options = {});
TTableConstraint *AddCheck(TTableDefinition *Table, const QString &Name, const QString &Check);
TTriggerDefinition *AddTrigger(TTableDefinition *Table, const QString &Name,
                               const QString &Definition);
// The foreign key Name from Detail's DetailKeys to Master's primary key.
TRelationship *AddForeignKey(TDatabaseSchema &Schema, const QString &Name, const QString &Detail,
                             const QString &Master, const QString &DetailKeys);
TTableDefinition *AddView(TDatabaseSchema &Schema, const QString &Name, const QString &Text);
TStoredProcDefinition *AddProcedure(TDatabaseSchema &Schema, const QString &Name,
                                    const QString &Text);
TDomain *AddDomain(TDatabaseSchema &Schema, const QString &Name, TFieldDataType Type, int Size = 0);
TSequence *AddSequence(TDatabaseSchema &Schema, const QString &Name);

// The table (or view) of that name; the field of that table.
TTableDefinition *Table(TDatabaseSchema &Schema, const QString &Name);
TFieldDefinition *Field(TDatabaseSchema &Schema, const QString &TableName, const QString &Name);
