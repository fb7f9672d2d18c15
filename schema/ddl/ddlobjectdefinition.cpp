// Re-reading the name of one view, stored procedure or trigger from its
// definition text, through the DDL parser and a scratch schema.
#include "rtl/text/exceptions.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

namespace {

// A delimiter that no definition holds: the whole text is one statement.
const QString SWholeTextDelimiter = QString(18, u'$');

} // namespace

void ParseObjectDefinition(TSchemaCollectionItem *Object, const QString &Definition)
{
    TDatabaseSchema *schema = Object->GetSchema();
    TDatabaseSchema scratch;
    scratch.SetTargetDB(schema ? schema->GetTargetDB() : QString());
    TSchemaItemsCollection *collection;
    if (auto *tableItem = qobject_cast<TTableCollectionItem *>(Object)) {
        TTableDefinition *table = scratch.GetTableDefs()->Add();
        table->SetName(tableItem->GetTableName());
        collection = GetItemCollection(table, Object->metaObject());
    } else {
        collection = GetItemCollection(&scratch, Object->metaObject());
    }
    const TEngineProfilePtr profile = GetEngineProfile(scratch.GetTargetDB());
    try {
        ParseSQLText(Definition, &scratch, profile.get(), SWholeTextDelimiter);
    } catch (const Exception &) {
        // What the text yields decides; the reasons it does not are not told.
    }
    if (!collection || collection->Count() == 0)
        throw EDatabaseError(SErrorParsingObjectDeclaration);
    TSchemaCollectionItem *parsed = collection->GetItem(0);
    Object->SetName(parsed->GetName());
    Object->SetPropValue(QStringLiteral("Definition"), Definition);
    auto *procedure = qobject_cast<TStoredProcDefinition *>(Object);
    if (auto *parsedProcedure = qobject_cast<TStoredProcDefinition *>(parsed);
        procedure && parsedProcedure)
        procedure->SetIsFunction(parsedProcedure->GetIsFunction());
}
