// The dialogs that edit a visual query: the query builder for a whole query
// or one sub-query, table and column selection, a filter and a parameter;
// and the hook-up of a schema-fed query builder to them.
#pragma once

#include "tools/querybuilder/export.h"

#include <QString>

class QWidget;
class TDatabaseSchema;
class TDBEngineProfile;
class TDovQuery;
class TDovQueryFilter;
class TDovQueryOperand;
class TDovQueryStatement;
class TDovSchemaSQLBuilder;

// "Query Builder" on a copy of the whole query (no Statement), or "Subquery
// Builder" on a copy of that sub-query statement; true on OK, when the copy
// has been assigned back.
ORVANE_TOOLS_QUERYBUILDER_EXPORT bool ShowQueryBuilder(TDovQuery *Query,
                                                       TDovQueryStatement *Statement);
// "Select Table": true on OK with TableName set to the chosen table.
ORVANE_TOOLS_QUERYBUILDER_EXPORT bool SelectQueryTable(TDovQuery *Query, QString &TableName);
// "Select Columns" of one table of the statement (TableAlias empty: the
// first); true on OK, when the statement's columns are updated.
ORVANE_TOOLS_QUERYBUILDER_EXPORT bool
SelectQueryColumns(TDovQuery *Query, TDovQueryStatement *Statement, const QString &TableAlias);
// "Edit Query Filter" on a copy of the filter, assigned back on OK.
ORVANE_TOOLS_QUERYBUILDER_EXPORT bool EditQueryFilter(TDovQueryFilter *Filter);
// "Edit Parameter": name, value type and lookup reference of a parameter.
ORVANE_TOOLS_QUERYBUILDER_EXPORT bool EditQueryParameter(TDovQueryOperand *Operand);

// Lets a schema-fed builder open these dialogs.
ORVANE_TOOLS_QUERYBUILDER_EXPORT void InstallQueryDialogs(TDovSchemaSQLBuilder *Builder);
// Quotes names as the engine profile encloses them (tables, columns and
// aliases that need it) and writes dates in its date format; no profile
// leaves the builder's settings.
ORVANE_TOOLS_QUERYBUILDER_EXPORT void ApplyEngineProfile(TDovSchemaSQLBuilder *Builder,
                                                         const TDBEngineProfile *Profile);
// A schema-fed builder owned by Owner's lifetime, with the dialogs installed
// and the profile applied, bound to Query.
ORVANE_TOOLS_QUERYBUILDER_EXPORT TDovSchemaSQLBuilder *
CreateQueryBuilder(TDovQuery *Query, TDatabaseSchema *Schema, const TDBEngineProfile *Profile);

// The query builder as the windows that hold SQL text open it: the whole
// query in the dialog; on OK, when CurrentText (trimmed) is not empty and
// Modified, asks "SQL text has been changed. Override it ?"; true with SQL
// set to the query's SQL when the text is to be replaced.
ORVANE_TOOLS_QUERYBUILDER_EXPORT bool BuildQuerySQL(QWidget *Parent, TDovQuery *Query,
                                                    const QString &CurrentText, bool Modified,
                                                    QString &SQL);
