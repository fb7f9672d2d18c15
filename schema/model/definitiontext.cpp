/*
 * Joins text onto a definition in one of three ways, and quotes an object's name through the
 * schema it belongs to.
 */
#include "schema/model/definitiontext.h"

#include "rtl/stringlist.h"
#include "rtl/sysutils.h"
#include "schema/model/databaseschema.h"
#include "schema/model/schemaitem.h"

void AddDefinitionText(TStrings *Definition, const QString &Text, TDefinitionJoin Join)
{
    // With "a" and a line break stored, adding "b" gives "b" on a new line, "a b" or "ab", in the
    // order of the cases.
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
