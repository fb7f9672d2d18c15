#include "tools/sqleditor/sqlschemawords.h"

#include "tools/sqleditor/sqlhighlighter.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/sequence.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"

void SetHighlighterEngineProfile(TSynHighlighterCustomSQL *Highlighter,
                                 const TDBEngineProfile &Profile)
{
    TStringList types;
    Profile.GetSQLFieldTypes(&types, true);
    const TStringList *keywords = Profile.GetKeywords();
    if (Highlighter) {
        Highlighter->SetDataTypes(&types);
        Highlighter->SetKeywords(keywords);
    } else {
        SetDefaultDataTypes(&types);
        SetDefaultKeywords(keywords);
    }
}

void SetHighlighterSchemaNames(TSynHighlighterCustomSQL *Highlighter, const TDatabaseSchema &Schema)
{
    TStringList names;
    for (const TSchemaItemsCollection *items :
         {static_cast<TSchemaItemsCollection *>(Schema.GetTableDefs()),
          static_cast<TSchemaItemsCollection *>(Schema.GetStoredProcs()),
          static_cast<TSchemaItemsCollection *>(Schema.GetDomains()),
          static_cast<TSchemaItemsCollection *>(Schema.GetSequences()),
          static_cast<TSchemaItemsCollection *>(Schema.GetRelationships())})
        for (int i = 0; i < items->Count(); ++i)
            names.Add(items->GetItem(i)->GetName());
    if (Highlighter)
        Highlighter->SetIdentifiers(&names);
    else
        SetDefaultIdentifiers(&names);
}
