/*
 * Collects words from an engine profile or a schema and puts them into a highlighter's current
 * lists or, without a highlighter, into the shared ones. Each load replaces the words of its kind,
 * so calling again after a change of profile or schema leaves no old words behind.
 */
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
    // May be local: SetWordList copies the lines into its own list before it returns.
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
    const std::initializer_list<const TSchemaItemsCollection *> collections = {
        Schema.GetTableDefs(), Schema.GetStoredProcs(), Schema.GetDomains(), Schema.GetSequences(),
        Schema.GetRelationships()};
    // Gathered as plain texts: a schema has names by the ten thousand.
    QStringList names;
    // Counted first so that the list is allocated once.
    qsizetype count = 0;
    for (const TSchemaItemsCollection *items : collections)
        count += items->Count();
    names.reserve(count);
    for (const TSchemaItemsCollection *items : collections)
        for (const TCollectionItem *item : items->ItemList())
            names.append(static_cast<const TSchemaCollectionItem *>(item)->GetName());
    // SetIdentifiers takes a TStrings, so the names are copied once more here; the shared list
    // takes them as they are. An empty schema empties the name list.
    if (Highlighter) {
        TStringList list;
        list.AddStrings(names);
        Highlighter->SetIdentifiers(&list);
    } else {
        SetDefaultIdentifiers(names);
    }
}
