// The statements the SQL preview page shows for a table: its create and
// drop script and the INSERT, UPDATE, DELETE and SELECT statements with
// named parameters, written with an engine profile's quoting and comments.
#pragma once

#include "app/pages/export.h"

#include <QString>

class TDBEngineProfile;
class TTableDefinition;

// The kinds of preview text, in the order of the page's commands.
enum TPreviewKind { pkCreate, pkDrop, pkInsert, pkUpdate, pkDelete, pkSelect };
inline constexpr int PreviewKindCount = pkSelect + 1;

// The text of Kind for Table. The table takes part in the create and drop
// scripts even when it is excluded from generated scripts (ProduceSQL).
ORVANE_APP_PAGES_EXPORT QString PreviewSQL(const TDBEngineProfile &Profile, TTableDefinition *Table,
                                           TPreviewKind Kind, bool QuoteIdentifiers);
