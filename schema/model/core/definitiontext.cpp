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

QString SQLTextKey(const QString &Text)
{
    const auto isWord = [](QChar Char) { return Char.isLetterOrNumber() || Char == u'_'; };
    QString key;
    key.reserve(Text.size());
    QChar quote;
    bool blank = false;
    for (const QChar c : Text) {
        if (!quote.isNull()) {
            key.append(c);
            if (c == quote)
                quote = QChar();
        } else if (c.isSpace()) {
            blank = true;
        } else {
            if (blank && !key.isEmpty() && isWord(key.back()) && isWord(c))
                key.append(u' ');
            blank = false;
            if (c == u'\'' || c == u'"')
                quote = c;
            key.append(c.toUpper());
        }
    }
    return key;
}
