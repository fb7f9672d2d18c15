#include "schema/model/core/definitiontext.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"

void AddDefinitionText(TStrings *Definition, const QString &Text, TDefinitionJoin Join)
{
    switch (Join) {
    case TDefinitionJoin::djAppend:
        Definition->SetText(Definition->Text() + Text);
        break;
    case TDefinitionJoin::djInLine:
        Definition->SetText(TrimRight(Definition->Text()) + QLatin1Char(' ') + Text);
        break;
    case TDefinitionJoin::djText:
        Definition->SetText(TrimRight(Definition->Text()) + Text);
        break;
    }
}

QString QuotedObjectName(const TSchemaCollectionItem *Item, const QString &QuoteStyle)
{
    const TDatabaseSchema *schema = Item->GetSchema();
    return schema ? schema->QuoteObjectName(Item->GetName(), QuoteStyle) : Item->GetName();
}
