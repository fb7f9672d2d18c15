// Rebuilds a version history read in an older format: every checkpoint is
// added again, oldest first, from its full schema, so that the history is
// kept in the current format from then on.
#pragma once

#include "app/document/export.h"

class TDiagram;

// Nothing happens for a diagram without history or with a current one.
ORVANE_APP_DOCUMENT_EXPORT void UpgradeVersionHistory(TDiagram *Diagram);
