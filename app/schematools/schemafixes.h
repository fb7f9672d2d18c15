// The fixes the consistency test window offers for some kinds of messages:
// index names, names that break their naming pattern, and names written in
// another letter case than the object they refer to. A fix records what it
// changed, so that one resolve command can be taken back as a whole.
#pragma once

#include "app/schematools/export.h"

#include "schema/checks/schemamessage.h"

#include <functional>
#include <vector>

class TDBEngineProfile;
class TIndexDefinition;

// What one resolve command changed, newest last.
class ORVANE_APP_SCHEMATOOLS_EXPORT TSchemaFixStep
{
public:
    bool IsEmpty() const { return FRestores.empty(); }
    void Add(std::function<void()> Restore) { FRestores.push_back(std::move(Restore)); }
    // Puts back what the fixes changed, newest first, as far as the objects
    // still exist.
    void Revert();

private:
    std::vector<std::function<void()>> FRestores;
};

// Whether messages of the code have a fix.
ORVANE_APP_SCHEMATOOLS_EXPORT bool CanFixSchemaMessage(TDBSchemaMessageCode Code);

// The name a fix gives an index: "PK_" and the table's name for a primary
// index; else the table's name (when the engine's index names are unique in
// the schema), "By" and the index's fields without their separators.
ORVANE_APP_SCHEMATOOLS_EXPORT QString FixedIndexName(const TIndexDefinition *Index,
                                                     bool IndexNamesUnique);

// Fixes the object of the message, recording the change in Step; false when
// the code has no fix or the object no longer exists. Profile (may be null)
// gives the engine's index name rule. The document is marked modified and
// the windows showing the object are told.
ORVANE_APP_SCHEMATOOLS_EXPORT bool FixSchemaMessage(const TDBSchemaMessage *Message,
                                                    const TDBEngineProfile *Profile,
                                                    TSchemaFixStep &Step);
