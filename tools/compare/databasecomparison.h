// The comparison of a schema with a live database as the compare window makes
// it: the catalog's schema with the server's own texts of the views and
// partition bounds the schema holds, compared under the window's options with
// the values the engine reads alike passed over, and pruned to the rows the
// window shows.
#pragma once

#include "tools/compare/export.h"

#include "tools/compare/comparerows.h"

#include <QStringList>

#include <memory>

class TCompareSchema;
class TDatabaseSchema;
class TDBEngineProfile;
class TDovDatabaseDescription;

// Joins into the triggers of Schema whose texts make their functions the
// catalog's routines of those functions (JoinTriggerRoutines), then takes
// into Catalog, read from Database, the server's texts of the views and
// partition bounds of Schema that the server reads as Schema's; returns the
// views whose text the server could not read.
ORVANE_TOOLS_COMPARE_EXPORT QStringList TakeDatabaseServerTexts(const TDBEngineProfile &Profile,
                                                                TDatabaseSchema *Schema,
                                                                TDatabaseSchema *Catalog,
                                                                TDovDatabaseDescription *Database);

// Source compared with Dest with the comparison's Options, values that the
// engine of Profile reads alike (when given) passed over, and pruned
// (PruneCompareNode) with Equals.
ORVANE_TOOLS_COMPARE_EXPORT std::unique_ptr<TCompareSchema>
CompareAsShown(TDatabaseSchema *Source, TDatabaseSchema *Dest, const TCompareFilter &Filter,
               quint16 Options, const TTextEquals &Equals, const TDBEngineProfile *Profile);
