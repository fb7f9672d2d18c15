// Loading what an engine profile and a schema name into the SQL highlighter's
// word lists: the profile's SQL types and the words of its statement
// templates, the schema's object names. A null highlighter means the shared
// lists, which every highlighter in shared mode uses.
#pragma once

#include "tools/sqleditor/export.h"

class TDatabaseSchema;
class TDBEngineProfile;
class TSynHighlighterCustomSQL;

// The profile's SQL type names that map to a known field type, as data types,
// then the words of its statement templates, as keywords (so a word that is
// both stays a keyword when it was one before).
ORVANE_TOOLS_SQLEDITOR_EXPORT void
SetHighlighterEngineProfile(TSynHighlighterCustomSQL *Highlighter, const TDBEngineProfile &Profile);
// The names of the schema's tables (views included), stored procedures,
// domains, sequences and relationships, in this order, as object names.
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetHighlighterSchemaNames(TSynHighlighterCustomSQL *Highlighter,
                                                             const TDatabaseSchema &Schema);
