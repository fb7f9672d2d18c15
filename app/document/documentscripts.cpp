/*
 * Hands the document module's script, declaration, macro and checkpoint requests to free
 * functions, passing its own FSchema or FDiagram and, where macros are expanded, its
 * OnExpandMacros handler. The leading :: matters where the member shares the free function's name,
 * since the plain name would find the member first.
 */
#include "app/document/document.h"

#include "tools/versions/checkpoints.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/files/declarationunit.h"
#include "schema/model/core/databaseschema.h"

void TdmSchema::ExecuteSchemaScripts(TDovDatabaseDescription *Database, int Phase)
{
    ::ExecuteSchemaScripts(FSchema, Database, Phase);
}

void TdmSchema::GetSchemaScriptsText(int Phase, QString &Text)
{
    Text = ::GetSchemaScriptsText(FSchema, Phase);
}

void TdmSchema::GetCreateScript(QString &Text)
{
    UpdateHighlighterNames();
    Text = GetSchemaScript(FSchema, false, DateToStr(Date()));
}

void TdmSchema::GetDropScript(QString &Text)
{
    UpdateHighlighterNames();
    Text = GetSchemaScript(FSchema, true, DateToStr(Date()));
}

void TdmSchema::GetDelphiDeclarations(QString &Text)
{
    // The list is a local that only gathers the declaration; its joined text then replaces
    // whatever the caller's Text held.
    TStringList lines;
    WriteSchemaDeclaration(FSchema, &lines);
    Text = lines.Text();
}

bool TdmSchema::ExpandMacrosInText(QString &Text)
{
    return ::ExpandMacrosInText(Text, FSchema->GetSchemaName(), OnExpandMacros);
}

bool TdmSchema::ExpandMacrosInItem(TSchemaCollectionItem *Item)
{
    return ::ExpandMacrosInItem(Item, OnExpandMacros);
}

bool TdmSchema::ExpandSchemaMacros()
{
    return ::ExpandSchemaMacros(FSchema, OnExpandMacros);
}

bool TdmSchema::HasChangesSinceCheckpoint()
{
    return ::HasChangesSinceCheckpoint(FDiagram, OnExpandMacros);
}
